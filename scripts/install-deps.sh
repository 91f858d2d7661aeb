#!/usr/bin/env bash
# Installs what building, playing and testing the game need, when it is
# missing. Debian 12; apt-get needs root (or sudo).
set -euo pipefail

packages=(build-essential cmake g++ clang llvm libclang-rt-14-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev libsdl2-dev libgif-dev zlib1g-dev xvfb xauth xdotool openbox imagemagick valgrind
          emscripten nodejs python3 chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs and as its own package with Debian's.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
