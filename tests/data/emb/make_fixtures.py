#!/usr/bin/env python3
"""Writes the golden design files of this folder from the file layout alone (see README.md).

Every value is spelled out here field by field; nothing is taken from the program.
Run from this folder: python3 make_fixtures.py
"""
import struct

def w(v): return struct.pack('<H', v & 0xFFFF)
def d(v): return struct.pack('<I', v)
def pt(x, y): return w(x) + w(y)

# Default palette (COLORREF 0x00BBGGRR), stored as red, green, blue each >> 2.
PALETTE = [0x646464, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xC8C800, 0x00C8C8, 0xC8C8C8,
           0x000000, 0xAA0000, 0x0000AA, 0xAA00AA, 0x00AA00, 0xAAAA00, 0x00AAAA, 0x464646]

def design_info():
    b = w(240)
    b += b'EMB' + bytes(35)                      # design text "EMB", 38 bytes
    b += bytes(14)                               # no background picture
    for c in PALETTE:
        b += bytes([(c & 0xFF) >> 2, ((c >> 8) & 0xFF) >> 2, ((c >> 16) & 0xFF) >> 2])
    b += struct.pack('<d', 0.0125)               # 0.025 mm per view unit * 0.5
    b += struct.pack('<d', 2.0)                  # zoom 1.0 * 2
    b += pt(-32768, -32768)                      # view origin (0, 0) -> model
    b += pt(-32768, -32768) + w(0) + w(0)        # no machine: empty sewing area
    b += bytes(8) + bytes(10) + bytes(6)         # zero, no machine name, zero
    b += pt(0, 0)                                # hoop home (16384, 16384) view -> (0, 0)
    b += pt(-32768, -32768) + pt(-32768, -32768) # image rectangle (0, 0, 0, 0) view
    b += w(111) + w(0)                           # end code, zero
    assert len(b) == 170
    return b

DEFAULT_PROPERTY = [50, 1, 20, 10, 10, 30, 20, 20, 1, 1, 2, 0, 4, 0, 160, 20, 0, 3, 0, 3]

def outline_head(colour, connection, prev, kind, start, end, f=DEFAULT_PROPERTY, reverse=0):
    b = bytes(8) + w(colour) + w(f[6]) + w(2 if connection == 3 else connection)
    b += pt(*prev) + w(2) + w(2) + w(kind) + pt(*start) + pt(*end) + w(f[0])
    b += bytes(26)
    b += w(f[1]) + w(f[2]) + w(f[3]) + w(f[4]) + w(f[5]) + w(f[7]) + w(f[8]) + w(f[9]) + w(f[11])
    b += bytes(2) + w(f[13]) + w(f[14]) + w(f[15]) + bytes(8) + w(f[10]) + bytes(6)
    b += w(3 if f[13] else 2) + w(f[14]) + w(f[15]) + bytes(8)
    b += bytes([f[16], f[17], f[18], f[19]]) + w(f[12]) + bytes([reverse, 0])
    assert len(b) == 124
    return b

def block(tag, points):
    return bytes([tag]) + w(len(points)) + b''.join(pt(*p) for p in points)

def record_header(dtype, body, stitch_offset, stitch_size, connection, edited=0):
    return w(dtype) + d(body + 32) + d(stitch_offset) + d(stitch_size) + w(0) + bytes([connection, edited]) + bytes(14)

def group(kind, colour, points, a2=0, a3=0, a4=0):
    marker = 0xFFFF if kind == 0x20 else 0x6666
    return (bytes([14]) + w(2) + bytes([kind, colour, a2, a3, a4, 0, 0, 0]) +
            bytes([8]) + w(len(points) + 1) + w(0) + w(marker) + b''.join(pt(*p) for p in points))

