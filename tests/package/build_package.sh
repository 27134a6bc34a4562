#!/usr/bin/env bash
# The package tests' set-up: `make package` in the build folder, as a packager runs it,
# then the .deb unpacked into a scratch root, as dpkg would install it.
#   build_package.sh BUILD_DIR VERSION ROOT
set -euo pipefail
build=$1 version=$2 root=$3
log="$build/package-build.log"
if ! cmake --build "$build" --target package >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
deb="$build/vemra_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "make package made no $deb" >&2; exit 1; }
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
echo "$deb unpacked into $root"
