#!/usr/bin/env python3
"""Works the equal division of WalkSearchTest.cpp's table again from the walking rules and
checks the table (or, with --print, prints it).

The rules, each as the stitch generator states it: a walk along a point list at pitch t
places, along each segment from the last needle point, points t, 2t, ... apart (rounded
half away from zero) while the segment's end is at least t away; from the first later
segment whose end is not strictly inside the circle of radius t about the last needle
point it takes the crossing of the circle with the segment's line, measured from the
truncated foot of the perpendicular toward the segment's end, lowering the radius by
0.005 until the rounded crossing lies inside (the foot itself once the radius passes the
foot's distance); it returns the distance from its last needle point to the list's end.
Equal division walks at the nominal pitch (c0 needle points, remainder r0), then at that
pitch and at pitches a unit apart below it (50 at most, none under 4), each kept when it
makes c0 needle points and no stitch longer than the nominal pitch, with its remainder, or
the pitch less it when above half the pitch; the first of the least remainders (r0 first)
is walked, and the list's end added when that walk's remainder is above half its pitch.
Distances are the C library's hypot of the coordinate differences, as the program's."""
import ctypes
import math
import re
import sys

_libm = ctypes.CDLL("libm.so.6")
_libm.hypot.restype = ctypes.c_double
_libm.hypot.argtypes = [ctypes.c_double, ctypes.c_double]


def dist(p, q):
    return _libm.hypot(float(q[0]) - p[0], float(q[1]) - p[1])


def round_half_away(x):
    return float(math.trunc(x + 0.5)) if x >= 0.0 else float(math.trunc(x - 0.5))


class Frame:
    def __init__(self, a, b):
        self.a = a
        self.dx = float(b[0]) - a[0]
        self.dy = float(b[1]) - a[1]
        self.length = dist(a, b)

    def at(self, d):
        if self.length == 0.0:
            return self.a
        f = d / self.length
        return (int(round_half_away(self.a[0] + self.dx * f)), int(round_half_away(self.a[1] + self.dy * f)))


class Sink:
    def __init__(self, long_limit=-1.0, max_count=None, keep=False):
        self.long_limit = long_limit
        self.max_count = max_count
        self.count = 0
        self.last = None
        self.gave_up = False
        self.points = [] if keep else None

    def add(self, p):
        if self.gave_up:
            return False
        if self.long_limit >= 0.0 and self.count > 0 and dist(self.last, p) > self.long_limit:
            self.gave_up = True
            return False
        if self.max_count is not None and self.count == self.max_count:
            self.gave_up = True
            return False
        if self.points is not None:
            self.points.append(p)
        self.last = p
        self.count += 1
        return True


def foot(p1, p2, p):
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    ex, ey = p1[0] - p[0], p1[1] - p[1]
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return p1
    t = -float(ey * dy + ex * dx) / float(length2)
    return (math.trunc(p1[0] + float(dx) * t), math.trunc(p1[1] + float(dy) * t))


def crossing(c, p1, p2, r):
    if dist(c, p1) < r and dist(c, p2) < r:
        return None
    f = foot(p1, p2, c)
    h = dist(c, f)
    if h > r:
        return None
    toward = Frame(f, p2)
    hit = toward.at(math.sqrt(r * r - h * h))
    reduced = r
    while dist(c, hit) > r:
        reduced -= 0.005
        if reduced < h:
            return f
        hit = toward.at(math.sqrt(reduced * reduced - h * h))
    return hit


def walk_segment(a, b, pitch, sink):
    frame = Frame(a, b)
    cur = a
    k = 0
    while dist(b, cur) >= pitch:
        if k * pitch > frame.length + pitch:
            break
        cur = frame.at(k * pitch)
        if not sink.add(cur):
            break
        k += 1
    return cur


def walk(pts, pitch, sink):
    n = len(pts)
    cur = pts[0]
    i = 0
    while True:
        cur = walk_segment(cur, pts[i + 1], pitch, sink)
        if sink.gave_up:
            return 0.0
        while True:
            i += 1
            if i == n - 1:
                return dist(pts[n - 1], cur)
            hit = crossing(cur, pts[i], pts[i + 1], pitch)
            if hit is not None:
                if not sink.add(hit):
                    return 0.0
                cur = hit
                break


