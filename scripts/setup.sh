#!/usr/bin/env bash
# Installs the Debian packages vemra needs, through apt-get.
#   scripts/setup.sh run    what building and running the program need
#   scripts/setup.sh web    that and emscripten, for the web page alone
#   scripts/setup.sh test   that and what the tests and the package need (the default)
# Idempotent and quick when everything is already there. As root it installs what is
# missing; otherwise it prints the one apt-get command to run and exits with status 1.
# For the page it also puts the JS minifier emscripten uses, Closure Compiler, into
# build/closure-compiler, from the npm registry at the version that
# tools/closure-compiler/package-lock.json pins (npm ci, Java's build of it).
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake g++
  libsdl2-dev libpng-dev libx11-dev unifont
)
WEB_PACKAGES=(
  "${RUN_PACKAGES[@]}"
  emscripten default-jre-headless
)
TEST_PACKAGES=(
  "${WEB_PACKAGES[@]}"
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip x11-apps imagemagick libxfixes-dev libxext-dev libxtst-dev
  dpkg-dev lintian man-db groff-base desktop-file-utils appstream
  nodejs chromium python3 python3-websocket python3-scipy time
)

closure=0
case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  web) PACKAGES=("${WEB_PACKAGES[@]}") closure=1 ;;
  test) PACKAGES=("${TEST_PACKAGES[@]}") closure=1 ;;
  *)
    echo "usage: scripts/setup.sh [run|web|test]" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
closure_dir=$root/build/closure-compiler
closure_lock=$root/tools/closure-compiler/package-lock.json

# Closure Compiler, once its packages are there; again whenever the pinned version changes.
install_closure() {
  [ "$closure" = 1 ] || return 0
  if [ -x "$closure_dir/node_modules/.bin/google-closure-compiler" ] && cmp -s "$closure_lock" "$closure_dir/package-lock.json"; then
    return 0
  fi
  echo "Installing Closure Compiler into $closure_dir"
  rm -rf "$closure_dir"
  mkdir -p "$closure_dir"
  cp "$root/tools/closure-compiler/package.json" "$closure_lock" "$closure_dir/"
  (cd "$closure_dir" && npm ci --omit=optional --no-audit --no-fund --loglevel=error)
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm comes with some builds of Node.js and as a package of its own with Debian's.
if [ "$closure" = 1 ] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  install_closure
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
install_closure
