#!/bin/bash
# The decimal text of singles is the same in both builds: decimal_sweep built
# natively and for WebAssembly (run under node) prints the same lines.
# Usage: same_decimals.sh NATIVE_DECIMAL_SWEEP WEB_BUILD_DIR
# Exit status 77 (skipped) when the WebAssembly build is not there.
set -u
web="$2/tests/decimal_sweep.js"
[ -f "$web" ] || { echo "no WebAssembly build at $2 (make web): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" >"$work/native" || { echo "FAIL: the native sweep failed"; exit 1; }
node "$web" >"$work/web" || { echo "FAIL: the WebAssembly sweep failed"; exit 1; }
if ! cmp "$work/native" "$work/web"; then
  diff "$work/native" "$work/web" | head -n 10
  exit 1
fi
echo "the same decimal text in both builds: $(wc -l <"$work/native") values"
