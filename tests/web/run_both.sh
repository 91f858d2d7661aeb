#!/bin/bash
# Runs one command line of the game with the native build and with the
# WebAssembly build under node, each in its own copy of the current folder,
# and notes every difference between the two in $SAME_GAME_LOG: exit status,
# standard output and error, and every file of the folder afterwards (state
# dumps, screenshots, sound logs, recordings, highscor.dat). The native
# run's outputs are then handed on as if the game had run here.
# Usage: run_both.sh ARGS...   with $NATIVE_VORDIX, $WEB_VORDIX (vordix.js)
# and $SAME_GAME_LOG set ($SAME_GAME_RUN names the run in the log).
set -u
here=$PWD
compare=1
# Only a headless run, or --help, is the same program in both builds; any
# other run wants a window, which the node build does not have.
case " $* " in *" --headless "* | *" --help "*) ;; *) compare=0 ;; esac

native=$(mktemp -d)
web=$(mktemp -d)
trap 'rm -rf "$native" "$web"' EXIT
cp -a . "$native/run"
cp -a . "$web/run"
stamp="$native/stamp"
touch "$stamp"

(cd "$native/run" && "$NATIVE_VORDIX" "$@" >"$native/out" 2>"$native/err" </dev/null)
native_status=$?
if [ "$compare" = 1 ]; then
  (cd "$web/run" && node "$WEB_VORDIX" "$@" >"$web/out" 2>"$web/err" </dev/null)
  web_status=$?
  command="${SAME_GAME_RUN:-$(basename "$here")}: vordix $*"
  differ() { echo "$command: $1" >>"$SAME_GAME_LOG"; }
  [ "$native_status" = "$web_status" ] || differ "exit status $native_status (native), $web_status (web)"
  for stream in out err; do
    # Paths of the two copies are the same path to the game.
    sed -e "s|$native/run|.|g" "$native/$stream" >"$native/$stream.seen"
    sed -e "s|$web/run|.|g" "$web/$stream" >"$web/$stream.seen"
    cmp -s "$native/$stream.seen" "$web/$stream.seen" || differ "std$stream differs: $(diff "$native/$stream.seen" "$web/$stream.seen" | head -5 | tr '\n' '|')"
  done
  # Screenshots are compared by what they hold (size, palette, pixels): the
  # native build compresses them with zlib, the WebAssembly one cannot.
  pngs=$(cd "$native/run" && find . -type f -name '*.png' -newer "$stamp")
  for png in $pngs; do
    if [ -f "$web/run/$png" ] && node -e '
      const fs = require("fs"), zlib = require("zlib");
      const held = (file) => {
        const png = fs.readFileSync(file);
        const parts = [];
        for (let at = 8; at + 12 <= png.length; at += 12 + png.readUInt32BE(at)) {
          const type = png.toString("latin1", at + 4, at + 8), body = png.subarray(at + 8, at + 8 + png.readUInt32BE(at));
          parts.push(type === "IDAT" ? zlib.inflateSync(body) : Buffer.concat([Buffer.from(type), body]));
        }
        return Buffer.concat(parts);
      };
      process.exit(held(process.argv[1]).equals(held(process.argv[2])) ? 0 : 1);' "$native/run/$png" "$web/run/$png"; then
      cp "$native/run/$png" "$web/run/$png"
    fi
  done
  files=$(diff -rq "$native/run" "$web/run" 2>&1) || differ "files differ: $(echo "$files" | tr '\n' '|')"
  echo "$*" >>"$SAME_GAME_LOG.runs"
fi

# What the run wrote, where the caller expects it.
(cd "$native/run" && find . -type f -newer "$stamp" -print0) | while IFS= read -r -d '' file; do
  mkdir -p "$(dirname "$here/$file")"
  cp -p "$native/run/$file" "$here/$file"
done
sed -e "s|$native/run|$here|g" "$native/out"
sed -e "s|$native/run|$here|g" "$native/err" >&2
exit "$native_status"
