# The sound log and the key script in the window behave as they do headless:
# the same script from the same seed plays the same notes, in the same order
# and lengths, and ends in the same state.
#   bash desktop_sound_log.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available Xvfb || exit 0
start_desktop --no-wm || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

# A fight from a fixed seed: a shot every tenth pass for 6,000 passes, long
# enough for shots, hits and an explosion, with a glide to each side, then a
# pause and Esc.
{
  echo "seed 1"
  echo "Enter"
  for i in $(seq 600); do
    [ "$i" = 200 ] && echo "Right"
    [ "$i" = 400 ] && echo "Left"
    echo "Space"
    echo "wait 9"
  done
  echo "p"
  echo "wait 20"
  echo "Enter"
  echo "Esc"
} >k.txt

# run_both NAME [ARGS...]: the script headless into NAME-headless.*, and in
# the window into NAME-window.*; each run bounded.
run_both() {
  local name=$1
  shift
  timeout 60 "$VORDIX" --headless --keys k.txt --sound-log "$name-headless.log" \
    --dump-state "$name-headless.json" "$@" >/dev/null 2>"$name-headless.err"
  local status=$?
  [ $status = 0 ] || fail "$name: headless run ended with status $status: $(cat "$name-headless.err")"
  timeout 120 "$VORDIX" --keys k.txt --sound-log "$name-window.log" --dump-state "$name-window.json" \
    --speed 20000 --step 10 --scale 1 "$@" >/dev/null 2>"$name-window.err"
  status=$?
  [ $status = 0 ] || fail "$name: window run ended with status $status: $(cat "$name-window.err")"
  [ -s "$name-window.json" ] || fail "$name: the window run wrote no state"
  cmp -s "$name-headless.json" "$name-window.json" || fail "$name: the window run ends in another state"
  cmp -s "$name-headless.log" "$name-window.log" || fail "$name: the window's sound log differs:
$(diff "$name-headless.log" "$name-window.log" | head -n 10)"
}

# With sound: shots, hits and explosions, all heard the same.
run_both sound
for effect in 'L24O1C 131' 'L24O2C 262' 'L24O4C 1047'; do
  grep -q "^$effect " sound-headless.log || fail "the fight never plays $effect"
done

# NOSOUND silences the window's log as it does the headless one.
run_both quiet NOSOUND
[ -e quiet-window.log ] && [ -s quiet-window.log ] && fail "NOSOUND: the window's sound log is not empty"

# The log is appended to, in the window as headless.
timeout 120 "$VORDIX" --keys k.txt --sound-log sound-window.log --speed 20000 --step 10 --scale 1 \
  >/dev/null 2>second.err || fail "a second window run failed: $? $(cat second.err)"
cat sound-headless.log sound-headless.log >twice.log
cmp -s twice.log sound-window.log || fail "a second window run did not append the same notes"

[ $FAILURES = 0 ] || exit 1
echo "desktop_sound_log: all passed"