def emb_file(records, stitches, counts, needle_count, rect):
    s1, s2 = len(records), len(stitches)
    header = bytes(32) + w(240) + d(2332) + d(s1) + d(2332 + s1) + d(0) + d(2332 + s1) + d(s2) + d(2332 + s1) + d(0) + bytes(16)
    assert len(header) == 82
    body = design_info()
    body += w(counts[0]) + w(0) + w(counts[1]) + w(counts[0] + counts[1]) + d(needle_count)
    body += pt(rect[0], rect[1]) + pt(rect[2], rect[3])
    body += w(1) + pt(0, 0) + w(1) + pt(0, 0)   # start and end points (16384, 16384) view
    body += bytes(2048)                          # thumbnail: every pixel palette index 0
    return header + body + records + stitches

def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)

# Closed path: a triangle 0 (0,0), 1 (100,0), 1 (100,100), 2 closing; needle points
# (0,0) feed, then stitches (100,0), (100,100), (0,0); colour 8, connection 1 (feed).
geometry = block(0, [(0, 0), (100, 0), (100, 100), (0, 0)]) + b'\xff'
body = outline_head(8, 1, (0, 0), 1, (0, 0), (0, 0)) + geometry
stitch = group(0x20, 8, [(0, 0), (100, 0), (100, 100), (0, 0)])
write('closed.emb', emb_file(record_header(1, len(body), 0, len(stitch), 1) + body, stitch, (1, 0), 4, (0, 0, 100, 100)))

# Open path: line (0,0)-(100,0), arc through (150,50) to (100,100), curve to (0,100)
# with tangents (-20000, 0); no needle points.
geometry = (block(0, [(0, 0), (100, 0)]) +
            block(5, [(100, 50), (150, 50), (100, 0), (150, 50), (100, 100)]) +
            block(3, [(100, 100), (-20000, 0), (0, 100), (-20000, 0)]) + b'\xff')
body = outline_head(8, 1, (0, 0), 2, (0, 0), (0, 100)) + geometry
write('open.emb', emb_file(record_header(1, len(body), 0, 0, 1) + body, b'', (1, 0), 0, (0, 0, 150, 100)))

# Centre circle: centre (100,100), rim point (103,104) (distance 5): rim written (105,100);
# start and end index 1; colour 2, connection 2; stitches (105,100), (100,105).
# Needle count 3: the design's list starts with a feed at the start point (0,0), which
# lies away from the circle, then the two stitches.
# Rectangle: the circle's box (95,95)-(105,105) holds both stitches; in view units
# (model + 32768) / 2 it is (16431,16431)-(16436,16436), back in model units
# view * 2 - 32768 = (94,94)-(104,104) (odd model values drop by one).
geometry = block(4, [(100, 100), (105, 100), (0, 0), (0, 0), (0, 0)]) + b'\xff'
body = outline_head(2, 2, (0, 0), 3, (103, 104), (103, 104)) + geometry
stitch = group(0x20, 2, [(105, 100), (100, 105)])
write('circle.emb', emb_file(record_header(1, len(body), 0, len(stitch), 2) + body, stitch, (1, 0), 3, (94, 94, 104, 104)))

# Circle through (100,50), (150,100), (100,150): centre (100,100), radius 50, rim (150,100).
geometry = block(4, [(100, 100), (150, 100), (100, 50), (150, 100), (100, 150)]) + b'\xff'
body = outline_head(8, 1, (0, 0), 30, (100, 50), (100, 50)) + geometry
write('circle3.emb', emb_file(record_header(1, len(body), 0, 0, 1) + body, b'', (1, 0), 0, (50, 50, 150, 150)))

# Ellipse: centre (0,0), axis ends (100,0) and (0,50), mirrored (-100,0) and (0,-50);
# start and end index 1; reverse 1.
geometry = block(6, [(0, 0), (100, 0), (0, 50), (0, 0), (0, 0)]) + b'\xff'
body = outline_head(8, 1, (0, 0), 4, (100, 0), (100, 0), reverse=1) + geometry
write('ellipse.emb', emb_file(record_header(1, len(body), 0, 0, 1) + body, b'', (1, 0), 0, (-100, -50, 100, 50)))

