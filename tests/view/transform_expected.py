#!/usr/bin/env python3
"""Expected points of Rotate +90 of several outlines, each about its own centre.

DataEditorTransformsTest.cpp keeps its table between "// rotate:plus90 begin" and
"// rotate:plus90 end": every row holds an open path's model points and then the points
expected after the turn. This script works each row again from the rotation rules and
fails when a row differs:
- the menu's +90 hands 270 to the outline, which applies 360 - 270 = 90 degrees;
- the centre is the middle of the outline's view rectangle, (left + right) / 2 and
  (top + bottom) / 2 truncated, with view = (model + 32768) / 2 truncated and
  model = view * 2 - 32768;
- a quarter turn of 90 moves (x, y) to (cx - dy, cy + dx), dx = x - cx, dy = y - cy.

    transform_expected.py DataEditorTransformsTest.cpp
"""
import re
import sys


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def to_view(m):
    return trunc_div(m + 32768, 2)


def to_model(v):
    return v * 2 - 32768


def rotate_plus90(points):
    xs = [to_view(x) for x, _ in points]
    ys = [to_view(y) for _, y in points]
    cx = to_model(trunc_div(min(xs) + max(xs), 2))
    cy = to_model(trunc_div(min(ys) + max(ys), 2))
    degrees = 270.0
    applied = 360.0 - degrees
    assert applied == 90.0
    return [(cx - (y - cy), cy + (x - cx)) for x, y in points]


def main():
    text = open(sys.argv[1]).read()
    block = re.search(r"// rotate:plus90 begin(.*?)// rotate:plus90 end", text, re.S)
    if not block:
        sys.exit("no rotate:plus90 table")
    rows = re.findall(r"\{\{(\{.*?\})\},\s*\{(\{.*?\})\}\}", block.group(1))
    if len(rows) < 3:
        sys.exit("expected at least three rows, found %d" % len(rows))
    pair = re.compile(r"\{(-?\d+),\s*(-?\d+)\}")
    bad = 0
    for given, expected in rows:
        points = [(int(a), int(b)) for a, b in pair.findall(given)]
        want = [(int(a), int(b)) for a, b in pair.findall(expected)]
        got = rotate_plus90(points)
        if got != want:
            print("row %s: expected %s, the rule gives %s" % (points, want, got))
            bad += 1
    if bad:
        sys.exit(1)
    print("%d rows agree" % len(rows))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--print":
        print(rotate_plus90(eval(sys.argv[2])))
    else:
        main()
