#!/usr/bin/env python3
"""Reads vemra-report's JSON Lines or CSV back as a script or a spreadsheet would, and
writes what it read one value a line, "PATH<TAB>VALUE", for the test to check: numbers as
Python's shortest repr of the double read, file names as the hex of their bytes (through
surrogateescape, which gives back the bytes of a name that is no UTF-8), other strings
as they are.

  read_back.py json FILE   every line one object with exactly the report's keys
  read_back.py csv FILE    one table: a header, then rows as long as the header

It fails (status 1, a message) on anything a strict reader refuses: a NaN or infinity, a
key too many or too few, a number with more digits than its double needs.
"""
import csv
import json
import re
import sys

FITS = {
    "least_squares": ["x", "y", "diameter", "rms", "form"],
    "minimum_zone": ["x", "y", "outer_diameter", "inner_diameter", "form"],
    "minimum_circumscribed": ["x", "y", "diameter"],
    "maximum_inscribed": ["x", "y", "diameter"],
}
# The fits that carry a "note" (last) when they have something to say of themselves.
NOTED = ["least_squares", "minimum_zone"]
HOLE = ["row", "x", "y", "r", "ang", "deviation", "angle_deviation", "position", "pass"]


def fail(why):
    print("read_back.py: " + why, file=sys.stderr)
    sys.exit(1)


def digits(text):
    """Significant digits of a number's text."""
    mantissa = re.split("[eE]", text.lstrip("-"))[0].replace(".", "")
    return len(mantissa.strip("0")) or 1


def number(literal):
    value = float(literal)
    if digits(literal) > digits(repr(value)):
        fail("%s has more digits than the double %r needs" % (literal, value))
    return value


def refuse(name):
    fail("not JSON: " + name)


def shown(v):
    if v is None:
        return "null"
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, str):
        return v
    return repr(float(v))


def read_json(path):
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8").split("\n")
    if lines[-1] != "":
        fail("the last line has no line end")
    for n, line in enumerate(lines[:-1]):
        o = json.loads(line, parse_float=number, parse_int=number, parse_constant=refuse)
        keys = ["file", "points"] + list(FITS) + (["error"] if "error" in o else []) + ["holes", "pass"]
        if list(o) != keys:
            fail("line %d has the keys %s" % (n + 1, list(o)))
        if ("error" in o) != any(o[f] is None for f in FITS):
            fail("line %d: an error without a null fit, or a null fit without an error" % (n + 1))
        print("%d.file\t%s" % (n, o["file"].encode("utf-8", "surrogateescape").hex()))
        for key in ["points", "error", "pass"]:
            if key in o:
                print("%d.%s\t%s" % (n, key, shown(o[key])))
        for fit, members in FITS.items():
            if o[fit] is None:
                print("%d.%s\tnull" % (n, fit))
                continue
            noted = fit in NOTED and "note" in o[fit]
            if list(o[fit]) != members + (["note"] if noted else []):
                fail("line %d: %s has the keys %s" % (n + 1, fit, list(o[fit])))
            for m in members:
                if o[fit][m] is None:
                    fail("line %d: %s is made but its %s is null" % (n + 1, fit, m))
                print("%d.%s.%s\t%s" % (n, fit, m, shown(o[fit][m])))
            if noted:
                if not isinstance(o[fit]["note"], str) or not o[fit]["note"]:
                    fail("line %d: %s has a note that is no text" % (n + 1, fit))
                print("%d.%s.note\t%s" % (n, fit, o[fit]["note"]))
        for i, hole in enumerate(o["holes"]):
            if list(hole) != HOLE:
                fail("line %d: hole %d has the keys %s" % (n + 1, i + 1, list(hole)))
            for m in HOLE:
                print("%d.holes.%d.%s\t%s" % (n, i, m, shown(hole[m])))


def read_csv(path):
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
        rows = list(csv.reader(f, strict=True))
    if not rows:
        fail("no header")
    for n, row in enumerate(rows):
        if len(row) != len(rows[0]):
            fail("row %d has %d fields, the header %d" % (n, len(row), len(rows[0])))
        for c, field in enumerate(row):
            print("%d.%s\t%s" % (n, rows[0][c], field.encode("utf-8", "surrogateescape").hex() if c == 0 and n > 0 else field))


if __name__ == "__main__":
    {"json": read_json, "csv": read_csv}[sys.argv[1]](sys.argv[2])
