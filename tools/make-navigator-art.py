#!/usr/bin/env python3
"""Draws the install-disc navigator's artwork into resources/navigator/.

- 130.png: the disc's picture beside the navigator's buttons, 220 x 293 pixels: a
  pattern sewer in profile under a spool, its thread running to the needle, and a
  stitched seam across the fabric.
- 128.png: the navigator's icon, 64 x 64 with transparency: a needle with a thread loop.

Only the standard library is used: shapes are filled by coverage on a canvas drawn at
four times the size and averaged down, then written as PNG with zlib. Run it from
anywhere; it overwrites the files it makes.
"""

import math
import os
import struct
import sys
import zlib

SUPER = 4


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w = width * SUPER
        self.h = height * SUPER
        self.width = width
        self.height = height
        self.px = [[background] * self.w for _ in range(self.h)]

    def blend(self, x, y, rgba):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = rgba
        if a >= 255:
            self.px[y][x] = rgba
            return
        dr, dg, db, da = self.px[y][x]
        fa = a / 255.0
        out_a = a + da * (1 - fa)
        if out_a <= 0:
            return
        mix = lambda s, d: int(round((s * a + d * da * (1 - fa)) / out_a))
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), int(round(out_a)))

    def fill(self, inside, box, colour):
        """Fills every super-pixel whose centre satisfies inside(x, y) in image units."""
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * SUPER)), min(self.h, int(math.ceil(y1 * SUPER)) + 1)):
            y = (sy + 0.5) / SUPER
            for sx in range(max(0, int(x0 * SUPER)), min(self.w, int(math.ceil(x1 * SUPER)) + 1)):
                x = (sx + 0.5) / SUPER
                if inside(x, y):
                    self.blend(sx, sy, colour(x, y) if callable(colour) else colour)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self.fill(inside, (x0, y0, x1, y1), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                  (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out

        self.fill(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), colour)

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, ax, ay, bx, by, width, colour):
        """A stroke with round ends."""
        r = width / 2.0
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= r * r

        self.fill(inside, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), colour)

    def curve(self, points, width, colour, dash=None):
        """A cubic Bezier through four control points, optionally dashed (on, off)."""
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
        steps = 60
        pts = []
        for i in range(steps + 1):
            t = i / steps
            u = 1 - t
            pts.append((u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
                        u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3))
        travelled = 0.0
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            seg = math.hypot(bx - ax, by - ay)
            if dash is None:
                self.line(ax, ay, bx, by, width, colour)
            else:
                on, off = dash
                mid = travelled + seg / 2
                if mid % (on + off) < on:
                    self.line(ax, ay, bx, by, width, colour)
            travelled += seg

    def rows(self):
        """Averages the super-pixels down to the image size."""
        out = []
        n = SUPER * SUPER
        for y in range(self.height):
            row = []
            for x in range(self.width):
                r = g = b = a = 0
                for sy in range(y * SUPER, (y + 1) * SUPER):
                    for sx in range(x * SUPER, (x + 1) * SUPER):
                        pr, pg, pb, pa = self.px[sy][sx]
                        r += pr * pa
                        g += pg * pa
                        b += pb * pa
                        a += pa
                if a == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((r // a, g // a, b // a, a // n))
            out.append(row)
        return out


def encode_png(rows, alpha):
    height, width = len(rows), len(rows[0])
    if alpha:
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *px) for px in row) for row in rows)
    else:
        raw = b"".join(b"\x00" + b"".join(struct.pack("3B", *px[:3]) for px in row) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def lerp(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


# Palette.
SKY_TOP = (18, 42, 86, 255)
SKY_BOTTOM = (44, 110, 150, 255)
BODY = (236, 232, 222, 255)
BODY_SHADE = (196, 190, 176, 255)
TRIM = (190, 54, 48, 255)
STEEL = (170, 178, 188, 255)
STEEL_DARK = (92, 100, 112, 255)
CLOTH = (246, 206, 120, 255)
CLOTH_SHADE = (222, 172, 84, 255)
THREAD = (214, 40, 70, 255)
WHITE = (255, 255, 255, 255)


def disc_artwork():
    c = Canvas(220, 293)
    w, h = 220, 293
    c.rect(0, 0, w, h, lambda x, y: lerp(SKY_TOP, SKY_BOTTOM, y / h))

    # Faint stitched rings behind the machine, as on a sewing hoop.
    c.ring(110, 120, 96, 94.5, (255, 255, 255, 40))
    c.ring(110, 120, 78, 77, (255, 255, 255, 28))

    # The fabric: a cloth lying across the bed, seen from the front.
    c.polygon([(0, 226), (220, 210), (220, 293), (0, 293)], CLOTH)
    c.polygon([(0, 262), (220, 250), (220, 293), (0, 293)], CLOTH_SHADE)

    # Machine bed, pillar, arm and head (the head on the left holds the needle bar).
    c.rect(14, 196, 206, 222, BODY_SHADE, radius=6)
    c.rect(14, 192, 206, 214, BODY, radius=6)
    c.rect(150, 96, 190, 200, BODY, radius=10)
    c.rect(30, 86, 190, 126, BODY, radius=14)
    c.rect(30, 86, 74, 156, BODY, radius=12)
    c.rect(30, 116, 190, 122, TRIM)
    c.rect(150, 150, 190, 156, TRIM)
    c.rect(36, 148, 70, 156, BODY_SHADE, radius=3)

    # Hand wheel on the right of the arm.
    c.ellipse(194, 106, 8, 20, STEEL_DARK)
    c.ellipse(192, 106, 6, 17, STEEL)

    # Needle bar, presser foot and needle.
    c.rect(47, 156, 53, 176, STEEL)
    c.rect(58, 156, 62, 184, STEEL_DARK)
    c.rect(54, 182, 70, 187, STEEL_DARK, radius=2)
    c.polygon([(48.5, 176), (51.5, 176), (50.5, 196), (49.5, 196)], STEEL_DARK)

    # Spool on its pin on top of the arm.
    c.rect(139, 70, 142, 88, STEEL_DARK)
    c.rect(128, 44, 153, 50, (120, 80, 40, 255), radius=2)
    c.rect(131, 50, 150, 66, THREAD, radius=2)
    for y in range(52, 66, 3):
        c.line(132, y, 149, y + 1, 0.8, (170, 24, 50, 255))
    c.rect(128, 66, 153, 72, (120, 80, 40, 255), radius=2)

    # The thread from the spool over the take-up guide to the needle's eye.
    c.curve([(140, 58), (110, 40), (70, 60), (42, 84)], 1.6, THREAD)
    c.curve([(42, 84), (36, 100), (38, 140), (50, 170)], 1.6, THREAD)
    c.line(50, 170, 50, 193, 1.2, THREAD)

    # The seam: stitches sewn so far, running from the needle across the cloth.
    c.curve([(50, 240), (100, 226), (150, 258), (214, 232)], 2.6, THREAD, dash=(7, 4))
    c.curve([(4, 274), (70, 264), (130, 286), (214, 268)], 2.0, (255, 255, 255, 200), dash=(5, 4))

    # A needle and loop of thread in the upper left, as on the disc's label.
    c.line(18, 62, 62, 18, 3.0, WHITE)
    c.ellipse(57, 23, 3.2, 1.4, SKY_TOP)
    c.curve([(58, 22), (86, 4), (96, 52), (60, 48)], 1.4, (255, 210, 220, 255))
    c.curve([(60, 48), (30, 44), (40, 74), (70, 70)], 1.4, (255, 210, 220, 255))
    return c.rows()


def program_icon():
    c = Canvas(64, 64)
    c.rect(2, 2, 62, 62, lambda x, y: lerp(SKY_TOP, SKY_BOTTOM, y / 64), radius=12)
    c.ring(32, 32, 25, 23, (255, 255, 255, 70))
    c.curve([(14, 50), (24, 38), (40, 58), (52, 44)], 3.0, THREAD, dash=(5, 3))
    c.line(12, 52, 50, 14, 5.0, WHITE)
    c.polygon([(9, 55), (13, 48), (16, 51)], WHITE)
    c.ellipse(45.5, 18.5, 3.2, 1.4, SKY_TOP)
    c.curve([(46, 18), (58, 6), (62, 30), (40, 30)], 2.2, THREAD)
    return c.rows()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "resources", "navigator")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "130.png"), "wb") as f:
        f.write(encode_png(disc_artwork(), alpha=False))
    with open(os.path.join(out, "128.png"), "wb") as f:
        f.write(encode_png(program_icon(), alpha=True))
    print("wrote 130.png and 128.png to %s" % out, file=sys.stderr)


if __name__ == "__main__":
    main()
