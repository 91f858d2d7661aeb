#!/bin/bash
# Firing and hitting, heard through the sound log of headless runs.
# Usage: combat_sound.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
source "$(dirname "$0")/lib/harness.sh"
for file in vordix1.dat vordix2.dat highscor.dat; do
  [ -f "$DATA_DIR/$file" ] || { echo "missing game files in $DATA_DIR"; exit 1; }
done

shot='L24O1C 131 72 10'
hit='L24O2C 262 72 10'
bonus='L24O3C 523 72 10'
explosion='L24O4C 1047 72 10'

# Six presses of the space bar in the first six passes: five shots fill the
# five player slots, each with its note; the sixth finds no free slot and
# plays nothing.
cat > six.keys <<'KEYS'
seed 7
Enter
Space 6
Esc
KEYS
"$VORDIX" --headless --keys six.keys --sound-log six.log >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "six shots: exit status $status"
expected=$(printf '%s\n' "$shot" "$shot" "$shot" "$shot" "$shot")
[ "$(cat six.log 2>/dev/null)" = "$expected" ] || fail "six shots: sound log is
$(cat six.log 2>/dev/null)"

# The same keys with the sound off: not a note.
"$VORDIX" --headless --keys six.keys --sound-log quiet.log NOSOUND >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "NOSOUND: exit status $status"
[ ! -s quiet.log ] || fail "NOSOUND: sound log is not empty"

# A fight of 20,000 passes from a fixed seed, firing every tenth pass: every
# note is one of the four effects, the first is a shot, and every explosion
# comes right after the hit that caused it (or after another explosion of the
# same update).
{
  echo "seed 1"
  echo "Enter"
  for _ in $(seq 2000); do
    echo "Space"
    echo "wait 9"
  done
  echo "Esc"
} > fight.keys
"$VORDIX" --headless --keys fight.keys --sound-log fight.log >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "fight: exit status $status"
[ "$(head -n 1 fight.log)" = "$shot" ] || fail "fight: the first note is not a shot"
previous=''
hits=0
explosions=0
while IFS= read -r line; do
  case "$line" in
    "$shot" | "$bonus") ;;
    "$hit") hits=$((hits + 1)) ;;
    "$explosion")
      explosions=$((explosions + 1))
      [ "$previous" = "$hit" ] || [ "$previous" = "$explosion" ] || fail "fight: an explosion after '$previous'"
      ;;
    *) fail "fight: unexpected line '$line'" ;;
  esac
  previous=$line
done < fight.log
[ "$hits" -gt 0 ] || fail "fight: no hit was heard"
[ "$explosions" -gt 0 ] || fail "fight: no explosion was heard"
echo "fight: $(grep -c "^$shot\$" fight.log) shots, $hits hits, $explosions explosions"

finish
