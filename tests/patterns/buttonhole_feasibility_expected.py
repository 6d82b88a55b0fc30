#!/usr/bin/env python3
"""The buttonhole's feasibility check and range search, worked again from their rules.

ButtonholeModelTest.cpp keeps its table between "// buttonhole:table begin" and
"// buttonhole:table end": one row per hole kind 4 to 23 with the number of random
parameter sets that pass the check, the number of range searches that found a range and
a digest of the ranges. The sets come from one 64-bit linear congruential generator
(state = state x 6364136223846793005 + 1442695040888963407 mod 2^64, draw = state >> 33),
50 per kind: from the kind's default machine record with a random cutter size 40..320,
zigzag pitch 100..400 (step 25), front tack length 5..20 and cutter operation 0..3, 1 to 8
parameters of the block take a
random value of their editing grid; the check runs; then four parameters with a page
range are searched, one after the other. digest = sum over sets i (from 1) and their searches of i x (feasible + 2 found + 3 (low + 1000)
+ 5 (high + 1000)), low and high being 0 when nothing was found.

The rules, in single precision (every operation rounded to a 32-bit float):
- machine values to mm by dividing by their scale (1000 for 04; 100 for 07, 10, 22, 32,
  42; 10 otherwise); Kl = (06 // 2 toward zero) / 10, Kr = K - Kl; r = 0.5 for an eye;
- parameter 01 non-zero overrides 20 and 30 (2 -> 1, 3 -> 2, else 0);
- front by 20: Lf = 25 for taper else 21; pf = 22 (not radial); cf = 23 (not radial);
  sf = 26 for rectangle; nF = 24 for radial. Rear by 30: Lr = 35 for eye else 31;
  pr = 32, cr = 33 for rectangle and round; sr = 36 for rectangle; nR = 34 radial/eye;
- zL = 2W r, zR = 2W - zL, fL = 2(W + cf) r - sf, fR = 2(W + cf) - fL, rL, rR alike;
  gF = Ky - Y9, gR = Ky + Y9, raised to 2.2 - Lf when gR + Lf - 2.2 < -0.001 and 44 != 1;
  Lz = C + gR + gF; o2 = 57 when 55 != 0;
- DividePitch(L, p): count = trunc(L / p + 0.5), at least 1, raised while L / count > 6.001;
- budget F + R (doubled for m = 2) + 2 DP(Lz, p) (doubled for m >= 1) + underlays + nE + nS;
- the twelve checks in order; the search steps one parameter down and up on the editing
  grid until the check fails or the hard limit stops it.

    buttonhole_feasibility_expected.py ButtonholeModelTest.cpp
"""
import math
import re
import struct
import sys


def f(x):
    return struct.unpack('f', struct.pack('f', x))[0]


E = f(0.001)
LIMIT = f(120.0)

# number: (minimum, maximum, step) of the editing grid, record units.
GRID = {
    2: (40, 320, 1), 4: (100, 2000, 25), 5: (10, 30, 1), 35: (10, 30, 1), 6: (-4, 10, 1),
    7: (0, 200, 5), 8: (-5, 5, 1), 9: (-8, 8, 1), 10: (30, 70, 1), 11: (0, 15, 1),
    21: (5, 50, 1), 31: (5, 50, 1), 22: (5, 100, 5), 32: (5, 100, 5), 23: (-20, 20, 1),
    33: (-20, 20, 1), 24: (5, 11, 2), 34: (5, 11, 2), 25: (10, 50, 1), 26: (-10, 10, 1),
    36: (-10, 10, 1), 37: (1, 3, 1), 44: (0, 3, 1), 46: (0, 3, 1), 38: (2, 14, 2),
    53: (2, 14, 2), 39: (1, 5, 1), 54: (1, 5, 1), 40: (0, 6, 2), 41: (5, 30, 1),
    42: (10, 80, 5), 43: (1, 6, 1), 45: (0, 1, 1), 47: (0, 9, 1), 49: (5, 60, 1),
    50: (3, 10, 1), 51: (20, 100, 1), 52: (2, 20, 1), 55: (0, 2, 1), 56: (1, 2, 1),
    57: (0, 8, 1), 58: (0, 30, 1), 59: (0, 4, 1), 63: (-4, 6, 1), 64: (-4, 4, 1),
    65: (-4, 4, 1), 66: (-4, 4, 1), 67: (-5, 0, 1), 68: (0, 15, 1),
}

