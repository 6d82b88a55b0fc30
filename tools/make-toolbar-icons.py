#!/usr/bin/env python3
"""Draws the pictures of the editor's tool-bar buttons that no icon theme has: the drawing
and editing tools, the tool windows, the machine media and the like. Each command's picture
goes to resources/icons/toolbar/<size>/<command id>.png at 16, 24 and 32 pixels and at 48
and 64 for screens of two device pixels per pixel. The standard actions (new, open, save,
cut, copy, paste, undo, redo, print, zoom, help, delete, search) come from the desktop's
icon theme instead (frame/ToolBars.cpp).

Each picture is drawn for each size on its own, from one design on a 16-unit grid: lines
are one pixel wide per 16 pixels of size and their centres are snapped to the pixel grid
(a pixel's middle for an odd width, its edge for an even one), filled areas to pixel
edges, symmetrically about the middle, so that upright and level edges stay sharp at
every size. Slanted edges and curves are anti-aliased (exact coverage along each of 8
sample rows per pixel).

The style follows the free Breeze theme the tool bars fall back on: dark line art
(#232629) with few colours: punch points blue, stitches green, what a command removes
red, what it adds or changes blue or orange.

Standard library only; it overwrites the files it makes. Given a folder, it writes the
<size>/<command id>.png files there instead (the tests compare them with resources/).
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64)
ROWS = 8  # sample rows per pixel

INK = (35, 38, 41)
BLUE = (61, 174, 233)
DBLUE = (41, 128, 185)
RED = (218, 68, 83)
GREEN = (39, 174, 96)
ORANGE = (246, 116, 0)
GREY = (127, 140, 141)
LGREY = (189, 195, 199)
YELLOW = (253, 188, 75)
WHITE = (252, 252, 252)


# --- coverage of polygons ---------------------------------------------------------------

def coverage(polys, size, evenodd=False):
    """Coverage 0..1 of each pixel by the polygons (pixel coordinates, y down), nonzero
    winding unless evenodd; exact across each sample row."""
    edges = []
    for poly in polys:
        n = len(poly)
        for i in range(n):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % n]
            if y0 == y1:
                continue
            d = 1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
                d = -1
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
    cov = [[0.0] * size for _ in range(size)]
    weight = 1.0 / ROWS
    for py in range(size):
        row = cov[py]
        for j in range(ROWS):
            y = py + (j + 0.5) / ROWS
            xs = [(x0 + (y - y0) * slope, d) for (y0, y1, x0, slope, d) in edges if y0 <= y < y1]
            if not xs:
                continue
            xs.sort()
            wind = 0
            start = 0.0
            for x, d in xs:
                before = wind
                wind = wind + 1 if evenodd and wind == 0 else (0 if evenodd else wind + d)
                if before == 0 and wind != 0:
                    start = x
                elif before != 0 and wind == 0:
                    add_span(row, start, x, weight)
    return cov


def add_span(row, a, b, weight):
    w = len(row)
    a = max(a, 0.0)
    b = min(b, float(w))
    if b <= a:
        return
    ia = int(a)
    ib = int(b)
    if ia == ib:
        row[ia] += (b - a) * weight
        return
    row[ia] += (ia + 1 - a) * weight
    for i in range(ia + 1, min(ib, w)):
        row[i] += weight
    if ib < w:
        row[ib] += (b - ib) * weight


def area(poly):
    return sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
               for i in range(len(poly))) / 2


def oriented(poly):
    # One turning sense for every piece, so that nonzero winding joins them.
    return poly if area(poly) >= 0 else poly[::-1]


def circle_points(cx, cy, r, a0=0.0, a1=360.0, n=None):
    """Points on a circle (pixel coordinates), angles in degrees clockwise on the screen."""
    if n is None:
        n = max(8, int(abs(a1 - a0) / 360.0 * max(24, 2 * math.pi * r * 2)))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def bezier_points(p0, p1, p2, p3, n=24):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


def stroke_polys(pts, width, closed=False, cap="butt"):
    """The pieces of a stroke along a polyline (pixel coordinates): one quadrilateral per
    segment and a mitred (or bevelled, when sharp) join at each inner vertex."""
    h = width / 2.0
    polys = []
    pts = [p for i, p in enumerate(pts) if i == 0 or p != pts[i - 1]]
    if closed and len(pts) > 2 and pts[0] == pts[-1]:
        pts = pts[:-1]
    n = len(pts)
    if n < 2:
        return polys
    segs = [(pts[i], pts[(i + 1) % n]) for i in range(n if closed else n - 1)]
    dirs = []
    for (a, b) in segs:
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        dirs.append((dx / length, dy / length))
    for i, ((a, b), (ux, uy)) in enumerate(zip(segs, dirs)):
        nx, ny = -uy * h, ux * h
        ax, ay = a
        bx, by = b
        if cap == "square" and not closed:
            if i == 0:
                ax, ay = ax - ux * h, ay - uy * h
            if i == len(segs) - 1:
                bx, by = bx + ux * h, by + uy * h
        polys.append(oriented([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]))
    joins = range(len(segs)) if closed else range(1, len(segs))
    for i in joins:
        da = dirs[i - 1]
        db = dirs[i]
        v = segs[i][0]
        cross = da[0] * db[1] - da[1] * db[0]
        if abs(cross) < 1e-9:
            continue
        # The outer side: the normal of each segment that points away from the turn.
        na = (-da[1], da[0]) if (-da[1] * db[0] + da[0] * db[1]) < 0 else (da[1], -da[0])
        nb = (-db[1], db[0]) if (-db[1] * da[0] + db[0] * da[1]) > 0 else (db[1], -db[0])
        pa = (v[0] + na[0] * h, v[1] + na[1] * h)
        pb = (v[0] + nb[0] * h, v[1] + nb[1] * h)
        dot = na[0] * nb[0] + na[1] * nb[1]
        if 1 + dot > 0.3:
            m = (v[0] + h * (na[0] + nb[0]) / (1 + dot), v[1] + h * (na[1] + nb[1]) / (1 + dot))
            polys.append(oriented([v, pa, m, pb]))
        else:
            polys.append(oriented([v, pa, pb]))
    if cap == "round" and not closed:
        for p in (pts[0], pts[-1]):
            polys.append(oriented(circle_points(p[0], p[1], h)[:-1]))
    return polys


def dashed(pts, on, off):
    """Splits a polyline (pixel coordinates) into dashes of length on with gaps off."""
    pieces = []
    current = [pts[0]]
    drawing = True
    left = on
    for a, b in zip(pts, pts[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        pos = 0.0
        while seg - pos > left:
            pos += left
            t = pos / seg
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if drawing:
                current.append(p)
                pieces.append(current)
            else:
                current = [p]
            drawing = not drawing
            left = on if drawing else off
        left -= seg - pos
        if drawing:
            current.append(b)
    if drawing and len(current) > 1:
        pieces.append(current)
    return pieces


# --- the canvas ---------------------------------------------------------------------------

class Canvas:
    """One picture at one size. Drawing calls take design units (0..16); the canvas maps
    them to pixels and snaps as the module's comment says."""

    def __init__(self, size):
        self.size = size
        self.k = size / 16.0
        self.lw = max(1, size // 16)
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    # Snapping, symmetric about the middle of the picture.
    def _snap(self, p, half):
        mid = self.size / 2.0
        q = p - mid
        s = 1 if q >= 0 else -1
        if half:
            return mid + s * (math.floor(abs(q)) + 0.5)
        return mid + s * math.floor(abs(q) + 0.5)

    def centre(self, d, width):
        """A line centre for a stroke of width pixels."""
        return self._snap(d * self.k, width % 2 == 1)

    def edge(self, d):
        return self._snap(d * self.k, False)

    def width(self, units):
        return max(1, int(round(units * self.lw)))

    def pt(self, p, width):
        return (self.centre(p[0], width), self.centre(p[1], width))

    def free(self, p):
        return (p[0] * self.k, p[1] * self.k)

    # Painting.
    def paint(self, cov, colour, alpha=1.0):
        r, g, b = (c / 255.0 for c in colour)
        for y in range(self.size):
            row = self.px[y]
            crow = cov[y]
            for x in range(self.size):
                c = crow[x]
                if c <= 0:
                    continue
                a = min(1.0, c) * alpha
                pr, pg, pb, pa = row[x]
                row[x] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), a + pa * (1 - a))

    def fill_px(self, polys, colour, evenodd=False):
        if not evenodd:
            polys = [oriented(p) for p in polys]
        self.paint(coverage(polys, self.size, evenodd), colour)

    # Shapes in design units.
    def line(self, pts, colour=INK, w=1, closed=False, dash=None, cap="butt", snap=True):
        width = self.width(w)
        pix = [self.pt(p, width) if snap else self.free(p) for p in pts]
        if closed:
            pix = pix + [pix[0]]
        pieces = [pix] if dash is None else dashed(pix, dash[0] * self.k, dash[1] * self.k)
        polys = []
        for piece in pieces:
            polys += stroke_polys(piece, width, closed=closed and dash is None, cap=cap)
        self.fill_px(polys, colour)

    def curve(self, p0, p1, p2, p3, colour=INK, w=1, dash=None, cap="butt"):
        width = self.width(w)
        a = self.pt(p0, width)
        d = self.pt(p3, width)
        b = self.free(p1)
        c = self.free(p2)
        pix = bezier_points(a, b, c, d)
        pieces = [pix] if dash is None else dashed(pix, dash[0] * self.k, dash[1] * self.k)
        polys = []
        for piece in pieces:
            polys += stroke_polys(piece, width, cap=cap)
        self.fill_px(polys, colour)

    def poly(self, pts, colour, snap=True, evenodd=False):
        pix = [(self.edge(x), self.edge(y)) if snap else self.free((x, y)) for (x, y) in pts]
        self.fill_px([pix], colour, evenodd)

    def shape(self, pts, fill, stroke=INK, w=1):
        """A closed polygon whose outline runs on line centres, filled inside."""
        width = self.width(w)
        pix = [self.pt(p, width) for p in pts]
        self.fill_px([pix], fill)
        self.fill_px(stroke_polys(pix + [pix[0]], width, closed=True), stroke)

    def rect(self, x0, y0, x1, y1, colour):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)

    def frame(self, x0, y0, x1, y1, colour=INK, w=1, dash=None, fill=None):
        if fill is not None:
            width = self.width(w)
            a = self.pt((x0, y0), width)
            b = self.pt((x1, y1), width)
            self.fill_px([[a, (b[0], a[1]), b, (a[0], b[1])]], fill)
        self.line([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour, w, closed=dash is None, dash=dash)
        if dash is not None:
            self.line([(x0, y1), (x0, y0)], colour, w, dash=dash)

    def round_frame(self, x0, y0, x1, y1, r, colour=INK, w=1, fill=None):
        width = self.width(w)
        a = self.pt((x0, y0), width)
        b = self.pt((x1, y1), width)
        rr = r * self.k
        pix = (circle_points(a[0] + rr, a[1] + rr, rr, 180, 270)
               + circle_points(b[0] - rr, a[1] + rr, rr, 270, 360)
               + circle_points(b[0] - rr, b[1] - rr, rr, 0, 90)
               + circle_points(a[0] + rr, b[1] - rr, rr, 90, 180))
        if fill is not None:
            self.fill_px([pix], fill)
        self.fill_px(stroke_polys(pix + [pix[0]], width, closed=True), colour)

    def circle(self, cx, cy, r, colour=INK, w=1, fill=None, a0=0.0, a1=360.0, dash=None):
        width = self.width(w)
        c = self.pt((cx, cy), width)
        pix = circle_points(c[0], c[1], r * self.k, a0, a1)
        full = a1 - a0 >= 360
        if fill is not None and full:
            self.fill_px([pix[:-1]], fill)
        pieces = [pix] if dash is None else dashed(pix, dash[0] * self.k, dash[1] * self.k)
        polys = []
        for piece in pieces:
            polys += stroke_polys(piece, width, closed=full and dash is None)
        self.fill_px(polys, colour)
        return pix

    def ellipse(self, cx, cy, rx, ry, colour=INK, w=1):
        width = self.width(w)
        c = self.pt((cx, cy), width)
        n = 64
        pix = [(c[0] + rx * self.k * math.cos(2 * math.pi * i / n), c[1] + ry * self.k * math.sin(2 * math.pi * i / n))
               for i in range(n)]
        self.fill_px(stroke_polys(pix + [pix[0]], width, closed=True), colour)

    def disc(self, cx, cy, r, colour):
        c = self.pt((cx, cy), self.lw)
        self.fill_px([circle_points(c[0], c[1], r * self.k)[:-1]], colour)

    def point_size(self):
        # Near two and a half units, at least three pixels, of the line width's parity so
        # that it centres on a line.
        want = max(3.0, 2.5 * self.k)
        n = int(round(want))
        if n % 2 != self.lw % 2:
            n += 1 if want > n else -1
        return n

    def pp(self, x, y, colour=BLUE):
        """A punch point: a square centred on a line's point."""
        cx, cy = self.pt((x, y), self.lw)
        h = self.point_size() / 2.0
        self.fill_px([[(cx - h, cy - h), (cx + h, cy - h), (cx + h, cy + h), (cx - h, cy + h)]], colour)

    def np(self, x, y, colour=GREEN):
        """A needle point: a round dot on a stitch line."""
        cx, cy = self.pt((x, y), self.lw)
        self.fill_px([circle_points(cx, cy, self.point_size() / 2.0 + 0.1 * self.k)[:-1]], colour)

    def head(self, tip, towards, colour=INK, length=3.0, half=3.0, w=1):
        """An arrowhead whose tip is at tip (a line's end), pointing along towards."""
        width = self.width(w)
        t = self.pt(tip, width)
        ux, uy = towards
        n = math.hypot(ux, uy)
        ux, uy = ux / n, uy / n
        # The tip reaches half a line width past the line's end.
        tx, ty = t[0] + ux * width / 2.0, t[1] + uy * width / 2.0
        L = length * self.k
        H = half * self.k
        bx, by = tx - ux * L, ty - uy * L
        self.fill_px([[(tx, ty), (bx - uy * H, by + ux * H), (bx + uy * H, by - ux * H)]], colour)

    def arrow(self, pts, colour=INK, w=1, dash=None, length=3.0, half=3.0):
        a, b = pts[-2], pts[-1]
        d = (b[0] - a[0], b[1] - a[1])
        n = math.hypot(*d)
        # The shaft stops inside the head.
        back = length * 0.6
        end = (b[0] - d[0] / n * back, b[1] - d[1] / n * back)
        self.line(pts[:-1] + [end], colour, w, dash=dash)
        self.head(b, d, colour, length, half, w)

    def arc_arrow(self, cx, cy, r, a0, a1, colour=INK, w=1, length=3.0, half=3.0):
        """An arc from angle a0 to a1 (degrees, clockwise on the screen when a1 > a0) with
        an arrowhead at a1."""
        back = math.degrees(length * 0.6 / r) * (1 if a1 > a0 else -1)
        self.circle(cx, cy, r, colour, w, a0=min(a0, a1 - back), a1=max(a0, a1 - back))
        ang = math.radians(a1)
        tip = (cx + r * math.cos(ang), cy + r * math.sin(ang))
        s = 1 if a1 > a0 else -1
        self.head(tip, (-math.sin(ang) * s, math.cos(ang) * s), colour, length, half, w)

    def cursor(self, x, y, scale=1.0):
        """The pointer: its tip at (x, y)."""
        outline = [(0, 0), (0, 11), (2.5, 8.5), (4.5, 12.5), (6, 12), (4.5, 8), (8, 8)]
        self.shape([(x + dx * scale, y + dy * scale) for dx, dy in outline], WHITE)

    def stitches(self, pts, colour=GREEN, dots=True):
        self.line(pts, colour)
        if dots:
            for p in pts:
                self.np(p[0], p[1], colour)

    def cross(self, cx, cy, r, colour=RED):
        """What a command removes: an X of two-unit lines."""
        self.line([(cx - r, cy - r), (cx + r, cy + r)], colour, w=2, snap=False)
        self.line([(cx - r, cy + r), (cx + r, cy - r)], colour, w=2, snap=False)

    def png(self):
        rows = []
        for row in self.px:
            out = []
            for r, g, b, a in row:
                if a < 0.5 / 255:
                    out.append((0, 0, 0, 0))
                else:
                    out.append((int(min(255, round(r / a * 255))), int(min(255, round(g / a * 255))),
                                int(min(255, round(b / a * 255))), int(min(255, round(a * 255)))))
            rows.append(out)
        return encode_png(rows)


def encode_png(img):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *px) for px in row) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(img[0]), len(img), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


