# Files that are no files, files far too large, endless devices: each is
# refused at once with a message that names the file and why (the system's
# reason, or the size and the most the game takes); never read to its end.
source "$(dirname "$0")/lib/harness.sh"

game_keys() { keys 'Enter\nSpace 3000\nwait 60000\ntype Ace\nEnter\nEnter\n'; }
game_keys
cp highscor.dat table.dat
mkfifo pipe
truncate -s 4G huge

# case_of NAME STATUS LINE1 LINE2 ARGS...: a run that must end within 30 s with
# that status and those two first lines of its error output (run as the user
# AS_PLAYER names, when it names one).
AS_PLAYER=()
case_of() {
  local name=$1 status=$2 first=$3 second=$4
  shift 4
  timeout 30 "${AS_PLAYER[@]}" "$VORDIX" "$@" >out.txt 2>err.txt
  STATUS=$?
  ERR=$(cat err.txt)
  [ "$STATUS" = "$status" ] || fail "$name: exit status $STATUS, expected $status (stderr: $ERR)"
  [ "$(sed -n 1p err.txt)" = "$first" ] || fail "$name: said '$(sed -n 1p err.txt)', expected '$first'"
  [ "$(sed -n 2p err.txt)" = "$second" ] || fail "$name: said '$(sed -n 2p err.txt)', expected '$second'"
}
# table KIND: puts a table of that kind in place of highscor.dat.
table() {
  rm -rf highscor.dat
  case $1 in
    folder) mkdir highscor.dat ;;
    pipe) ln -s pipe highscor.dat ;;
    device) ln -s /dev/zero highscor.dat ;;
    huge) ln -s huge highscor.dat ;;
    plain) cp table.dat highscor.dat ;;
  esac
}

table folder
case_of "a table that is a folder" 1 "File not found" "$WORK/highscor.dat: Is a directory" --headless --keys k.txt
table pipe
case_of "a table that is a pipe" 1 "File not found" "$WORK/highscor.dat: a pipe, not a file" --headless --keys k.txt
table device
case_of "a table that is a device" 1 "File not found" "$WORK/highscor.dat: a device, not a file" --headless --keys k.txt
table huge
case_of "a sparse 4 GB table" 1 "Path/File access error" \
  "$WORK/highscor.dat: File too large: 4294967296 bytes, and a high-score table is at most 1048576" \
  --headless --keys k.txt
table plain

# The pictures, read at the start.
for picture in vordix1.dat vordix2.dat; do
  mv "$picture" "$picture.kept"
  ln -s huge "$picture"
  keys 'Enter\nwait 10\nEsc\n'
  case_of "a sparse 4 GB $picture" 1 "Path/File access error" \
    "$WORK/$picture: File too large: 4294967296 bytes, and a picture file is at most 1048576" \
    --headless --keys k.txt
  rm "$picture"
  mv "$picture.kept" "$picture"
done

# Key scripts: endless devices, a huge file, no file, a folder.
too_long="File too large: more than 67108864 bytes, and a key script is at most 67108864"
for device in /dev/zero /dev/urandom; do
  case_of "a key script on $device" 2 "vordix: cannot read the key script $device: $too_long" "" --headless --keys "$device"
done
case_of "a sparse 4 GB key script" 2 \
  "vordix: cannot read the key script huge: File too large: 4294967296 bytes, and a key script is at most 67108864" "" \
  --headless --keys huge
case_of "a missing key script" 2 "vordix: cannot read the key script nope.keys: No such file or directory" "" \
  --headless --keys nope.keys
mkdir folder.keys
case_of "a key script that is a folder" 2 "vordix: cannot read the key script folder.keys: Is a directory" "" \
  --headless --keys folder.keys
# A script from a pipe still plays.
timeout 30 "$VORDIX" --headless --keys <(printf 'Enter\nEsc\n') --dump-state d.json >out.txt 2>err.txt
STATUS=$?
ERR=$(cat err.txt)
expect_status 0 "a key script from a pipe"
expect_member d.json PressedKey '"\u001b"' "a key script from a pipe"

# The sound log: a folder that is not there, a device that is always full.
keys 'Enter\nwait 400\nSpace\nwait 100\nEsc\n'
case_of "a sound log in a missing folder" 2 \
  "vordix: cannot open the sound log $WORK/no/such/sound.log: No such file or directory" "" \
  --headless --keys k.txt --sound-log no/such/sound.log
case_of "a sound log on a full device" 1 "vordix: cannot write the sound log /dev/full: No space left on device" "" \
  --headless --keys k.txt --sound-log /dev/full

# Files the player may not read: the key script and the table, each named
# with the system's reason. As root (as CI runs) the game runs as the user
# nobody, for whom the permissions hold; skipped where nobody cannot reach
# the folder.
[ "$(id -u)" = 0 ] && AS_PLAYER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod o+rx "$WORK"
if "${AS_PLAYER[@]}" test -x "$WORK" 2>/dev/null; then
  printf 'Esc\n' >secret.keys
  chmod 000 secret.keys
  case_of "a key script the player may not read" 2 \
    "vordix: cannot read the key script secret.keys: Permission denied" "" --headless --keys secret.keys
  table plain
  chmod 000 highscor.dat
  game_keys
  case_of "a table the player may not read" 1 "Path/File access error" "$WORK/highscor.dat: Permission denied" \
    --headless --keys k.txt
  table plain
else
  echo "hostile_files: files the player may not read are skipped ($WORK is closed to the player)"
fi
AS_PLAYER=()
chmod o-rx "$WORK"

# The huge table with little memory: the same message, not the library's
# "std::bad_alloc" (the sanitizers need more address space than this).
if ! grep -q __asan_init "$VORDIX"; then
  table huge
  game_keys
  (ulimit -v 200000 && exec timeout 30 "$VORDIX" --headless --keys k.txt) >out.txt 2>err.txt
  STATUS=$?
  ERR=$(cat err.txt)
  expect_status 1 "a sparse 4 GB table with 200 MB of memory"
  [ "$(sed -n 1p err.txt)" = "Path/File access error" ] || fail "a huge table with little memory said: $ERR"
  table plain

  # Memory that runs out in the game itself (every allocation of 256 KB or
  # more refused, as a full memory refuses it): a table as large as a table
  # may be is read into memory and cannot be held; the game's own words for it,
  # not the library's.
  if command -v g++ >/dev/null; then
    printf '%s\n' '#include <cstdlib>' '#include <new>' \
      'void* operator new(std::size_t n) {' \
      '  void* p = n < (256u << 10) ? std::malloc(n ? n : 1) : nullptr;' \
      '  if (p == nullptr) throw std::bad_alloc();' '  return p;' '}' >short_memory.cpp
    g++ -shared -fPIC -o short_memory.so short_memory.cpp || fail "the memory shim did not build"
    { printf 'Ace\r\n'; head -c 1000000 /dev/zero | tr '\0' x; printf '\r\n'; } >highscor.dat
    game_keys
    LD_PRELOAD=$WORK/short_memory.so timeout 30 "$VORDIX" --headless --keys k.txt >out.txt 2>err.txt
    STATUS=$?
    ERR=$(cat err.txt)
    expect_status 1 "a table the memory cannot hold"
    [ "$ERR" = "$(printf 'Out of memory\nnot memory enough for the game to go on')" ] ||
      fail "memory that runs out said: $ERR"
    table plain
  fi
fi

finish
