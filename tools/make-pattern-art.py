#!/usr/bin/env python3
"""Draws the pattern library's artwork into patterns/dialogs/ from what its generators make:
the 24 list icons (icons/5014.png to 5037.png, 32 x 32, each the stitches of its pattern at
the defaults) and the page pictures (pictures/201.png to 239.png), then writes
patterns/dialogs/patterns.qrc listing them.

    python3 tools/make-pattern-art.py [path of qv_patternstitches]

qv_patternstitches (tools/PatternStitches.cpp, built with the tree) runs the library's
real generators and prints their records; without a path the script takes the first one
found in build/*/. Only the standard library is used otherwise. It overwrites what it makes.

The icons: the pattern's stitches (feeds left out) on a transparent ground, scaled as large
as they fit into the 28 x 28 square centred in the icon. A buttonhole is scaled to fit its
width into 22 pixels instead and shows its rear end (top) and front end (bottom), 13 pixels
each, the
straight sides between them left out; its zigzag sides are blue, everything else black.
Single pixels left inside are filled. tests/patterns/dialogs draws the generators'
stitches by the same rule and compares.

The buttonhole and series-bartack pages' diagrams (128 x 128, black on white): the
pattern's stitches scaled into the 92 x 124 area at (2, 2), the parameter numbers the
page shows in the column right of it. The part of the pattern the page is about is drawn
solid and the rest dotted: 202 the zigzag sides; 203 and 204 the whole buttonhole (extra
and tension pages); 205 and 206 the underlays (on a rectangle buttonhole with a saw-shaped
and a rectangle-shape underlay, and with every underlay shape); 207 the start backtack
(the front end enlarged); 208 and 211 to 229 the front and rear tacks of each hole shape
(kinds by the bartack page's table); 201, 209 and 210 the series bartack. The standard
pages' pictures (160 x 120): 230, 233, 231, 232 the bartack at 0, 90, 180 and 270 degrees;
234 and 235 the eyelet with and without the start feed; 236 to 239 the half-moon at 0 to
270 degrees; each with its dimensions marked by the page's letters in red.
"""

import glob
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
OUT = os.path.join(ROOT, "patterns", "dialogs")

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
RED = (200, 30, 30, 255)

# Record codes and the speed levels of the buttonhole's parts (the speed record before a
# run carries 7 minus the machine's speed class: sides 0, rear tack 1, front tack 2,
# underlays 3).
STITCH, FEED, SPEED = 0x20, 0x10, 0x03
SIDES, REAR_TACK, FRONT_TACK, UNDERLAY = 0, 1, 2, 3


