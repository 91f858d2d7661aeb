# Holding a direction while firing, on a virtual display with a window
# manager: Right held down with xdotool while Space is tapped five times.
# Every tap fires once, and Right keeps repeating between and after the taps
# at the window's own rate, so the ship moves at full speed while it fires.
# The positions over time come from headless replays of the first polls of
# the session's recording.
#   bash desktop_hold.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

timeout 120 "$VORDIX" --record rec.txt --seed 5 --scale 2 >out.txt 2>err.txt &
GAME=$!
WINDOW=$(game_window)
[ -n "$WINDOW" ] || { fail "the game's window never showed"; exit 1; }
focus "$WINDOW"
xdotool key --window "$WINDOW" Return
sleep 6  # the legend, then play
xdotool keydown Right
for tap in 1 2 3 4 5; do
  sleep 0.3
  xdotool key space
done
sleep 0.3
xdotool keyup Right
sleep 1
xdotool key Escape
wait "$GAME"
status=$?
[ $status = 0 ] || fail "the game ended with status $status: $(cat err.txt)"

# The poll of every key of the session, in order.
awk '/^seed / || /^#/ || NF == 0 { next }
     { count = ($1 == "wait" || ($NF ~ /^[0-9]+$/ && NF > 1)) ? $NF : 1
       if ($1 != "wait") for (i = 0; i < count; ++i) print n + i + 1, $1
       n += count }' rec.txt >keys.txt
spaces=$(grep -c ' Space$' keys.txt)
rights=$(grep -c ' Right$' keys.txt)
[ "$spaces" = 5 ] || fail "$spaces shots fired for five taps of Space"
first=$(awk '$2 == "Right" { print $1; exit }' keys.txt)
last=$(awk '$2 == "Right" { n = $1 } END { print n }' keys.txt)
# Right between every two shots and after the last: firing never stops the move.
awk '$2 == "Space" { shots++; moved = 0 } $2 == "Right" { moved = 1 }
     $2 == "Space" && shots > 1 && !since { bad = 1 }
     { if ($2 == "Right") since = 1; if ($2 == "Space") since = 0 }
     END { exit (bad || !since) }' keys.txt || fail "Right stopped repeating when Space was tapped: $(tr '\n' ' ' <keys.txt)"
# About two seconds held at 30 repeats a second after a quarter second: far
# more presses than the desktop's repeat of the last key pressed gives.
[ "$rights" -ge 30 ] || fail "only $rights moves right in two seconds held"

# x_after N: the ship's x after the first N polls.
x_after() {
  first_polls rec.txt "$1" >prefix.txt
  "$VORDIX" --headless --keys prefix.txt --dump-state at.json >/dev/null 2>&1
  ship_x at.json
}
echo "polls since Right went down, shots fired so far, ship x"
for at in $(seq "$first" 50 $((last + 50))); do
  echo "$((at - first)) $(awk -v at="$at" '$1 <= at && $2 == "Space"' keys.txt | wc -l) $(x_after "$at")"
done
# Every press moves 3 pixels (the glide between presses adds more).
least=$((100 + 3 * rights))
[ $least -gt 280 ] && least=280
held_x=$(x_after "$last")
[ "$held_x" -ge "$least" ] || fail "the ship is at x = $held_x after $rights moves right from 100"

[ $FAILURES = 0 ] || exit 1
echo "desktop_hold: all passed ($rights moves right and $spaces shots in $((last - first)) polls)"
