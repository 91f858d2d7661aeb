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
set -uo pipefail
cd "$(dirname "$0")/.."
make=${MAKE:-make}

ahead=$(mktemp -d)
ahead_pid=
stop_ahead() {
  # The builds ahead run in a process group of their own (setsid).
  if [ -n "$ahead_pid" ]; then
    kill -TERM -- "-$ahead_pid" 2>/dev/null
    wait "$ahead_pid" 2>/dev/null
  fi
  ahead_pid=
}
trap 'stop_ahead; rm -rf "$ahead"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

gate() {
  "$make" --no-print-directory "$@" || exit $?
}

# start_ahead TARGET...: makes each target in turn, at the lowest priority,
# its output in $ahead/TARGET.log and, once done, its status in
# $ahead/TARGET.status; the first that fails ends the chain.
start_ahead() {
  [ $# -gt 0 ] || return 0
  setsid bash -c '
    dir=$1 make=$2
    shift 2
    for target; do
      nice -n 19 chrt --idle 0 "$make" --no-print-directory "$target" > "$dir/$target.log" 2>&1
      status=$?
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
    start_ahead "$@"
  fi
  if [ -s "$ahead/$target.log" ]; then
    echo "== $target, made ahead at low priority while the tests ran =="
    cat "$ahead/$target.log"
    [ -n "$done" ] || echo "== $target: stopped there, to be finished at normal priority =="
  fi
  [ -n "$done" ] || gate "$target"
}

# The gates run their tests only (TESTS_ONLY=1): their builds are made here.
gate build
# (The packages are all there now: the builds ahead install nothing.)
start_ahead web build-asan
gate TESTS_ONLY=1 test-unit
built web build-asan
gate TESTS_ONLY=1 test-web
built build-asan
gate TESTS_ONLY=1 test-sanitize test-fuzz test-soak
echo "make test: all gates passed"
