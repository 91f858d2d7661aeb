# The program in a window, as a player starts it: no display, a replayed and
# recorded session under a virtual display, and its headless replay.
#   bash desktop_window.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"

# No display: one line that names --headless, exit status 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$VORDIX" >out.txt 2>err.txt
status=$?
if [ $status = 1 ]; then
  [ "$(wc -l <err.txt)" = 1 ] || fail "no display: more than one line: $(cat err.txt)"
  grep -q -- '--headless' err.txt || fail "no display: the message does not name --headless: $(cat err.txt)"
elif [ $status != 0 ]; then
  fail "no display: exit status $status: $(cat err.txt)"
fi  # 0: this machine has a display of its own (a console), nothing to check

if ! desktop_available Xvfb; then
  [ $FAILURES = 0 ] || exit 1
  exit 0
fi
start_desktop --no-wm || { echo "FAIL: no virtual display could be started" >&2; exit 1; }
window() { timeout 120 "$VORDIX" "$@"; }

# A session replayed in the window at a fast pace and recorded again; the
# recording replayed headless ends in the same state, and so does the script.
printf 'Enter\nwait 300\nRight 4\nwait 120\nSpace\nwait 200\np\nwait 50\nEnter\nLeft\nwait 400\nDown 3\nSpace\nwait 99\nEsc\n' >k.txt
window --keys k.txt --record rec.txt --dump-state window.json --speed 20000 --step 10 --scale 1 >out.txt 2>err.txt
status=$?
[ $status = 0 ] || fail "the window run ended with status $status: $(cat err.txt)"
grep -q '^seed ' rec.txt || fail "the recording has no seed line"
"$VORDIX" --headless --keys rec.txt --dump-state replay.json >/dev/null 2>err.txt || fail "replaying: $(cat err.txt)"
cmp -s window.json replay.json || fail "the headless replay of the recording ends in another state"
"$VORDIX" --headless --keys k.txt --seed "$(sed -n 's/^seed //p' rec.txt)" --dump-state script.json >/dev/null 2>&1
cmp -s window.json script.json || fail "the window replay ended in another state than the script headless"

# A recording that cannot be written: one line, exit status 1.
window --keys k.txt --record no/such/dir/rec.txt >out.txt 2>err.txt
status=$?
[ $status = 1 ] || fail "an unwritable recording: exit status $status"
grep -qxF "vordix: cannot write the recording $WORK/no/such/dir/rec.txt: No such file or directory" err.txt ||
  fail "an unwritable recording is not named with the reason: $(cat err.txt)"
# A recording on a disk that fills up while it is played: said at the end,
# with the reason, and exit status 1.
window --keys k.txt --record /dev/full --speed 20000 --step 10 --scale 1 >out.txt 2>err.txt
status=$?
[ $status = 1 ] || fail "a recording on a full disk: exit status $status"
grep -qxF "vordix: cannot write the recording /dev/full: No space left on device" err.txt ||
  fail "a recording on a full disk is not reported with the reason: $(cat err.txt)"

[ $FAILURES = 0 ] || exit 1
echo "desktop_window: all passed"
