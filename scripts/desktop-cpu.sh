#!/bin/bash
# The window's CPU use, measured as the process's own CPU time (utime +
# stime from /proc/PID/stat) over 20 seconds in each state of the game, under
# a virtual X display. The states are reached by replaying key scripts in the
# window at the default speed.
#   bash scripts/desktop-cpu.sh [BUILD_DIR]      (default: build)
set -u
BUILD=${1:-build}
VORDIX=$(realpath "$BUILD/vordix")
DATA=$(realpath "$BUILD/data")
WORK=$(mktemp -d)
DISPLAY_NUMBER=${DISPLAY_NUMBER:-93}
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
export DISPLAY=":$DISPLAY_NUMBER"
TICKS=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME SCRIPT START: starts the game replaying SCRIPT, waits START
# seconds, then prints the CPU share of one core over the next 20 seconds.
measure() {
  local name=$1 script=$2 start=$3 dir="$WORK/$1"
  mkdir -p "$dir"
  cp "$DATA"/*.dat "$dir"/
  printf "$script" >"$dir/keys.txt"
  (cd "$dir" && exec "$VORDIX" --keys keys.txt 2>/dev/null) &
  local pid=$!
  sleep "$start"
  local before after
  before=$(cpu_ticks $pid)
  sleep 20
  after=$(cpu_ticks $pid)
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  awk -v n="$name" -v t=$((after - before)) -v hz="$TICKS" 'BEGIN { printf "%-14s %5.1f%% of one core (%d ticks in 20 s)\n", n, 100 * t / hz / 20, t }'
}

play=""
for i in $(seq 1 400); do play+="wait 40\nRight\nwait 40\nSpace\nwait 40\nLeft\nwait 40\nSpace\n"; done

jobs=()
measure title "wait 200000\n" 3 &
jobs+=($!)
measure pause "Enter\nwait 2000\np\nwait 200000\n" 10 &
jobs+=($!)
measure play "Enter\n${play}" 6 &
jobs+=($!)
if [ "${WITH_HALL_OF_FAME:-1}" = 1 ]; then
  # The fuel runs out after 50,000 passes (100 s at the default speed).
  measure hall-of-fame "Enter\nwait 50300\ntype AB\nEnter\nwait 200000\n" 110 &
  jobs+=($!)
fi
wait "${jobs[@]}"
