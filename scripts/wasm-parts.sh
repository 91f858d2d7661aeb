#!/bin/bash
# What the page's wasm holds: the program linked once more with its
# functions named (--profiling-funcs, otherwise as cmake/web.cmake links it,
# binaryen's -Oz after), then the size of each section and of each part of
# the code (the game's own, the C library, std::filesystem, the rest of the
# C++ library, its streams and locales), and the largest functions.
#   bash scripts/wasm-parts.sh [WEB_BUILD_DIR [LARGEST]]   (default: build-web, 40; make web first)
# The named copy goes in WEB_BUILD_DIR/wasm-parts/; the site is not touched.
set -eu
web=$(realpath "${1:-build-web}")
here=$(cd "$(dirname "$0")/.." && pwd)
out=$web/wasm-parts
mkdir -p "$out"
link=$(cat "$web/CMakeFiles/vordix-web.dir/link.txt")
[[ $link == *" -o site/vordix-web.js "* ]] || { echo "wasm-parts: no link of vordix-web in $web" >&2; exit 1; }
(cd "$web" && eval "${link/ -o site\/vordix-web.js / --profiling-funcs -o $out\/vordix-web.js }") 2>&1 |
  grep -v "non-matching pattern" || true
wasm-opt -Oz -g --mvp-features --enable-mutable-globals -o "$out/named.wasm" "$out/vordix-web.wasm"
python3 "$here/scripts/wasm_parts.py" "$out/named.wasm" "${2:-40}"
