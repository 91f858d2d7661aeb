# With only a game pad a name is typed on the window's letter picker: the
# window test desktop_sdl_letter_picker_test (an SDL virtual pad steps
# through the grid, types with A, deletes with B and ends with Start; a
# direction held as the line begins does not step it) on a virtual display
# of its own.
#   bash desktop_pad_picker.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib/harness.sh"
source "$HERE/lib/desktop.sh"
desktop_available Xvfb || exit 0
test_binary=$(dirname "$VORDIX")/tests/desktop_sdl_letter_picker_test
[ -x "$test_binary" ] || { echo "desktop_pad_picker: no $test_binary, skipped"; exit 0; }
start_display || { echo "FAIL: no virtual display could be started" >&2; exit 1; }
DISPLAY=$NEW_DISPLAY timeout 120 "$test_binary" >out.txt 2>&1 || fail "the pad did not type the name: $(tail -20 out.txt)"
grep -q '\[  PASSED  \] 2 tests' out.txt || fail "the picker test did not run: $(tail -5 out.txt)"
[ $FAILURES = 0 ] || exit 1
echo "desktop_pad_picker: all passed"
