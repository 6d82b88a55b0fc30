#!/usr/bin/env python3
"""Draws the pattern library's artwork into patterns/dialogs/: the 24 list icons
(icons/5014.png to 5037.png, 32 x 32, one small picture of each pattern) and the page
pictures (pictures/201.png to 239.png, 160 x 120: the pattern drawn with its dimensions
marked by letters), then writes patterns/dialogs/patterns.qrc listing them.

Only the standard library is used. Run it from anywhere; it overwrites what it makes.

Pictures by id: 230, 233, 231, 232 the bartack at 0, 90, 180 and 270 degrees; 234 and 235
the eyelet with and without the start feed; 236 to 239 the half-moon at 0 to 270
degrees. The buttonhole and series-bartack pages' diagrams are 128 x 128, black on white,
labelled with the parameter numbers they show: 202 the zigzag body, 203 the extra page,
204 the tension points, 205 and 206 the underlays, 207 the start backtack, 208 and 211 to
229 the front and rear tacks of each hole shape (kinds by the bartack page's table), 201,
209 and 210 the series bartack's extra, bartack and backtack pages.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "patterns", "dialogs")

# 3 x 5 glyphs for the dimension letters and digits.
GLYPHS = {
    "a": ["111", "101", "111", "101", "101"], "b": ["100", "100", "111", "101", "111"],
    "c": ["000", "111", "100", "100", "111"], "d": ["001", "001", "111", "101", "111"],
    "e": ["111", "101", "111", "100", "111"], "f": ["011", "100", "110", "100", "100"],
    "g": ["111", "101", "111", "001", "111"], "h": ["100", "100", "111", "101", "101"],
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"], "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "110", "001", "110"],
    "6": ["011", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "110"],
}

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
BLUE = (30, 60, 200, 255)
RED = (200, 30, 30, 255)


class Image:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def text(self, s, x, y, c, scale=1):
        for k, ch in enumerate(s):
            rows = GLYPHS.get(ch)
            if not rows:
                continue
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x + (k * 4 + i) * scale + dx, y + j * scale + dy, c)

    def save(self, path):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def turned(points, quarter, cx, cy):
    """Turns (along, across) points by quarter turns about (cx, cy) as the generator does."""
    phi = quarter * math.pi / 2
    out = []
    for a, b in points:
        x = math.cos(phi) * a + math.sin(phi) * b
        y = math.cos(phi) * b - math.sin(phi) * a
        out.append((cx + x, cy + y))
    return out


def polyline(img, pts, c):
    for p, q in zip(pts, pts[1:]):
        img.line(p[0], p[1], q[0], q[1], c)


def bartack_points(scale):
    pts = [(0, 0), (14 * scale, 0), (0, 0), (14 * scale, 0)]
    x, h = 15 * scale, 1 * scale
    while x > -1 * scale:
        pts.append((x, h))
        h = -h
        x -= 0.8 * scale
    return [(p[0] - 7 * scale, p[1]) for p in pts]


def halfmoon_points(scale):
    pts = [(-4 * scale, 0), (4 * scale, 0), (-4 * scale, 0), (-5 * scale, scale), (-5 * scale, -scale)]
    for i in range(1, 16):
        t = math.pi * i / 16
        pts.append((-5 * scale * math.cos(t), -scale - 4 * scale * math.sin(t)))
    x, h = 5 * scale, scale
    while x > -5 * scale:
        pts.append((x, h))
        h = -h
        x -= 0.5 * scale
    return pts


def eyelet_points(scale, feed):
    pts = [(0, 0)] if feed else []
    for i in range(0, 41):
        t = 2 * math.pi * i / 40
        r = (1.2 if i % 2 == 0 else 4.5) * scale
        pts.append((r * math.sin(t), -r * math.cos(t)))
    return pts


def buttonhole_points(scale):
    pts = []
    x = -6 * scale
    while x < 6 * scale:
        pts += [(x, -2 * scale), (x, -0.6 * scale)]
        x += 0.6 * scale
    while x > -6 * scale:
        pts += [(x, 2 * scale), (x, 0.6 * scale)]
        x -= 0.6 * scale
    return pts


def icon(kind):
    img = Image(32, 32, CLEAR)
    if kind == 0:
        polyline(img, turned(bartack_points(1.7), 0, 16, 16), BLACK)
    elif kind == 1:
        polyline(img, turned(eyelet_points(3.2, False), 0, 16, 16), BLACK)
    elif kind == 2:
        polyline(img, turned(halfmoon_points(2.4), 0, 16, 20), BLACK)
    elif kind == 3:
        polyline(img, turned(bartack_points(1.7), 0, 16, 16), BLUE)
    else:
        polyline(img, turned(buttonhole_points(2.2), 0, 16, 16), BLUE)
        img.text(str(kind), 2, 25, RED)
    return img


def picture(pid):
    img = Image(160, 120, WHITE)
    if 230 <= pid <= 233:
        quarter = {230: 0, 233: 1, 231: 2, 232: 3}[pid]
        polyline(img, turned(bartack_points(5), quarter, 80, 60), BLACK)
        for k, (label, pos) in enumerate(zip("abcde", [(-40, -14), (48, 0), (0, 8), (-20, 8), (20, -14)])):
            x, y = turned([pos], quarter, 80, 60)[0]
            img.text(label, x, y, RED, 2)
    elif pid in (234, 235):
        polyline(img, turned(eyelet_points(11, pid == 234), 0, 80, 60), BLACK)
        img.text("a", 132, 56, RED, 2)
        img.text("b", 88, 56, RED, 2)
    elif 236 <= pid <= 239:
        polyline(img, turned(halfmoon_points(10), pid - 236, 80, 66), BLACK)
        for label, pos in zip("abcdefg", [(-50, 14), (56, 0), (0, 6), (-30, 6), (30, 12), (0, -50), (40, -30)]):
            x, y = turned([pos], pid - 236, 80, 66)[0]
            img.text(label, x, y, RED, 2)
    else:
        polyline(img, turned(buttonhole_points(9), 0, 80, 60), BLACK)
        img.text(str(pid), 4, 4, RED, 2)
    return img


# Hole shape of each tack picture: (front, rear, labels). Fronts: rct, rnd, rad, tck, tpr;
# rears: rct, rnd, rad, eye. Labels: the parameters the bartack page shows for the kind.
TACK_PICTURES = {
    224: ("rct", "rct", "21 22 23 26 31 32 33 36 37 38 39"),
    229: ("rnd", "rnd", "21 22 23 31 32 33"),
    212: ("rct", "eye", "21 22 23 26 34 35"),
    219: ("rad", "rad", "21 24 31 34"),
    221: ("rnd", "rct", "21 22 23 31 32 33 36 37 38 39"),
    226: ("rct", "rnd", "21 22 23 26 31 32 33"),
    213: ("rnd", "eye", "21 22 23 34 35"),
    216: ("rnd", "rad", "21 22 23 31 34"),
    222: ("tck", "rct", "21 22 23 31 32 33 36 37 38 39"),
    227: ("tck", "rnd", "21 22 23 31 32 33"),
    208: ("tck", "eye", "21 22 23 34 35"),
    217: ("tck", "rad", "21 22 23 31 34"),
    220: ("rad", "rct", "21 24 31 32 33 36 37 38 39"),
    225: ("rad", "rnd", "21 24 31 32 33"),
    211: ("rad", "eye", "21 24 34 35"),
    215: ("rct", "rad", "21 22 23 26 31 34"),
    223: ("tpr", "rct", "22 23 25 31 32 33 36 37 38 39"),
    228: ("tpr", "rnd", "22 23 25 31 32 33"),
    214: ("tpr", "eye", "22 23 25 34 35"),
    218: ("tpr", "rad", "22 23 25 31 34"),
}


def zigzag(img, x0, x1, y0, y1, step):
    """A satin column between x0 and x1 from y0 to y1."""
    y, left = y0, True
    while y < y1:
        img.line(x0 if left else x1, y, x1 if left else x0, y + step, BLACK)
        y, left = y + step, not left


def fan(img, cx, cy, r0, r1, a0, a1, n):
    for k in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * k / n)
        img.line(cx + r0 * math.cos(a), cy + r0 * math.sin(a), cx + r1 * math.cos(a), cy + r1 * math.sin(a), BLACK)


def tack_end(img, shape, y, outward):
    """A tack across the slot's end at y; outward is -1 at the top (rear), 1 at the bottom."""
    if shape in ("rct", "tck"):
        inset = 0 if shape == "rct" else 6
        x = 40 + inset
        while x <= 88 - inset:
            img.line(x, y, x + 2, y + outward * 10, BLACK)
            x += 4
    elif shape == "rnd":
        fan(img, 64, y, 12, 24, 0 if outward > 0 else 180, 180 if outward > 0 else 360, 14)
    elif shape == "rad":
        fan(img, 64, y, 2, 24, 0 if outward > 0 else 180, 180 if outward > 0 else 360, 10)
    elif shape == "eye":
        fan(img, 64, y - 10, 10, 22, 0, 360, 24)
    elif shape == "tpr":
        for k in range(7):
            img.line(40 + 4 * k, y + k * 2, 88 - 4 * k, y + k * 2, BLACK)
        img.line(40, y, 64, y + 16, BLACK)
        img.line(88, y, 64, y + 16, BLACK)


