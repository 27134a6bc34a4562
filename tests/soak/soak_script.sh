#!/usr/bin/env bash
# Writes a long session for vemra-replay into DIR: a full table of 50 points (VEMRA.DAT)
# and a script (soak.script) of COMMANDS commands, each one click that the command loop
# dispatches, with the picks and keys the command then waits for. The commands go round
# every menu row (Distance, Pitch circle, Reference, Align, Toggle menu, Snap), the right
# button showing and hiding the panel, left clicks beside the panel and with it hidden,
# and the middle button; Snap comes once a round and the round is of odd length, so the
# rounds alternate between snap on and snap off. The script ends with Esc.
# Prints the number of error tones the session must sound (one per middle click).
#
# usage: tools/soak_script.sh COMMANDS DIR
set -euo pipefail

commands=${1:?usage: soak_script.sh COMMANDS DIR}
dir=${2:?usage: soak_script.sh COMMANDS DIR}
mkdir -p "$dir"

# Fifty holes on three circles and a few odd ones, in the millimetres of a flange.
awk 'BEGIN {
  print "STARTOFDATA"
  pi = atan2(0, -1)
  for (i = 0; i < 50; i++) {
    if (i < 24) { r = 62.5; n = 24 } else if (i < 40) { r = 41.25; n = 16 } else if (i < 48) { r = 20; n = 8 } else { r = 7.5; n = 2 }
    a = 2 * pi * (i % n) / n
    printf "%.3f, %.3f\n", 110 + r * cos(a), 85 + r * sin(a)
  }
  print "ENDOFDATA"
}' >"$dir/VEMRA.DAT"

# Menu row R is text row R from the top: pixel rows 16 (R - 1) to 16 R - 1, columns 0
# to 159. The picks are pixels inside the plot's inner box (x 48 to 272, y 161 to 329);
# (400, 300) is over the table, away from the panel.
awk -v n="$commands" 'function row(r) { return "click 40 " (16 * (r - 1) + 8) }
BEGIN {
  p1 = "click 100 200"; p2 = "click 220 190"; p3 = "click 160 300"; p4 = "click 120 280"
  round[0] = row(6) "\n" p1 "\n" p2 "\nkey space"            # Distance
  round[1] = row(7) "\n" p1 "\n" p2 "\n" p3 "\nkey space"    # Pitch circle on the full table
  round[2] = row(3) "\n" p4                                  # Reference
  round[3] = row(4) "\n" p1 "\n" p3                          # Align
  round[4] = row(2)                                          # Toggle menu: hidden
  round[5] = "click 400 300 2"                               # right button: shown
  round[6] = "click 400 300"                                 # beside the panel: redraw
  round[7] = "click 400 300 2"                               # right button: hidden
  round[8] = "click 400 300"                                 # panel hidden: redraw, shown
  round[9] = "click 400 300 4"                               # middle button: error tone
  round[10] = row(5)                                         # Snap ON / Snap OFF
  tones = 0
  for (i = 0; i < n; i++) {
    k = i % 11
    print round[k]
    if (k == 9) tones++
  }
  print "key esc"
  print tones > "/dev/stderr"
}' >"$dir/soak.script" 2>"$dir/tones.expected"
cat "$dir/tones.expected"