# --- the pictures, by command id ------------------------------------------------------------

PICTURES = {}


def picture(command):
    def register(draw):
        PICTURES[command] = draw
        return draw
    return register


def page(c, x0, y0, x1, y1, fold=3):
    c.shape([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], WHITE)
    c.line([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])


def card(c):
    c.shape([(3.5, 5.5), (10.5, 5.5), (10.5, 14.5), (1.5, 14.5), (1.5, 7.5)], LGREY)
    for x in (4.5, 6.5, 8.5):
        c.line([(x, 7.5), (x, 9.5)])


def chip(c):
    c.rect(3, 3, 10, 15, INK)
    for y in (4.5, 7.5, 10.5, 13.5):
        c.line([(1, y), (3, y)])
        c.line([(10, y), (12, y)])
    c.disc(5, 5, 0.8, WHITE)


# Tool bar 128: file, machine, windows, settings.

@picture(32771)  # Import
def _import(c):
    page(c, 5.5, 1.5, 14.5, 14.5)
    c.arrow([(0.5, 8.5), (10.5, 8.5)], BLUE)


@picture(32772)  # Read From Machine Media
def _read_media(c):
    card(c)
    c.arrow([(13.5, 14.5), (13.5, 1.5)], GREEN)


@picture(32773)  # Write To Machine Media
def _write_media(c):
    card(c)
    c.arrow([(13.5, 1.5), (13.5, 14.5)], ORANGE)


