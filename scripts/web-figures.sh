#!/bin/bash
# The web page's figures (docs/web.md): load to title, processor use of the
# browser on the title screen and in play, and the site's transfer size.
#   bash scripts/web-figures.sh [WEB_BUILD_DIR]      (default: build-web; make web first)
set -eu
web=$(realpath "${1:-build-web}")
here=$(cd "$(dirname "$0")/.." && pwd)
site=$web/site
echo "site, gzipped (gzip -9) as a server sends it:"
total=0
for f in "$site"/*; do
  size=$(gzip -9c "$f" | wc -c)
  total=$((total + size))
  printf '  %-16s %8d bytes, %7d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$size"
done
echo "  all: $total bytes gzipped"
source "$here/tests/web/modules.sh"
modules=$web/web_figures_modules
web_modules "$modules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
NODE_PATH=$modules/node_modules node "$here/tests/web/figures.js" "$site" "$work"
