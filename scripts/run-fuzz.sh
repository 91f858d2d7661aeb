#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, each on a copy of its seed
# corpus, so that the committed corpus stays as it is.
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS [JOBS]
#
# BUILD_DIR is a build configured with -DVORDIX_FUZZ=ON (clang). Every
# fuzz/<name>_fuzz.cpp must have built into BUILD_DIR/fuzz/<name>_fuzz and
# have a seed corpus in fuzz/corpus/<name>/; an optional fuzz/<name>.dict is
# handed to the fuzzer as its dictionary. Each target runs in its own work
# folder BUILD_DIR/fuzz-work/<name>/ (the grown corpus, the log and any
# crashing input end up there). JOBS targets run at the same time.
#
# The targets write their scratch files under TMPDIR, which points at a
# folder of this run's own, memory-backed (/dev/shm) when the machine has
# one, else under BUILD_DIR/fuzz-work; it is removed however the run ends,
# so nothing is left in the system's temporary folders. A target that leaves
# files there after a normal exit fails the gate.
#
# Fails (exit 1) on any crash, sanitizer report, leak, input slower than
# -timeout seconds, memory above -rss_limit_mb, a missing target or corpus.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [JOBS]" >&2
  exit 2
fi
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(cd "$1" && pwd)"
seconds="$2"
jobs="${3:-$(nproc)}"
case "$seconds" in '' | *[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;; esac
case "$jobs" in '' | *[!0-9]* | 0) echo "JOBS must be a whole number above 0" >&2; exit 2 ;; esac

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

names=()
for file in "$source_dir"/fuzz/*_fuzz.cpp; do
  [ -e "$file" ] || continue
  base="$(basename "$file" .cpp)"
  names+=("${base%_fuzz}")
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets in $source_dir/fuzz"
  exit 0
fi

mkdir -p "$build_dir/fuzz-work"
scratch_base="$build_dir/fuzz-work"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch="$(mktemp -d "$scratch_base/vordix-fuzz-run.XXXXXX")" || exit 2
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One target: prints nothing, leaves its log and its status in its work folder.
run_one() {
  local name="$1"
  local work="$build_dir/fuzz-work/$name"
  local exe="$build_dir/fuzz/${name}_fuzz"
  local tmp="$scratch/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts" "$tmp"
  if [ ! -x "$exe" ]; then
    echo "missing executable $exe" > "$work/log"
    echo 1 > "$work/status"
    return
  fi
  if [ ! -d "$source_dir/fuzz/corpus/$name" ] || [ -z "$(ls -A "$source_dir/fuzz/corpus/$name")" ]; then
    echo "missing seed corpus fuzz/corpus/$name/" > "$work/log"
    echo 1 > "$work/status"
    return
  fi
  cp -R "$source_dir/fuzz/corpus/$name/." "$work/corpus/"
  local dict=()
  [ -f "$source_dir/fuzz/$name.dict" ] && dict=("-dict=$source_dir/fuzz/$name.dict")
  # The outer timeout only catches a fuzzer that stops answering altogether;
  # slow inputs are libFuzzer's own -timeout.
  (cd "$work" && TMPDIR="$tmp" timeout --kill-after=10 $((seconds + 120)) "$exe" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "${dict[@]}" corpus > log 2>&1)
  local status=$?
  if [ "$status" = 0 ] && [ -n "$(ls -A "$tmp")" ]; then
    { echo "missing clean-up: the target left temporary files behind:"; ls -A "$tmp"; } >> "$work/log"
    status=1
  fi
  echo "$status" > "$work/status"
}

echo "fuzz: ${#names[@]} targets (${names[*]}), ${seconds} s each, ${jobs} at a time"
running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for name in "${names[@]}"; do
  work="$build_dir/fuzz-work/$name"
  status="$(cat "$work/status" 2>/dev/null || echo 1)"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
  if [ "$status" = 0 ]; then
    rate="$(grep -o 'average_exec_per_sec: *[0-9]*' "$work/log" | grep -o '[0-9]*$' | tail -1 || true)"
    echo "fuzz: $name passed (${runs:-?} runs, ${rate:-?} a second, corpus $(ls "$work/corpus" | wc -l) files)"
  else
    failed=1
    echo "fuzz: $name FAILED (status $status); log $work/log"
    grep -E 'ERROR|SUMMARY|Test unit written|missing|Assertion|runtime error|ALARM|out-of-memory' "$work/log" | head -20
    echo "--- end of the log:"
    tail -25 "$work/log"
  fi
done
exit $failed
