#!/usr/bin/env python3
"""Draws the editor's 32 x 32 mark and point icons into resources/icons/<id>.png, the
16 x 16 images of the Code Setting window's image list into resources/icons/16/<id>.png,
and the program's icon at each size the desktop's icon theme takes into
frame/program/icons/<size>.png (installed as the theme's "qv518k").

Only the standard library is used: each icon is painted into an RGBA pixel grid and
written as a PNG with zlib. Run it from anywhere; it overwrites the files it makes.

Layout rules the view relies on:
- Code marks are drawn centred on a needle point, which lands on pixel (15, 15). Each
  function sits in its own 10 x 10 badge around that pixel so that several codes at one
  point stay readable and the point itself stays visible. Codes that are seldom set
  together share a place; the one drawn later covers the other.
- The window's 16 x 16 images show each code's badge whole, centred, in the colours of
  its mark; 8100 stands for the tree's root, all codes.
- Start marks are drawn with the point at the icon's bottom-right corner, end marks with
  the point at its bottom-left corner, so each flag's pole stands on its point.
- Point marks (142 selected, 143 needle point, 144 punch point) share one 7 x 7 footprint
  around (15, 15) and are opaque over all of it, so an unselected mark drawn over a
  selected one replaces it whole. Punch marks are red and needle marks green, the
  view's point-mark colours.
- 128 is the program's icon (window and task bar), drawn at four samples a pixel each
  way; the design's start point (152) and the stitches of a running connection (20115)
  are centred on their point.
"""

import os
import struct
import sys
import zlib

SIZE = 32

# 5 x 7 glyphs for single letters.
FONT5 = {
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "11001", "10101", "10011", "10011", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
}

# 3 x 5 glyphs for two-character labels.
FONT3 = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"],
    "3": ["110", "001", "010", "001", "110"],
    "+": ["000", "010", "111", "010", "000"],
    "-": ["000", "000", "111", "000", "000"],
    "C": ["011", "100", "100", "100", "011"],
    "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"],
    "H": ["101", "101", "111", "101", "101"],
    "K": ["101", "101", "110", "101", "101"],
    "N": ["101", "111", "111", "101", "101"],
    "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"],
    "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"],
    "T": ["111", "010", "010", "010", "010"],
}

# Badge places (top-left corners) around the point at (15, 15); the middle stays free.
TOP_LEFT, TOP, TOP_RIGHT = (0, 0), (11, 0), (22, 0)
LEFT, RIGHT = (0, 11), (22, 11)
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = (0, 22), (11, 22), (22, 22)

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)

# id: (label, badge place, badge colour). Codes that often meet at one point (trim, stop
# needle, thread release, presser foot, tension, speed, deceleration) have places of their own.
CODE_MARKS = {
    319: ("T", TOP, (200, 30, 30)),  # trim
    20106: ("C", TOP, (150, 20, 90)),  # cutter on
    20108: ("N", TOP_RIGHT, (30, 60, 170)),  # stop needle
    8119: ("TK", TOP_RIGHT, (90, 90, 20)),  # tack
    20110: ("R+", RIGHT, (20, 130, 60)),  # thread release on
    20111: ("R-", RIGHT, (20, 90, 40)),  # thread release off
    20103: ("S", TOP_LEFT, (210, 110, 0)),  # speed and sewing speed
    8118: ("D", LEFT, (170, 80, 0)),  # deceleration
    20107: ("P", BOTTOM_LEFT, (100, 40, 160)),  # presser foot
    202: ("PH", BOTTOM_LEFT, (70, 20, 120)),  # presser-foot height
    201: ("TN", BOTTOM, (0, 120, 140)),  # thread tension and absolute tension
    8120: ("2T", BOTTOM, (0, 80, 100)),  # two step tension
    20109: ("TG", BOTTOM_RIGHT, (180, 40, 140)),  # triggers
    8113: ("O1", LEFT, (90, 90, 90)),  # option 1
    8114: ("O2", RIGHT, (70, 70, 70)),  # option 2
    8115: ("O3", BOTTOM_RIGHT, (50, 50, 50)),  # option 3
    327: ("B", TOP_LEFT, (130, 80, 40)),  # baste
    8117: ("SC", BOTTOM_RIGHT, (40, 110, 110)),  # slide pocket clamp
}


def blank(size=SIZE):
    return [[(0, 0, 0, 0)] * size for _ in range(size)]


def put(img, x, y, rgba):
    if 0 <= x < len(img[0]) and 0 <= y < len(img):
        img[y][x] = rgba


def fill_rect(img, x0, y0, x1, y1, rgba):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(img, x, y, rgba)


def frame_rect(img, x0, y0, x1, y1, rgba):
    for x in range(x0, x1 + 1):
        put(img, x, y0, rgba)
        put(img, x, y1, rgba)
    for y in range(y0, y1 + 1):
        put(img, x0, y, rgba)
        put(img, x1, y, rgba)