class Image:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]
        self.clip = (0, 0, w, h)

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        left, top, right, bottom = self.clip
        if left <= x < right and top <= y < bottom:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, dash=0):
        """A line; dash n draws n pixels, leaves n out, and so on."""
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            if dash and (i // dash) % 2 == 1:
                continue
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


class Sample:
    """The records of one generated pattern as movements in millimetres (x right, y down,
    as the editor places them): (code, x1, y1, x2, y2, part), part being the speed level
    in effect (None before the first speed record)."""

    def __init__(self, unit, records):
        self.moves = []
        part = None
        for code, _flag, value, x1, y1, x2, y2 in records:
            if code == SPEED:
                part = value
            elif code in (STITCH, FEED):
                self.moves.append((code, x1 * unit, y1 * unit, x2 * unit, y2 * unit, part))

    def stitches(self):
        return [m for m in self.moves if m[0] == STITCH]

    def bounds(self, moves=None):
        moves = self.stitches() if moves is None else moves
        xs = [v for m in moves for v in (m[1], m[3])]
        ys = [v for m in moves for v in (m[2], m[4])]
        return min(xs), min(ys), max(xs), max(ys)


def read_samples(program):
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        text = subprocess.run([program, work], check=True, capture_output=True, text=True, env=env).stdout
    samples, name, unit, records = {}, None, 0.0, []
    for line in text.splitlines():
        fields = line.split()
        if fields[0] == "sample":
            if name:
                samples[name] = Sample(unit, records)
            name, unit, records = fields[1], float(fields[2]), []
        else:
            records.append(tuple(int(v) for v in fields))
    if name:
        samples[name] = Sample(unit, records)
    return samples


class Fit:
    """Maps millimetres into a box of the picture: the bounds as large as they fit, centred."""

    def __init__(self, bounds, box):
        x0, y0, x1, y1 = bounds
        bx, by, bw, bh = box
        w, h = x1 - x0, y1 - y0
        scales = [s for s in (bw / w if w > 0 else None, bh / h if h > 0 else None) if s is not None]
        self.s = min(scales) if scales else 1.0
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.ox, self.oy = bx + bw / 2, by + bh / 2

    def __call__(self, x, y):
        return self.ox + (x - self.cx) * self.s, self.oy + (y - self.cy) * self.s


def draw_moves(img, fit, moves, solid=lambda m: True, feeds=True, colour=lambda m: BLACK):
    for m in moves:
        code, x1, y1, x2, y2, _part = m
        if code == FEED and not feeds:
            continue
        a, b = fit(x1, y1), fit(x2, y2)
        dash = 3 if code == FEED else (0 if solid(m) else 1)
        img.line(a[0], a[1], b[0], b[1], colour(m), dash)


# The icons draw a buttonhole's zigzag sides lighter than its tacks.
SIDE_BLUE = (80, 105, 200, 255)
# A buttonhole is long and narrow: its icon shows its two ends, each ICON_END pixels high at
# the scale that fits its width into ICON_WIDTH pixels, with the stretch of straight sides
# between them left out (a gap of two pixels); a shorter one shows whole.
ICON_END = 13
ICON_WIDTH = 22.0


class IconWindows:
    """Maps millimetres into the icon's 28 x 28 square at (2, 2): the whole pattern, or a
    buttonhole's rear end (the top, small y) and front end (the bottom) each into its
    half, centred across. A point in the left-out middle maps to nothing."""

    def __init__(self, bounds, buttonhole):
        x0, y0, x1, y1 = bounds
        self.whole = Fit(bounds, (2, 2, 28, 28))
        self.ends = None
        if buttonhole and x1 > x0:
            s = ICON_WIDTH / (x1 - x0)
            if (y1 - y0) * s > 28.0:
                self.s, self.cx, self.y0, self.y1 = s, (x0 + x1) / 2, y0, y1
                self.ends = ICON_END / s

    def __call__(self, x, y):
        if self.ends is None:
            return self.whole(x, y)
        px = 16.0 + (x - self.cx) * self.s
        if y <= self.y0 + self.ends:
            return px, 2.0 + (y - self.y0) * self.s
        if y >= self.y1 - self.ends:
            return px, 30.0 - (self.y1 - y) * self.s
        return None


def icon(sample, buttonhole):
    img = Image(32, 32, CLEAR)
    windows = IconWindows(sample.bounds(), buttonhole)
    # The sides first, so the tacks lie over them; feeds left out. Each stitch is drawn
    # point by point, a quarter pixel apart, so a stitch that crosses the left-out middle
    # is cut at it.
    moves = sorted(sample.stitches(), key=lambda m: m[5] != SIDES) if buttonhole else sample.stitches()
    for _code, x1, y1, x2, y2, part in moves:
        colour = SIDE_BLUE if buttonhole and part == SIDES else BLACK
        scale = windows.s if windows.ends is not None else windows.whole.s
        n = int(math.hypot(x2 - x1, y2 - y1) * scale * 4) + 1
        for i in range(n + 1):
            p = windows(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n)
            if p is not None:
                img.put(p[0], p[1], colour)
    # Where a satin column is solid thread, a single pixel the lines passed by takes the
    # colour around it.
    holes = [(x, y) for y in range(1, 31) for x in range(1, 31) if img.px[y][x] == CLEAR and
             all(img.px[y + dy][x + dx] != CLEAR for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
    for x, y in holes:
        img.px[y][x] = img.px[y][x - 1]
    return img


def labels(img, words, x, y):
    for k, word in enumerate(words):
        img.text(word, x + (k % 2) * 12, y + (k // 2) * 8, BLACK)


# The tack pictures of the bartack pages: the kind drawn and the parameters its page
# shows (the rear tack's, 3x, by the rear end at the top; the front tack's, 2x, by the
# front end at the bottom).
TACK_PICTURES = {
    224: (4, "21 22 23 26 31 32 33 36 37 38 39"),
    229: (5, "21 22 23 31 32 33"),
    212: (6, "21 22 23 26 34 35"),
    219: (7, "21 24 31 34"),
    221: (8, "21 22 23 31 32 33 36 37 38 39"),
    226: (9, "21 22 23 26 31 32 33"),
    213: (10, "21 22 23 34 35"),
    216: (11, "21 22 23 31 34"),
    222: (12, "21 22 23 31 32 33 36 37 38 39"),
    227: (13, "21 22 23 31 32 33"),
    208: (14, "21 22 23 34 35"),
    217: (15, "21 22 23 31 34"),
    220: (16, "21 24 31 32 33 36 37 38 39"),
    225: (17, "21 24 31 32 33"),
    211: (18, "21 24 34 35"),
    215: (19, "21 22 23 26 31 34"),
    223: (20, "22 23 25 31 32 33 36 37 38 39"),
    228: (21, "22 23 25 31 32 33"),
    214: (22, "22 23 25 34 35"),
    218: (23, "22 23 25 31 34"),
}

# The area the diagrams draw the pattern into, and the labels' column.
DIAGRAM_BOX = (2, 2, 92, 124)
LABEL_X = 100


def diagram(sample, solid, top, bottom=(), middle=(), box=DIAGRAM_BOX, bounds=None):
    img = Image(128, 128, WHITE)
    fit = Fit(bounds or sample.bounds(), box)
    img.clip = (box[0], box[1], box[0] + box[2], box[1] + box[3])
    draw_moves(img, fit, sample.moves, solid)
    img.clip = (0, 0, img.w, img.h)
    labels(img, list(top), LABEL_X, 4)
    labels(img, list(middle), LABEL_X, 56)
    bottom = list(bottom)
    labels(img, bottom, LABEL_X, 124 - 8 * ((len(bottom) + 1) // 2))
    return img


def buttonhole_picture(pid, samples):
    every = lambda m: True
    if pid in TACK_PICTURES:
        kind, shown = TACK_PICTURES[pid]
        words = shown.split()
        return diagram(samples["kind%d" % kind], lambda m: m[5] in (REAR_TACK, FRONT_TACK),
                       [w for w in words if w >= "30"], [w for w in words if w < "30"])
    hole = samples["kind4"]
    if pid == 202:
        return diagram(hole, lambda m: m[5] == SIDES, [], ["02"], ["04", "05", "06", "07"])
    if pid == 203:
        return diagram(hole, every, [], ["59"], ["57"])
    if pid == 204:
        return diagram(hole, every, ["64", "65"], ["63", "66", "67"])
    if pid in (205, 206):
        sample = samples["underlay-runs" if pid == 205 else "underlay-shapes"]
        shown = ["49", "50", "51", "52", "53", "54"] if pid == 205 else ["45", "46", "47", "58"]
        return diagram(sample, lambda m: m[5] == UNDERLAY, [], [], shown)
    if pid == 207:
        # The front end enlarged: the start backtack is the first two stitches, from the
        # start point back and forth across the end.
        first = hole.stitches()[:2]
        x0, y0, x1, y1 = hole.bounds(first)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        half = 2.0
        return diagram(hole, lambda m: m in first, [], ["40", "41", "42"],
                       bounds=(cx - half, cy - half, cx + half, cy + half))
    series = samples["kind3"]
    shown = {201: (["51", "52"], ["59", "67"]), 209: (["13", "14", "15"], ["17", "18", "19"]),
             210: (["43", "68"], ["40", "41", "42"])}[pid]
    return diagram(series, every, shown[0], shown[1])


def turn(point, quarter):
    """The generator's quarter turn, as it turns its records: (x, y) to (y, -x)."""
    x, y = point
    for _ in range(quarter):
        x, y = y, -x
    return x, y


# Letters of the standard pages, each at a spot of the unturned pattern's bounds (as a
# fraction of its width and height) pushed outward in a direction.
LETTERS = {
    "bartack": [("a", 0.5, 1.0, 0, 1), ("b", 1.0, 0.5, 1, 0), ("c", 0.25, 0.0, 0, -1),
                ("d", 0.5, 0.0, 0, -1), ("e", 0.75, 0.0, 0, -1)],
    "halfmoon": [("a", 0.5, 1.0, 0, 1), ("b", 1.0, 0.85, 1, 0), ("c", 0.3, 1.0, 0, 1),
                 ("d", 0.7, 1.0, 0, 1), ("g", 0.0, 0.85, -1, 0), ("e", 0.12, 0.2, -1, -1),
                 ("f", 0.5, 0.0, 0, -1)],
    "eyelet": [("a", 1.0, 0.5, 1, 0)],
}


def standard_picture(sample, unturned, letters, quarter, extra=()):
    img = Image(160, 120, WHITE)
    fit = Fit(sample.bounds(), (14, 14, 132, 92))
    draw_moves(img, fit, sample.moves)
    x0, y0, x1, y1 = unturned.bounds()
    gap = 9.0 / fit.s
    for letter, fx, fy, dx, dy in list(letters) + list(extra):
        norm = math.hypot(dx, dy) or 1.0
        spot = (x0 + fx * (x1 - x0) + dx / norm * gap, y0 + fy * (y1 - y0) + dy / norm * gap)
        px, py = fit(*turn(spot, quarter))
        img.text(letter, px - 3, py - 5, RED, 2)
    return img


def picture(pid, samples):
    if 230 <= pid <= 233:
        quarter = {230: 0, 233: 1, 231: 2, 232: 3}[pid]
        return standard_picture(samples["bartack%d" % quarter], samples["bartack0"], LETTERS["bartack"], quarter)
    if pid in (234, 235):
        sample = samples["eyelet0" if pid == 234 else "eyelet1"]
        # b at the inside ring, right of the centre: the inside diameter is the ring's
        # inner ends.
        x0, y0, x1, y1 = sample.bounds()
        inner = min(math.hypot(m[3] - (x0 + x1) / 2, m[4] - (y0 + y1) / 2) for m in sample.stitches()[3:])
        fb = 0.5 + inner / (x1 - x0)
        return standard_picture(sample, sample, LETTERS["eyelet"], 0, [("b", fb, 0.5, 1, 0)])
    quarter = pid - 236
    return standard_picture(samples["halfmoon%d" % quarter], samples["halfmoon0"], LETTERS["halfmoon"], quarter)


def find_program():
    if len(sys.argv) > 1:
        return sys.argv[1]
    found = sorted(glob.glob(os.path.join(ROOT, "build", "*", "qv_patternstitches")))
    if not found:
        sys.exit("make-pattern-art.py: build qv_patternstitches first, or name it")
    return found[0]


def main():
    samples = read_samples(find_program())
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "pictures"), exist_ok=True)
    # Icon of each kind, in the list's insertion order (kind = text id - 5003).
    rows = [(5003, 5036), (5004, 5037), (5005, 5020), (5006, 5014), (5021, 5015), (5009, 5016),
            (5013, 5017), (5017, 5018), (5025, 5019), (5022, 5021), (5014, 5022), (5018, 5023),
            (5026, 5024), (5010, 5025), (5019, 5026), (5011, 5027), (5015, 5028), (5023, 5029),
            (5007, 5030), (5020, 5031), (5012, 5032), (5016, 5033), (5024, 5034), (5008, 5035)]
    files = []
    for text_id, icon_id in rows:
        kind = text_id - 5003
        icon(samples["kind%d" % kind], kind >= 4).save(os.path.join(OUT, "icons", "%d.png" % icon_id))
        files.append("icons/%d.png" % icon_id)
    for pid in range(201, 240):
        img = buttonhole_picture(pid, samples) if pid <= 229 else picture(pid, samples)
        img.save(os.path.join(OUT, "pictures", "%d.png" % pid))
        files.append("pictures/%d.png" % pid)
    with open(os.path.join(OUT, "patterns.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/patterns\">\n")
        for name in sorted(files):
            f.write("  <file>%s</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