DEFAULTS = {2: 130, 3: 0, 4: 350, 5: 15, 6: 4, 7: 100, 8: 0, 9: 0, 10: 50, 11: 1, 13: 130,
            14: 8, 15: 20, 16: 20, 17: 110, 18: 20, 19: 10, 21: 10, 22: 30, 23: 0, 24: 7,
            25: 30, 26: 0, 31: 10, 32: 30, 33: 0, 34: 7, 35: 20, 36: 0, 37: 1, 38: 4, 39: 1,
            40: 2, 41: 5, 42: 30, 43: 4, 44: 0, 45: 0, 46: 0, 47: 0, 49: 20, 50: 8, 51: 40,
            52: 10, 53: 4, 54: 1, 55: 0, 56: 2, 57: 3, 58: 0, 59: 1, 63: 0, 64: 0, 65: 0,
            66: 0, 67: 0, 68: 0, 69: 0}

# kind: (parameter 01, front 20, rear 30), from the shape table.
SHAPES = {4: (1, 0, 0), 5: (3, 2, 2), 6: (0, 0, 3), 7: (2, 1, 1), 8: (0, 2, 0), 9: (0, 0, 2),
          10: (0, 2, 3), 11: (0, 2, 1), 12: (0, 3, 0), 13: (0, 3, 2), 14: (0, 3, 3),
          15: (0, 3, 1), 16: (0, 1, 0), 17: (0, 1, 2), 18: (0, 1, 3), 19: (0, 0, 1),
          20: (0, 4, 0), 21: (0, 4, 2), 22: (0, 4, 3), 23: (0, 4, 1)}

CHANGED = [2, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36, 37, 38,
           39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
           63, 64, 65, 66, 67, 68]
RANGED = [2, 4, 5, 6, 7, 10, 21, 22, 23, 25, 26, 31, 32, 33, 35, 36, 41, 42, 49, 50, 51, 52,
          57, 58, 68, 24, 34, 38, 39, 40, 43, 45, 46, 47, 53, 54, 56, 59, 63, 64, 65, 66, 67]


def scale_of(n):
    if n == 4:
        return 1000.0
    if n in (7, 10, 22, 32, 42):
        return 100.0
    return 10.0


def divide_pitch(length, pitch):
    q = f(f(length / pitch) + f(0.5)) if pitch != 0 else float('inf')
    count = 1
    if pitch != 0 and math.isfinite(q) and q >= 1.0:
        count = min(int(q), 65535)
    step = f(length / count)
    while step > f(6.001) and count < 65535:
        count += 1
        step = f(length / count)
    return count


def feasible(p):
    if p[1] != 0:
        shape = 1 if p[1] == 2 else (2 if p[1] == 3 else 0)
        p[20] = shape
        p[30] = shape
    front, rear = p[20], p[30]

    def mm(n):
        return f(p[n] / scale_of(n))

    C, pz, W, K = mm(2), mm(4), mm(5), mm(6)
    Kl = f(int(p[6] / 2) / 10.0)
    Kr = f(K - Kl)
    Ky, X8, Y9 = mm(7), mm(8), mm(9)
    r = f(0.5) if rear == 3 else mm(10)
    nS, wS, pS, nE, wR68 = p[40], mm(41), mm(42), p[43], mm(68)
    Lf = mm(25) if front == 4 else mm(21)
    pf = 0.0 if front == 1 else mm(22)
    cf = 0.0 if front == 1 else mm(23)
    sf = mm(26) if front == 0 else 0.0
    nF = p[24] if front == 1 else 0
    spokes = rear in (1, 3)
    Lr = mm(35) if rear == 3 else mm(31)
    pr = 0.0 if spokes else mm(32)
    cr = 0.0 if spokes else mm(33)
    sr = mm(36) if rear == 0 else 0.0
    nR = p[34] if spokes else 0
    LU, pU, fU = mm(51), mm(52), mm(49)
    o2 = mm(57) if p[55] != 0 else 0.0
    zL = f(f(2.0 * W) * r)
    zR = f(f(2.0 * W) - zL)
    fL = f(f(f(2.0 * f(W + cf)) * r) - sf)
    fR = f(f(2.0 * f(W + cf)) - fL)
    rL = f(f(f(2.0 * f(W + cr)) * r) - sr)
    rR = f(f(2.0 * f(W + cr)) - rL)
    gF = f(Ky - Y9)
    gR = f(Ky + Y9)
    if f(f(gR + Lf) - f(2.2)) < -E and p[44] != 1:
        gR = f(f(2.2) - Lf)
    Lz = f(f(C + gR) + gF)

    if front == 1:
        F = nF
    elif front == 3:
        F = 4 * divide_pitch(f(2.0 * f(W + cf)), pf)
    else:
        F = 4 * divide_pitch(Lf, pf)
    R = nR if spokes else 4 * divide_pitch(Lr, pr)
    m = p[56] if p[55] != 0 else 0
    total = F + R
    if m == 2:
        total *= 2
    Z = 2 * divide_pitch(Lz, pz)
    if m >= 1:
        Z *= 2
    total += Z
    half = f(f(Lz + Lf) + f(Lr / 2.0))
    if p[45] > 0 or p[46] > 0 or p[47] > 0:
        total += divide_pitch(LU, pU)
    if p[45] > 0:
        total += p[45] * 2 * divide_pitch(half, fU)
    if p[46] > 0:
        total += 2 * divide_pitch(f(f(Lz + Lf) + Lr), fU) + 2 * p[53] * p[54]
    if p[47] > 0:
        total += p[47] * 2 * divide_pitch(half, fU)
    total += nE + nS

    if not LU <= f(half + E):
        return 0
    if front == 4 and not Lf >= f(f(f(zL + Kl) - f(2.0 * cf)) - E):
        return 0
    if not f(f(f(nS * pS) / 2.0) + f(0.2)) <= f(Lf + E):
        return 0
    if not (Lf >= f(o2 - E) and Lr >= f(o2 - E)):
        return 0
    if rear == 3 and not (Lr <= f(LIMIT + E) and f(Lr - Kl) >= f(W - E)):
        return 0
    if front != 1 and not nS <= int(F / 2):
        return 0
    if not R >= 2:
        return 0
    if not total <= 680:
        return 0
    lo, hi = f(-LIMIT - E), f(LIMIT + E)
    if not (f(X8 - f(Kl + fL)) >= lo and f(f(Kr + fR) + X8) <= hi and
            f(X8 - f(Kl + zL)) >= lo and f(f(Kr + zR) + X8) <= hi and
            f(X8 - f(Kl + rL)) >= lo and f(f(Kr + rR) + X8) <= hi and -f(Kl + wS) >= lo):
        return 0
    o = f(o2 - E)
    if not all(f(a + b) >= o for a, b in ((Kl, fL), (Kr, fR), (Kl, zL), (Kr, zR), (Kl, rL), (Kr, rR))):
        return 0
    if not f(f(Lz + Lf) + Lr) <= f(LIMIT + E):
        return 0
    if front == 1 or wR68 != 0.0:
        if not Y9 >= f(-1.001):
            return 0
    elif not f(Y9 - f(0.5)) >= f(-1.001):
        return 0
    return 1


