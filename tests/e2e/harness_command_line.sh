# The command line: --help (and -h), bad options, no window.
source "$(dirname "$0")/lib/harness.sh"

run --help
expect_status 0 "--help"
for word in --headless --keys --seed --dump-state --screenshot --sound-log --record --version NOSOUND highscor.dat vordix1.dat Esc; do
  grep -q -e "$word" out.txt || fail "--help does not mention $word"
done
help=$OUT
run -h
expect_status 0 "-h"
[ "$OUT" = "$help" ] || fail "-h does not print the help as --help does"
run --version
expect_status 0 "--version"
[ "$OUT" = "vordix 1.0" ] || fail "--version says \"$OUT\""

keys 'Esc\n'
for bad in "--bogus" "--keys" "--seed x" "--seed nan" "--volume 200" "--headless=1" "--scale 0" "-- --keys"; do
  # shellcheck disable=SC2086
  run --headless --dump-state d.json $bad
  [ "$bad" = "-- --keys" ] && { expect_status 0 "'--' ends the options"; rm -f d.json; continue; }
  expect_status 2 "$bad"
  [ "$(wc -l <err.txt)" = 1 ] || fail "$bad: the error is not one line: $ERR"
  case "$ERR" in vordix:*) ;; *) fail "$bad: the error does not start with 'vordix:': $ERR" ;; esac
  [ -e d.json ] && fail "$bad: the game ran"
  rm -f d.json
done

# Without --headless the game wants a window. Where none can be opened it
# says so in one line naming --headless, and exits with status 1.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver timeout 60 "$VORDIX" >out.txt 2>err.txt
STATUS=$?
ERR=$(cat err.txt)
expect_status 1 "no window"
grep -q -e --headless err.txt || fail "no window: the message does not name --headless: $ERR"
[ "$(wc -l <err.txt)" = 1 ] || fail "no window: the error is not one line: $ERR"

finish
