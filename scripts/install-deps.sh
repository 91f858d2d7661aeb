#!/usr/bin/env bash
# Installs what the game needs, when it is missing: `game` for building and
# playing it (make play), `test` (the default) for that and everything the
# tests, fuzzers, benchmarks and the web build need as well (make test);
# `world` for the game and the world hall of fame's service (make world);
# `bench` for the tests' set and the speed yardsticks of the benchmarks
# (scripts/desktop-bench.sh, scripts/web-bench.sh): DOSBox and nasm.
# Debian 12; apt-get needs root (or sudo).
#   bash scripts/install-deps.sh [game|world|test|bench]
set -euo pipefail

what=${1:-test}
# Building and playing: a compiler, CMake, SDL2, zlib (screenshots), libcurl
# and nlohmann-json (the window's way to the world table, --world).
game_packages=(build-essential cmake g++ libsdl2-dev zlib1g-dev libcurl4-openssl-dev nlohmann-json3-dev)
# The tests on top: clang, its sanitizers and libFuzzer and its linker, GoogleTest,
# Benchmark, valgrind, the window under a virtual display with a window
# manager, the web build (and the minifiers of its site's scripts and style
# sheets) and a browser, the metadata checker, the layout
# checker; the world hall of fame's service (vordix-server) and the
# PostgreSQL its tests start.
test_packages=(clang llvm lld libclang-rt-14-dev libgtest-dev libgmock-dev googletest
               libbenchmark-dev libgif-dev xvfb xauth valgrind openbox xdotool x11-utils x11-apps
               appstream
               emscripten terser esbuild nodejs python3 chromium clang-format-14
               postgresql-15)
# The world hall of fame's service (make world).
world_packages=(libcpp-httplib-dev nlohmann-json3-dev libssl-dev libsqlite3-dev libpq-dev)
# The benchmarks' yardstick: a DOS program of our own, assembled with nasm,
# in DOSBox (the page's benchmark takes its WebAssembly emulator from npm).
bench_packages=(dosbox nasm)
case "$what" in
  game) packages=("${game_packages[@]}") ;;
  world) packages=("${game_packages[@]}" "${world_packages[@]}") ;;
  test) packages=("${game_packages[@]}" "${world_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${game_packages[@]}" "${world_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 [game|world|test|bench]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs and as its own package with Debian's.
[ "$what" = test ] || [ "$what" = bench ] && ! command -v npm >/dev/null && missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
