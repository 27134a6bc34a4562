#!/usr/bin/env bash
# Installs the Debian packages vemra needs, through apt-get.
#   scripts/setup.sh run    what building and running the program need
#   scripts/setup.sh web    that and emscripten, for the web page alone
#   scripts/setup.sh test   that and what the tests and the package need (the default)
# Idempotent and quick when everything is already there. As root it installs what is
# missing; otherwise it prints the one apt-get command to run and exits with status 1.
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake g++
  libsdl2-dev libpng-dev libx11-dev unifont
)
WEB_PACKAGES=(
  "${RUN_PACKAGES[@]}"
  emscripten
)
TEST_PACKAGES=(
  "${WEB_PACKAGES[@]}"
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip x11-apps imagemagick libxfixes-dev libxext-dev libxtst-dev
  dpkg-dev lintian man-db groff-base
  nodejs chromium python3 python3-websocket
)

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  web) PACKAGES=("${WEB_PACKAGES[@]}") ;;
  test) PACKAGES=("${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [run|web|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "vemra needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