@picture(32774)  # Read From ROM
def _read_rom(c):
    chip(c)
    c.arrow([(14.5, 14.5), (14.5, 1.5)], GREEN)


@picture(32775)  # Write To ROM
def _write_rom(c):
    chip(c)
    c.arrow([(14.5, 1.5), (14.5, 14.5)], ORANGE)


@picture(32776)  # Design Info
def _design_info(c):
    page(c, 1.5, 0.5, 11.5, 14.5)
    for y in (5.5, 7.5, 9.5):
        c.line([(3.5, y), (8.5, y)], GREY)
    c.disc(11.5, 11.5, 4.5, BLUE)
    c.rect(11, 10, 12, 14, WHITE)
    c.rect(11, 8, 12, 9, WHITE)


@picture(32786)  # Gridlines
def _gridlines(c):
    for v in (1.5, 5.5, 9.5, 13.5):
        c.line([(v, 0.5), (v, 14.5)], GREY)
        c.line([(0.5, v), (14.5, v)], GREY)
    c.pp(9.5, 5.5)


@picture(32792)  # Property
def _property(c):
    for y, knob in ((3.5, 4), (8.5, 10), (13.5, 6)):
        c.line([(0.5, y), (15.5, y)])
        c.rect(knob - 2, y - 2.5, knob + 1, y + 2.5, BLUE)


