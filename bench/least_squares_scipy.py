#!/usr/bin/env python3
"""The least-squares circle of each point file, as a user would write it with SciPy:
the beside-figure of bench/report.rows.sh. usage: least_squares_scipy.py FILE..."""
import json, re, sys
import numpy as np
from scipy.optimize import least_squares

def points(path):
    pts, inside = [], False
    for line in open(path, errors="replace"):
        line = line.strip()
        if "STARTOFDATA" in line: inside = True
        elif "ENDOFDATA" in line and inside: break
        elif inside and line and not line.startswith(";"):
            f = [float(v) for v in re.split("[,;\t]+", line)[:2]]
            pts.append(f + [0.0] * (2 - len(f)))
    return np.array(pts)

for path in sys.argv[1:]:
    p = points(path)
    c = p.mean(axis=0)
    fit = least_squares(lambda q: np.hypot(*(p - q[:2]).T) - q[2], [*c, np.hypot(*(p - c).T).mean()], method="lm")
    print(json.dumps({"file": path, "x": fit.x[0], "y": fit.x[1], "diameter": 2 * fit.x[2]}))
