# Key scripts: bad lines are found before the game starts; seeds.
source "$(dirname "$0")/lib/harness.sh"

# Each bad script, and the line its error must name.
while IFS='|' read -r text line; do
  keys "$text"
  run --headless --keys k.txt --dump-state d.json
  expect_status 2 "script '$text'"
  case "$ERR" in *"k.txt:$line: "*) ;; *) fail "script '$text': the error does not name k.txt:$line: $ERR" ;; esac
  [ "$(wc -l <err.txt)" = 1 ] || fail "script '$text': the error is not one line: $ERR"
  [ -e d.json ] && fail "script '$text': the game ran"
  rm -f d.json
done <<'CASES'
Jump\n|1
Enter\nwait 0\n|2
# comment\n\nEnter\r\nRight x\n|4
seed 1\nseed 2\n|2
Enter\nseed 3\n|2
wait\n|1
type\n|1
Enter \n|1
CASES

run --headless --keys missing.txt
expect_status 2 "a missing key script"
case "$ERR" in *missing.txt*) ;; *) fail "a missing key script is not named: $ERR" ;; esac

# The seed: the script's seed line, overridden by --seed. Nothing draws a
# random number before the title screen is left, so RandomState is the
# seeded state.
state_with() { # SCRIPT ARGS...
  local script=$1
  shift
  keys "$script"
  run --headless --keys k.txt --dump-state d.json "$@"
  expect_status 0 "seed run $script $*"
  member d.json RandomState
}
from_script_5=$(state_with 'seed 5\nEsc\n')
from_script_7=$(state_with 'seed 7\nEsc\n')
overridden=$(state_with 'seed 5\nEsc\n' --seed 7)
option_only=$(state_with 'Esc\n' --seed 7)
from_clock=$(state_with 'Esc\n')
[ "$overridden" = "$from_script_7" ] || fail "--seed 7 over 'seed 5' gives $overridden, 'seed 7' gives $from_script_7"
[ "$option_only" = "$from_script_7" ] || fail "--seed 7 gives $option_only, 'seed 7' gives $from_script_7"
[ "$from_script_5" != "$from_script_7" ] || fail "seeds 5 and 7 give the same state"
[ "$from_clock" != "$from_script_7" ] || fail "the clock's seed equals seed 7"
[ -n "$from_clock" ] || fail "no RandomState in the dump"

# CR LF line ends and a byte-order mark are read.
keys '\357\273\277# saved on another system\r\nEnter\r\nRight 2\r\nEsc\r\n'
run --headless --keys k.txt --dump-state d.json
expect_status 0 "a CR LF script"
expect_member d.json ShipX "[0,106,0,0,0,0,0,0]" "a CR LF script"

finish
