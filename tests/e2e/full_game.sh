# A whole game from a key script: enemies enter and are shot down, the level
# advances, a bonus item falls, and the game ends in the hall of fame with a
# typed name.
source "$(dirname "$0")/lib/harness.sh"

run --headless --keys "$TESTS_DIR/e2e/full_game.keys" --seed 94 --dump-state d.json --sound-log s.log
expect_status 0 "the full game"
[ -z "$ERR" ] || fail "the full game wrote to stderr: $ERR"

# element FILE NAME INDEX: one element of an array member of the dump.
element() { member "$1" "$2" | tr -d '[]' | cut -d, -f"$(($3 + 1))"; }
# at_least A B: A >= B, both numbers.
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'; }

expect_member d.json GameOver 1 "the game ended"
life=$(element d.json ShipLife 1)
fuel=$(member d.json Fuel)
at_least 0 "$life" || at_least 0 "$fuel" || fail "the game ended with life $life and fuel $fuel left"

# Escorts came in and were shot down, and three kills took the game to the
# next level, whose destroyers came in as well.
expect_member d.json ShipSpeed '[0,0,1,1.5,0,0,0,0]' "escorts and destroyers entered"
kills=$(grep -c '^L24O4C ' s.log)
at_least "$kills" 3 || fail "only $kills enemies exploded"
level=$(member d.json Level)
at_least "$level" 2 || fail "the level is still $level"
hits=$(grep -c '^L24O2C ' s.log)
at_least "$hits" 75 || fail "only $hits hits"

# A bonus item was made and fell at least a pixel; this one was caught.
at_least "$(member d.json BonusY)" 21 || fail "no bonus item fell (BonusY $(member d.json BonusY))"
grep -q '^L24O3C ' s.log || fail "no bonus item was caught"

# The hall of fame took the typed name with the game's score.
points=$(member d.json Points)
at_least "$points" 100 || fail "the score is only $points"
rank=$(head -n 10 highscor.dat | tr -d '\r' | grep -n -x 'Ace' | cut -d: -f1)
[ -n "$rank" ] || fail "the name is not in the hall of fame: $(tr -d '\r' <highscor.dat | head -n 10 | tr '\n' '|')"
if [ -n "$rank" ]; then
  score=$(sed -n "$((rank + 10))p" highscor.dat | tr -d '\r')
  [ "$score" = " $points " ] || fail "the name's score is '$score', the game's $points"
fi

finish
