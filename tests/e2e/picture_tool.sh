#!/bin/bash
# vordix-picture's command line: decode to PNG and to raw screen bytes, and
# clear errors with a non-zero status.
# Usage: picture_tool.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
source "$(dirname "$0")/lib/harness.sh"
tool="$(dirname "$VORDIX")/tools/picture/vordix-picture"
data=$DATA_DIR
suite="$TESTS_DIR/data/gif-suite"
work=$WORK

# The game's pictures decode to a PNG and to 64,000 + 768 bytes.
for picture in vordix1.dat vordix2.dat; do
  "$tool" decode "$data/$picture" "$work/$picture.png" || fail "decode $picture"
  [ "$(head -c 8 "$work/$picture.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$picture: not a PNG"
  "$tool" decode --raw "$data/$picture" "$work/$picture.raw" || fail "decode --raw $picture"
  [ "$(stat -c %s "$work/$picture.raw")" = 64768 ] || fail "$picture: raw size"
done
# Raw palette bytes are 6-bit values; 255 is white in the sheet.
[ "$(tail -c 3 "$work/vordix2.dat.raw" | od -An -tu1 | tr -s ' ')" = " 63 63 63" ] || fail "sheet colour 255"

# A file without a dot is looked for with ".GIF", as the game does.
cp "$data/vordix2.dat" "$work/SHEET.GIF"
"$tool" decode --raw "$work/SHEET" "$work/sheet.raw" && cmp -s "$work/sheet.raw" "$work/vordix2.dat.raw" \
  || fail "name without a dot"

expect_error() {  # expect_error STATUS TEXT ARGS...
  local status="$1" text="$2"
  shift 2
  "$@" > "$work/out" 2> "$work/err"
  local got=$?
  [ "$got" = "$status" ] || fail "$* exited $got, not $status"
  grep -qF "$text" "$work/err" || fail "$*: no '$text' in: $(cat "$work/err")"
}
expect_error 1 "no such file" "$tool" decode "$work/missing.dat" "$work/x.png"
cp "$suite/four-colors.gif" "$work/four.gif"
expect_error 1 "Not a GIF file." "$tool" decode "$work/four.gif" "$work/x.png"
{ printf 'mgf'; tail -c +4 "$suite/no-eoi.gif"; } > "$work/noend.dat"
expect_error 1 "Illegal function call" "$tool" decode --raw "$work/noend.dat" "$work/x.raw"
[ "$(stat -c %s "$work/x.raw")" = 64768 ] || fail "the screen is written after a fatal error"
expect_error 2 "usage" "$tool" decode
expect_error 2 "usage" "$tool" decode --png a b
printf 'size 2 1\nkey a 1\nat 0 0\nab\n' > "$work/bad.txt"
expect_error 1 "line 4: no key for 'b'" "$tool" build "$work/bad.txt" "$work/bad.dat"
[ ! -e "$work/bad.dat" ] || fail "bad art wrote a file"

finish
