#!/usr/bin/env python3
"""Draws the editor's tool-bar images into resources/icons/toolbar/<bitmap>.png: one strip
of 16 x 16 images per tool bar and state, in the order of the bar's buttons.

  tool bar 128: 180 normal, 184 hot, 187 disabled (26 buttons)
  tool bar 138: 181 normal, 183 hot, 186 disabled (24 buttons)
  tool bar 148: 182 normal, 185 hot, 188 disabled (26 buttons)

Each image is a rounded tile in its group's colour with a two-letter label; the hot
image is lighter, the disabled one grey. Standard library only; it overwrites the
files it makes.
"""

import os
import struct
import zlib

FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "L": ["100", "100", "100", "100", "111"],
    "M": ["101", "111", "111", "101", "101"], "N": ["110", "101", "101", "101", "101"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "R": ["110", "101", "110", "101", "101"], "S": ["011", "100", "010", "001", "110"],
    "T": ["111", "010", "010", "010", "010"], "U": ["101", "101", "101", "101", "111"],
    "V": ["101", "101", "101", "101", "010"], "W": ["101", "101", "111", "111", "101"],
    "X": ["101", "101", "010", "101", "101"], "Y": ["101", "101", "010", "010", "010"],
    "Z": ["111", "001", "010", "100", "111"], "+": ["000", "010", "111", "010", "000"],
    "-": ["000", "000", "111", "000", "000"], "1": ["010", "110", "010", "010", "111"],
    "?": ["110", "001", "010", "000", "010"], "K": ["101", "101", "110", "101", "101"],
}

# Per bar: groups of (label) between separators, each group one colour.
BAR_128 = [["NW", "OP", "SV"], ["IM"], ["RM", "WM", "RR", "WR"], ["DI", "PR"],
           ["GL", "PW", "RW", "SW", "SD"], ["SN", "OS", "MM"], ["ME"], ["IF"],
           ["Z+", "Z-", "11", "FW", "FS"], ["?"]]
BAR_138 = [["GS", "CS", "CO"], ["SE", "SP", "PT"], ["CN", "SY"], ["CL", "SA", "BA"],
           ["ST", "FE"], ["LI", "SL", "AR", "RE", "PO", "CI", "CC", "EL"], ["TR", "PA", "CD"]]
BAR_148 = [["CU", "CP", "PS", "DE"], ["SR"], ["UN", "RD"], ["DV", "CN", "SM", "CK"],
           ["RG", "RP"], ["FH", "FV", "FR", "MC"], ["OF", "SW", "DT", "RS", "CT"],
           ["MT", "PV", "AC", "AO"]]

COLOURS = [(40, 90, 170), (30, 130, 90), (170, 90, 30), (120, 60, 150), (30, 120, 140),
           (150, 40, 60), (90, 110, 40), (60, 60, 60), (20, 100, 180), (140, 100, 20)]


def tile(label, rgb):
    img = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    edge = tuple(max(0, c - 50) for c in rgb)
    for y in range(1, 15):
        for x in range(1, 15):
            corner = (x in (1, 14)) and (y in (1, 14))
            if corner:
                continue
            border = x in (1, 14) or y in (1, 14)
            img[y][x] = (*(edge if border else rgb), 255)
    width = 4 * len(label) - 1
    x0 = (16 - width) // 2
    for i, ch in enumerate(label):
        rows = FONT[ch]
        for dy, row in enumerate(rows):
            for dx, bit in enumerate(row):
                if bit == "1":
                    img[5 + dy][x0 + 4 * i + dx] = (255, 255, 255, 255)
    return img


def lighter(rgb):
    return tuple(min(255, c + 60) for c in rgb)


def grey(rgb):
    g = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) // 100
    g = 150 + g // 4
    return (g, g, g)


def strip(groups, state):
    images = []
    for n, group in enumerate(groups):
        rgb = COLOURS[n % len(COLOURS)]
        rgb = {"normal": rgb, "hot": lighter(rgb), "disabled": grey(rgb)}[state]
        images += [tile(label, rgb) for label in group]
    return [sum((img[y] for img in images), []) for y in range(16)]


def encode_png(img):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *px) for px in row) for row in img)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(img[0]), len(img), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons", "toolbar")
    os.makedirs(out, exist_ok=True)
    bitmaps = {180: (BAR_128, "normal"), 184: (BAR_128, "hot"), 187: (BAR_128, "disabled"),
               181: (BAR_138, "normal"), 183: (BAR_138, "hot"), 186: (BAR_138, "disabled"),
               182: (BAR_148, "normal"), 185: (BAR_148, "hot"), 188: (BAR_148, "disabled")}
    for bitmap, (groups, state) in bitmaps.items():
        with open(os.path.join(out, "%d.png" % bitmap), "wb") as f:
            f.write(encode_png(strip(groups, state)))


if __name__ == "__main__":
    main()
