#!/usr/bin/env python3
"""Expected offsets of the relative point input, worked from the offset rules.

RelativeOffsetTest.cpp keeps its table between "// offsets begin" and "// offsets end":
each row is {form, distance mm, degrees, scale, dx, dy, valid}. This script works every
row again and fails when one differs:
- R(x) rounds half away from zero; the angle a is degrees modulo 360 in [0, 360); b is
  the acute angle between the direction and the X axis;
- by X: v = R(X / s), dx = v; v > 0 takes a = 0 or a in (0, 90) (dy = R(v tan b)) or
  (270, 360) (dy = -R(v tan b)); v < 0 takes a = 180, (90, 180) (dy = R(|v| tan b)) or
  (180, 270) (dy = -R(|v| tan b)); v = 0 only 90 and 270; otherwise not valid, dy 0;
- by Y: v = R(Y / s), dy = -v; v > 0 takes 270, (270, 360) (dx = R(v / tan b)) or
  (180, 270) (dx = -R(v / tan b)); v < 0 takes 90, (0, 90) (dx = R(|v| / tan b)) or
  (90, 180) (dx = -R(|v| / tan b)); v = 0 only 0 and 180;
- by length: L = length / s unrounded; on the axes (R(L), 0), (0, R(L)), (-R(L), 0),
  (0, -R(L)); otherwise (sx R(L cos b), sy R(L sin b)), sx + left of 90..270, sy + in
  0..180.

    relative_offset_expected.py RelativeOffsetTest.cpp
"""
import math
import re
import sys


def R(x):
    return int(math.trunc(x + 0.5)) if x >= 0 else int(math.trunc(x - 0.5))


def reduce(deg):
    a = math.fmod(deg, 360.0)
    if a < 0:
        a += 360.0
    return 0.0 if a >= 360.0 else a


def acute(a):
    for b in (a, 180 - a, a - 180, 360 - a):
        if 0 < b < 90:
            return math.radians(b)
    raise ValueError(a)


def by_x(x, deg, s):
    a = reduce(deg)
    v = R(x / s)
    if v > 0:
        if a == 0:
            return v, 0, True
        if 0 < a < 90:
            return v, R(v * math.tan(acute(a))), True
        if 270 < a < 360:
            return v, -R(v * math.tan(acute(a))), True
        return v, 0, False
    if v < 0:
        if a == 180:
            return v, 0, True
        if 90 < a < 180:
            return v, R(-v * math.tan(acute(a))), True
        if 180 < a < 270:
            return v, -R(-v * math.tan(acute(a))), True
        return v, 0, False
    return 0, 0, a in (90, 270)


def by_y(y, deg, s):
    a = reduce(deg)
    v = R(y / s)
    if v > 0:
        if a == 270:
            return 0, -v, True
        if 270 < a < 360:
            return R(v / math.tan(acute(a))), -v, True
        if 180 < a < 270:
            return -R(v / math.tan(acute(a))), -v, True
        return 0, -v, False
    if v < 0:
        if a == 90:
            return 0, -v, True
        if 0 < a < 90:
            return R(-v / math.tan(acute(a))), -v, True
        if 90 < a < 180:
            return -R(-v / math.tan(acute(a))), -v, True
        return 0, -v, False
    return 0, 0, a in (0, 180)


def by_length(length, deg, s):
    a = reduce(deg)
    L = length / s
    axes = {0: (R(L), 0), 90: (0, R(L)), 180: (-R(L), 0), 270: (0, -R(L))}
    if a in axes:
        return axes[a] + (True,)
    b = acute(a)
    sx = 1 if (a < 90 or a > 270) else -1
    sy = 1 if a < 180 else -1
    return sx * R(L * math.cos(b)), sy * R(L * math.sin(b)), True


def main():
    text = open(sys.argv[1]).read()
    block = re.search(r"// offsets begin(.*?)// offsets end", text, re.S)
    if not block:
        sys.exit("no offsets table")
    rows = re.findall(r"\{(kBy\w+),\s*([-\d.e]+),\s*([-\d.e]+),\s*([-\d.e]+),\s*(-?\d+),\s*(-?\d+),\s*(true|false)\}",
                      block.group(1))
    if len(rows) < 10:
        sys.exit("offsets table too short")
    forms = {"kByX": by_x, "kByY": by_y, "kByLength": by_length}
    failures = 0
    for form, d, deg, s, dx, dy, valid in rows:
        got = forms[form](float(d), float(deg), float(s))
        want = (int(dx), int(dy), valid == "true")
        if got != want:
            print(f"{form} {d} {deg} {s}: table {want}, rules {got}")
            failures += 1
    print(f"{len(rows)} rows checked, {failures} differ")
    sys.exit(1 if failures else 0)


main()
