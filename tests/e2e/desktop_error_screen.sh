# A fatal error in the window, as a player who started the game from the
# desktop meets it: the message stays on the game's screen, the window stays
# open until a key, and the terminal gets the message and the file's reason.
#   bash desktop_error_screen.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
set -u
VORDIX=$1
DATA_DIR=$2
TESTS_DIR=$3

if env -u DISPLAY -u WAYLAND_DISPLAY "$VORDIX" 2>&1 | grep -q "this build has no window"; then
  echo "desktop_error_screen: this build has no window, skipped"
  exit 0
fi
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop_error_screen: no $tool, skipped"
    exit 0
  fi
done

# waits_for SECONDS COMMAND...: true once the command succeeds.
waits_for() {
  local tries=$(($1 * 10))
  shift
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# A virtual display of our own (Xvfb picks a free number and tells it). No
# window manager: a window made while one is still taking over the display
# can wait for ever to be shown. The keyboard goes to the window under the
# pointer.
WORK=$(mktemp -d)
GAME=
XVFB=
cleanup() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null &
XVFB=$!
export HOME="$WORK/home" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
FAILURES=0
fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}
waits_for 20 test -s display.txt || { echo "FAIL: no virtual display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 display.txt)"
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
