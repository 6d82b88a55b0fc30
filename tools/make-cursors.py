#!/usr/bin/env python3
"""Draws the editor view's 32 x 32 tool cursors into resources/cursors/<id>.png.

Only the standard library is used: each cursor is painted into an RGBA pixel grid and
written as a PNG with zlib. Run it from anywhere; it overwrites the files it makes.

Hot spots: every cursor stores its hot spot in the PNG text entry "HotSpot" ("x,y"),
which platform/Cursor.h reads. The arrow cursors (Select, Measure) point at (1, 1); the
magnifiers at the lens centre (11, 11); every other tool is a cross-hair whose hot spot
is its centre (15, 15), with the tool's badge drawn in the lower-right quarter.
"""

import math
import os
import struct
import zlib

SIZE = 32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def new_grid():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def put(g, x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        g[y][x] = c


def line(g, x0, y0, x1, y1, c=BLACK):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        put(g, round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)


def rect(g, x0, y0, x1, y1, c=BLACK):
    line(g, x0, y0, x1, y0, c)
    line(g, x1, y0, x1, y1, c)
    line(g, x1, y1, x0, y1, c)
    line(g, x0, y1, x0, y0, c)


def ellipse(g, cx, cy, rx, ry, c=BLACK, start=0.0, end=2 * math.pi):
    steps = 96
    for i in range(steps + 1):
        a = start + (end - start) * i / steps
        put(g, round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)), c)


def crosshair(g):
    # White edges first so the cross shows on dark and light designs alike.
    for x0, x1 in ((2, 12), (18, 28)):
        line(g, x0, 14, x1, 14, WHITE)
        line(g, x0, 16, x1, 16, WHITE)
        line(g, x0, 15, x1, 15)
    for y0, y1 in ((2, 12), (18, 28)):
        line(g, 14, y0, 14, y1, WHITE)
        line(g, 16, y0, 16, y1, WHITE)
        line(g, 15, y0, 15, y1)


def arrow(g):
    pts = [(1, 1), (1, 20), (6, 15), (10, 23), (13, 22), (9, 14), (16, 14)]
    for i in range(len(pts)):
        line(g, *pts[i], *pts[(i + 1) % len(pts)])
    for y in range(2, 20):
        for x in range(2, 16):
            if g[y][x][3] == 0 and inside(pts, x + 0.5, y + 0.5):
                put(g, x, y, WHITE)


def inside(poly, x, y):
    result = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def magnifier(g, plus):
    ellipse(g, 11, 11, 8, 8)
    line(g, 17, 17, 27, 27)
    line(g, 18, 17, 28, 27)
    line(g, 7, 11, 15, 11)
    if plus:
        line(g, 11, 7, 11, 15)


def badge(g, kind):
    # The tool's sign in the lower-right quarter (x, y 19..30).
    if kind == "line":
        line(g, 19, 30, 30, 19)
    elif kind == "arc":
        ellipse(g, 25, 30, 6, 9, BLACK, math.pi, 2 * math.pi)
    elif kind == "spline":
        for i in range(12):
            put(g, 19 + i, round(25 + 4 * math.sin(i / 11 * 2 * math.pi)), BLACK)
    elif kind == "rectangle":
        rect(g, 19, 21, 30, 29)
    elif kind == "polygon":
        pts = [(24, 19), (30, 23), (28, 30), (20, 30), (18, 23)]
        for i in range(len(pts)):
            line(g, *pts[i], *pts[(i + 1) % len(pts)])
    elif kind == "circle":
        ellipse(g, 25, 25, 5, 5)
    elif kind == "centercircle":
        ellipse(g, 25, 25, 5, 5)
        put(g, 25, 25, BLACK)
    elif kind == "ellipse":
        ellipse(g, 25, 25, 6, 3)
    elif kind == "stitch":
        line(g, 19, 29, 30, 20)
        for x, y in ((19, 29), (24, 25), (30, 20)):
            rect(g, x - 1, y - 1, x + 1, y + 1)
    elif kind == "feed":
        for i in range(0, 12, 3):
            line(g, 19 + i, 29 - i, 20 + i, 28 - i)
    elif kind == "rotate":
        ellipse(g, 25, 25, 5, 5, BLACK, 0.3, 5.5)
        line(g, 30, 24, 30, 27)
    elif kind == "rotatecentre":
        ellipse(g, 25, 25, 5, 5)
        line(g, 22, 25, 28, 25)
        line(g, 25, 22, 25, 28)
    elif kind == "refline":
        line(g, 19, 30, 30, 19)
        line(g, 20, 19, 24, 23)
    elif kind == "pivot":
        line(g, 19, 29, 29, 19)
        line(g, 29, 19, 25, 19)
        line(g, 29, 19, 29, 23)
    elif kind == "connect":
        rect(g, 18, 23, 21, 26)
        rect(g, 27, 23, 30, 26)
        line(g, 22, 24, 26, 24)
    elif kind == "trace":
        line(g, 19, 30, 27, 22)
        line(g, 27, 22, 30, 19)
        line(g, 26, 21, 30, 25)
    elif kind == "addpoint":
        line(g, 19, 25, 30, 25)
        line(g, 25, 19, 25, 30)
    elif kind == "number":
        # "#"
        line(g, 21, 19, 20, 30)
        line(g, 27, 19, 26, 30)
        line(g, 18, 22, 30, 22)
        line(g, 18, 27, 30, 27)


def png(grid, hot):
    raw = b"".join(b"\x00" + b"".join(bytes(px) for px in row) for row in grid)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    text = b"HotSpot\x00" + ("%d,%d" % hot).encode()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", text) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# id: (form, badge)
CURSORS = {
    141: ("zoomout", None),
    142: ("zoomin", None),
    151: ("arrow", None),
    152: ("cross", "trace"),
    153: ("arrow", "line"),
    156: ("cross", "feed"),
    157: ("cross", "stitch"),
    158: ("cross", "rotate"),
    160: ("cross", "arc"),
    162: ("cross", "circle"),
    163: ("cross", "spline"),
    164: ("cross", "ellipse"),
    165: ("cross", "line"),
    166: ("cross", "polygon"),
    167: ("cross", "rectangle"),
    172: ("cross", "centercircle"),
    174: ("cross", "refline"),
    178: ("cross", "pivot"),
    186: ("cross", "connect"),
    188: ("cross", "rotatecentre"),
    203: ("cross", "addpoint"),
    204: ("cross", "number"),
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "cursors")
    os.makedirs(out, exist_ok=True)
    for cid, (form, kind) in CURSORS.items():
        g = new_grid()
        if form == "arrow":
            arrow(g)
            hot = (1, 1)
        elif form in ("zoomin", "zoomout"):
            magnifier(g, form == "zoomin")
            hot = (11, 11)
        else:
            crosshair(g)
            hot = (15, 15)
        if kind:
            badge(g, kind)
        with open(os.path.join(out, "%d.png" % cid), "wb") as f:
            f.write(png(g, hot))


if __name__ == "__main__":
    main()
