#!/usr/bin/env python3
"""Works the automatic sewing orders of AutoSequenceOrderTest.cpp again from the ordering
rules (cost matrices, greedy search, best first node, three-outline look-ahead, reversal;
ties to the lower node and the earlier candidate) and checks the test's table.

The fixture (start points and outlines, three needle points each in view units) and the
expected orders are read from the test source, between the marked lines."""
import math
import re
import sys

PI = math.pi
TWO_PI = PI * 2.0
HALF_PI = PI / 2.0
THREE_HALF_PI = PI * 1.5


def vector_angle(dx, dy):
    # The direction of a vector in 0..2pi, y downward as the view's units run.
    if dx == 0.0 and dy == 0.0:
        return 0.0
    if dx >= 0.0 and dy >= 0.0:
        a = math.atan(dy / dx) if dx > dy else HALF_PI - math.atan(dx / dy)
    elif dx <= 0.0 and dy >= 0.0:
        a = HALF_PI + math.atan(-dx / dy) if dy > -dx else PI - math.atan(-dy / dx)
    elif dx <= 0.0 and dy <= 0.0:
        a = PI + math.atan(dy / dx) if -dx > -dy else THREE_HALF_PI - math.atan(dx / dy)
    else:
        a = THREE_HALF_PI + math.atan(-dx / dy) if -dy > dx else TWO_PI - math.atan(-dy / dx)
    return 0.0 if a >= TWO_PI else a


def line_angle(p, q):
    return vector_angle(float(q[0]) - p[0], float(q[1]) - p[1])


def dist(p, q):
    return math.hypot(float(q[0]) - p[0], float(q[1]) - p[1])


def turn(x, y):
    t = abs(x - y)
    return TWO_PI - t if t > PI else t


def back(a):
    d = a - PI
    return d + TWO_PI if d < 0 else d


class Orders:
    def __init__(self, outlines, start, swap):
        self.k = k = len(outlines)
        self.m = m = 2 * k if swap else k
        self.swap = swap
        nodes = []
        for v in range(m):
            p0, p1, p2 = outlines[v % k]
            s, e = p0, p2
            a_s, a_e = line_angle(p1, p0), line_angle(p1, p2)
            if v < k:
                nodes.append((s, e, a_e, back(a_s)))  # entry, exit, exit dir, entry dir
            else:
                nodes.append((e, s, a_s, back(a_e)))
        D = [[0.0] * m for _ in range(m + 1)]
        A = [[0.0] * m for _ in range(m + 1)]
        for u in range(m):
            for v in range(m):
                if u % k == v % k:
                    D[u][v] = A[u][v] = -100.0
                    continue
                ex, ed = nodes[u][1], nodes[u][2]
                en, nd = nodes[v][0], nodes[v][3]
                D[u][v] = dist(ex, en)
                if ex == en:
                    A[u][v] = turn(ed, nd)
                else:
                    j = line_angle(ex, en)
                    A[u][v] = turn(ed, j) + turn(j, nd)
        self.start_row = tuple(start) != tuple(outlines[0][0])
        if self.start_row:
            for v in range(m):
                en, nd = nodes[v][0], nodes[v][3]
                D[m][v] = dist(start, en)
                A[m][v] = 0.0 if tuple(start) == tuple(en) else turn(line_angle(start, en), nd)
        B = [[(A[u][v] + 0.1) * D[u][v] if D[u][v] >= 0 else D[u][v] for v in range(m)]
             for u in range(m + 1)]
        self.D, self.A, self.B = D, A, B

    def total(self, order, mat, frm, to):
        s = 0.0
        if frm == 0 and self.start_row:
            s = mat[self.m][order[0]]
        for p in range(frm + 1, to):
            s += mat[order[p - 1]][order[p]]
        return s

    def greedy(self, mat, f):
        k = self.k
        order, placed = [f], {f % k}
        while len(order) < k:
            l = order[-1]
            best = 0
            for v in range(self.m):
                if v % k in placed:
                    continue
                if mat[l][v] < mat[l][best] or best % k in placed:
                    best = v
            order.append(best)
            placed.add(best % k)
        return order

    def fixed_first(self, mat):
        order = self.greedy(mat, 0)
        if self.swap:
            alt = self.greedy(mat, self.k)
            if self.total(alt, mat, 0, self.k) < self.total(order, mat, 0, self.k):
                order = alt
        return order

    def best_start(self, mat):
        best = self.greedy(mat, 0)
        cost = self.total(best, mat, 0, self.k)
        for f in range(1, self.m):
            c = self.greedy(mat, f)
            t = self.total(c, mat, 0, self.k)
            if t < cost:
                best, cost = c, t
        return best

    def choices(self, pool, w):
        # Ordered choices of w in lexicographic order, the rest behind in ascending order.
        def rec(chosen, rest):
            if len(chosen) == w:
                yield chosen + rest
                return
            for i, o in enumerate(rest):
                yield from rec(chosen + [o], rest[:i] + rest[i + 1:])
        yield from rec([], sorted(pool))

    def look_ahead(self, w, mat, f):
        k = self.k
        tmp = [f] + [v for v in range(k) if v != f % k]
        result = list(tmp)
        pos = 1
        while pos < k:
            wp = min(w, k - pos)
            end = pos + wp
            best = self.total(result, mat, pos - 1, end)
            pool = [v % k for v in tmp[pos:]]
            for arrangement in self.choices(pool, wp):
                for counter in range(1 << wp if self.swap else 1):
                    tmp[pos:] = arrangement
                    for i in range(wp):
                        if (counter >> i) & 1:
                            tmp[pos + i] = arrangement[i] + k
                    c = self.total(tmp, mat, pos - 1, end)
                    if c < best:
                        best, result = c, list(tmp)
            tmp = list(result)
            pos = end
        return result

    def look_ahead_best(self, any_start):
        k = self.k
        best = self.look_ahead(3, self.D, 0)
        cost = self.total(best, self.D, 0, k)
        firsts = range(1, self.m) if any_start else ([k] if self.swap else [])
        for f in firsts:
            c = self.look_ahead(3, self.D, f)
            t = self.total(c, self.D, 0, k)
            if t < cost:
                best, cost = c, t
        return best

    def method(self, n):
        return [lambda: list(range(self.k)),
                lambda: self.fixed_first(self.D), lambda: self.fixed_first(self.A),
                lambda: self.best_start(self.D), lambda: self.best_start(self.A),
                lambda: self.fixed_first(self.B), lambda: self.best_start(self.B),
                lambda: self.look_ahead_best(False), lambda: self.look_ahead_best(True)][n]()


