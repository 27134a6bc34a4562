#!/usr/bin/env bash
# Makes docs/screenshot.png from a replay of docs/screenshot.script on examples/VEMRA.DAT.
# A test checks that the committed picture is still what the program draws.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
replay="${1:-$root/build/release/vemra-replay}"
cd "$root/examples"
"$replay" --capture-dir "$root/docs" "$root/docs/screenshot.script"
echo "wrote docs/screenshot.png"
