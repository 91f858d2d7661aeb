#!/bin/bash
# The window's world game for world_test.js: `vordix --world daily` under a
# virtual display (Xvfb picks a free one), with the keys of a player from
# FOLDER/game.keys, against the service at URL; prints what the game said and
# leaves the last screen (the answer) in FOLDER/answer.png.
# Exit status 77 when there is no Xvfb.
#   bash world_window.sh VORDIX DATA_DIR URL FOLDER
set -u
vordix=$1 data=$2 url=$3 folder=$4
command -v Xvfb >/dev/null || exit 77
cd "$folder" || exit 1
cp "$data/vordix1.dat" "$data/vordix2.dat" "$data/highscor.dat" .
display_file=$(mktemp)
Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp 9>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "no virtual display"; exit 1; }
export DISPLAY=:$(head -1 "$display_file")
cp highscor.dat table-before
HOME=$folder XDG_DATA_HOME=$folder/share XDG_CONFIG_HOME=$folder/config timeout 150 \
  "$vordix" --world daily --world-server "$url" --keys game.keys --speed 20000 --step 10 --scale 1 \
  --screenshot answer.png
status=$?
cmp -s highscor.dat table-before || { echo "the player's own table was changed"; exit 1; }
exit $status