@picture(32787)  # Reference Window
def _reference(c):
    c.frame(0.5, 1.5, 15.5, 14.5, fill=WHITE)
    c.rect(1, 2, 15, 4, INK)
    c.stitches([(3.5, 12.5), (6.5, 7.5), (9.5, 11.5), (12.5, 6.5)], GREEN, dots=False)
    c.frame(5.5, 6.5, 11.5, 12.5, BLUE)


@picture(32846)  # Sequence window
def _sequence(c):
    for y in (1.5, 6.5, 11.5):
        c.frame(0.5, y, 4.5, y + 3, fill=WHITE)
        c.line([(6.5, y + 1.5), (10.5, y + 1.5)], GREY)
    c.arrow([(13.5, 1.5), (13.5, 14.5)], BLUE, length=2.5, half=2.5)


@picture(32851)  # Slow Draw
def _slow_draw(c):
    c.poly([(6, 1), (15, 6.5), (6, 12)], GREEN, snap=False)
    c.stitches([(1.5, 14.5), (3.5, 9.5), (5.5, 14.5), (7.5, 12.5)], INK)


@picture(32791)  # Snap Setting
def _snap(c):
    c.circle(7.5, 7.5, 4, RED, w=3, a0=180, a1=360)
    for x in (3.5, 11.5):
        c.line([(x, 7.5), (x, 11.5)], RED, w=3)
        c.line([(x, 11.5), (x, 14.5)], GREY, w=3)


