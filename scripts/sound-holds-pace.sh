#!/bin/bash
# Passes of the game a second with fire held, in the window, with sound that
# holds the game (--sound-holds on, the default) and without (off): for
# each, a game on a virtual display of its own, Space held down with xdotool
# for BENCH_SECONDS (10) of play, recorded; the passes are the recording's
# polls from the first shot to the end. (Under Xvfb the sound goes to SDL's
# silent device, which takes a note as fast as a real one plays it.)
#
#   bash scripts/sound-holds-pace.sh [BUILD_DIR]          (default: build)
set -u
BUILD=${1:-build}
VORDIX=$(realpath "$BUILD/vordix")
DATA=$(realpath "$BUILD/data")
HERE=$(cd "$(dirname "$0")/.." && pwd)
HELD=${BENCH_SECONDS:-10}
WORK=$(mktemp -d)
source "$HERE/tests/e2e/lib/desktop.sh"
at_exit 'rm -rf "$WORK"'
cd "$WORK" || exit 1
cp "$DATA"/vordix1.dat "$DATA"/vordix2.dat "$DATA"/highscor.dat .
start_desktop || { echo "sound-holds-pace: no virtual display" >&2; exit 1; }

for holds in on off; do
  "$VORDIX" --record "rec-$holds.txt" --seed 5 --scale 2 --sound-holds "$holds" >/dev/null 2>&1 &
  game=$!
  window=$(game_window) || { echo "sound-holds-pace: no window" >&2; kill $game; exit 1; }
  focus "$window"
  xdotool key --window "$window" Return
  sleep 4  # the legend
  xdotool keydown space
  sleep "$HELD"
  xdotool keyup space
  xdotool key Escape
  wait $game
  # The polls from the first shot read to the end of the run.
  passes=$(awk '/^seed / || /^#/ || NF == 0 { next }
               { count = ($1 == "wait" || ($NF ~ /^[0-9]+$/ && NF > 1)) ? $NF : 1 }
               $1 == "Space" && !from { from = 1 }
               from { n += count }
               END { print n + 0 }' "rec-$holds.txt")
  echo "sound holds $holds: $passes passes in ${HELD} s with fire held, $((passes / HELD)) a second"
done
