#!/bin/bash
# What the game costs a player in the browser and in the window, in one run:
#   - the page (bench/web/bench.js): browser CPU on an empty page, the title,
#     a pause and play with keys held, beside a DOS emulator in WebAssembly
#     (js-dos from npm, served from a folder of this script's own) running
#     bench/dos/poll.asm; load to title with an empty cache; key to picture;
#     the site's gzipped size. It fails when the browser asks for anything
#     that is not on 127.0.0.1.
#   - then the window's figures from scripts/desktop-bench.sh, beside DOSBox.
#
#   bash scripts/web-bench.sh [BUILD_DIR] [WEB_BUILD_DIR]   (default: build, build-web)
# Needs the native build and `make web`, node and npm, nasm, python3,
# Chromium, and what desktop-bench.sh needs (bash scripts/install-deps.sh bench).
# Settings: BENCH_SECONDS (20 a state), BENCH_PRESSES (40), BENCH_SHOTS (a
# folder for screenshots of each state), WINDOW=0 (the page alone).
set -eu
build=$(realpath "${1:-build}")
web=$(realpath "${2:-build-web}")
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in node npm nasm python3; do
  command -v $tool >/dev/null || { echo "web-bench: $tool is needed (bash scripts/install-deps.sh bench)" >&2; exit 2; }
done
[ -f "$web/site/vordix-web.wasm" ] || { echo "web-bench: no site in $web/site (make web)" >&2; exit 2; }

# playwright-core, js-dos and its emulators as locked, in this script's own
# folder of the web build.
modules=$web/web_bench_modules
if ! cmp -s "$here/bench/web/package-lock.json" "$modules/package-lock.json"; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/bench/web/package.json" "$here/bench/web/package-lock.json" "$modules/"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The yardstick's folder: its page, js-dos with the emulators beside it, and
# the bundle (a zip: the program and the emulator's settings).
anchor=$work/anchor
mkdir -p "$anchor"
cp "$here"/bench/web/anchor/*.html "$here"/bench/web/anchor/*.js "$anchor/"
cp -r "$modules/node_modules/js-dos/dist" "$anchor/js-dos"
nasm -f bin -o "$work/poll.com" "$here/bench/dos/poll.asm"
python3 - "$work/poll.com" "$here/bench/web/anchor/dosbox.conf" "$anchor/poll.jsdos" <<'EOF'
import sys, zipfile
program, conf, bundle = sys.argv[1:]
with zipfile.ZipFile(bundle, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(program, "POLL.COM")
    z.write(conf, ".jsdos/dosbox.conf")
EOF

echo "web-bench: the page, ${BENCH_SECONDS:-20} s a state, one state at a time..." >&2
NODE_PATH=$modules/node_modules node "$here/bench/web/bench.js" "$web/site" "$anchor" "$work"

if [ "${WINDOW:-1}" = 1 ]; then
  echo
  echo "The window (scripts/desktop-bench.sh), with a working sound device (SDL's dummy one):"
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} WITH_HALL_OF_FAME=${WITH_HALL_OF_FAME:-0} bash "$here/scripts/desktop-bench.sh" "$build"
fi