def equal_division(pts, pitch):
    first = Sink()
    r0 = walk(pts, pitch, first)
    c0 = first.count
    if c0 == 0:
        return [pts[0], pts[-1]], dist(pts[0], pts[-1])
    remainders, pitches = [r0], [pitch]
    t = pitch
    for _ in range(50):
        trial = Sink(pitch, c0)
        r = walk(pts, t, trial)
        if not trial.gave_up and trial.count == c0:
            remainders.append(t - r if r > t * 0.5 else r)
            pitches.append(t)
        t -= 1.0
        if t < 4.0:
            break
    best, chosen = 1000000.0, 0
    for i, value in enumerate(remainders):
        if abs(value) < best:
            best, chosen = abs(value), i
    out = Sink(keep=True)
    if walk(pts, pitches[chosen], out) > pitches[chosen] * 0.5:
        out.points.append(pts[-1])
    return out.points, pitches[chosen]


def on_circle(c, radius, angle):
    return (int(round_half_away(c[0] + radius * math.cos(angle))), int(round_half_away(c[1] + radius * math.sin(angle))))


def arc(c, radius, start_deg, end_deg, chord):
    step = 2.0 * math.asin(chord / (2.0 * radius))
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    n = max(2, int(math.ceil(abs(a1 - a0) / step)))
    return [on_circle(c, radius, a0 + (a1 - a0) * k / n) for k in range(n + 1)]


def ellipse(c, a, b, tilt_deg, chord):
    tilt = math.radians(tilt_deg)
    n = max(8, int(2.0 * math.pi * max(a, b) / chord))
    pts = []
    for k in range(n + 1):
        t = 2.0 * math.pi * k / n
        x, y = a * math.cos(t), b * math.sin(t)
        pts.append((int(round_half_away(c[0] + x * math.cos(tilt) - y * math.sin(tilt))),
                    int(round_half_away(c[1] + x * math.sin(tilt) + y * math.cos(tilt)))))
    return pts


def wave(start, length, amplitude, chord):
    n = int(length / chord)
    return [(start[0] + int(round_half_away(length * k / n)),
             start[1] + int(round_half_away(amplitude * math.sin(2.0 * math.pi * k / n)))) for k in range(n + 1)]


# The cases: a point list as a curve is split before its walk (about half the pitch apart),
# and the pitch.
CASES = [
    ("arc of 120 degrees", arc((1000, -500), 300.0, 10.0, 130.0, 25.0), 50.0),
    ("arc of 120 degrees, a pitch between units", arc((1000, -500), 300.0, 10.0, 130.0, 31.0), 63.7),
    ("arc of 270 degrees turning back", arc((-2000, 700), 160.0, 200.0, -70.0, 20.0), 40.0),
    ("round hole", arc((0, 0), 200.0, 0.0, 360.0, 20.0), 40.0),
    ("round hole, few stitches", arc((0, 0), 200.0, 0.0, 360.0, 50.0), 100.0),
    ("tilted ellipse", ellipse((300, 300), 320.0, 160.0, 30.0, 22.0), 45.0),
    ("wave", wave((-600, 0), 1200.0, 150.0, 15.0), 30.0),
]


def table():
    lines = ["const EqualDivisionCase kEqualDivisionCases[] = {"]
    for name, pts, pitch in CASES:
        needles, used = equal_division(pts, pitch)
        lines.append("    {\"%s\", %r, %r," % (name, pitch, used))
        lines.append("     {%s}," % ", ".join("{%d, %d}" % p for p in pts))
        lines.append("     {%s}}," % ", ".join("{%d, %d}" % p for p in needles))
    lines.append("};")
    return "\n".join(lines)


def main():
    text = table()
    if len(sys.argv) > 1 and sys.argv[1] == "--print":
        print(text)
        return 0
    source = open(sys.argv[1], encoding="utf-8").read()
    match = re.search(r"// BEGIN equal division table[^\n]*\n(.*?)\n// END equal division table", source, re.S)
    if not match:
        print("no table in", sys.argv[1])
        return 1
    # The table as the formatter lays it out: compared without white space.
    if re.sub(r"\s+", "", match.group(1)) != re.sub(r"\s+", "", text):
        print("the table differs from the rules' needle points:\n" + text)
        return 1
    print("equal division table: %d cases as the rules give them" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
