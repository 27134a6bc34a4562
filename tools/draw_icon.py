#!/usr/bin/env python3
"""vemra's icon, drawn from one set of numbers into both of its files: the SVG and a
PNG at 128 px for the hicolor theme (desktop/vemra.svg, desktop/vemra.png).

A flange seen from above: six holes on a pitch circle around a centre bore, the centre
marked. Run it again after changing a number; the PNG is each pixel's 8 x 8 samples of
the shapes, painted in the SVG's order.

usage: tools/draw_icon.py DESKTOP_DIR
"""
import math
import struct
import sys
import zlib

SIZE = 128
C = 64.0                                 # the centre, x and y
CORNER = 20.0                            # of the rounded square behind
DISC_R, RIM_W = 54.0, 3.0                # the flange and its rim's stroke
PITCH_R, PITCH_W = 34.0, 2.0             # the pitch circle, dashed
DASH, GAP = 6.0, 4.0
HOLE_R, HOLES = 9.0, 6                   # the holes, the first at the top
BORE_R = 15.0
CROSS_HALF, CROSS_W = 12.0, 3.0          # the centre mark's arms

BACK = (0x16, 0x32, 0x5C)
STEEL = (0xC9, 0xCE, 0xD6)
RIM = (0x7D, 0x87, 0x94)
PITCH = (0x2C, 0x6E, 0xD8)
MARK = (0xFF, 0xD2, 0x3F)


def hex_colour(c):
    return "#%02x%02x%02x" % c


def holes():
    for k in range(HOLES):
        a = math.radians(90 + 360 / HOLES * k)
        yield C + PITCH_R * math.cos(a), C - PITCH_R * math.sin(a)


def svg():
    hole_lines = "\n".join(
        f'  <circle cx="{x:.3f}" cy="{y:.3f}" r="{HOLE_R:g}" fill="{hex_colour(BACK)}"/>' for x, y in holes())
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- vemra's icon (tools/draw_icon.py): a flange seen from above, six holes on a pitch
     circle around a centre bore, the centre marked. -->
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <rect x="0" y="0" width="{SIZE}" height="{SIZE}" rx="{CORNER:g}" ry="{CORNER:g}" fill="{hex_colour(BACK)}"/>
  <circle cx="{C:g}" cy="{C:g}" r="{DISC_R:g}" fill="{hex_colour(STEEL)}" stroke="{hex_colour(RIM)}" stroke-width="{RIM_W:g}"/>
  <circle cx="{C:g}" cy="{C:g}" r="{PITCH_R:g}" fill="none" stroke="{hex_colour(PITCH)}" stroke-width="{PITCH_W:g}" stroke-dasharray="{DASH:g} {GAP:g}"/>
{hole_lines}
  <circle cx="{C:g}" cy="{C:g}" r="{BORE_R:g}" fill="{hex_colour(BACK)}"/>
  <path d="M {C:g} {C - CROSS_HALF:g} L {C:g} {C + CROSS_HALF:g} M {C - CROSS_HALF:g} {C:g} L {C + CROSS_HALF:g} {C:g}" stroke="{hex_colour(MARK)}" stroke-width="{CROSS_W:g}"/>
</svg>
"""


def in_rounded_square(x, y):
    dx = max(CORNER - x, 0.0, x - (SIZE - CORNER))
    dy = max(CORNER - y, 0.0, y - (SIZE - CORNER))
    return 0 <= x <= SIZE and 0 <= y <= SIZE and dx * dx + dy * dy <= CORNER * CORNER


def colour_at(x, y):
    """The colour painted last at (x, y), None outside everything."""
    if not in_rounded_square(x, y):
        return None
    c = BACK
    r = math.hypot(x - C, y - C)
    if r <= DISC_R + RIM_W / 2:
        c = STEEL if r <= DISC_R - RIM_W / 2 else RIM
    if abs(r - PITCH_R) <= PITCH_W / 2:
        # An SVG circle's outline starts at 3 o'clock and runs clockwise on the screen.
        along = (math.atan2(y - C, x - C) % (2 * math.pi)) * PITCH_R
        if along % (DASH + GAP) < DASH:
            c = PITCH
    if any(math.hypot(x - hx, y - hy) <= HOLE_R for hx, hy in holes()) or r <= BORE_R:
        c = BACK
    if (abs(x - C) <= CROSS_W / 2 and abs(y - C) <= CROSS_HALF) or (abs(y - C) <= CROSS_W / 2 and abs(x - C) <= CROSS_HALF):
        c = MARK
    return c


def png():
    n = 8
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            acc[i] += c[i]
            if covered:
                row += bytes(round(a / covered) for a in acc) + bytes([round(255 * covered / (n * n))])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + \
        chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1] + "/vemra.svg", "w", encoding="utf-8") as f:
        f.write(svg())
    with open(sys.argv[1] + "/vemra.png", "wb") as f:
        f.write(png())


if __name__ == "__main__":
    main()
