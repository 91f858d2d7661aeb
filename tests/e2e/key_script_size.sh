# A huge key script: a 10 MB type line is held compactly and plays; with too
# little memory to hold it, loading fails with a clear message and status 2,
# never an abort.
source "$(dirname "$0")/lib/harness.sh"

{ printf 'type '; head -c 10000000 /dev/zero | tr '\0' a; printf '\nEsc\n'; } >big.keys
run --headless --keys big.keys --dump-state d.json
expect_status 0 "a 10 MB type line"
expect_member d.json PressedKey '"\u001b"' "a 10 MB type line"

# The address-space limit cannot be used under the sanitizers, which reserve
# far more than that for themselves.
if grep -q __asan_init "$VORDIX"; then
  echo "key_script_size: sanitizer build; the memory limit is skipped"
else
  # 40 MB of address space: room for the game, not for a 30 MB type line.
  limited() { (ulimit -v 40000 && exec "$VORDIX" "$@") >out.txt 2>err.txt; STATUS=$?; ERR=$(cat err.txt); }
  keys 'Esc\n'
  limited --headless --keys k.txt
  if [ "$STATUS" != 0 ]; then
    echo "key_script_size: this build needs more than 40 MB to start; the memory limit is skipped"
  else
    { printf 'type '; head -c 30000000 /dev/zero | tr '\0' a; printf '\n'; } >huge.keys
    limited --headless --keys huge.keys
    expect_status 2 "a script too big for the memory"
    [ "$ERR" = "vordix: cannot load the key script huge.keys: not memory enough to hold it" ] ||
      fail "a script too big for the memory said: $ERR"
  fi
fi

finish
