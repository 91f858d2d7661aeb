# A game that ends while another program holds the table's folder waits for
# it, and says so after a moment: headless on its error output, in a window
# as a note over the picture. When the folder is free it saves as ever.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
command -v flock >/dev/null || { echo "lock_wait: SKIPPED: no flock"; exit 77; }

printf 'Enter\nSpace 3000\nwait 60000\ntype Ace\nEnter\nEnter\n' >game.keys
zero_table() {
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Pilot%s\r\n' "$i"; done >highscor.dat
  for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 0 \r\n'; done >>highscor.dat
}

# hold SECONDS: another program holds the folder's lock that long; waits
# until it has it.
hold() {
  rm -f held
  flock "$WORK" sh -c "touch '$WORK/held'; exec sleep $1" &
  HOLDER=$!
  at_exit "kill $HOLDER 2>/dev/null"
  while [ ! -e held ]; do sleep 0.05; done
}

zero_table
hold 3
start=$(date +%s%N)
run --headless --keys game.keys --seed 5
elapsed=$((($(date +%s%N) - start) / 1000000))
wait "$HOLDER"
expect_status 0 "a save while the folder is held"
[ "$ERR" = "vordix: Waiting: highscor.dat is in use" ] || fail "the wait was not told: '$ERR'"
[ "$(head -n 1 highscor.dat | tr -d '\r')" = Ace ] || fail "the table did not take the entry after the wait"
[ "$elapsed" -ge 2000 ] || fail "the game did not wait for the folder (${elapsed} ms)"

# A short hold is waited for in silence.
zero_table
hold 0.3
run --headless --keys game.keys --seed 5
wait "$HOLDER"
expect_status 0 "a save while the folder is held a moment"
[ -z "$ERR" ] || fail "a short wait was told: $ERR"

# In a window: the note shows over the picture while the folder is held and
# goes when it is free.
if desktop_available && command -v xwd >/dev/null && start_desktop; then
  zero_table
  printf 'Enter\nSpace 3000\nwait 60000\ntype Ace\nEnter\nwait 500000\nEsc\n' >window.keys
  # corner ID NAME: captures the window as NAME.xwd and counts the pure
  # white pixels in its bottom fifth, where the window's notes go.
  corner() {
    xwd -silent -id "$1" >"$2.xwd" 2>/dev/null && python3 "$HERE/lib/window_pixels.py" "$2.xwd" 0 0.8 1 0.2
  }
  hold 8
  timeout 120 "$VORDIX" --keys window.keys --seed 5 --speed 100000 --step 1 --scale 1 NOSOUND \
    >out.txt 2>err.txt &
  GAME=$!
  sleep 4
  id=$(game_window)
  if [ -z "$id" ]; then
    fail "no game window while the folder was held"
  else
    white=$(corner "$id" waiting)
    [ "${white:-0}" -gt 100 ] || fail "no note over the picture while the folder was held (${white:-no} white pixels)"
    wait "$HOLDER"
    sleep 1.5
    white=$(corner "$id" after)
    [ "${white:-0}" -lt 20 ] || fail "the note stayed after the folder was free (${white} white pixels)"
    if [ -n "${VORDIX_SHOTS_DIR:-}" ]; then
      python3 "$HERE/lib/xwd_png.py" waiting.xwd "$VORDIX_SHOTS_DIR/lock-wait-note.png"
      python3 "$HERE/lib/xwd_png.py" after.xwd "$VORDIX_SHOTS_DIR/lock-wait-after.png"
    fi
  fi
  wait "$GAME"
  STATUS=$?
  ERR=$(cat err.txt)
  expect_status 0 "a window game that waited for the folder"
  [ "$(head -n 1 highscor.dat | tr -d '\r')" = Ace ] || fail "the window game did not save after the wait"
  stop_desktop
else
  echo "lock_wait: the window's note is not tried here (no virtual display)"
fi

finish
