# Settings that stick, on a virtual display with a window manager: Alt+Enter
# and F11 (mute) in the window write the settings file; the next start reads
# it back (full screen from the start, F11 now turns the sound on); options on
# the command line win for their run without being written; a damaged file
# is reported with its line number, the game starts with the defaults and the
# file is left as the player wrote it.
#   bash desktop_settings.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available || exit 0
start_desktop || { echo "FAIL: no virtual display could be started" >&2; exit 1; }
SETTINGS=$XDG_CONFIG_HOME/vordix/settings

# play ARGS... -- KEYS...: starts the game, presses the keys in its window
# (a second between them), then Esc on the title; sets GEOMETRY (the window's
# size when the keys were pressed).
play() {
  local args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  timeout 60 "$VORDIX" "${args[@]}" >out.txt 2>err.txt &
  local game=$! window key
  window=$(game_window) || { fail "the game's window never showed"; return; }
  focus "$window"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  GEOMETRY=${WIDTH}x$HEIGHT
  shot start
  for key in "$@"; do
    xdotool key --window "$window" "$key"
    sleep 1.5
    shot "$key"
  done
  xdotool key --window "$window" Escape
  wait $game || fail "the game ended with an error: $(cat err.txt)"
  # A game that closes its window at once on Escape can leave xdotool's
  # release undelivered, and the key held on the display for the next start.
  xdotool keyup Escape 2>/dev/null || true
}
setting() { sed -n "s/^$1 = //p" "$SETTINGS"; }
# shot NAME: the screen as the player sees it, as $VORDIX_SHOT_DIR/settings-$SHOT-NAME.png,
# when SHOT and VORDIX_SHOT_DIR are set.
SHOT=
shot() {
  [ -n "$SHOT" ] && [ -n "${VORDIX_SHOT_DIR:-}" ] && desktop_shot "$VORDIX_SHOT_DIR/settings-$SHOT-$1.png"
  return 0
}

play --scale 2 -- alt+Return F11
[ -f "$SETTINGS" ] || { fail "Alt+Enter and F11 wrote no settings file"; exit 1; }
[ "$(setting fullscreen)" = yes ] || fail "full screen was not kept: $(cat "$SETTINGS")"
[ "$(setting mute)" = yes ] || fail "mute was not kept: $(cat "$SETTINGS")"
[ "$(setting scale)" = 0 ] || fail "the command line's --scale 2 was written: $(cat "$SETTINGS")"
cp "$SETTINGS" first.txt

play -- F11
[ "$GEOMETRY" = 1024x768 ] || fail "the second start is not on the whole screen: $GEOMETRY"
[ "$(setting mute)" = no ] || fail "F11 on the second start did not turn the sound on: $(cat "$SETTINGS")"
[ "$(setting fullscreen)" = yes ] || fail "full screen was lost: $(cat "$SETTINGS")"

# Damaged: reported with its line (in the window too, where the change
# that cannot be kept says so), the defaults used, the file kept.
printf '# mine\nmute = yes\nvolume = loud\nfullscreen = yes\n' >"$SETTINGS"
cp "$SETTINGS" damaged.txt
SHOT=damaged play -- F11
SHOT=
grep -q "settings.*line 3: volume: a whole number from 0 to 100, not \"loud\"" err.txt ||
  fail "the damaged line was not reported: $(cat err.txt)"
[ "$GEOMETRY" = 1024x768 ] || fail "the good lines of a damaged file were not used: $GEOMETRY"
cmp -s "$SETTINGS" damaged.txt || fail "a damaged settings file was written over: $(cat "$SETTINGS")"

# A link, as dotfile managers make it: written through, the link kept.
mkdir -p dotfiles
printf 'volume = 30\n' >dotfiles/settings
rm -f "$SETTINGS"
ln -s "$WORK/dotfiles/settings" "$SETTINGS"
play --scale 1 -- F11
[ -L "$SETTINGS" ] || fail "the link to the settings file was replaced by a plain file"
grep -q '^mute = yes$' dotfiles/settings || fail "F11 did not reach the linked file: $(cat dotfiles/settings)"
grep -q '^volume = 30$' dotfiles/settings || fail "the linked file lost its volume: $(cat dotfiles/settings)"

# A pipe where the file should be: the window still opens, the pipe is left.
rm -f "$SETTINGS"
mkfifo "$SETTINGS"
play --scale 1 -- F11
grep -q "settings.*not a regular file" err.txt || fail "a pipe as the settings file is not reported: $(cat err.txt)"
[ -p "$SETTINGS" ] || fail "the pipe was replaced"

# Read-only: read, never replaced.
rm -f "$SETTINGS"
printf 'volume = 30\n' >"$SETTINGS"
chmod 444 "$SETTINGS"
SHOT=read-only play --scale 1 -- F11
SHOT=
[ "$(cat "$SETTINGS")" = "volume = 30" ] || fail "a read-only settings file was replaced: $(cat "$SETTINGS")"
grep -q "read-only" err.txt || fail "a read-only settings file is not reported: $(cat err.txt)"

# A disk the system will not let anyone write (root included): the change
# is not kept, and the terminal says which file and why (the window's note
# says why too, in the screenshot). Needs root to mount it; skipped otherwise.
READ_ONLY=$WORK/read-only-config
mkdir -p "$READ_ONLY"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k,mode=0755 vordix-read-only "$READ_ONLY" 2>/dev/null; then
  at_exit "umount '$READ_ONLY' 2>/dev/null"
  mkdir "$READ_ONLY/vordix"
  printf 'volume = 30\n' >"$READ_ONLY/vordix/settings"
  mount -o remount,ro "$READ_ONLY" || fail "the settings' disk could not be made read-only"
  XDG_CONFIG_HOME=$READ_ONLY SHOT=read-only-disk play --scale 1 -- F11
  SHOT=
  grep -qxF "vordix: settings not kept: cannot write $READ_ONLY/vordix/settings: Read-only file system" err.txt ||
    fail "a settings file on a read-only disk is not reported with its reason: $(cat err.txt)"
  [ "$(cat "$READ_ONLY/vordix/settings")" = "volume = 30" ] || fail "the read-only disk's settings changed"
else
  echo "desktop_settings: the read-only disk is skipped (not root, or no tmpfs)"
fi

[ $FAILURES = 0 ] || exit 1
echo "desktop_settings: all passed"
echo "--- written by Alt+Enter and F11:"
grep -v '^#' first.txt | grep .