@picture(32854)  # Option setting
def _options(c):
    k = c.k
    cx = cy = c.size / 2.0
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = (i / (teeth * 4.0)) * 2 * math.pi
        r = (7.5 if (i % 4) in (1, 2) else 5.6) * k
        pts.append((cx + r * math.cos(a + math.pi / teeth / 4), cy + r * math.sin(a + math.pi / teeth / 4)))
    hole = circle_points(cx, cy, 2.4 * k)[:-1]
    c.fill_px([pts, hole], INK, evenodd=True)


@picture(32855)  # Machine Model Setting
def _machine(c):
    c.rect(2, 2, 14, 5, INK)
    c.rect(11, 5, 14, 12, INK)
    c.rect(2, 5, 5, 8, INK)
    c.rect(1, 12, 15, 15, INK)
    c.line([(3.5, 8), (3.5, 11)])
    c.disc(12.5, 8.5, 0.9, WHITE)


@picture(32852)  # Measure
def _measure(c):
    c.frame(0.5, 4.5, 15.5, 11.5, fill=YELLOW)
    for i, x in enumerate((2.5, 4.5, 6.5, 8.5, 10.5, 12.5)):
        c.line([(x, 4.5), (x, 8.5 if i % 2 == 0 else 7)])


@picture(32856)  # Import From File (image)
def _image(c):
    c.frame(0.5, 1.5, 15.5, 14.5, fill=WHITE)
    c.poly([(1, 14), (6, 7), (9, 10.5), (11, 8.5), (15, 14)], GREEN, snap=False)
    c.disc(11.5, 5, 1.6, ORANGE)


@picture(32785)  # Fit Sewing Area To Window
def _fit_area(c):
    c.round_frame(3.5, 3.5, 12.5, 12.5, 2)
    c.line([(6.5, 8), (9.5, 8)], GREY, snap=False)
    c.line([(8, 6.5), (8, 9.5)], GREY, snap=False)
    for (x, y, dx, dy) in ((0, 0, 1, 1), (16, 0, -1, 1), (0, 16, 1, -1), (16, 16, -1, -1)):
        c.poly([(x, y), (x + 4 * dx, y), (x, y + 4 * dy)], BLUE)


# Tool bar 138: generating, selecting and drawing.

@picture(32848)  # Generate Select
def _generate_select(c):
    c.line([(1.5, 4.5), (7.5, 1.5), (14.5, 4.5)])
    for p in ((1.5, 4.5), (7.5, 1.5), (14.5, 4.5)):
        c.pp(*p)
    c.arrow([(7.5, 5.5), (7.5, 10)], BLUE, length=2.5, half=2.5)
    c.stitches([(1.5, 14.5), (4.5, 13), (7.5, 11.5), (11, 13), (14.5, 14.5)])


@picture(32850)  # Clear Stitch
def _clear_stitch(c):
    c.stitches([(1.5, 9.5), (4.5, 3.5), (7.5, 9.5), (10.5, 3.5), (13.5, 9.5)])
    c.cross(11.5, 12, 3)


