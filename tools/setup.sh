#!/usr/bin/env bash
# Cranked set-up: installs the Debian 12 packages that are missing, builds, then
#   play  - builds the release preset and starts the game in a window
#   test  - builds the debug preset (ASan + UBSan) and runs every test through CTest
# Safe to run again: it installs only what is missing and says what it installs.
set -euo pipefail

mode="${1:-}"
shift || true
case "$mode" in
  play|test) ;;
  *) echo "usage: tools/setup.sh play|test [arguments for the game]" >&2; exit 2 ;;
esac

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

packages=(cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libx11-dev libepoxy-dev libimgui-dev libbullet-dev libopenal-dev libsqlite3-dev
  libglm-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  desktop-file-utils appstream dpkg-dev clang-format)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all ${#packages[@]} packages are installed"
fi

jobs="$(nproc)"
# Builds of other clones on this machine share the compiler cache: paths below the tree are
# hashed relative to it.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

if [ "$mode" = play ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs"
  exec ./build/release/cranked "$@"
fi

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"

# Window tests need a display: start a private Xvfb when there is none, stop it after.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    echo "setup: started Xvfb on $DISPLAY (pid $xvfb_pid)"
    break
  done
fi

ctest --preset debug -j "$jobs" "$@"
