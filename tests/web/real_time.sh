#!/bin/bash
# The real-time core's tests as the web build compiled them, under node.
# Usage: real_time.sh WEB_BUILD_DIR
# Exit status 77 (skipped) when the WebAssembly build is not there.
set -u
tests=$(realpath -m "$1/tests/real_time_tests.js")
if [ ! -f "$tests" ]; then
  echo "no WebAssembly build of the real-time tests at $tests (make web): skipped"
  exit 77
fi
exec node "$tests"
