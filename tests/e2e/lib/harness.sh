# Sourced first by every end-to-end script (tests/e2e/<name>.sh), which ctest
# runs as: bash SCRIPT VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
# Each script runs the game in a fresh temporary directory (WORK, removed at
# the end) that holds the game's files. A script that plays in a window
# sources desktop.sh after this file.
set -u

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
VORDIX=$(absolute "$1")
DATA_DIR=$(absolute "$2")
TESTS_DIR=$(absolute "$3")
source "$(dirname "${BASH_SOURCE[0]}")/at_exit.sh"
WORK=$(mktemp -d)
at_exit 'rm -rf "$WORK"'
cd "$WORK" || exit 1
FAILURES=0

for file in vordix1.dat vordix2.dat highscor.dat; do
  [ -f "$DATA_DIR/$file" ] && cp "$DATA_DIR/$file" .
done
# A small hall of fame that a game without points does not enter.
write_hall_of_fame() {
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Pilot%s\r\n' "$i"; done >highscor.dat
  for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 100 \r\n'; done >>highscor.dat
}
[ -f highscor.dat ] || write_hall_of_fame

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# run ARGS...: runs the game (at most 120 s); sets STATUS, OUT and ERR.
run() {
  timeout 120 "$VORDIX" "$@" >out.txt 2>err.txt
  STATUS=$?
  OUT=$(cat out.txt)
  ERR=$(cat err.txt)
}

# waits_for SECONDS COMMAND...: true once the command succeeds (tried every
# tenth of a second).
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

# keys TEXT: writes the key script k.txt (printf format).
keys() { printf "$@" >k.txt; }

# member FILE NAME: the value of one member of a state dump.
member() { sed -n "s/^  \"$2\": \(.*\)$/\1/p" "$1" | sed 's/,$//'; }

expect_status() {
  [ "$STATUS" = "$1" ] || fail "$2: exit status $STATUS, expected $1 (stderr: $ERR)"
}

expect_member() {
  local got
  got=$(member "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: $2 is '$got', expected '$3'"
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES failure(s)" >&2
    exit 1
  fi
  echo "all passed"
  exit 0
}
