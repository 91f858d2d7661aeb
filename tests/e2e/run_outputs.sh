# The outputs of a run (state dump, screenshot) when they cannot be written:
# a message naming each, status 1, and no empty or partial file left behind;
# an output from an earlier run stays as it was.
source "$(dirname "$0")/lib/harness.sh"

keys 'Esc\n'
printf 'the last run' >old.json
# limited ARGS...: runs the game where no file may grow past 0 bytes; the
# signal that would end it is ignored, so each write fails. Its messages go
# through a pipe, which the limit does not stop.
limited() {
  (ulimit -f 0 && trap '' XFSZ && exec "$VORDIX" "$@") 2>&1 >/dev/null | cat >err.txt
  STATUS=${PIPESTATUS[0]}
  ERR=$(cat err.txt)
}
limited --headless --keys k.txt --dump-state d.json --screenshot s.png --record r.keys
expect_status 1 "outputs that cannot be written"
for file in d.json s.png r.keys; do
  grep -q "cannot write .*$file" err.txt || fail "no message names $file: $ERR"
  [ ! -e "$file" ] || fail "$file was left behind ($(stat -c %s "$file") bytes)"
done
limited --headless --keys k.txt --dump-state old.json
expect_status 1 "an old output that cannot be replaced"
[ "$(cat old.json)" = "the last run" ] || fail "the old output changed: $(head -c 80 old.json)"
[ "$(ls | grep -c '\.tmp$')" = 0 ] || fail "temporaries left: $(ls)"

# The same run with room: the outputs are there, whole.
run --headless --keys k.txt --dump-state d.json --screenshot s.png --record r.keys
expect_status 0 "outputs with room"
grep -q '"RandomState"' d.json || fail "the state dump is not whole"
[ "$(head -c 4 s.png | tail -c 3)" = PNG ] || fail "the screenshot is no PNG"
grep -q '^Esc' r.keys || fail "the recording does not hold the Esc"
# Written to a pipe or a device, an output is written as it is.
run --headless --keys k.txt --dump-state /dev/stdout
expect_status 0 "a dump to standard output"
case "$OUT" in *'"RandomState"'*) ;; *) fail "the dump did not reach standard output" ;; esac

finish
