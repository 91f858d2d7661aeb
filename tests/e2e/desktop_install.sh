# An install into a temporary prefix, started from a directory without the
# game's files: in a window it runs in the player's data folder, which its
# first run fills, and a high-score table there survives later runs; headless
# it stays where it was started.
#   bash desktop_install.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
BUILD=$(dirname "$VORDIX")

PREFIX=$WORK/prefix
cmake --install "$BUILD" --strip --prefix "$PREFIX" >"$WORK/install.txt" 2>&1 || {
  cat "$WORK/install.txt" >&2
  fail "cmake --install"
  exit 1
}
for file in bin/vordix share/vordix/vordix1.dat share/vordix/vordix2.dat share/vordix/highscor.dat \
  share/applications/vordix.desktop share/icons/hicolor/scalable/apps/vordix.svg \
  share/icons/hicolor/128x128/apps/vordix.png share/metainfo/net.vordix.vordix.metainfo.xml \
  share/man/man6/vordix.6; do
  [ -f "$PREFIX/$file" ] || fail "the install has no $file"
done
grep -q '^Exec=vordix$' "$PREFIX/share/applications/vordix.desktop" || fail "the menu entry does not start vordix"
# The manual page shows every option --help names.
if command -v man >/dev/null; then
  MANWIDTH=200 man -l "$PREFIX/share/man/man6/vordix.6" 2>/dev/null >"$WORK/man.txt"
  for option in $("$PREFIX/bin/vordix" --help | grep -o -e '--[a-z][a-z-]*' | sort -u) NOSOUND; do
    grep -q -e "$option" "$WORK/man.txt" || fail "the manual page does not show $option"
  done
  grep -q -e '--version' "$WORK/man.txt" || fail "the manual page does not show --version"
fi
# Installed stripped: no debugging information in the program.
if command -v readelf >/dev/null; then
  readelf -S "$PREFIX/bin/vordix" | grep -q '\.debug_info' && fail "the installed program still has its debugging information"
  readelf -S "$BUILD/vordix" | grep -q '\.debug_info' || echo "desktop_install: the build has no debugging information to strip"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$PREFIX/share/metainfo/net.vordix.vordix.metainfo.xml" >"$WORK/appstream.txt" 2>&1 ||
    fail "the AppStream metadata is not valid: $(cat "$WORK/appstream.txt")"
else
  fail "appstreamcli is missing (scripts/install-deps.sh installs it)"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$PREFIX/share/applications/vordix.desktop" || fail "the menu entry is not valid"
fi

# A display for the window runs, when one can be had.
WINDOWS=0
if desktop_available Xvfb; then
  start_desktop --no-wm || { echo "FAIL: no virtual display could be started" >&2; exit 1; }
  WINDOWS=1
fi

# Started elsewhere, with a fresh home. Headless, the game stays where it
# was started and never touches the player's folder.
export HOME=$WORK/home
unset XDG_DATA_HOME
PLAYER=$HOME/.local/share/vordix
mkdir -p "$WORK/elsewhere" "$HOME"
cd "$WORK/elsewhere" || exit 1
printf 'Esc\n' >k.txt
timeout 60 "$PREFIX/bin/vordix" --headless --keys k.txt >out.txt 2>err.txt
status=$?
[ $status = 0 ] || fail "the installed game ended with status $status: $(cat err.txt)"
[ ! -e "$PLAYER" ] || fail "a headless run made the player's folder: $(ls "$PLAYER")"

# In a window (on a virtual display, when one is at hand) the game goes to its
# data folder, which the first run fills.
window() { # ARGS...: runs the installed game in a window; sets status
  timeout 120 "$PREFIX/bin/vordix" "$@" >out.txt 2>err.txt
  status=$?
}
if [ $WINDOWS = 1 ]; then
  printf 'wait 50\nEsc\n' >k.txt
  window --keys k.txt
  [ $status = 0 ] || fail "the installed game in a window ended with status $status: $(cat err.txt)"
  for file in vordix1.dat vordix2.dat highscor.dat; do
    cmp -s "$PREFIX/share/vordix/$file" "$PLAYER/$file" || fail "$file was not put in the data folder"
  done

  # The player's own table (every score enters it) is used and kept: a
  # whole game, replayed fast, ended when the fuel runs out or the ship is
  # lost, writes the name in.
  for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Nobody\r\n'; done >"$PLAYER/highscor.dat"
  for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 0 \r\n'; done >>"$PLAYER/highscor.dat"
  printf 'Enter\nwait 50100\ntype ZED\nEnter\nEsc\n' >k.txt
  window --keys k.txt --seed 5 --speed 1000000 --step 1 NOSOUND
  [ $status = 0 ] || fail "a whole game ended with status $status: $(cat err.txt)"
  grep -q '^ZED' "$PLAYER/highscor.dat" || fail "the game did not keep its scores in the data folder"
  [ ! -e highscor.dat ] || fail "the game wrote its scores where it was started"

  # With no home at all, the game runs in a folder of its own under TMPDIR
  # for the run, and that folder goes when the run ends.
  mkdir -p "$WORK/tmp"
  printf 'wait 50\nEsc\n' >k.txt
  (unset HOME XDG_DATA_HOME && TMPDIR=$WORK/tmp window --keys k.txt)
  grep -q "for this run only" err.txt || fail "a run without a home did not say where its table is: $(cat err.txt)"
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "the run's own folder was left behind: $(ls -A "$WORK/tmp")"
fi

[ $FAILURES = 0 ] || exit 1
echo "desktop_install: all passed"
