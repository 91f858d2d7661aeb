#!/bin/bash
# The web page in the system's Chromium (browser_test.js), driven by
# playwright-core from npm, installed here with npm ci from the committed
# lock file; no browser is ever downloaded.
# Usage: page_test.sh NATIVE_VORDIX WEB_BUILD_DIR BUILD_DATA_DIR TESTS_SOURCE_DIR [TEST]
# TEST is another test of the page in tests/web/ (run as
# `node TEST SITE_DIR WORK_DIR [SHOTS_DIR]`); without it, browser_test.js.
# Screenshots of the run go to $VORDIX_SHOTS_DIR when it is set.
# Exit status 77 (skipped) when the WebAssembly build is not there.
set -eu
native=$(realpath "$1")
site=$(realpath -m "$2/site")
data=$(realpath "$3")
tests=$(realpath "$4")
if [ ! -f "$site/vordix-web.js" ]; then
  echo "no site at $site (make web): skipped"
  exit 77
fi
chromium=${VORDIX_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "FAIL: no browser at $chromium (scripts/install-deps.sh installs Debian's chromium)"; exit 1; }

# playwright-core, as locked, in the test's own folder of the build.
modules=$PWD/web_page_modules
if ! cmp -s "$tests/web/package-lock.json" "$modules/package-lock.json"; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$tests/web/package.json" "$tests/web/package-lock.json" "$modules/"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORDIX_CHROMIUM=$chromium NODE_PATH=$modules/node_modules
if [ $# -ge 5 ]; then
  node "$tests/web/$5" "$site" "$work" ${VORDIX_SHOTS_DIR:-}
else
  node "$tests/web/browser_test.js" "$site" "$native" "$data" "$work" ${VORDIX_SHOTS_DIR:-}
fi
