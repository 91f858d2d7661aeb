#!/usr/bin/env bash
# Writes the manual page vordix.6 from the game's own --help and --version,
# so that it always lists the options the program takes.
#   bash scripts/man-page.sh VORDIX_BINARY OUTPUT
set -euo pipefail
binary=$1
output=$2
version=$("$binary" --version)
"$binary" --help | awk -v version="$version" '
  function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    sub(/^[.'"'"']/, "\\\\\\&&", text)
    return text
  }
  function section(name) { print ".SH " toupper(name); paragraph = 0; entry = 0 }
  BEGIN {
    print ".\\\" Made from the output of vordix --help by scripts/man-page.sh."
    print ".TH VORDIX 6 \"\" \"" version "\" \"Games\""
    print ".SH NAME"
    print "vordix \\- a space shooter on a 320x200 screen"
    state = "start"
  }
  /^Usage: / {
    print ".SH SYNOPSIS"
    sub(/^Usage: /, "")
    print ".B " roff($0)
    state = "description"; section("description"); next
  }
  # A heading: a line of its own ending in a colon, or starting a section
  # whose first words end in a colon and a parenthesis.
  /^[A-Z][^ ].*:$/ || /^[A-Z][a-z]+( [a-z]+)* \(/ {
    heading = $0; sub(/ \(.*$/, "", heading); sub(/:$/, "", heading)
    section(heading)
    if ($0 ~ /\(/) { rest = $0; sub(/^[^(]*/, "", rest); print roff(rest); paragraph = 1 }
    next
  }
  /^$/ { if (paragraph) print ".PP"; paragraph = 0; ip = 0; next }
  # An entry: "  NAME     what it does", continued on lines indented deeper.
  /^  [^ ]/ && match($0, /^  [^ ].*[^ ]   +[^ ]/) {
    split($0, parts, /   +/)
    term = substr(parts[1], 3)
    rest = substr($0, length(parts[1]) + 1); sub(/^ +/, "", rest)
    print ".TP"; print ".B " roff(term); print roff(rest); paragraph = 1; entry = 1; ip = 0; next
  }
  # Deeper: the entry goes on. Two blanks: a paragraph of its own.
  /^   / { line = $0; sub(/^ +/, "", line); print roff(line); paragraph = 1; next }
  /^  / { line = $0; sub(/^ +/, "", line); if (!ip) print ".IP"; print roff(line); paragraph = 1; entry = 1; ip = 1; next }
  { if (entry) print ".PP"; entry = 0; ip = 0; print roff($0); paragraph = 1 }
  END {
    print ".SH SEE ALSO"
    print "The README and docs/ of the game: docs/settings.md for the settings file,"
    print "docs/command_line.md for the options and key scripts."
  }
' >"$output.new"
mv "$output.new" "$output"