@picture(32877)  # Clear Outline
def _clear_outline(c):
    c.line([(1.5, 10.5), (6.5, 2.5), (13.5, 6.5)])
    for p in ((1.5, 10.5), (6.5, 2.5), (13.5, 6.5)):
        c.pp(*p)
    c.cross(11.5, 12, 3)


@picture(32793)  # Select
def _select(c):
    c.cursor(4.5, 2.5)


@picture(32794)  # Select Punch Point
def _select_punch_point(c):
    c.line([(8.5, 15.5), (12.5, 10.5), (15.5, 13.5)])
    c.pp(12.5, 10.5)
    c.cursor(1.5, 0.5, 0.85)


@picture(32795)  # Select Point
def _select_point(c):
    c.stitches([(8.5, 15.5), (12.5, 10.5), (15.5, 13.5)])
    c.circle(12.5, 10.5, 2.5, INK)
    c.cursor(1.5, 0.5, 0.85)


@picture(32796)  # Continue
def _continue(c):
    c.line([(1.5, 14.5), (4.5, 7.5), (8.5, 10.5)])
    c.pp(1.5, 14.5)
    c.pp(4.5, 7.5)
    c.arrow([(8.5, 10.5), (14.5, 2.5)], BLUE, dash=(2, 1))
    c.pp(8.5, 10.5)


@picture(32797)  # Symmetry
def _symmetry(c):
    c.line([(7.5, 0), (7.5, 16)], BLUE, dash=(2, 1))
    left = [(5.5, 1.5), (1.5, 6.5), (4.5, 14.5)]
    c.line(left)
    c.line([(15 - x, y) for x, y in left])
    for x, y in left:
        c.pp(x, y)
        c.pp(15 - x, y)


@picture(32861)  # Close
def _close(c):
    c.line([(1.5, 13.5), (7.5, 2.5), (13.5, 13.5)])
    c.line([(13.5, 13.5), (1.5, 13.5)], ORANGE)
    for p in ((1.5, 13.5), (7.5, 2.5), (13.5, 13.5)):
        c.pp(*p)


@picture(32860)  # Smooth Arc
def _smooth_arc(c):
    c.line([(11.5, 3.5), (6.5, 8.5)], BLUE, dash=(1.5, 1))
    c.line([(1.5, 13.5), (6.5, 8.5)])
    c.curve((6.5, 8.5), (9.5, 5.5), (14.5, 6.5), (14.5, 13.5))
    c.pp(1.5, 13.5)
    c.pp(6.5, 8.5)
    c.pp(14.5, 13.5)


@picture(32867)  # Baste
def _baste(c):
    c.curve((1.5, 11.5), (2.5, 4.5), (7.5, 4.5), (8.5, 11.5), ORANGE, dash=(1.5, 1))
    c.curve((8.5, 11.5), (9.5, 4.5), (13.5, 4.5), (14.5, 11.5), ORANGE, dash=(1.5, 1))
    c.line([(0.5, 13.5), (15.5, 13.5)], GREY)
    for x in (1.5, 8.5, 14.5):
        c.np(x, 11.5, INK)


@picture(32799)  # Stitch
def _stitch(c):
    c.stitches([(1.5, 12.5), (5.5, 3.5), (9.5, 12.5), (13.5, 3.5)])


@picture(32800)  # Feed
def _feed(c):
    c.arrow([(2.5, 13.5), (14, 2)], INK, dash=(2, 1))
    c.np(2.5, 13.5)


@picture(32801)  # Straight Line
def _straight_line(c):
    c.line([(2.5, 13.5), (13.5, 2.5)])
    c.pp(2.5, 13.5)
    c.pp(13.5, 2.5)


@picture(32802)  # Spline
def _spline(c):
    c.curve((1.5, 13.5), (1.5, 2.0), (14.5, 14.0), (14.5, 2.5))
    c.pp(1.5, 13.5)
    c.pp(14.5, 2.5)
    c.pp(7.5, 8.5)


@picture(32803)  # Arc
def _arc(c):
    c.circle(8, 13, 7.5, a0=200, a1=340)
    c.pp(8 + 7.5 * math.cos(math.radians(200)), 13 + 7.5 * math.sin(math.radians(200)))
    c.pp(7.5, 5.5)
    c.pp(8 + 7.5 * math.cos(math.radians(340)), 13 + 7.5 * math.sin(math.radians(340)))


@picture(32804)  # Rectangle
def _rectangle(c):
    c.frame(2.5, 3.5, 13.5, 12.5)
    for p in ((2.5, 3.5), (13.5, 3.5), (13.5, 12.5), (2.5, 12.5)):
        c.pp(*p)


@picture(32805)  # Polygon
def _polygon(c):
    pts = [(7.5, 1.5), (14.5, 6.5), (11.5, 14.5), (3.5, 14.5), (0.5, 6.5)]
    c.line(pts, closed=True)
    for p in pts:
        c.pp(*p)


