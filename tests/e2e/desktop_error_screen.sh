# A fatal error in the window, as a player who started the game from the
# desktop meets it: the message stays on the game's screen, the window stays
# open until a key, and the terminal gets the message and the file's reason.
#   bash desktop_error_screen.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available Xvfb xdotool || exit 0
# No window manager: a window made while one is still taking over the display
# can wait for ever to be shown. The keyboard goes to the window under the
# pointer.
start_desktop --no-wm || { echo "FAIL: no virtual display could be started" >&2; exit 1; }
GAME=
at_exit '[ -n "$GAME" ] && kill "$GAME" 2>/dev/null'
running() { kill -0 "$GAME" 2>/dev/null; }

# The title picture's data ends without its end code: "Illegal function call"
# as soon as the game starts.
cp "$DATA_DIR"/vordix2.dat "$DATA_DIR"/highscor.dat .
{ printf 'mgf'; tail -c +4 "$TESTS_DIR/data/gif-suite/no-eoi.gif"; } >vordix1.dat
timeout 60 "$VORDIX" --scale 2 >out.txt 2>err.txt &
GAME=$!
waits_for 30 grep -q 'Illegal function call' err.txt || fail "no message on stderr: $(cat err.txt)"
window=$(timeout 20 xdotool search --sync --onlyvisible --name vordix 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window"
sleep 3
running || fail "the window closed without a key"
if [ -n "${VORDIX_SHOT_DIR:-}" ] && command -v import >/dev/null; then
  import -window root "$VORDIX_SHOT_DIR/fatal-error-window.png" 2>/dev/null
fi
# A key, with the pointer over the window, until the game has gone.
for _ in $(seq 20); do
  running || break
  [ -n "$window" ] && timeout 5 xdotool mousemove --window "$window" 50 50 >/dev/null 2>&1
  timeout 5 xdotool key space >/dev/null 2>&1
  waits_for 1 bash -c "! kill -0 $GAME 2>/dev/null"
done
status=
if running; then
  fail "a key did not close the window"
  kill -9 "$GAME" 2>/dev/null
else
  wait "$GAME"
  status=$?
fi
GAME=
[ "$status" = 1 ] || fail "exit status $status, not 1"
[ "$(sed -n 1p err.txt)" = "Illegal function call" ] || fail "first line: $(sed -n 1p err.txt)"
[ "$(sed -n 2p err.txt)" = "vordix1.dat: the picture data is broken" ] || fail "second line: $(sed -n 2p err.txt)"

[ $FAILURES = 0 ] || exit 1
echo "desktop_error_screen: all passed"
