# A window asked for larger than the desktop (--scale 16 on a 1024x768
# virtual display with a window manager) opens at the largest size that fits.
#   bash desktop_scale.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

printf 'wait 3000\n' >k.txt
timeout 60 "$VORDIX" --keys k.txt --scale 16 >out.txt 2>err.txt &
GAME=$!
WINDOW=$(game_window)
[ -n "$WINDOW" ] || { fail "the game's window never showed"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || fail "a ${WIDTH}x$HEIGHT window on a 1024x768 desktop"
[ "$WIDTH" -ge 640 ] || fail "a ${WIDTH}x$HEIGHT window: not the largest that fits"
wait "$GAME" || fail "the run ended with an error: $(cat err.txt)"

[ $FAILURES = 0 ] || exit 1
echo "desktop_scale: all passed (${WIDTH}x$HEIGHT)"
