# The game held while its window is away: on a virtual display with a window
# manager, the game's window loses the focus to another window for ten
# seconds and is minimised for three; in neither time does a pass run
# (the recording, flushed as the game is held, gains no poll), and afterwards
# the game plays on. The recording of the whole session replays headless to
# the state the window ended in.
#   bash desktop_focus.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

timeout 120 "$VORDIX" --record rec.txt --dump-state window.json --seed 5 --scale 2 >out.txt 2>err.txt &
GAME=$!
WINDOW=$(game_window)
[ -n "$WINDOW" ] || { fail "the game's window never showed"; exit 1; }
focus "$WINDOW"
xdotool key --window "$WINDOW" Return
sleep 6  # the legend, then play

# Away: another window takes the focus.
xmessage -geometry +0+0 "elsewhere" 2>/dev/null &
OTHER_PID=$!
OTHER=$(timeout 20 xdotool search --sync --onlyvisible --name '^xmessage$' | head -1)
xdotool windowactivate --sync "$OTHER"
sleep 1
before=$(polls rec.txt)
sleep 10
after=$(polls rec.txt)
[ "$before" -gt 500 ] || fail "only $before polls before the focus went away: the game did not play"
[ "$before" = "$after" ] || fail "$((after - before)) polls ran while the window had no focus"
kill "$OTHER_PID"
wait "$OTHER_PID" 2>/dev/null
focus "$WINDOW"
sleep 2
xdotool windowminimize --sync "$WINDOW"
sleep 1
minimised=$(polls rec.txt)
[ "$minimised" -gt "$after" ] || fail "the game did not play on when the focus came back"
sleep 3
[ "$(polls rec.txt)" = "$minimised" ] || fail "polls ran while the window was minimised"
focus "$WINDOW"
sleep 1
xdotool key --window "$WINDOW" Escape
wait "$GAME"
status=$?
[ $status = 0 ] || fail "the game ended with status $status: $(cat err.txt)"
[ "$(polls rec.txt)" -gt "$minimised" ] || fail "the game did not play on after being minimised"
"$VORDIX" --headless --keys rec.txt --dump-state replay.json >/dev/null 2>err.txt || fail "replaying: $(cat err.txt)"
cmp -s window.json replay.json || fail "the recording replayed headless ends in another state than the window"

[ $FAILURES = 0 ] || exit 1
echo "desktop_focus: all passed ($before polls before the focus went, $before after ten seconds away)"
