#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says;
# prints each place that is not and fails. Usage: check-format.sh [SOURCE_DIR]
# To lay a file out: clang-format-14 -i FILE.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 1
tool=${CLANG_FORMAT:-clang-format-14}
command -v "$tool" >/dev/null || { echo "no $tool (scripts/install-deps.sh installs it)"; exit 1; }
find src server tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' -print0 |
  sort -z | xargs -0 "$tool" --dry-run -Werror || exit 1
echo "format: every file as .clang-format says"
