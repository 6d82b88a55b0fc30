#!/usr/bin/env python3
"""Bartack records worked again from the bartack's rules.

BartackReferenceTest.cpp keeps its table between "// bartack:table begin" and
"// bartack:table end": every row holds the parameters a, b, c, d, method, e, n, shape,
rotation and the limit, then the record count, the header length, the count the
pattern's checks leave in n, the feed count and a digest of the records'
second points, sum over records i = 1, 2, ... of i * (31 x + 17 y). This script
generates each row from the rules below and fails when a row differs:
- positions (along, across) in mm, turned by r quarter turns: x = cos p along +
  sin p across, y = cos p across - sin p along; rounded half away from zero to units of
  0.0025 mm as a single-precision constant;
- a movement longer than limit / unit + 0.005 units is a feed;
- running part: m = trunc(c/d + 0.005), plus 1 with d' = c/m when c/d has a fraction;
  first = max(d', 1); k = ceil((c - first)/d') steps of (c - first)/k; m back by d';
  m forward by c/m; the count is the positions + 1, and n rises to it past n - 7;
- zigzag by pitch (method 0): x = a/(e/2), k = trunc(x + 0.005) - 1, or trunc(x + 0.005)
  with e' = 2a/(k + 1) when x has a fraction; by number: k = n - count - 5 (shape 0) or
  - 6, failing below 1, e' = 2a/(k + 1); then the tack from (a + c)/2 back to -(a - c)/2
  in half-steps e'/2 and the end securing shape.

    bartack_expected.py BartackReferenceTest.cpp
"""
import math
import re
import struct
import sys

UNIT = struct.unpack('f', struct.pack('f', 0.0025))[0]


def round_half_away(v):
    return math.trunc(v + 0.5) if v >= 0 else math.trunc(v - 0.5)


def has_fraction(v):
    return math.trunc(v) != v


def generate(a, b, c, d, method, e, n, shape, rotation, limit):
    records = []
    prev = [0.0, 0.0]
    limit_units = limit / UNIT + 0.005

    def put(along, across):
        if rotation == 0:
            x, y = along, across
        else:
            p = rotation * (math.pi / 2.0)
            x = math.cos(p) * along + math.sin(p) * across
            y = math.cos(p) * across - math.sin(p) * along
        x1, y1 = round_half_away(prev[0] / UNIT), round_half_away(prev[1] / UNIT)
        x2, y2 = round_half_away(x / UNIT), round_half_away(y / UNIT)
        feed = math.hypot(abs(x1 - x2), abs(y1 - y2)) > limit_units
        records.append((x2, y2, feed))
        prev[0], prev[1] = x, y

    ratio = c / d
    m = math.trunc(ratio + 0.005)
    pitch = d
    if has_fraction(ratio):
        m += 1
        pitch = c / m
    first = max(pitch, 1.0)
    along = first
    put(along, 0.0)
    rest = c - first
    k = math.trunc(rest / pitch) + (1 if has_fraction(rest / pitch) else 0)
    if k != 0:
        for _ in range(k):
            along += rest / k
            put(along, 0.0)
    if m >= 1:
        for _ in range(m):
            along -= pitch
            put(along, 0.0)
    else:
        m = 1
    for _ in range(m):
        along += c / m
        put(along, 0.0)
    count = len(records) + 1
    if count > n - 7:
        n = count

    extra = 5 if shape == 0 else 6
    if method == 0.0:
        x = a / (e / 2.0)
        k = math.trunc(x + 0.005) - 1
        zig = e
        if has_fraction(x):
            k = math.trunc(x + 0.005)
            zig = 2.0 * a / (k + 1)
        count += k + extra
    else:
        k = n - count - extra
        if k < 1:
            return records, count, count
        count = n
        zig = 2.0 * a / (k + 1)
    h = b / 2.0 if k % 2 == 0 else -b / 2.0
    X = (a + c) / 2.0
    put(X, h)
    put(X, -h)
    if k % 2 != 0:
        X -= zig / 2.0
        put(X, h)
        k -= 1
        h = -h
    for _ in range(k // 2):
        X -= zig / 2.0
        put(X, h)
        X -= zig / 2.0
        put(X, -h)
    xe = -(a - c) / 2.0
    put(xe, h)
    put(xe, -h)
    if shape == 0:
        put(-(a - c) / 4.0, -h / 2.0)
    elif shape == 1:
        put(xe + 0.1, -0.3 * h)
        put(xe + 0.1, 0.0)
    else:
        v = -0.9 if h > 0.9 else -h
        put(xe + 0.3, v)
        put(xe + 0.3, 0.0)
    return records, count, count


def row_of(params):
    records, count, n = generate(*params)
    digest = sum((i + 1) * (31 * x + 17 * y) for i, (x, y, _) in enumerate(records))
    feeds = sum(1 for _, _, f in records if f)
    return [len(records), 30 * (count - 1), n, feeds, digest]


def main():
    text = open(sys.argv[1], encoding='utf-8').read()
    body = re.search(r'// bartack:table begin(.*?)// bartack:table end', text, re.S)
    if not body:
        print('no table found')
        return 1
    rows = re.findall(r'\{([^{}]*)\}', body.group(1))
    if not rows:
        print('empty table')
        return 1
    failed = 0
    for row in rows:
        values = [float(v) for v in row.split(',')]
        params = values[:10]
        params[6:9] = [int(v) for v in params[6:9]]
        expected = row_of(params)
        given = [int(v) for v in values[10:]]
        if given != expected:
            print('row', row.strip(), 'should end with', expected)
            failed += 1
    print(len(rows), 'rows checked,', failed, 'wrong')
    return 1 if failed else 0


if __name__ == '__main__':
    if len(sys.argv) > 2 and sys.argv[1] == '--print':
        print(row_of([float(v) for v in sys.argv[2].split(',')][:6] +
                     [int(v) for v in sys.argv[2].split(',')[6:9]] + [float(sys.argv[2].split(',')[9])]))
        sys.exit(0)
    sys.exit(main())
