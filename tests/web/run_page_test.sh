#!/bin/bash
# Runs one test of the web page (tests/web/<what>_test.js, written with
# kit.js) in the system's Chromium, driven by playwright-core from npm.
# Usage: run_page_test.sh TEST_JS NATIVE_VORDIX WEB_BUILD_DIR BUILD_DATA_DIR
# Screenshots go to $VORDIX_SHOTS_DIR when it is set.
# Exit status 77 (skipped) when the WebAssembly build is not there.
set -eu
test_js=$(realpath "$1")
native=$(realpath "$2")
site=$(realpath -m "$3/site")
data=$(realpath "$4")
if [ ! -f "$site/vordix-web.js" ]; then
  echo "no site at $site (make web): skipped"
  exit 77
fi
chromium=${VORDIX_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "FAIL: no browser at $chromium (scripts/install-deps.sh installs Debian's chromium)"; exit 1; }

source "$(dirname "$0")/modules.sh"
modules=$PWD/web_page_modules
web_modules "$modules"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VORDIX_CHROMIUM=$chromium NODE_PATH=$modules/node_modules \
  node "$test_js" "$site" "$native" "$data" "$work" ${VORDIX_SHOTS_DIR:-}
