# Whole runs: Esc on the title and in play, a used-up script, the command
# tail, the outputs of a run and a recording replayed.
source "$(dirname "$0")/lib/harness.sh"

# Esc on the title screen: every other key is ignored; no game starts.
keys 'x\nDown\nSpace\nwait 3\nEsc\nEnter\n'
run --headless --keys k.txt --dump-state d.json
expect_status 0 "Esc on the title"
[ -z "$ERR" ] || fail "Esc on the title wrote to stderr: $ERR"
expect_member d.json PressedKey '"\u001b"' "Esc on the title"
expect_member d.json Fuel 0 "Esc on the title"
expect_member d.json Level 0 "Esc on the title"

# Esc in play, late in its pass: the ship has glided once, the fuel counter
# has not counted the Esc pass.
keys 'Enter\nRight\nwait 60\nEsc\n'
run --headless --keys k.txt --dump-state d.json --seed 1
expect_status 0 "Esc in play"
case "$(member d.json ShipX)" in "[0,106,"*) ;; *) fail "Esc in play: ShipX is $(member d.json ShipX)" ;; esac
expect_member d.json Drift 1 "Esc in play"
expect_member d.json DriftPasses 12 "Esc in play"
expect_member d.json FuelPasses 61 "Esc in play"
expect_member d.json CombatPasses 2 "Esc in play"
expect_member d.json Fuel 100 "Esc in play"
expect_member d.json Level 1 "Esc in play"
expect_member d.json PressedKey '"\u001b"' "Esc in play"
for name in ShipX ShipY ShipLife ShipAttack FireRange ShipSpeed ShipRising ShotX ShotY ShotOn StarOn StarX StarY \
  StarSpeed StarColour Level LevelKills Points Fuel GameOver Shield ShieldLife ShieldOn SoundOff PressedKey Drift \
  CombatPasses StarPasses LevelPasses BonusPasses DriftPasses FuelPasses BlinkPolls PauseKey BonusKind BonusX BonusY \
  RandomState; do
  [ -n "$(member d.json "$name")" ] || fail "the dump has no $name"
done
[ "$(grep -c '^  "' d.json)" = 38 ] || fail "the dump holds $(grep -c '^  "' d.json) members, not 38"

# A script used up in play ends the run as Esc would, with its outputs.
keys 'Enter\nLeft\nUp 3\nwait 10\n'
run --headless --keys k.txt --dump-state d.json
expect_status 0 "a used-up script"
expect_member d.json FuelPasses 14 "a used-up script"
expect_member d.json PressedKey '""' "a used-up script"
case "$(member d.json ShipY)" in "[0,94,"*) ;; *) fail "a used-up script: ShipY is $(member d.json ShipY)" ;; esac

# No script at all: the first poll ends the run.
run --headless --dump-state d.json
expect_status 0 "no script"
expect_member d.json Level 0 "no script"

# The command tail: only the whole word NOSOUND, in any case, silences.
keys 'Esc\n'
tail_case() { # EXPECTED ARGS...
  local expected=$1
  shift
  run --headless --keys k.txt --dump-state d.json "$@"
  expect_status 0 "tail $*"
  expect_member d.json SoundOff "$expected" "tail '$*'"
}
tail_case 1 NOSOUND
tail_case 1 nosound
tail_case 1 " NOSOUND"
tail_case 1 NoSound --seed 3
tail_case 0 NOSOUND X
tail_case 0 "NOSOUND X"
tail_case 0 "NOSOUND "
tail_case 0
tail_case 0 -- --headless

# Outputs that cannot be written: the run says so and fails.
run --headless --keys k.txt --dump-state "$WORK/no/such/dir/d.json"
expect_status 1 "an unwritable dump"
case "$ERR" in *d.json*) ;; *) fail "an unwritable dump is not named: $ERR" ;; esac

# The sound log is appended to, never emptied.
echo "an earlier run" >notes.log
run --headless --keys k.txt --sound-log notes.log
expect_status 0 "the sound log"
[ "$(head -n 1 notes.log)" = "an earlier run" ] || fail "the sound log lost what it held"
run --headless --keys k.txt --sound-log "$WORK/no/such/dir/notes.log"
expect_status 2 "an unwritable sound log"

# The screenshot: a 320x200 PNG.
run --headless --keys k.txt --screenshot shot.png
if [ -f "$TESTS_DIR/../src/platform/png_writer.cpp" ]; then
  expect_status 0 "the screenshot"
  [ "$(head -c 8 shot.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "the screenshot is not a PNG"
  [ "$(head -c 24 shot.png | tail -c 8 | od -An -tx1 | tr -d ' ')" = "00000140000000c8" ] ||
    fail "the screenshot is not 320x200"
else
  expect_status 1 "a screenshot without a PNG writer"
fi

# A recorded run replays to the same state.
keys 'Enter\nRight 3\nwait 100\nLeft\n6\nwait 20\nDown 4\nSpace\nwait 200\n'
run --headless --keys k.txt --record r.txt --dump-state first.json
expect_status 0 "recording"
grep -q '^seed 0$' r.txt || fail "the recording does not hold the clock's seed: $(head -n 3 r.txt)"
run --headless --keys r.txt --dump-state replay.json
expect_status 0 "replaying"
cmp -s first.json replay.json || fail "the replay ends in another state"

# A fatal error ends the run with its message, status 1 and the outputs.
# The hall of fame at the end of a game needs highscor.dat.
if [ ! -f "$TESTS_DIR/../src/halloffame/hall_of_fame_stub.cpp" ]; then
  rm -f highscor.dat
  keys 'Enter\nwait 60000\n'
  run --headless --keys k.txt --dump-state d.json --seed 2
  expect_status 1 "no hall of fame"
  # The message as the rules word it, then the file and the system's reason.
  [ "$(sed -n 1p err.txt)" = "File not found" ] || fail "no hall of fame: stderr is '$ERR'"
  [ "$(sed -n 2p err.txt)" = "$PWD/highscor.dat: No such file or directory" ] ||
    fail "no hall of fame: the second line does not name the file and the reason: '$ERR'"
  [ "$(wc -l <err.txt)" = 2 ] || fail "no hall of fame: more than two lines: '$ERR'"
  expect_member d.json Level 1 "no hall of fame"  # the outputs are written
  [ "$(member d.json GameOver)" = 0 ] || fail "no hall of fame: the game ended past the hall of fame"
fi

finish