def to_width(n, v):
    bits = 16 if n <= 17 else 8
    v &= (1 << bits) - 1
    return v - (1 << bits) if v >= 1 << (bits - 1) else v


def search(p, n):
    if not feasible(p):
        return None
    saved = dict(p)
    mn, mx, st = GRID[n]
    low = high = p[n]
    v = p[n]
    while v > mn:
        v -= st
        p[n] = to_width(n, v)
        if not feasible(p):
            break
        low = p[n]
    p.clear()
    p.update(saved)
    v = p[n]
    while v < mx:
        v += st
        p[n] = to_width(n, v)
        if not feasible(p):
            break
        high = p[n]
    p.clear()
    p.update(saved)
    return low, high


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def draw(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return self.state >> 33


def row(kind):
    rng = Lcg(kind)
    passed = found = digest = 0
    for i in range(1, 51):
        p = {n: 0 for n in range(1, 70)}
        p.update(DEFAULTS)
        p[1], p[20], p[30] = SHAPES[kind]
        p[2] = 40 + rng.draw() % 281
        p[4] = 100 + 25 * (rng.draw() % 13)
        p[21] = 5 + rng.draw() % 16
        p[44] = rng.draw() % 4
        for _ in range(1 + rng.draw() % 8):
            n = CHANGED[rng.draw() % len(CHANGED)]
            mn, mx, st = GRID[n]
            p[n] = mn + (rng.draw() % ((mx - mn) // st + 1)) * st
        ok = feasible(dict(p))
        passed += ok
        for _ in range(4):
            n = RANGED[rng.draw() % len(RANGED)]
            result = search(p, n)
            low, high = result if result else (0, 0)
            found += 1 if result else 0
            digest += i * (ok + 2 * (1 if result else 0) + 3 * (low + 1000) + 5 * (high + 1000))
    return passed, found, digest


def main():
    if len(sys.argv) > 2 and sys.argv[2] == '--print':
        for kind in range(4, 24):
            print('    {%d, %d, %d, %d},' % ((kind,) + row(kind)))
    text = open(sys.argv[1]).read()
    table = text.split('// buttonhole:table begin')[1].split('// buttonhole:table end')[0]
    rows = [tuple(int(v) for v in m) for m in re.findall(r'\{(\d+), (\d+), (\d+), (\d+)\}', table)]
    if len(rows) != 20:
        print('expected 20 rows, found', len(rows))
        return 1
    bad = 0
    for kind, passed, found, digest in rows:
        want = row(kind)
        if (passed, found, digest) != want:
            print('kind', kind, 'table', (passed, found, digest), 'rules', want)
            bad += 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
