#!/usr/bin/env python3
"""Draws the Snap Setting window's button pictures into resources/bitmaps/<id>.png: one
opaque 44 x 28 picture per button and state, a raised face when off and a sunken, tinted
face when on.

  "x2"       206 off, 207 on
  "Grid"     208 off, 209 on
  "Outline"  210 off, 211 on
  "Point"    212 off, 205 on

The pictures carry no words, so they serve every language (the buttons' tool tips name
them): "x2" shows its own sign, the others a point snapping to a grid crossing, to a
curve, and to another point. Standard library only; it overwrites the files it makes.
"""

import math
import os
import struct
import zlib

WIDTH, HEIGHT = 44, 28

# 5 x 7 glyphs of the "x2" sign, drawn twice as large.
GLYPHS = {
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
}

STATES = {
    # face, top-left edges (outer, inner), bottom-right edges (outer, inner), sign, lines
    "off": ((236, 236, 236), ((255, 255, 255), (250, 250, 250)), ((105, 105, 105), (170, 170, 170)),
            (60, 60, 60), (170, 170, 170)),
    "on": ((198, 219, 245), ((105, 105, 105), (160, 160, 160)), ((255, 255, 255), (235, 235, 235)),
           (0, 70, 190), (120, 150, 205)),
}


def face(state):
    fill, light, dark, _, _ = STATES[state]
    img = [[fill] * WIDTH for _ in range(HEIGHT)]
    for i, (outer, inner) in enumerate(((light[0], dark[0]), (light[1], dark[1]))):
        for x in range(i, WIDTH - i):
            img[i][x] = outer
            img[HEIGHT - 1 - i][x] = inner
        for y in range(i, HEIGHT - i):
            img[y][i] = outer
            img[y][WIDTH - 1 - i] = inner
    return img


def put(img, x, y, rgb):
    if 2 <= x < WIDTH - 2 and 2 <= y < HEIGHT - 2:
        img[y][x] = rgb


def fill_rect(img, x0, y0, x1, y1, rgb):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(img, x, y, rgb)


def frame_rect(img, x0, y0, x1, y1, rgb):
    for x in range(x0, x1 + 1):
        put(img, x, y0, rgb)
        put(img, x, y1, rgb)
    for y in range(y0, y1 + 1):
        put(img, x0, y, rgb)
        put(img, x1, y, rgb)


def snapped_point(img, x, y, rgb):
    """The point that snaps: a 5 x 5 square with a white middle."""
    frame_rect(img, x - 2, y - 2, x + 2, y + 2, rgb)
    frame_rect(img, x - 1, y - 1, x + 1, y + 1, rgb)
    put(img, x, y, (255, 255, 255))


def x2(state):
    img = face(state)
    sign = STATES[state][3]
    x0 = 11
    for ch in "x2":
        for dy, row in enumerate(GLYPHS[ch]):
            for dx, bit in enumerate(row):
                if bit == "1":
                    fill_rect(img, x0 + 2 * dx, 7 + 2 * dy, x0 + 2 * dx + 1, 7 + 2 * dy + 1, sign)
        x0 += 12
    return img


def grid(state):
    img = face(state)
    sign, lines = STATES[state][3], STATES[state][4]
    for x in range(10, 35, 6):
        for y in range(5, 24):
            put(img, x, y, lines)
    for y in range(5, 24, 6):
        for x in range(10, 35):
            put(img, x, y, lines)
    snapped_point(img, 22, 17, sign)
    return img


def outline(state):
    img = face(state)
    sign = STATES[state][3]
    # A quarter of an ellipse from the lower left to the upper right, two pixels thick.
    steps = 400
    for i in range(steps + 1):
        t = i / steps
        x = 8 + 28 * (1 - math.cos(math.pi / 2 * t))
        y = 22 - 15 * math.sin(math.pi / 2 * t)
        fill_rect(img, int(x), int(y), int(x) + 1, int(y) + 1, sign)
    snapped_point(img, 19, 11, sign)
    return img


def point(state):
    img = face(state)
    sign, lines = STATES[state][3], STATES[state][4]
    # Another design point (a cross) with the snapped point on it.
    for i in range(11, 34):
        put(img, i, 14, lines)
    for i in range(4, 25):
        put(img, 22, i, lines)
    frame_rect(img, 18, 10, 26, 18, sign)
    snapped_point(img, 22, 14, sign)
    return img


def encode_png(img):
    raw = b"".join(b"\x00" + b"".join(struct.pack("3B", *px) for px in row) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(img[0]), len(img), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bitmaps():
    return {
        206: x2("off"), 207: x2("on"),
        208: grid("off"), 209: grid("on"),
        210: outline("off"), 211: outline("on"),
        212: point("off"), 205: point("on"),
    }


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "bitmaps")
    os.makedirs(out, exist_ok=True)
    for bitmap, img in sorted(bitmaps().items()):
        with open(os.path.join(out, "%d.png" % bitmap), "wb") as f:
            f.write(encode_png(img))


if __name__ == "__main__":
    main()
