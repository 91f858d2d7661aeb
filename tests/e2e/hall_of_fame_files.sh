# The high-score file as players keep it: shared by two games that end
# together, behind a link, under a DOS name; and headless runs that stay out
# of the player's own folder.
source "$(dirname "$0")/lib/harness.sh"

# Two games ending together, sixty times: no entry is lost.
race=$(bash "$TESTS_DIR/../scripts/save-race.sh" "$VORDIX" "$DATA_DIR" 60 2>&1)
[ $? -eq 0 ] || fail "two games ending together: $race"

# A game that ends and enters the table; the name is typed as Ace.
game_keys() { keys 'Enter\nSpace 3000\nwait 60000\ntype Ace\nEnter\nEnter\n'; }
zero_table() { # FILE
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do printf 'Pilot%s\r\n' "$i"; done >"$1"
  for i in 1 2 3 4 5 6 7 8 9 10; do printf ' 0 \r\n'; done >>"$1"
}
game_keys

# A table kept elsewhere behind a link: the file it leads to is updated and
# the link stays, with the file's permission bits.
mkdir -p shared
zero_table shared/scores.dat
chmod 640 shared/scores.dat
rm -f highscor.dat
ln -s shared/scores.dat highscor.dat
run --headless --keys k.txt --seed 5
expect_status 0 "a linked table"
[ -L highscor.dat ] || fail "the link was replaced by a plain file"
[ "$(head -n 1 shared/scores.dat | tr -d '\r')" = Ace ] || fail "the linked table did not take the entry"
[ "$(stat -c %a shared/scores.dat)" = 640 ] || fail "the linked table is now $(stat -c %a shared/scores.dat)"
rm highscor.dat

# Files copied from a DOS disk, in capitals: found, and written back under
# their own names.
mv vordix1.dat VORDIX1.DAT
mv vordix2.dat VORDIX2.DAT
zero_table HIGHSCOR.DAT
run --headless --keys k.txt --seed 5
expect_status 0 "DOS names"
[ -z "$ERR" ] || fail "DOS names: $ERR"
[ "$(head -n 1 HIGHSCOR.DAT | tr -d '\r')" = Ace ] || fail "HIGHSCOR.DAT did not take the entry"
[ "$(ls | grep -ic '^highscor\.dat')" = 1 ] || fail "a second table appeared: $(ls)"

# A headless run started without the game's files stays where it was
# started: the player's folder is neither made nor touched, and the missing
# table ends the game as the rules say.
mkdir -p empty home/.local/share/vordix
zero_table home/.local/share/vordix/highscor.dat
cp home/.local/share/vordix/highscor.dat players-table
(cd empty && HOME="$WORK/home" XDG_DATA_HOME= timeout 60 "$VORDIX" --headless --keys ../k.txt >../out.txt 2>../err.txt)
STATUS=$?
ERR=$(cat err.txt)
expect_status 1 "a headless run without files"
[ "$(sed -n 1p err.txt)" = "File not found" ] || fail "a headless run without files said: $ERR"
[ "$(sed -n 2p err.txt)" = "$WORK/empty/highscor.dat: No such file or directory" ] ||
  fail "a headless run without files does not name the file it looked for: $ERR"
[ "$(ls home/.local/share/vordix)" = highscor.dat ] || fail "the player's folder changed: $(ls home/.local/share/vordix)"
cmp -s players-table home/.local/share/vordix/highscor.dat || fail "the player's table changed"
[ -z "$(ls empty)" ] || fail "files appeared where the run started: $(ls empty)"

finish
