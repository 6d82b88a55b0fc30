#!/usr/bin/env python3
"""Writes the drawings that are small to read but would make a huge design.

Usage: hostile_dxf.py KIND PATH [COUNT]
  nested-circle  blocks nested six deep, each inserting the next COUNT (10) times;
                 the last holds one CIRCLE of radius 400 mm
  nested4-circle the same with four inserts a level
  nested-line    the nesting of nested-circle with one LINE at the end
  circles        COUNT (40000) CIRCLEs of radius 400 mm on one layer
  polyline-block one block of a 20,000-vertex LWPOLYLINE inserted COUNT (5000) times
  polyline-block-wide the same, the insertions 2 m apart: too wide for any design
  fanout-ENTITY  blocks nested three deep, each inserting the next COUNT (3) times; the
                 last holds one ENTITY (circle, arc, spline: a curve-fitted POLYLINE,
                 polyline: an LWPOLYLINE with a bulge): the fuzzers' seeds
"""
import sys


def pairs(*items):
    return "".join(f"{item}\r\n" for item in items)


def header():
    # Millimetres ($INSUNITS 4).
    return pairs(0, "SECTION", 2, "HEADER", 9, "$INSUNITS", 70, 4, 0, "ENDSEC")


def circle(x, y, r=400.0):
    return pairs(0, "CIRCLE", 8, "0", 10, x, 20, y, 40, r)


def insert(name, x, y):
    return pairs(0, "INSERT", 8, "0", 2, name, 10, x, 20, y)


def block(name, body):
    return pairs(0, "BLOCK", 8, "0", 2, name, 70, 0, 10, 0, 20, 0) + body + pairs(0, "ENDBLK", 8, "0")


def section(name, body):
    return pairs(0, "SECTION", 2, name) + body + pairs(0, "ENDSEC")


def nested(fan_out, last, depth=6):
    blocks = ""
    for level in range(1, depth + 1):
        if level == depth:
            body = last
        else:
            body = "".join(insert(f"L{level + 1}", i * 3, i * 2) for i in range(fan_out))
        blocks += block(f"L{level}", body)
    entities = "".join(insert("L1", i * 3, i * 2) for i in range(fan_out))
    return header() + section("BLOCKS", blocks) + section("ENTITIES", entities) + pairs(0, "EOF")


def last_entity(kind):
    if kind == "circle":
        return circle(0, 0, 40.0)
    if kind == "arc":
        return pairs(0, "ARC", 8, "0", 10, 0, 20, 0, 40, 30.0, 50, 10, 51, 250)
    if kind == "spline":
        # A curve-fitted POLYLINE: its fitted vertices (flag 1) make curve shapes.
        vertices = "".join(pairs(0, "VERTEX", 8, "0", 10, x, 20, y, 70, flag)
                           for x, y, flag in [(0, 0, 0), (10, 20, 1), (20, 0, 0), (30, 20, 1), (40, 0, 0)])
        return pairs(0, "POLYLINE", 8, "0", 66, 1, 70, 2) + vertices + pairs(0, "SEQEND", 8, "0")
    if kind == "polyline":
        return pairs(0, "LWPOLYLINE", 8, "0", 90, 4, 70, 1, 10, 0, 20, 0, 42, 0.5,
                     10, 30, 20, 0, 10, 30, 20, 20, 10, 0, 20, 20)
    sys.exit(f"unknown entity {kind}")


def circles(count):
    body = "".join(circle((i % 200) * 5, (i // 200) * 5) for i in range(count))
    return header() + section("ENTITIES", body) + pairs(0, "EOF")


def polyline_block(count, spread=1):
    vertices = 20000
    poly = pairs(0, "LWPOLYLINE", 8, "0", 90, vertices, 70, 0)
    poly += "".join(pairs(10, i % 100, 20, i // 100) for i in range(vertices))
    entities = "".join(insert("P", (i % 50) * spread, (i // 50) * spread) for i in range(count))
    return header() + section("BLOCKS", block("P", poly)) + section("ENTITIES", entities) + pairs(0, "EOF")


def main():
    kind, path = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else None
    if kind == "nested-circle":
        text = nested(count or 10, circle(0, 0))
    elif kind == "nested4-circle":
        text = nested(count or 4, circle(0, 0))
    elif kind == "nested-line":
        text = nested(count or 10, pairs(0, "LINE", 8, "0", 10, 0, 20, 0, 11, 50, 21, 30))
    elif kind == "circles":
        text = circles(count or 40000)
    elif kind == "polyline-block":
        text = polyline_block(count or 5000)
    elif kind == "polyline-block-wide":
        text = polyline_block(count or 1000, spread=2000)
    elif kind.startswith("fanout-"):
        text = nested(count or 3, last_entity(kind[len("fanout-"):]), depth=3)
    else:
        sys.exit(f"unknown kind {kind}")
    with open(path, "w", newline="") as out:
        out.write(text)


if __name__ == "__main__":
    main()
