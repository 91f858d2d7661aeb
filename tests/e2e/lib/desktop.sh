# The one desktop kit of the tests and benchmarks that run the game in a
# window as a person does: virtual displays (Xvfb picks a free number itself
# and tells it through -displayfd), with or without a window manager (openbox:
# focus, minimising, full screen), keys pressed with xdotool. Everything it
# starts is ended when the script ends (at_exit.sh).
#
# Needs VORDIX (the game) and WORK (a folder of the run's own); the end-to-end
# scripts source it after harness.sh, which sets both.
source "$(dirname "${BASH_SOURCE[0]}")/at_exit.sh"

# desktop_available [TOOL...]: true when the tools (Xvfb, openbox and xdotool
# unless named) are here and the build has a window; otherwise says why the
# window runs are skipped.
desktop_available() {
  local tool tools=("$@")
  [ ${#tools[@]} -gt 0 ] || tools=(Xvfb openbox xdotool)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$(basename "$0"): no $tool, window runs skipped"; return 1; }
  done
  # --help is the same in every build: ask for a window where none can open
  # (from a folder and a home of its own, so nothing of the player's is read).
  local probe
  probe=$(mktemp -d)
  if (cd "$probe" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$probe" \
        timeout 20 "$VORDIX" 2>&1) | grep -q "this build has no window"; then
    rm -rf "$probe"
    echo "$(basename "$0"): this build has no window, window runs skipped"
    return 1
  fi
  rm -rf "$probe"
  return 0
}

DESKTOP_PIDS=()
DESKTOP_COUNT=0
at_exit stop_desktop

# start_display [--wm] [--size WxH]: a new virtual display of its own (1024x768
# unless told), with openbox on it when --wm is given; sets NEW_DISPLAY
# (":N"). False when the server does not start.
start_display() {
  local wm=0 size=1024x768
  while [ $# -gt 0 ]; do
    case "$1" in
      --wm) wm=1 ;;
      --size) size=$2; shift ;;
    esac
    shift
  done
  DESKTOP_COUNT=$((DESKTOP_COUNT + 1))
  local told="$WORK/display-$DESKTOP_COUNT.txt"
  # -noreset: a window closing as the last client must not reset the server
  # under the next one to connect (it then finds no display for a moment).
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$told" >/dev/null 2>&1 &
  local server=$!
  DESKTOP_PIDS+=($server)
  local tries
  for tries in $(seq 100); do
    [ -s "$told" ] && break
    kill -0 $server 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$told" ] || return 1
  NEW_DISPLAY=":$(head -1 "$told")"
  if [ $wm = 1 ]; then
    DISPLAY=$NEW_DISPLAY openbox >/dev/null 2>&1 &
    DESKTOP_PIDS+=($!)
    # openbox is up once it has claimed the screen.
    for tries in $(seq 50); do
      DISPLAY=$NEW_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  return 0
}

# start_desktop [--no-wm]: a virtual display of its own (with openbox unless
# --no-wm: without a window manager the keyboard goes to the window under the
# pointer) made the game's: sets DISPLAY, silent sound, and the player's
# folders inside WORK.
start_desktop() {
  if [ "${1:-}" = --no-wm ]; then start_display || return 1; else start_display --wm || return 1; fi
  export DISPLAY=$NEW_DISPLAY
  export SDL_AUDIODRIVER=dummy
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_PICTURES_DIR="$WORK/pictures"
  mkdir -p "$HOME"
  return 0
}

# stop_desktop: ends every display and window manager started (run at exit).
stop_desktop() {
  [ ${#DESKTOP_PIDS[@]} -gt 0 ] || return 0
  kill "${DESKTOP_PIDS[@]}" 2>/dev/null
  wait "${DESKTOP_PIDS[@]}" 2>/dev/null
  DESKTOP_PIDS=()
}

# desktop_shot FILE: the whole virtual display as a PNG (xwd and python3).
desktop_shot() {
  command -v xwd >/dev/null || return 1
  xwd -root -silent >"$WORK/desktop-shot.xwd" &&
    python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_png.py" "$WORK/desktop-shot.xwd" "$1"
}

# shoot NAME: with VORDIX_SHOTS_DIR set, the display saved there as NAME.png
# (what a test saw, for a person to look at); nothing otherwise.
shoot() {
  [ -n "${VORDIX_SHOTS_DIR:-}" ] || return 0
  desktop_shot "$VORDIX_SHOTS_DIR/$1.png"
}

# game_window: the window id of the game, once it is shown and has stayed for
# half a second (the game may open its window twice on start).
game_window() {
  local tries id
  for tries in $(seq 40); do
    id=$(xdotool search --onlyvisible --name '^vordix$' 2>/dev/null | tail -1)
    if [ -n "$id" ]; then
      sleep 0.5
      xdotool getwindowname "$id" >/dev/null 2>&1 && { echo "$id"; return 0; }
    fi
    sleep 0.5
  done
  return 1
}

# focus WINDOW: raises the window and gives it the focus, as a click would.
focus() {
  local tries
  for tries in 1 2 3 4 5; do
    xdotool windowactivate --sync "$1" 2>/dev/null && [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.3
  done
  return 1
}

# polls FILE: the number of polls a recorded key script holds.
polls() {
  awk '/^seed / || /^#/ || NF == 0 { next }
       $1 == "wait" { n += $2; next }
       $NF ~ /^[0-9]+$/ && NF > 1 { n += $NF; next }
       { n += 1 }
       END { print n + 0 }' "$1"
}

# first_polls FILE N: the key script of the first N polls of a recorded one.
first_polls() {
  awk -v want="$2" '
    /^#/ || NF == 0 { next }
    /^seed / { print; next }
    { count = ($1 == "wait" || ($NF ~ /^[0-9]+$/ && NF > 1)) ? $NF : 1
      key = $0
      if (count != 1 || $1 == "wait") { sub(/[ ]+[0-9]+$/, "", key) }
      if (n + count > want) count = want - n
      if (count <= 0) exit
      print key " " count
      n += count }' "$1"
}

# ship_x STATE_JSON: the player ship's x in a state dump.
ship_x() { grep -o '"ShipX": *\[[^]]*\]' "$1" | sed 's/.*\[//; s/\]//' | cut -d, -f2 | tr -d ' '; }
