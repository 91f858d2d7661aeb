#!/bin/bash
# What the window costs a player, in one run under virtual X displays:
#   - CPU of one core (utime + stime from /proc/PID/stat) over BENCH_SECONDS
#     in each state of the game, next to DOSBox running bench/dos/poll.asm (a
#     320x200 program that polls the keyboard and paints without ever
#     waiting), and as a ratio to it;
#   - start-up: from exec to the first picture shown (median of 5 starts),
#     and whether that picture is the title or a black screen;
#   - resident memory of the game in play;
#   - frame cadence (gaps between frame ticks) and key-to-screen latency
#     (xdotool presses against the first frame after the game read the key),
#     from the frame log the game writes when VORDIX_TRACE_FRAMES is set.
#
#   bash scripts/desktop-bench.sh [BUILD_DIR]          (default: build)
# Settings: BENCH_SECONDS (20), WITH_HALL_OF_FAME (1: also the table after a
# game, which adds 100 s), BENCH_PRESSES (40), BENCH_KEEP (keep the work folder).
# Needs Xvfb, xdotool, dosbox and nasm; openbox when there. The displays come
# from the tests' desktop kit (tests/e2e/lib/desktop.sh): each server picks a
# free number itself.
set -u
BUILD=${1:-build}
VORDIX=$(realpath "$BUILD/vordix")
DATA=$(realpath "$BUILD/data")
HERE=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_MEASURED=${BENCH_SECONDS:-20}
PRESSES=${BENCH_PRESSES:-40}
WORK=$(mktemp -d)
TICKS=$(getconf CLK_TCK)
for tool in Xvfb xdotool dosbox nasm; do
  command -v $tool >/dev/null || { echo "desktop-bench: $tool is needed" >&2; exit 2; }
done

# Each window gets a display of its own, with a window manager when there is
# one (so that full screen is full screen): the window holds the game while
# it is not the focused one, and alone on its display it always is.
source "$HERE/tests/e2e/lib/desktop.sh"
[ -n "${BENCH_KEEP:-}" ] || at_exit 'rm -rf "$WORK"'
wm=()
command -v openbox >/dev/null && wm=(--wm)
displays=()
for n in 0 1 2 3 4 5 6; do
  start_display "${wm[@]}" --size 1280x1024 || { echo "desktop-bench: no virtual display" >&2; exit 2; }
  displays+=("$NEW_DISPLAY")
done
nasm -f bin -o "$WORK/poll.com" "$HERE/bench/dos/poll.asm" || exit 2

