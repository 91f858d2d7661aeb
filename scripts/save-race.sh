#!/bin/bash
# Two games ending together in one folder, ROUNDS times over: each round
# starts two headless games at once on a fresh table; both play a short game
# to its end and type a name. Counts the rounds in which an entry is missing
# or the table is out of score order.
#
#   scripts/save-race.sh VORDIX_BINARY DATA_DIR [ROUNDS]
#
# Prints "ROUNDS rounds, N entries lost, M tables out of order, E errors" and
# exits 1 when anything went wrong.
set -u
VORDIX=$(realpath "$1")
DATA_DIR=$(realpath "$2")
ROUNDS=${3:-60}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
cp "$DATA_DIR/vordix1.dat" "$DATA_DIR/vordix2.dat" .

# Fire a while, then drift until the fuel is gone; type the name.
game_keys() { printf 'Enter\nSpace 3000\nwait 60000\ntype %s\nEnter\nEnter\n' "$1" >"$1.keys"; }
game_keys Ann
game_keys Bob

lost=0
unordered=0
errors=0
for round in $(seq "$ROUNDS"); do
  for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Pilot%s\r\n' "$i"; done >highscor.dat
  for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 0 \r\n'; done >>highscor.dat
  "$VORDIX" --headless --keys Ann.keys --seed "$round" 2>Ann.err &
  first=$!
  "$VORDIX" --headless --keys Bob.keys --seed "$((round + 1000))" 2>Bob.err &
  second=$!
  wait "$first" || { errors=$((errors + 1)); echo "round $round: Ann: $(cat Ann.err)" >&2; }
  wait "$second" || { errors=$((errors + 1)); echo "round $round: Bob: $(cat Bob.err)" >&2; }
  names=$(head -n 10 highscor.dat | tr -d '\r')
  for name in Ann Bob; do
    grep -qx "$name" <<<"$names" || { lost=$((lost + 1)); echo "round $round: $name lost" >&2; }
  done
  sed -n '11,20p' highscor.dat | tr -d '\r ' | sort -n -r -c 2>/dev/null ||
    { unordered=$((unordered + 1)); echo "round $round: out of order" >&2; }
done
echo "$ROUNDS rounds, $lost entries lost, $unordered tables out of order, $errors errors"
[ "$lost$unordered$errors" = 000 ]