def glyph(img, rows, x0, y0, rgba):
    for dy, row in enumerate(rows):
        for dx, bit in enumerate(row):
            if bit == "1":
                put(img, x0 + dx, y0 + dy, rgba)


def text(img, label, x0, y0, w, h, rgba):
    """Centres a one-letter (5 x 7) or two-character (3 x 5) label in the box."""
    if len(label) == 1:
        gw, gh, font, step = 5, 7, FONT5, 0
    else:
        gw, gh, font, step = 3, 5, FONT3, 4
    total = gw + step * (len(label) - 1)
    x = x0 + (w - total + 1) // 2
    y = y0 + (h - gh + 1) // 2
    for ch in label:
        glyph(img, font[ch], x, y, rgba)
        x += step


def darker(rgb):
    return tuple(c * 3 // 5 for c in rgb) + (255,)


def badge(img, x0, y0, side, label, rgb):
    x1, y1 = x0 + side - 1, y0 + side - 1
    fill_rect(img, x0 + 1, y0 + 1, x1 - 1, y1 - 1, rgb + (255,))
    frame_rect(img, x0, y0, x1, y1, darker(rgb))
    # Round the badge's corners.
    for cx, cy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        put(img, cx, cy, (0, 0, 0, 0))
    text(img, label, x0 + 1, y0 + 1, side - 2, side - 2, WHITE)


def code_mark(label, place, rgb):
    img = blank()
    badge(img, place[0], place[1], 10, label, rgb)
    return img


# The root of the code tree: all codes.
ROOT_MARK = ("FC", (60, 60, 140))


def root_mark():
    """The tree root's icon: a list of three badges."""
    img = blank()
    label, rgb = ROOT_MARK
    for i, y in enumerate((2, 12, 22)):
        badge(img, 4, y, 8, "", rgb)
        fill_rect(img, 15, y + 3, 27, y + 4, darker(rgb))
    return img


def small_image(label, rgb):
    """A code's 16 x 16 image for the window's lists: its badge, whole and centred."""
    img = blank(16)
    badge(img, 1, 1, 14, label, rgb)
    return img


def small_images():
    result = {icon_id: small_image(mark[0], mark[2]) for icon_id, mark in CODE_MARKS.items()}
    result[8100] = small_image(*ROOT_MARK)
    return result


RED = (255, 0, 0, 255)
GREEN = (0, 200, 0, 255)


def point_mark(kind):
    img = blank()
    if kind == "selected":
        frame_rect(img, 12, 12, 18, 18, BLACK)
        fill_rect(img, 13, 13, 17, 17, (230, 20, 20, 255))
    elif kind == "needle":
        frame_rect(img, 12, 12, 18, 18, WHITE)
        frame_rect(img, 13, 13, 17, 17, GREEN)
        fill_rect(img, 14, 14, 16, 16, WHITE)
    else:  # punch point
        frame_rect(img, 12, 12, 18, 18, RED)
        frame_rect(img, 13, 13, 17, 17, RED)
        fill_rect(img, 14, 14, 16, 16, WHITE)
    return img


def start_point_mark():
    """The design's start point: a ring with a cross whose middle is the point."""
    img = blank()
    colour, halo = (190, 0, 150, 255), (255, 255, 255, 255)
    for y in range(SIZE):
        for x in range(SIZE):
            d2 = (x - 15) ** 2 + (y - 15) ** 2
            if 40 <= d2 <= 100:
                put(img, x, y, halo)
            if 52 <= d2 <= 80:
                put(img, x, y, colour)
    for i in range(4, 27):
        if abs(i - 15) >= 3:
            put(img, i, 15, colour)
            put(img, 15, i, colour)
    fill_rect(img, 14, 14, 16, 16, colour)
    return img


def running_stitch_mark():
    """A stitch of a running connection: a small blue diamond around the point."""
    img = blank()
    blue = (0, 0, 255, 255)
    for dy in range(-3, 4):
        for dx in range(-3, 4):
            d = abs(dx) + abs(dy)
            if d <= 1:
                put(img, 15 + dx, 15 + dy, WHITE)
            elif d <= 3:
                put(img, 15 + dx, 15 + dy, blue)
    return img


def cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return (qx * qx + qy * qy) ** 0.5


def program_icon(size=SIZE):
    """The program's icon at size x size pixels: a navy tile, a dashed thread along a curve
    and a needle, drawn in a 32-unit square scaled to the size."""
    samples = 4
    navy, thread, needle = (24, 52, 104), (250, 200, 60), (235, 235, 235)
    # The thread's curve in short pieces, dashed for a pen 2.5 wide: 2 widths drawn, 1.6
    # left out (the pen's round ends take some of the gap).
    pieces = [cubic((5, 24), (12, 14), (20, 30), (27, 18), i / 200) for i in range(201)]
    dashes, run = [], 0.0
    for a, b in zip(pieces, pieces[1:]):
        if run % (3.6 * 2.5) < 2.0 * 2.5:
            dashes.append((a, b))
        run += ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
    # The dashes that may pass within a pen's half width of each unit square: only they
    # are measured from a sample there, so the large sizes draw in seconds.
    near = {}
    for a, b in dashes:
        for cy in range(int(min(a[1], b[1]) - 1.25), int(max(a[1], b[1]) + 1.25) + 1):
            for cx in range(int(min(a[0], b[0]) - 1.25), int(max(a[0], b[0]) + 1.25) + 1):
                near.setdefault((cx, cy), []).append((a, b))

    def inside_tile(x, y):
        r = 5.0
        cx = min(max(x, 1 + r), 31 - r)
        cy = min(max(y, 1 + r), 31 - r)
        return 1 <= x <= 31 and 1 <= y <= 31 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def colour_at(x, y):
        if segment_distance(x, y, (21, 4), (13, 20)) <= 1.0:
            return needle
        if any(segment_distance(x, y, a, b) <= 1.25 for a, b in near.get((int(x), int(y)), ())):
            return thread
        if inside_tile(x, y):
            return navy
        return None

    unit = SIZE / size
    img = blank(size)
    for y in range(size):
        for x in range(size):
            total, rgb = 0, [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) * unit, (y + (sy + 0.5) / samples) * unit)
                    if c is not None:
                        total += 1
                        rgb = [v + w for v, w in zip(rgb, c)]
            if total:
                put(img, x, y, tuple(v // total for v in rgb) + (255 * total // (samples * samples),))
    return img


def flag(letter, rgb, pole_at_right):
    """A flag whose pole foot is the corner that stands on the point."""
    img = blank()
    pole_x = 31 if pole_at_right else 0
    for y in range(10, 32):
        put(img, pole_x, y, BLACK)
        put(img, pole_x + (-1 if pole_at_right else 1), y, BLACK)
    x0, x1 = (17, 29) if pole_at_right else (2, 14)
    fill_rect(img, x0, 10, x1, 20, rgb + (255,))
    frame_rect(img, x0, 10, x1, 20, darker(rgb))
    text(img, letter, x0 + 1, 11, x1 - x0 - 1, 9, WHITE)
    return img


def search_mark():
    """An arrow whose tip is the bottom-right corner, the point a search found."""
    img = blank()
    red, dark = (230, 20, 20, 255), (120, 0, 0, 255)
    for i in range(8, 31):
        for w in range(-1, 2):
            put(img, i + w, i, red)
    fill_rect(img, 22, 29, 31, 31, red)
    fill_rect(img, 29, 22, 31, 31, red)
    for i in range(8, 30):
        put(img, i - 2, i, dark)
    return img


def encode_png(img):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *px) for px in row) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(img[0]), len(img), 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def icons():
    result = {icon_id: code_mark(*mark) for icon_id, mark in CODE_MARKS.items()}
    result[142] = point_mark("selected")
    result[143] = point_mark("needle")
    result[144] = point_mark("punch")
    result[214] = flag("S", (20, 150, 40), pole_at_right=True)  # sewing start, punch points
    result[215] = flag("S", (20, 90, 200), pole_at_right=True)  # first needle point
    result[216] = flag("E", (200, 30, 30), pole_at_right=False)  # sewing end, punch points
    result[213] = flag("E", (150, 30, 170), pole_at_right=False)  # last needle point
    result[223] = search_mark()  # a search result
    result[152] = start_point_mark()  # the design's start point
    result[20115] = running_stitch_mark()  # a stitch of a running connection
    result[128] = program_icon()  # the program's window icon
    result[8100] = root_mark()  # the code tree's root
    return result


# The sizes of the program's icon in the desktop's icon theme (hicolor): the menus' and
# panels' sizes, and twice and more for screens of two device pixels a pixel.
PROGRAM_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.join(root, "frame", "program", "icons")
    os.makedirs(program, exist_ok=True)
    for size in PROGRAM_ICON_SIZES:
        with open(os.path.join(program, "%d.png" % size), "wb") as f:
            f.write(encode_png(program_icon(size)))
    out = os.path.join(root, "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for icon_id, img in sorted(icons().items()):
        with open(os.path.join(out, "%d.png" % icon_id), "wb") as f:
            f.write(encode_png(img))
    small = os.path.join(out, "16")
    os.makedirs(small, exist_ok=True)
    for icon_id, img in sorted(small_images().items()):
        with open(os.path.join(small, "%d.png" % icon_id), "wb") as f:
            f.write(encode_png(img))
    print("wrote %d icons to %s and %d images to %s" % (len(icons()), out, len(small_images()), small),
          file=sys.stderr)


if __name__ == "__main__":
    main()
