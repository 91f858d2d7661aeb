# web_modules DIR: playwright-core, as tests/web/package-lock.json locks it,
# installed with npm ci in DIR/node_modules (never a browser download), unless
# it is there already; one install at a time when tests run in parallel.
# Sourced by run_page_test.sh and scripts/web-figures.sh.
web_modules() {
  local dir=$1 lock here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$dir"
  (
    flock 9
    if ! cmp -s "$here/package-lock.json" "$dir/package-lock.json" || [ ! -d "$dir/node_modules/playwright-core" ]; then
      rm -rf "$dir/node_modules" "$dir/package-lock.json"
      cp "$here/package.json" "$here/package-lock.json" "$dir/"
      (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || exit 1
    fi
  ) 9>"$dir.lock"
}
