#!/usr/bin/env bash
# make test: every gate in turn (unit, web, sanitizers, fuzzing, soak); the
# first that fails stops the run with its status.
#
#   bash scripts/run-gates.sh      (make test; MAKE names another make)
#
# The g++ build comes first. While the g++ tests and then the web tests run,
# the builds the later gates need (the WebAssembly build, then the clang
# build of the sanitizers and the fuzz targets) are made ahead at the lowest
# priority (SCHED_IDLE, nice 19): they get only what the tests leave of the
# cores, so the tests run as fast, and keep the timing, they would have
# alone. When a gate needs a build that is not done yet, the build ahead is
# stopped and finished at normal priority (make goes on from where it
# stopped). What a build ahead printed is shown when its gate comes.
#
# Once the sanitizer build is done, the sanitizer tests begin ahead too,
# beside the web tests (whose pages play in real time on a fraction of the
# cores), at nice 19 rather than SCHED_IDLE, so that the web tests keep the
# cores they ask for and the sanitizer tests still get the rest without
# long stalls. Their gate waits for them, at normal priority from then on,
# and shows what they printed. At the end, pass or fail, the run says when
# each step started and how long it took.
set -uo pipefail
cd "$(dirname "$0")/.."
make=${MAKE:-make}

ahead=$(mktemp -d)
ahead_pid=
start=$(date +%s)
# Each step's start, end (seconds since 1970) and name, one a line.
steps=$ahead/steps
: >"$steps"
stop_ahead() {
  # The builds ahead run in a process group of their own (setsid).
  if [ -n "$ahead_pid" ]; then
    kill -TERM -- "-$ahead_pid" 2>/dev/null
    wait "$ahead_pid" 2>/dev/null
  fi
  ahead_pid=
}
show_steps() {
  echo "== the steps: start and length in seconds, from the start of make test =="
  sort -n "$steps" | while read -r from to what; do
    printf '%6d %6d  %s\n' $((from - start)) $((to - from)) "$what"
  done
  printf '%13d  in all\n' $(($(date +%s) - start))
}
trap 'stop_ahead; show_steps; rm -rf "$ahead"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

gate() {
  local from status
  from=$(date +%s)
  "$make" --no-print-directory "$@"
  status=$?
  echo "$from $(date +%s) ${*: -1}$([ "$status" = 0 ] || echo ", failed")" >>"$steps"
  [ "$status" = 0 ] || exit "$status"
}

# start_ahead TARGET...: makes each target in turn, a build at the lowest
# priority, a gate's tests (test-*, TESTS_ONLY=1) at nice 19; its output in
# $ahead/TARGET.log and, once done, its status in $ahead/TARGET.status; the
# first that fails ends the chain.
start_ahead() {
  [ $# -gt 0 ] || return 0
  setsid bash -c '
    dir=$1 make=$2
    shift 2
    for target; do
      from=$(date +%s)
      echo "$from" > "$dir/$target.from"
      case $target in
        test-*)
          nice -n 19 "$make" --no-print-directory TESTS_ONLY=1 "$target" > "$dir/$target.log" 2>&1
          status=$?
          how="begun ahead at nice 19" ;;
        *)
          nice -n 19 chrt --idle 0 "$make" --no-print-directory "$target" > "$dir/$target.log" 2>&1
          status=$?
          how="made ahead at low priority" ;;
      esac
      echo "$from $(date +%s) $target, $how$([ "$status" = 0 ] || echo ", failed")" >>"$dir/steps"
      echo "$status" > "$dir/$target.status"
      [ "$status" = 0 ] || exit "$status"
    done' run-gates "$ahead" "$make" "$@" &
  ahead_pid=$!
}

# built TARGET [LATER...]: the build TARGET, made ahead or, when that is not
# done, stopped and finished here; the chain ahead goes on with LATER. What
# the build ahead printed is shown.
built() {
  local target=$1
  shift
  local done=
  [ "$(cat "$ahead/$target.status" 2>/dev/null)" = 0 ] && done=1
  if [ -z "$done" ]; then
    stop_ahead
    [ -f "$ahead/$target.from" ] &&
      echo "$(cat "$ahead/$target.from") $(date +%s) $target, ahead at low priority until stopped" >>"$steps"
    start_ahead "$@"
  fi
  if [ -s "$ahead/$target.log" ]; then
    echo "== $target, made ahead at low priority while the tests ran =="
    cat "$ahead/$target.log"
    [ -n "$done" ] || echo "== $target: stopped there, to be finished at normal priority =="
  fi
  [ -n "$done" ] || gate "$target"
}

# tested TARGET: the gate TARGET, whose tests the chain ahead may have begun:
# then they go on at normal priority until they end, and what they printed
# is shown; else they run here.
tested() {
  local target=$1
  if [ -n "$ahead_pid" ]; then
    # The chain's processes, the tests' own included, at normal priority
    # (what they start from now on inherits it).
    renice -n 0 -g "$ahead_pid" >/dev/null 2>&1
    wait "$ahead_pid" 2>/dev/null
    ahead_pid=
  fi
  if [ -f "$ahead/$target.status" ]; then
    echo "== $target, begun ahead at nice 19 while other tests ran =="
    cat "$ahead/$target.log"
    local status
    status=$(cat "$ahead/$target.status")
    [ "$status" = 0 ] || exit "$status"
  else
    gate TESTS_ONLY=1 "$target"
  fi
}

# The gates run their tests only (TESTS_ONLY=1): their builds are made here.
gate build
# (The packages are all there now: the builds ahead install nothing.)
start_ahead web build-asan test-sanitize
gate TESTS_ONLY=1 test-unit
built web build-asan test-sanitize
gate TESTS_ONLY=1 test-web
built build-asan
tested test-sanitize
gate TESTS_ONLY=1 test-fuzz
gate TESTS_ONLY=1 test-soak
echo "make test: all gates passed"