# Nanoseconds of the system clock, as the game's frame log writes them.
now_ns() { local t=$EPOCHREALTIME; echo $((${t/./} * 1000)); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
game_dir() { mkdir -p "$WORK/$1" && cp "$DATA"/*.dat "$WORK/$1"/ && echo "$WORK/$1"; }

# measure NAME DISPLAY START COMMAND...: runs COMMAND on DISPLAY, waits START
# seconds, writes its CPU share over the next BENCH_SECONDS to $WORK/NAME.cpu
# (and for the play state its memory to $WORK/NAME.mem).
measure() {
  local name=$1 display=$2 start=$3
  shift 3
  (cd "$WORK/$name" && DISPLAY="$display" HOME="$WORK/$name" exec "$@" >/dev/null 2>"$WORK/$name.err") &
  local pid=$!
  sleep "$start"
  local before after
  before=$(cpu_ticks $pid)
  sleep "$SECONDS_MEASURED"
  after=$(cpu_ticks $pid)
  awk '/VmRSS|VmHWM/ {print $2}' "/proc/$pid/status" | paste -sd' ' >"$WORK/$name.mem"
  # A run that ended before it was measured is no measure.
  if grep -q '^State:.*zombie' "/proc/$pid/status" 2>/dev/null || ! kill $pid 2>/dev/null; then
    wait $pid
    echo "desktop-bench: $name ended early with status $?: $(head -c 300 "$WORK/$name.err")" >&2
    echo nan >"$WORK/$name.cpu"
    return
  fi
  wait $pid 2>/dev/null
  awk -v t=$((after - before)) -v hz="$TICKS" -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.2f\n", 100 * t / hz / s }' >"$WORK/$name.cpu"
}

play_keys=""
for i in $(seq 1 400); do play_keys+="wait 40\nRight\nwait 40\nSpace\nwait 40\nLeft\nwait 40\nSpace\n"; done
states=(dosbox title pause play play-fullscreen)
[ "${WITH_HALL_OF_FAME:-1}" = 1 ] && states+=(hall-of-fame)
for state in "${states[@]}"; do game_dir "$state" >/dev/null; done
cp "$WORK/poll.com" "$WORK/dosbox/"
printf "wait 200000\n" >"$WORK/title/keys.txt"
printf "Enter\nwait 2000\np\nwait 200000\n" >"$WORK/pause/keys.txt"
printf "Enter\n${play_keys}" >"$WORK/play/keys.txt"
cp "$WORK/play/keys.txt" "$WORK/play-fullscreen/keys.txt"
# The fuel runs out after 50,000 passes (100 s at the default speed).
[ -d "$WORK/hall-of-fame" ] && printf "Enter\nwait 50300\ntype AB\nEnter\nwait 200000\n" >"$WORK/hall-of-fame/keys.txt"

echo "desktop-bench: in $WORK, measuring CPU for ${SECONDS_MEASURED} s per state, all at once..." >&2
jobs=()
measure dosbox "${displays[1]}" 3 dosbox "$WORK/dosbox/poll.com" & jobs+=($!)
measure title "${displays[2]}" 3 "$VORDIX" --keys keys.txt & jobs+=($!)
measure pause "${displays[3]}" 10 "$VORDIX" --keys keys.txt & jobs+=($!)
measure play "${displays[4]}" 6 "$VORDIX" --keys keys.txt & jobs+=($!)
measure play-fullscreen "${displays[5]}" 6 "$VORDIX" --fullscreen --keys keys.txt & jobs+=($!)
if [ "${WITH_HALL_OF_FAME:-1}" = 1 ]; then
  measure hall-of-fame "${displays[6]}" 110 "$VORDIX" --keys keys.txt & jobs+=($!)
fi

# Meanwhile, on the first display: start-up, cadence and latency.
export DISPLAY="${displays[0]}"
xdotool mousemove 640 512  # keys go to the window under the pointer
starts=()
first_lit=()
dir=$(game_dir start)
for run in 1 2 3 4 5; do
  trace="$WORK/start-$run.trace"
  (cd "$dir" && export VORDIX_TRACE_FRAMES="$trace" && echo "$(now_ns)" >"$trace.exec" && exec "$VORDIX" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 1 500); do
    grep -q '^frame [0-9]* 1 ' "$trace" 2>/dev/null && break
    sleep 0.01
  done
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  read -r shown lit < <(awk '$1 == "frame" && $3 == 1 { print $2, $4; exit }' "$trace")
  starts+=($(((${shown:-0} - $(cat "$trace.exec")) / 1000)))
  first_lit+=("${lit:-0}")
  sleep 0.3
done

dir=$(game_dir keys)
trace="$WORK/keys.trace"
(cd "$dir" && export VORDIX_TRACE_FRAMES="$trace" && exec "$VORDIX" >/dev/null 2>&1) &
pid=$!
sleep 2
xdotool key Return
sleep 5  # the legend, then the game
# One xdotool reads the presses from a pipe, so that a press is sent the
# moment it is written (starting an xdotool for each would add its start-up).
presses="$WORK/presses"
: >"$presses"
mkfifo "$WORK/xdotool"
xdotool - <"$WORK/xdotool" &
xdotool_pid=$!
exec 3>"$WORK/xdotool"
for i in $(seq 1 "$PRESSES"); do
  if [ $((i % 2)) = 1 ]; then key=Right; else key=Left; fi
  now_ns >>"$presses"
  echo "key $key" >&3
  sleep "0.$((200 + RANDOM % 200))"
done
exec 3>&-
wait $xdotool_pid
sleep 0.5
kill $pid 2>/dev/null
wait $pid 2>/dev/null
wait "${jobs[@]}"

# The report.
cpu() { cat "$WORK/$1.cpu" 2>/dev/null || echo nan; }
dosbox_cpu=$(cpu dosbox)
echo
echo "| measure | value | against DOSBox |"
echo "|---|---|---|"
echo "| DOSBox, busy-polling 320x200 program | $dosbox_cpu % of a core | 1 |"
for state in title pause play play-fullscreen hall-of-fame; do
  [ -f "$WORK/$state.cpu" ] || continue
  awk -v n="$state" -v c="$(cpu $state)" -v d="$dosbox_cpu" \
    'BEGIN { printf "| %s | %.2f %% of a core | %.2f |\n", n, c, (d > 0 ? c / d : 0) }'
done
printf '%s\n' "${starts[@]}" | sort -n | awk -v lit="${first_lit[*]}" '
  { v[NR] = $1 }
  END {
    split(lit, l, " "); black = 0; for (i in l) if (l[i] == 0) ++black
    printf "| exec to first picture: median of %d (fastest, slowest) | %.1f ms (%.1f, %.1f) | |\n", NR,
      v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000
    printf "| first pictures that were black | %d of %d | |\n", black, NR
  }'
read -r rss hwm <"$WORK/play.mem"
awk -v r="$rss" -v h="$hwm" 'BEGIN { printf "| resident memory in play (peak) | %.1f MB (%.1f MB) | |\n", r / 1024, h / 1024 }'
# percentiles LABEL: a table row of the median (p10, p90) of the numbers read.
percentiles() {
  sort -g | awk -v label="$1" '{ v[++n] = $1 }
    END { printf "| %s | %.2f ms (%.2f, %.2f) | |\n", label, v[int(n / 2) + 1], v[int(n / 10) + 1], v[int(n * 9 / 10) + 1] }'
}
period=$(awk '$1 == "period" { printf "%.2f", $2 * 1000 }' "$trace")
awk '$1 == "frame" { if (last) print ($2 - last) / 1e6; last = $2 }' "$trace" |
  percentiles "frame gaps in play, median (p10, p90); display period $period ms"
# A press is matched with the first key the game read after it, and that
# with the first picture that went out after the read. Presses during which
# the game was held by a sound or a banner (as the rules hold it) are left
# out.
awk -v presses="$presses" -v held="$WORK/held" '
  BEGIN { while ((getline t < presses) > 0) press[++np] = t }
  $1 == "key" { key[++nk] = $2 }
  $1 == "frame" && $3 == 1 { shown[++ns] = $2 }
  $1 == "hold" { from[++nh] = $2; to[nh] = $3 }
  END {
    k = 1; s = 1
    for (i = 1; i <= np; ++i) {
      while (k <= nk && key[k] < press[i]) ++k
      if (k > nk || (i < np && key[k] >= press[i + 1])) continue
      while (s <= ns && shown[s] < key[k]) ++s
      if (s > ns) continue
      for (h = 1; h <= nh; ++h) if (from[h] < shown[s] && to[h] > press[i]) break
      if (h <= nh) { ++holds; continue }
      print (shown[s] - press[i]) / 1e6
    }
    print holds + 0 > held
  }' "$trace" >"$WORK/latency"
percentiles "key to picture, median (p10, p90) of $(wc -l <"$WORK/latency") of $PRESSES presses ($(cat "$WORK/held") held by a sound or banner)" <"$WORK/latency"