@picture(32806)  # Circle
def _circle(c):
    c.circle(7.5, 7.5, 6)
    for a in (200, 330, 90):
        c.pp(7.5 + 6 * math.cos(math.radians(a)), 7.5 + 6 * math.sin(math.radians(a)))


@picture(32807)  # Center Circle
def _center_circle(c):
    c.circle(7.5, 7.5, 6)
    c.line([(7.5, 7.5), (13.5, 7.5)], BLUE, dash=(1.5, 1))
    c.pp(7.5, 7.5)
    c.pp(13.5, 7.5)


@picture(32808)  # Ellipse
def _ellipse(c):
    c.ellipse(7.5, 7.5, 7, 4)
    c.pp(0.5, 7.5)
    c.pp(14.5, 7.5)
    c.pp(7.5, 3.5)


@picture(32809)  # Trace
def _trace(c):
    c.poly([(0, 16), (0, 12), (5, 5), (9, 10), (11, 8), (16, 13), (16, 16)], LGREY, snap=False)
    c.stitches([(0.5, 10.5), (5, 3), (9, 8), (11, 6), (15.5, 11)])


@picture(32810)  # Pattern
def _pattern(c):
    c.rect(3, 1, 13, 3, GREEN)
    c.rect(3, 13, 13, 15, GREEN)
    for y in (4.5, 6.5, 8.5, 10.5):
        c.line([(3, y), (6.5, y)], GREEN)
        c.line([(9.5, y), (13, y)], GREEN)
    c.line([(8, 4.5), (8, 11.5)], INK, w=2)


@picture(32811)  # Code
def _code(c):
    c.stitches([(0.5, 13.5), (5.5, 13.5), (10.5, 13.5), (15.5, 13.5)])
    c.line([(5.5, 13.5), (5.5, 1.5)])
    c.poly([(6, 1), (14, 4), (6, 7)], ORANGE, snap=False)


# Tool bar 148: the Modify commands.

@picture(32814)  # Divide
def _divide(c):
    c.line([(1.5, 14.5), (6.5, 9.5)])
    c.line([(9.5, 6.5), (14.5, 1.5)])
    for p in ((1.5, 14.5), (6.5, 9.5), (9.5, 6.5), (14.5, 1.5)):
        c.pp(*p)
    c.line([(4.5, 3.5), (12.5, 11.5)], RED, w=2, snap=False)


@picture(32815)  # Connect
def _connect(c):
    c.line([(1.5, 14.5), (5.5, 10.5)])
    c.line([(10.5, 5.5), (14.5, 1.5)])
    c.line([(5.5, 10.5), (10.5, 5.5)], BLUE, w=2, snap=False)
    for p in ((1.5, 14.5), (5.5, 10.5), (10.5, 5.5), (14.5, 1.5)):
        c.pp(*p)


@picture(32816)  # Smooth
def _smooth(c):
    c.line([(1.5, 13.5), (7.5, 2.5), (13.5, 13.5)], GREY, dash=(1.5, 1))
    c.curve((1.5, 13.5), (5.5, 4.5), (9.5, 4.5), (13.5, 13.5))
    c.pp(1.5, 13.5)
    c.pp(13.5, 13.5)


@picture(32817)  # Cusp
def _cusp(c):
    c.curve((1.5, 13.5), (5.5, 4.5), (9.5, 4.5), (13.5, 13.5), GREY, dash=(1.5, 1))
    c.line([(1.5, 13.5), (7.5, 2.5), (13.5, 13.5)])
    c.pp(7.5, 2.5)
    c.pp(1.5, 13.5)
    c.pp(13.5, 13.5)


@picture(32829)  # Rotate By Drag
def _rotate_drag(c):
    c.arc_arrow(7.5, 8.5, 6, 160, 380, DBLUE)
    c.cursor(7.5, 7.5, 0.7)


@picture(32826)  # Rotate By Point
def _rotate_point(c):
    c.arc_arrow(7.5, 8.5, 6, 120, 400, DBLUE)
    c.pp(7.5, 8.5, INK)


@picture(32830)  # Flip Horizontally
def _flip_horizontally(c):
    c.line([(7.5, 0), (7.5, 16)], BLUE, dash=(2, 1))
    c.shape([(5.5, 2.5), (5.5, 13.5), (0.5, 13.5)], INK)
    c.shape([(9.5, 2.5), (9.5, 13.5), (14.5, 13.5)], WHITE)


@picture(32828)  # Flip Vertically
def _flip_vertically(c):
    c.line([(0, 7.5), (16, 7.5)], BLUE, dash=(2, 1))
    c.shape([(2.5, 5.5), (13.5, 5.5), (13.5, 0.5)], INK)
    c.shape([(2.5, 9.5), (13.5, 9.5), (13.5, 14.5)], WHITE)


