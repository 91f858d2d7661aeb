# Fire held down as a game ends, in a window on a virtual display with a
# window manager: Space goes down with xdotool as the game starts and stays
# down through the end of the game (the fuel runs out fast at --speed
# 100000), its "Game Over!" banner and the first seconds of the name entry.
# The held key's repeats stop when the game ends: the keys the game read for
# the name (the recording holds them) are only those typed after Space was
# let go, and the name starts where the prompt ends. With VORDIX_SHOTS_DIR
# set, the name entry is saved there.
#   bash desktop_held_fire_end.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

# A table every game gets into.
for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Slot%s\r\n' "$i"; done >highscor.dat
for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 0 \r\n'; done >>highscor.dat

timeout 120 "$VORDIX" --record rec.txt --seed 5 --speed 100000 --scale 2 NOSOUND >out.txt 2>err.txt &
GAME=$!
WINDOW=$(game_window)
[ -n "$WINDOW" ] || { fail "the game's window never showed"; exit 1; }
focus "$WINDOW"
xdotool key --window "$WINDOW" Return
sleep 0.5
xdotool keydown space
# The legend (3 s), the game (half a second), the banner (1.5 s), then two
# seconds of the name entry with Space still down.
sleep 7
shoot window-held-fire-name-entry
xdotool keyup space
sleep 0.3
xdotool type --delay 150 Ann
xdotool key Return
sleep 1
xdotool key Return  # the table
sleep 1
xdotool key Escape
wait "$GAME"
status=$?
[ $status = 0 ] || fail "the game ended with status $status: $(cat err.txt)"

# The keys the game read since its last poll without a key, up to the
# name's Enter (the second Enter: the first started the game): with the
# repeats stopped at the end, the name alone; a repeat that reached the key
# buffer would be read into the line before it.
name=$(awk '/^seed / || /^#/ || NF == 0 { next }
            $1 == "wait" { since = ""; next }
            { since = since $0 " " }
            $1 == "Enter" && ++enters == 2 { print since; exit }' rec.txt)
[ "$name" = "A n n Enter " ] || fail "the keys read for the name were '$name'"
shots=$(grep -c '^Space' rec.txt)
[ "$shots" -ge 2 ] || fail "fire held through the game was read $shots times"
tr -d '\r' <highscor.dat | head -1 | grep -qx 'Ann' || fail "the table's first name is not Ann: $(head -1 highscor.dat)"
[ $FAILURES = 0 ] || { grep -v '^wait' rec.txt | tail -30 >&2; exit 1; }
echo "desktop_held_fire_end: all passed"
