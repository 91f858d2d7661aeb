# Shared by the end-to-end scripts that play in a window as a person does:
# a virtual display with a window manager (focus, minimising), keys pressed
# with xdotool. Sourced after harness.sh.

# desktop_available: true when the tools are here and the build has a window.
desktop_available() {
  local tool
  for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "no $tool: window runs skipped"; return 1; }
  done
  # --help is the same in every build: ask for a window where none can open
  # (from a folder and a home of its own, so nothing of the player's is read).
  local probe
  probe=$(mktemp -d)
  if (cd "$probe" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$probe" \
        timeout 20 "$VORDIX" 2>&1) | grep -q "this build has no window"; then
    rm -rf "$probe"
    echo "this build has no window: window runs skipped"
    return 1
  fi
  rm -rf "$probe"
  return 0
}

# start_desktop: a virtual display of its own with openbox on it; sets
# DISPLAY. stop_desktop ends both.
start_desktop() {
  # The server picks a free display itself and tells its number.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display.txt" >/dev/null 2>&1 &
  XVFB_PID=$!
  local tries
  for tries in $(seq 100); do
    [ -s "$WORK/display.txt" ] && break
    kill -0 $XVFB_PID 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$WORK/display.txt" ] || return 1
  export DISPLAY=":$(head -1 "$WORK/display.txt")"
  openbox >/dev/null 2>&1 &
  OPENBOX_PID=$!
  # openbox is up once it has claimed the screen.
  for tries in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  export SDL_AUDIODRIVER=dummy
  # The player's folders are the test's own.
  export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_PICTURES_DIR="$WORK/pictures"
  return 0
}
stop_desktop() {
  [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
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