@picture(32831)  # Flip By Reference Line
def _flip_reference(c):
    c.line([(1.5, 14.5), (14.5, 1.5)], BLUE)
    tri = [(0.5, 0.5), (9.5, 0.5), (0.5, 5.5)]
    c.shape(tri, INK)
    c.shape([(15 - y, 15 - x) for x, y in tri], WHITE)


@picture(32837)  # Mirror Copy
def _mirror_copy(c):
    c.line([(7.5, 0), (7.5, 16)], INK, dash=(2, 1))
    c.shape([(5.5, 2.5), (5.5, 13.5), (0.5, 13.5)], INK)
    c.shape([(9.5, 2.5), (9.5, 13.5), (14.5, 13.5)], BLUE, BLUE)


@picture(32833)  # Offset
def _offset(c):
    c.round_frame(1.5, 1.5, 14.5, 14.5, 4, BLUE)
    c.frame(4.5, 4.5, 11.5, 11.5)


@picture(32838)  # Swap Start/End Point
def _swap(c):
    c.line([(2.5, 8.5), (13.5, 8.5)])
    c.arc_arrow(8, 8.5, 5.5, 330, 205, DBLUE, length=2.5, half=2.5)
    c.arc_arrow(8, 8.5, 5.5, 150, 25, DBLUE, length=2.5, half=2.5)
    c.np(2.5, 8.5, GREEN)
    c.np(13.5, 8.5, RED)


@picture(32812)  # Change Data Type
def _change_data_type(c):
    c.line([(0.5, 3.5), (9.5, 3.5)])
    c.pp(0.5, 3.5)
    c.pp(9.5, 3.5)
    c.stitches([(6.5, 12.5), (10.5, 12.5), (14.5, 12.5)])
    c.arrow([(12.5, 1.5), (12.5, 9.5)], BLUE, length=2.5, half=2.5)
    c.arrow([(3.5, 14.5), (3.5, 6.5)], BLUE, length=2.5, half=2.5)


@picture(32818)  # Resize
def _resize(c):
    c.frame(1.5, 1.5, 14.5, 14.5, GREY, dash=(2, 1))
    c.frame(1.5, 9.5, 6.5, 14.5, fill=WHITE)
    c.arrow([(6.5, 9.5), (13, 3)], BLUE)


@picture(32834)  # Copy To
def _copy_to(c):
    c.frame(0.5, 0.5, 6.5, 6.5)
    c.arrow([(6.5, 6.5), (9.5, 9.5)], INK, dash=(1.5, 1), length=2.5, half=2.5)
    c.rect(11, 11, 16, 16, BLUE)


@picture(32835)  # Move To
def _move_to(c):
    c.line([(1, 7.5), (14, 7.5)])
    c.line([(7.5, 1), (7.5, 14)])
    c.head((0.5, 7.5), (-1, 0), length=2.5, half=2.5)
    c.head((14.5, 7.5), (1, 0), length=2.5, half=2.5)
    c.head((7.5, 0.5), (0, -1), length=2.5, half=2.5)
    c.head((7.5, 14.5), (0, 1), length=2.5, half=2.5)
    c.rect(6, 6, 9, 9, BLUE)


@picture(32836)  # Pivot
def _pivot(c):
    c.stitches([(0.5, 12.5), (3.5, 12.5), (6.5, 15)])
    c.stitches([(9.5, 0.5), (12.5, 3.5), (15.5, 1.5)])
    c.arrow([(3.5, 12.5), (11.5, 4.5)], BLUE, dash=(1.5, 1), length=2.5, half=2.5)


@picture(32844)  # Align To Sewing Area Center
def _align_center(c):
    c.round_frame(0.5, 0.5, 14.5, 14.5, 3, GREY)
    c.line([(7.5, 1), (7.5, 14)], BLUE, dash=(1.5, 1))
    c.line([(1, 7.5), (14, 7.5)], BLUE, dash=(1.5, 1))
    c.frame(4.5, 4.5, 10.5, 10.5)


@picture(32874)  # Align To Coordinate Original Point
def _align_origin(c):
    c.arrow([(2.5, 15.5), (2.5, 0.5)], INK, length=2.5, half=2.5)
    c.arrow([(0.5, 12.5), (15.5, 12.5)], INK, length=2.5, half=2.5)
    c.frame(2.5, 5.5, 9.5, 12.5, BLUE)
    c.np(2.5, 12.5, RED)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons", "toolbar")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    for size in SIZES:
        folder = os.path.join(out, str(size))
        os.makedirs(folder, exist_ok=True)
        for command, draw in sorted(PICTURES.items()):
            canvas = Canvas(size)
            draw(canvas)
            with open(os.path.join(folder, "%d.png" % command), "wb") as f:
                f.write(canvas.png())


if __name__ == "__main__":
    main()
