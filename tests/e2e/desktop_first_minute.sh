# The window's first minute, on a virtual display with a window manager, keys
# pressed with xdotool: F1 shows the controls card and holds the game (no
# poll runs while it is open, as the recording shows), and Esc closes the
# card without ending the game; F12 saves the 320x200 screen and Shift+F12
# the picture at the 4:3 size it is shown, each with a note saying where it
# went. With VORDIX_SHOTS_DIR set, what the window showed is saved there.
#   bash desktop_first_minute.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

# png_size FILE: "WIDTHxHEIGHT" of a PNG.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

timeout 120 "$VORDIX" --record rec.txt --seed 5 --scale 2 >out.txt 2>err.txt &
GAME=$!
WINDOW=$(game_window)
[ -n "$WINDOW" ] || { fail "the game's window never showed"; exit 1; }
focus "$WINDOW"
sleep 0.5
shoot window-first-start

# The card holds the game: the title's polls stop while it is open, and the
# keys pressed meanwhile are the card's.
xdotool key --window "$WINDOW" F1
sleep 0.7
before=$(polls rec.txt)
xdotool key space
sleep 1.5
shoot window-controls-card
after=$(polls rec.txt)
[ "$before" -gt 0 ] || fail "no polls before the card: the recording was not written at the hold"
[ "$before" = "$after" ] || fail "the game ran on under the card: $before polls, then $after"
xdotool key Escape
sleep 1
kill -0 "$GAME" 2>/dev/null || fail "Esc on the card ended the game"

# Screenshots: the screen's own size, and the picture as it is shown.
xdotool key --window "$WINDOW" Return
sleep 5  # the legend, then play
xdotool key F10
sleep 0.3
shoot window-volume-note
xdotool key F12
sleep 0.5
shoot window-screenshot-note
sleep 0.3
xdotool key shift+F12
sleep 1
xdotool key Escape
wait "$GAME"
status=$?
[ $status = 0 ] || fail "the game ended with status $status: $(cat err.txt)"
grep -q 'Space' rec.txt && fail "Space pressed on the card reached the game"

mapfile -t shots < <(ls "$XDG_PICTURES_DIR"/vordix/*.png 2>/dev/null)
if [ "${#shots[@]}" = 2 ]; then
  [ "$(png_size "${shots[0]}")" = 320x200 ] || fail "F12 gave a $(png_size "${shots[0]}") picture"
  # --scale 2: the picture is shown at 640x480.
  [ "$(png_size "${shots[1]}")" = 640x480 ] || fail "Shift+F12 gave a $(png_size "${shots[1]}") picture"
else
  fail "${#shots[@]} screenshots for F12 and Shift+F12: $(cat err.txt)"
fi
[ "$(grep -c '^vordix: screenshot ' err.txt)" = 2 ] || fail "the screenshots are not named: $(cat err.txt)"

[ $FAILURES = 0 ] || exit 1
echo "desktop_first_minute: all passed"
