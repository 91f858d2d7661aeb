# Sound that holds the game (the default) or plays while it goes on
# (--sound-holds off), in a window on a virtual display with a window
# manager: a game played with fire held and the ship moved, recorded, in
# each way. The game's rules are the same either way: each recording,
# replayed headless, ends in the very state its own live run ended in. With
# VORDIX_SHOTS_DIR set, the play without sound holds is saved there.
#   bash desktop_sound_holds.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }

for holds in on off; do
  timeout 120 "$VORDIX" --record "rec-$holds.txt" --dump-state "live-$holds.json" --seed 5 --scale 2 \
    --sound-holds "$holds" >out.txt 2>err.txt &
  GAME=$!
  WINDOW=$(game_window)
  [ -n "$WINDOW" ] || { fail "the game's window never showed ($holds)"; exit 1; }
  focus "$WINDOW"
  xdotool key --window "$WINDOW" Return
  sleep 4  # the legend, then play
  xdotool keydown space
  xdotool keydown Left
  sleep 1
  xdotool keyup Left
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  sleep 1
  shoot "window-sound-holds-$holds"
  xdotool keyup space
  xdotool key Escape
  wait "$GAME"
  status=$?
  [ $status = 0 ] || fail "the game ended with status $status ($holds): $(cat err.txt)"
  "$VORDIX" --headless --keys "rec-$holds.txt" --dump-state "replay-$holds.json" >/dev/null 2>replay-err.txt
  [ $? = 0 ] || fail "the recording with sound holds $holds did not replay: $(cat replay-err.txt)"
  cmp -s "live-$holds.json" "replay-$holds.json" ||
    fail "with sound holds $holds the replay ends elsewhere than the live run: $(diff "live-$holds.json" "replay-$holds.json" | head -20)"
  shots=$(grep -c '^Space' "rec-$holds.txt")
  [ "$shots" -ge 3 ] || fail "fire held fired $shots times ($holds)"
  echo "sound holds $holds: $shots shots read in $(polls "rec-$holds.txt") polls, replayed to the same state"
done
[ $FAILURES = 0 ] || exit 1
echo "desktop_sound_holds: all passed"