# Stitch-only: (0,0) feed, (10,0) and (20,0) stitches, colour 3, connection 4 (baste),
# stitches edited: counts 2 stitches, 0 feeds, 0 code points.
body = d(2) + bytes(8) + d(0) + d(2) + d(0) + bytes(8)
stitch = group(0x20, 3, [(0, 0), (10, 0), (20, 0)])
write('stitchonly.emb', emb_file(record_header(4, len(body), 0, len(stitch), 4, 1) + body, stitch, (0, 1), 3, (0, 0, 20, 0)))

# Several outlines with codes, in sewing order (start point (0,0)):
# A, stitch-only, colour 1, connection 1: (0,0) feed, (10,0), (20,0) with speed level
#   bit 2, (30,0) stitches, (30,10), (30,20) feeds. The speed code closes the first
#   stitch group at (20,0) and follows it as a general record of kind 1, value 2; the
#   kind change closes the next group at (30,0); the feeds end the outline in a feed
#   group whose head (30,0) is not trimmed (a2 = 1). Head counts: 3 stitches, 2 feeds,
#   1 code point (6 in all).
stitch_a = (group(0x20, 1, [(0, 0), (10, 0), (20, 0)]) +
            bytes([14]) + w(2) + bytes([15, 0, 0, 0, 0, 1, 0, 2]) + bytes([0]) + w(1) + pt(20, 0) +
            group(0x20, 1, [(20, 0), (30, 0)]) +
            group(0x10, 1, [(30, 0), (30, 10), (30, 20)], a2=1))
body_a = d(6) + bytes(8) + d(2) + d(3) + d(1) + bytes(8)
# B, the closed triangle (100,0) (200,0) (200,100) closing, colour 2, connection 2, its
#   previous point A's last needle point (30,20): stitches (100,0), (200,0) trimmed,
#   (200,100), (100,0) with the needle stopped up. The trim closes a group and, as a
#   stitch follows, goes as a trim record; the stitch after a trim starts a new group;
#   the stop ends the last group (a3 = 1) and, on the last point, goes again as a
#   one-point feed group (a2 = 1: not trimmed, a3 = 1: stop up).
geometry_b = block(0, [(100, 0), (200, 0), (200, 100), (100, 0)]) + b'\xff'
body_b = outline_head(2, 2, (30, 20), 1, (100, 0), (100, 0)) + geometry_b
stitch_b = (group(0x20, 2, [(100, 0), (200, 0)]) +
            bytes([14]) + w(2) + bytes([1, 0, 0, 0, 0, 0, 0, 0]) + bytes([0]) + w(1) + pt(200, 0) +
            group(0x20, 2, [(200, 0), (200, 100)]) +
            group(0x20, 2, [(200, 100), (100, 0)], a3=1) +
            group(0x10, 2, [(100, 0)], a2=1, a3=1))
# C, stitch-only, one point (5000,0) of colour 3 with a deceleration level: no stitch
#   data (its range starts where B's ends, empty), head counts 1 code point.
body_c = d(1) + bytes(8) + d(0) + d(0) + d(1) + bytes(8)
assert len(stitch_a) == 104 and len(stitch_b) == 118 and len(body_b) == 144
records = (record_header(4, len(body_a), 0, len(stitch_a), 1) + body_a +
           record_header(1, len(body_b), len(stitch_a), len(stitch_b), 2) + body_b +
           record_header(4, len(body_c), len(stitch_a) + len(stitch_b), 0, 1) + body_c)
# Needle count 10: the feed from the start point merges with A's first point (the same
# place), A's five other points, B's four points; C's lone point is not sewn.
# Rectangle (0,0)-(200,100): A's and B's boxes (C's lone point has none).
write('codes-and-outlines.emb', emb_file(records, stitch_a + stitch_b, (1, 2), 10, (0, 0, 200, 100)))
