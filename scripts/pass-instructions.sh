#!/usr/bin/env bash
# Instructions per pass of the main loop, averaged over a long scripted game:
# runs the pass benchmark's scripted game under callgrind, counting only what
# runs inside RunPass (everything a pass calls included), and divides by the
# number of passes. The hot spots follow.
#
#   scripts/pass-instructions.sh [BENCH_BUILD_DIR] [PASSES]
#
# BENCH_BUILD_DIR is a build with -DVORDIX_BENCH=ON (make bench makes
# build-bench). PASSES must be one of the benchmark's arguments (200000).
set -euo pipefail
build_dir="${1:-build-bench}"
passes="${2:-200000}"
bench="$build_dir/bench/pass_bench"
[ -x "$bench" ] || { echo "no $bench: run make bench first" >&2; exit 2; }
out="$build_dir/callgrind.pass"
data="$(cd "$build_dir" && pwd)/data"
[ -d "$data" ] && export VORDIX_DATA_DIR="$data"

valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='vordix::RunPass(*' \
  "$bench" --benchmark_filter="BM_ScriptedGame/$passes" > "$build_dir/callgrind.log" 2>&1
instructions="$(grep -E '^(summary|totals):' "$out" | tail -1 | awk '{print $2}')"
echo "instructions in RunPass: $instructions over $passes passes"
awk -v i="$instructions" -v p="$passes" 'BEGIN { printf "instructions per pass: %.0f\n", i / p }'
echo "--- where they go, own cost of each function:"
callgrind_annotate "$out" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | grep -v 'PROGRAM TOTALS' | head -20 || true
echo "--- with what each calls (inclusive):"
callgrind_annotate --inclusive=yes "$out" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | grep -E 'vordix::' | head -25 || true