def labels(img, words, x, y):
    for k, word in enumerate(words):
        img.text(word, x + (k % 2) * 12, y + (k // 2) * 8, BLACK)


def buttonhole_picture(pid):
    img = Image(128, 128, WHITE)
    if pid in TACK_PICTURES:
        front, rear, shown = TACK_PICTURES[pid]
        zigzag(img, 40, 54, 38, 92, 3)
        zigzag(img, 74, 88, 38, 92, 3)
        tack_end(img, front, 94, 1)
        tack_end(img, rear, 36, -1)
        words = shown.split()
        labels(img, [w for w in words if w < "30"], 100, 96)
        labels(img, [w for w in words if w >= "30"], 100, 4)
    elif pid == 202:
        zigzag(img, 40, 56, 20, 108, 4)
        zigzag(img, 72, 88, 20, 108, 4)
        img.line(64, 24, 64, 104, BLACK)
        labels(img, ["02"], 60, 112)
        labels(img, ["04", "05", "06", "07"], 96, 40)
    elif pid in (201, 203):
        zigzag(img, 40, 56, 30, 100, 4)
        zigzag(img, 72, 88, 30, 100, 4)
        zigzag(img, 36, 52, 34, 96, 6)
        labels(img, ["51", "52"] if pid == 201 else ["57"], 96, 40)
        labels(img, ["59", "67"] if pid == 201 else ["59"], 96, 100)
    elif pid == 204:
        zigzag(img, 40, 56, 30, 100, 4)
        zigzag(img, 72, 88, 30, 100, 4)
        tack_end(img, "rct", 102, 1)
        tack_end(img, "rct", 28, -1)
        for word, (x, y) in zip(["63", "64", "65", "66", "67"], [(20, 96), (20, 30), (96, 30), (96, 96), (60, 116)]):
            img.text(word, x, y, BLACK)
    elif pid in (205, 206):
        for k in range(6):
            img.line(44 + k * 8, 100, 48 + k * 8, 30, BLACK)
        zigzag(img, 40, 88, 100, 110, 3)
        labels(img, ["49", "50", "51", "52", "53", "54"] if pid == 205 else ["45", "46", "47", "58"], 96, 40)
    elif pid in (207, 209, 210):
        zigzag(img, 48, 80, 20, 100, 4)
        for k in range(4):
            img.line(40, 104 - 6 * k, 64, 101 - 6 * k, BLACK)
        shown = {207: ["40", "41", "42"], 209: ["13", "14", "15", "17", "18", "19"],
                 210: ["40", "41", "42", "43", "68"]}[pid]
        labels(img, shown, 96, 40)
    return img


def main():
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "pictures"), exist_ok=True)
    # Icon of each kind, in the list's insertion order (kind = text id - 5003).
    rows = [(5003, 5036), (5004, 5037), (5005, 5020), (5006, 5014), (5021, 5015), (5009, 5016),
            (5013, 5017), (5017, 5018), (5025, 5019), (5022, 5021), (5014, 5022), (5018, 5023),
            (5026, 5024), (5010, 5025), (5019, 5026), (5011, 5027), (5015, 5028), (5023, 5029),
            (5007, 5030), (5020, 5031), (5012, 5032), (5016, 5033), (5024, 5034), (5008, 5035)]
    files = []
    for text_id, icon_id in rows:
        icon(text_id - 5003).save(os.path.join(OUT, "icons", "%d.png" % icon_id))
        files.append("icons/%d.png" % icon_id)
    for pid in range(201, 240):
        (buttonhole_picture(pid) if pid <= 229 else picture(pid)).save(os.path.join(OUT, "pictures", "%d.png" % pid))
        files.append("pictures/%d.png" % pid)
    with open(os.path.join(OUT, "patterns.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/patterns\">\n")
        for name in sorted(files):
            f.write("  <file>%s</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
