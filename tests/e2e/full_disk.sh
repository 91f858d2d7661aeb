# A disk with no room left, neither for a new file nor for a new block: the
# table is rewritten in place when it still fits in the room it has; when it
# needs more, the save says "Disk full" and the old table stays whole, and
# the next game plays on it. Made read-only, the disk refuses the table,
# the sound log and the state dump, each named with the system's reason.
# Needs root to mount a small memory disk (as CI runs); skipped otherwise.
source "$(dirname "$0")/lib/harness.sh"

if [ "$(id -u)" != 0 ]; then
  echo "full_disk: SKIPPED: not root, so no small disk can be mounted"
  exit 77
fi
DISK=$(mktemp -d)
at_exit 'umount "$DISK" 2>/dev/null; rmdir "$DISK"'
if ! mount -t tmpfs -o size=256k,nr_inodes=16,mode=0755 vordix-full-disk "$DISK" 2>mount.err; then
  echo "full_disk: SKIPPED: cannot mount a small disk here: $(cat mount.err)"
  exit 77
fi

# Nine long names with 1000 points and a short one with none: 4,058 bytes,
# one block of the disk. The game (25 points) takes rank 10 from the short
# name; the same game again takes it from the name it typed.
long=$(head -c 440 /dev/zero | tr '\0' n)
{
  for i in 1 2 3 4 5 6 7 8 9; do printf '%s\r\n' "$long"; done
  printf 'j\r\n'
  for i in 1 2 3 4 5 6 7 8 9; do printf ' 1000 \r\n'; done
  printf ' 0 \r\n'
} >"$DISK/highscor.dat"
cp vordix1.dat vordix2.dat "$DISK/"
game() { printf 'Enter\nSpace 3000\nwait 60000\ntype %s\nEnter\nEnter\n' "$1" >"$WORK/$2"; }
game Ace short.keys
game "$(head -c 100 /dev/zero | tr '\0' x)" long.keys

# Every inode and every block taken.
: >"$DISK/filler"
n=0
while touch "$DISK/inode$n" 2>/dev/null; do n=$((n + 1)); done
cat /dev/zero >"$DISK/filler" 2>/dev/null
[ "$(df --output=iavail "$DISK" | tail -1 | tr -d ' ')" = 0 ] || fail "the disk still has free inodes"
[ "$(df --output=avail "$DISK" | tail -1 | tr -d ' ')" = 0 ] || fail "the disk still has free blocks"

in_disk() { (cd "$DISK" && timeout 120 "$VORDIX" "$@") >out.txt 2>err.txt; STATUS=$?; ERR=$(cat err.txt); }

# A few bytes more still fit in the table's block: saved in place.
in_disk --headless --keys "$WORK/short.keys" --seed 5
expect_status 0 "a save on a full disk that fits in place"
[ "$(sed -n 10p "$DISK/highscor.dat" | tr -d '\r')" = Ace ] || fail "the save in place did not take the entry"
[ "$(wc -l <"$DISK/highscor.dat")" = 20 ] || fail "the table saved in place has $(wc -l <"$DISK/highscor.dat") lines"
[ "$(tail -c 2 "$DISK/highscor.dat" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the table saved in place lost its end"
[ "$(wc -c <"$DISK/highscor.dat")" -le 4096 ] || fail "the table outgrew its block: pick a shorter name"
cp "$DISK/highscor.dat" before.dat

# A hundred letters more need a second block: "Disk full", the old table whole.
in_disk --headless --keys "$WORK/long.keys" --seed 5
expect_status 1 "a save on a full disk that needs more room"
[ "$(sed -n 1p err.txt)" = "Disk full" ] || fail "a save that needs more room said: $ERR"
[ "$(sed -n 2p err.txt)" = "$DISK/highscor.dat: No space left on device" ] ||
  fail "a save that needs more room does not name the file and the reason: $ERR"
cmp -s before.dat "$DISK/highscor.dat" ||
  fail "the failed save changed the table ($(wc -c <"$DISK/highscor.dat") bytes, was $(wc -c <before.dat))"
ls "$DISK" | grep -q '\.tmp$' && fail "the failed save left a temporary: $(ls "$DISK")"

# Room again: the next game reads the old table and saves its entry.
rm -f "$DISK/filler"
in_disk --headless --keys "$WORK/long.keys" --seed 5
expect_status 0 "the game after the failed save"
[ "$(sed -n 10p "$DISK/highscor.dat" | tr -d '\r')" = "$(head -c 100 /dev/zero | tr '\0' x)" ] ||
  fail "the game after the failed save did not take its entry"
[ "$(sed -n 9p "$DISK/highscor.dat" | tr -d '\r')" = "$long" ] || fail "the game after the failed save lost rank 9"

# The disk made read-only: the table's save, the sound log and the state
# dump each name their file and the system's reason; the table stays whole.
cp "$DISK/highscor.dat" before.dat
mount -o remount,ro "$DISK" || fail "the disk could not be made read-only"
in_disk --headless --keys "$WORK/short.keys" --seed 5 --dump-state "$DISK/d.json"
expect_status 1 "a save on a read-only disk"
[ "$(sed -n 1p err.txt)" = "Path/File access error" ] || fail "a save on a read-only disk said: $ERR"
[ "$(sed -n 2p err.txt)" = "$DISK/highscor.dat: Read-only file system" ] ||
  fail "a save on a read-only disk does not name the file and the reason: $ERR"
[ "$(sed -n 3p err.txt)" = "vordix: cannot write $DISK/d.json: Read-only file system" ] ||
  fail "a state dump on a read-only disk does not name the file and the reason: $ERR"
cmp -s before.dat "$DISK/highscor.dat" || fail "the failed save on a read-only disk changed the table"
in_disk --headless --keys "$WORK/short.keys" --sound-log sound.log
expect_status 2 "a sound log on a read-only disk"
[ "$ERR" = "vordix: cannot open the sound log $DISK/sound.log: Read-only file system" ] ||
  fail "a sound log on a read-only disk said: $ERR"

finish