def main():
    source = open(sys.argv[1], encoding="utf-8").read()
    fixture = source.split("// fixture begins")[1].split("// fixture ends")[0]
    outlines = []
    for line in re.findall(r"\{\{([-\d, ]+)\}\}", fixture):
        v = [int(x) for x in line.split(",")]
        outlines.append(((v[0], v[1]), (v[2], v[3]), (v[4], v[5])))
    table = source.split("// orders begin")[1].split("// orders end")[0]
    rows = re.findall(r"\{(true|false), (\d+), (\d+), (\d+), \{([\d, ]*)\}\}", table)
    if len(rows) != 36:
        print("expected 36 rows, found", len(rows))
        return 1
    failures = 0
    cache = {}
    for swap, sx, sy, method, order in rows:
        key = (swap == "true", int(sx), int(sy))
        if key not in cache:
            cache[key] = Orders(outlines, (key[1], key[2]), key[0])
        want = cache[key].method(int(method))
        got = [int(x) for x in order.split(",")]
        if want != got:
            failures += 1
            print("swap", swap, "start", sx, sy, "method", method, "expected", want, "table", got)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[2] == "--print":
        source = open(sys.argv[1], encoding="utf-8").read()
        fixture = source.split("// fixture begins")[1].split("// fixture ends")[0]
        outlines = []
        for line in re.findall(r"\{\{([-\d, ]+)\}\}", fixture):
            v = [int(x) for x in line.split(",")]
            outlines.append(((v[0], v[1]), (v[2], v[3]), (v[4], v[5])))
        for swap in (False, True):
            for start in ((0, 0), outlines[0][0]):
                o = Orders(outlines, start, swap)
                for n in range(9):
                    print("    {%s, %d, %d, %d, {%s}}," % ("true" if swap else "false", start[0], start[1], n,
                                                        ", ".join(map(str, o.method(n)))))
        sys.exit(0)
    sys.exit(main())
