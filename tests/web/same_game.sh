#!/bin/bash
# The same game in both builds: the WebAssembly build of the game, run under
# node with its own main, against the native build, over the end-to-end
# scripts and 36 seeded random games. Every run must end with the same exit
# status, the same output and byte for byte the same files: state dumps,
# screenshots, sound logs, recordings and highscor.dat.
# Usage: same_game.sh NATIVE_VORDIX WEB_BUILD_DIR BUILD_DATA_DIR TESTS_SOURCE_DIR
# Exit status 77 (skipped) when the WebAssembly build is not there.
set -u
NATIVE_VORDIX=$(realpath "$1")
WEB_VORDIX=$(realpath -m "$2/vordix.js")
data=$(realpath "$3")
tests=$(realpath "$4")
if [ ! -f "$WEB_VORDIX" ]; then
  echo "no WebAssembly build at $WEB_VORDIX (make web): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SAME_GAME_LOG=$work/differences
: >"$SAME_GAME_LOG"
: >"$SAME_GAME_LOG.runs"
export NATIVE_VORDIX WEB_VORDIX SAME_GAME_LOG
both="$tests/web/run_both.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The end-to-end scripts of the headless game, each run through both
# builds at every command line; they must pass as well.
end_to_end() {
  local script
  for script in full_game harness_runs harness_key_scripts harness_command_line combat_sound; do
    bash "$tests/e2e/$script.sh" "$both" "$data" "$tests" >"$work/$script.out" 2>&1 ||
      echo "FAIL: $script: $(tail -n 5 "$work/$script.out")"
  done
}


# Seeded random games. A small generator of its own keeps the scripts the
# same on every machine.
state=0
random() { # random N: a number from 0 to N-1 in $r
  state=$(((state * 1103515245 + 12345) % 2147483648))
  r=$(((state >> 8) % $1))
}
keys=(Left Right Up Down 2 4 6 8)
letters=(A b Z 7 x Q e .)
write_game() { # write_game N: the key script of random game N
  state=$((1000 + $1))
  random 100000
  local whole=$r
  random 100
  echo "seed $whole.$r"
  echo "Enter"
  local entries
  random 400
  entries=$((50 + r))
  for _ in $(seq "$entries"); do
    random 100
    if [ "$r" -lt 35 ]; then
      random 8
      local key=${keys[$r]}
      random 20
      echo "$key $((r + 1))"
    elif [ "$r" -lt 65 ]; then
      random 12
      echo "Space $((r + 1))"
    elif [ "$r" -lt 92 ]; then
      random 300
      echo "wait $((r + 1))"
    elif [ "$r" -lt 95 ]; then
      random 40
      printf 'P\nwait %d\nEnter\n' "$((r + 1))"
    else
      random 8
      echo "${letters[$r]}"
    fi
  done
  # Half of the games are played to their end and enter the hall of fame.
  random 2
  if [ "$r" = 0 ]; then
    echo "wait 60000"
    echo "type Pilot $1"
    printf 'Enter\nEnter\n'
  fi
  echo "Esc"
}
random_games() {
  local game="$work/random" n tail
  mkdir -p "$game"
  cp "$data"/vordix1.dat "$data"/vordix2.dat "$game"/
  for n in $(seq 1 36); do
    write_game "$n" >"$game/game.keys"
    cp "$data/highscor.dat" "$game/highscor.dat"
    tail=()
    [ $((n % 6)) = 0 ] && tail=(NOSOUND)
    (cd "$game" && SAME_GAME_RUN="random game $n" "$both" --headless --keys game.keys --dump-state dump.json --screenshot screen.png \
      --sound-log notes.log --record played.keys "${tail[@]}" >/dev/null 2>&1) ||
      echo "FAIL: random game $n: exit status $?"
    rm -f "$game/notes.log"
  done
}

# Numbers at the edges of what scripts and the command line give: repeat
# counts past 32 bits (a count cut to 32 bits would end the first script at
# its second line's error only by luck), and seeds that are awkward singles.
edge_runs() {
  local dir="$work/edges" i=0 script
  mkdir -p "$dir"
  cp "$data"/vordix1.dat "$data"/vordix2.dat "$data"/highscor.dat "$dir"/
  local scripts=(
    'wait 9223372036854775807\nbogus\n'
    'Right 9223372036854775807\nbogus\n'
    'wait 4294967297\nLeft 4294967296\nwait 0\n'
    'wait 9223372036854775808\n'
    'Space 99999999999999999999\n'
    'seed 1e-40\nEnter\nSpace 3\nwait 900\nEsc\n'
    'seed 3.4028235e38\nEnter\nSpace 3\nwait 900\nEsc\n'
    'seed 0.1\nEnter\nRight 9\nSpace 3\nwait 900\nEsc\n'
    'seed 16777217\nEnter\nSpace 3\nwait 900\nEsc\n'
    'seed -0\nEnter\nSpace 3\nwait 900\nEsc\n'
    'seed .00000000000000000000000000000000000000000000001\nEnter\nwait 9\nEsc\n'
    'seed 1e39\nEnter\n'
    'seed 86399.99\nEnter\nUp 30\nSpace 2000\nEsc\n'
  )
  for script in "${scripts[@]}"; do
    i=$((i + 1))
    printf "$script" >"$dir/edge.keys"
    (cd "$dir" && SAME_GAME_RUN="edge script $i" "$both" --headless --keys edge.keys --dump-state dump.json \
      --record played.keys >/dev/null 2>&1)
  done
  for seed in 0 -1 45296.55 1e-45 340282346638528859811704183484516925440 0.30000001; do
    printf 'Enter\nSpace 5\nwait 700\nEsc\n' >"$dir/edge.keys"
    (cd "$dir" && SAME_GAME_RUN="--seed $seed" "$both" --headless --keys edge.keys --seed "$seed" \
      --dump-state dump.json --screenshot screen.png >/dev/null 2>&1)
  done
}

# All at once.
end_to_end >"$work/end_to_end.failures" &
random_games >"$work/random_games.failures" &
edge_runs
wait
for half in end_to_end random_games; do
  if [ -s "$work/$half.failures" ]; then
    cat "$work/$half.failures"
    failures=$((failures + $(wc -l <"$work/$half.failures")))
  fi
done

runs=$(wc -l <"$SAME_GAME_LOG.runs")
[ "$runs" -ge 100 ] || fail "only $runs runs were compared"
if [ -s "$SAME_GAME_LOG" ]; then
  fail "the builds differ in $(wc -l <"$SAME_GAME_LOG") runs:"
  head -n 20 "$SAME_GAME_LOG"
fi
[ "$failures" = 0 ] || exit 1
echo "the same game in both builds: $runs runs compared"
