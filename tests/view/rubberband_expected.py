#!/usr/bin/env python3
"""Expected values of the rubber band's constructions, worked exactly with sympy.

The C++ test RubberbandInputTest.cpp keeps its tables of clicks and results between
"// sympy:<name> begin" and "// sympy:<name> end". Every row there lists its input
numbers first and its expected numbers after them; this script takes the inputs of each
row, works the result again from the construction rules with exact arithmetic, rounds
once (half away from zero) and fails when any row's expected numbers differ.

    rubberband_expected.py RubberbandInputTest.cpp
"""
import re
import sys

import sympy as sp


def round_half_away(v):
    v = sp.nsimplify(v) if not isinstance(v, sp.Basic) else v
    f = sp.N(v, 50)
    return int(sp.floor(f + sp.Rational(1, 2))) if f >= 0 else int(sp.ceiling(f - sp.Rational(1, 2)))


def to_model(p):
    return sp.Point(2 * p[0] - 32768, 2 * p[1] - 32768)


def to_view(p):
    # (m + 32768) / 2 truncated toward zero
    return (int(sp.floor((p[0] + 32768) / 2)), int(sp.floor((p[1] + 32768) / 2)))


def smooth_arc_middle(ps, pm, pe, ne):
    """The middle of the arc from pe to ne that leaves pe along the direction the
    previous element arrives in (no kink), or None."""
    ps, pm, pe, ne = (sp.Point(*p) for p in (ps, pm, pe, ne))
    if pe == ne:
        return None
    if sp.Point.is_collinear(ps, pm, pe):
        t = pe - ps
    else:
        c = sp.Triangle(ps, pm, pe).circumcenter
        # The arc runs ps -> pm -> pe: its direction at pe is perpendicular to the radius,
        # on the side that the travel from pm goes on.
        r = pe - c
        perp = sp.Point(-r.y, r.x)
        orient = sp.sign((pm - ps).x * (pe - pm).y - (pm - ps).y * (pe - pm).x)
        t = perp * orient
    normal = sp.Line(pe, pe + sp.Point(-t.y, t.x))
    bisector = sp.Segment(pe, ne).perpendicular_bisector()
    cross = normal.intersection(bisector)
    if not cross or isinstance(cross[0], sp.Line):
        # The new end lies on the tangent line: a straight arc, ahead only.
        if (ne - pe).dot(t) <= 0:
            return None
        m = (pe + ne) / 2
    else:
        c2 = cross[0]
        rad = sp.sqrt((pe - c2).dot(pe - c2))
        a0 = sp.atan2(pe.y - c2.y, pe.x - c2.x)
        a1 = sp.atan2(ne.y - c2.y, ne.x - c2.x)
        # Sense +1 moves toward growing atan2 angle, with velocity (-(y-cy), x-cx); take
        # the sense whose velocity at pe points along t.
        v = sp.Point(-(pe.y - c2.y), pe.x - c2.x)
        s = 1 if v.dot(t) > 0 else -1
        sweep = (a1 - a0) if s > 0 else (a0 - a1)
        sweep = sp.N(sweep, 60)
        while sweep < 0:
            sweep += 2 * sp.pi
        while sweep >= 2 * sp.pi:
            sweep -= 2 * sp.pi
        am = a0 + s * sweep / 2
        m = sp.Point(c2.x + rad * sp.cos(am), c2.y + rad * sp.sin(am))
    mx, my = round_half_away(m.x), round_half_away(m.y)
    if pe.x == ne.x and abs(mx - pe.x) <= 3:
        mx = int(pe.x)
    elif pe.y == ne.y and abs(my - pe.y) <= 3:
        my = int(pe.y)
    return (mx, my)


def circle_by_diameter(a, c):
    """The third point the Circle tool takes when its third click repeats the second:
    on the circle with a-c as diameter, in model units. The centre is the midpoint by
    the geometry's midpoint rule, trunc((a + c) / 2 + 0.5) toward zero; the rim point
    lies at half of |c - a| from the centre along (centre - a) turned by -90 degrees
    (angles grow from +x toward +y), rounded half away from zero."""
    ma, mc = to_model(a), to_model(c)

    def midpoint(u, v):
        return int(sp.N((u + v) * sp.Rational(1, 2) + sp.Rational(1, 2), 50))  # toward zero

    centre = sp.Point(midpoint(ma.x, mc.x), midpoint(ma.y, mc.y))
    r = ma.distance(mc) / 2
    d = sp.Point(centre.y - ma.y, ma.x - centre.x)  # (centre - a) turned by -90 degrees
    length = sp.sqrt(d.x**2 + d.y**2)
    rim = centre + d * (r / length)
    return to_view((round_half_away(rim.x), round_half_away(rim.y)))


def ellipse(first, second, click):
    """Centre, second axis end Q and the two mirror points, view units."""
    f, s, k = (sp.Point(*p) for p in (first, second, click))
    centre = (f + s) / 2
    b = round_half_away(sp.Segment(f, s).distance(k))
    u = (f - centre) / sp.sqrt((f - centre).dot(f - centre))
    q = centre + sp.Point(-u.y, u.x) * b  # +90 degrees
    c = (int(centre.x), int(centre.y))
    qv = (round_half_away(q.x), round_half_away(q.y))
    return c + qv + (2 * c[0] - first[0], 2 * c[1] - first[1]) + (2 * c[0] - qv[0], 2 * c[1] - qv[1])


def rows(text, name):
    m = re.search(r"// sympy:%s begin\n(.*?)// sympy:%s end" % (name, name), text, re.S)
    if not m:
        raise SystemExit("no table %s" % name)
    out = []
    for line in m.group(1).splitlines():
        nums = [int(n) for n in re.findall(r"-?\d+", line.split("//")[0])]
        if nums:
            out.append(nums)
    return out


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    failures = 0
    count = 0

    def check(name, row, got):
        nonlocal failures, count
        count += 1
        if list(got) != row:
            failures += 1
            print("%s: row %s, sympy gives %s" % (name, row, got))

    for r in rows(text, "smooth"):
        ps, pm, pe, ne = (r[0], r[1]), (r[2], r[3]), (r[4], r[5]), (r[6], r[7])
        m = smooth_arc_middle(ps, pm, pe, ne)
        got = r[:8] + ([1, m[0], m[1]] if m else [0, 0, 0])
        check("smooth", r, got)
    for r in rows(text, "diameter"):
        got = r[:4] + list(circle_by_diameter((r[0], r[1]), (r[2], r[3])))
        check("diameter", r, got)
    for r in rows(text, "ellipse"):
        got = r[:6] + list(ellipse((r[0], r[1]), (r[2], r[3]), (r[4], r[5])))
        check("ellipse", r, got)
    print("%d rows checked, %d differ" % (count, failures))
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
