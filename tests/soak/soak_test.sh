#!/usr/bin/env bash
# A long session through vemra-replay (tests/soak/soak_script.sh): it must run to its Esc and
# end with status 0, say nothing on standard error and sound exactly the error tones of
# its middle clicks (fewer would mean the script and the program fell out of step).
# In the sanitizer build the leak checker runs at the end and any leak fails the run.
#
# usage: soak_test.sh VEMRA_REPLAY SOURCE_DIR COMMANDS
set -euo pipefail
replay=$1
source_dir=$2
commands=$3

dir=$(mktemp -d /tmp/vemra-soak-XXXXXX)
keep() { echo "soak files kept in $dir" >&2; }
want_tones=$("$source_dir/tests/soak/soak_script.sh" "$commands" "$dir")

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
status=0
(cd "$dir" && exec "$replay" --capture-dir "$dir" --tones "$dir/tones.txt" soak.script) >"$dir/out.txt" 2>"$dir/err.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "vemra-replay ended with status $status after a soak of $commands commands:" >&2
  head -c 4000 "$dir/err.txt" >&2
  keep
  exit 1
fi
if [ -s "$dir/err.txt" ]; then
  echo "vemra-replay wrote on standard error:" >&2
  head -c 4000 "$dir/err.txt" >&2
  keep
  exit 1
fi
tones=$(grep -c '^440\.[0-9]* 100$' "$dir/tones.txt" || true)
others=$(grep -vc '^440\.[0-9]* 100$' "$dir/tones.txt" || true)
if [ "$tones" != "$want_tones" ] || [ "$others" != 0 ]; then
  echo "error tones: $tones of 440 Hz, 100 ms and $others others; the middle clicks want $want_tones" >&2
  keep
  exit 1
fi
rm -rf "$dir"
