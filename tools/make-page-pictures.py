#!/usr/bin/env python3
"""Draws the Print Setup dialog's orientation pictures into resources/icons/<id>.png:

  1060  portrait: an 18 x 24 page standing upright
  1061  landscape: a 24 x 18 page lying on its side

Each is a white sheet with a dark edge, its top right corner folded over, and grey
lines of text across it; the text runs along the long edge of the landscape sheet, as
on the printed page. The pictures carry no words, so they serve every language. The
cut corner is transparent, so the dialog's face shows there. Standard library only;
it overwrites the files it makes.
"""

import importlib.util
import os

# The PNG writer is the icon drawer's own.
_spec = importlib.util.spec_from_file_location(
    "make_icons", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-icons.py"))
_icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_icons)
encode_png = _icons.encode_png

CLEAR = (0, 0, 0, 0)
EDGE = (64, 64, 64, 255)
PAPER = (255, 255, 255, 255)
FLAP = (200, 200, 200, 255)
TEXT = (150, 150, 150, 255)
FOLD = 5  # the folded corner's side in pixels


def page(width, height):
    img = [[PAPER] * width for _ in range(height)]
    right, bottom = width - 1, height - 1
    corner = right - FOLD  # column where the fold starts on the top edge
    for y in range(height):
        for x in range(width):
            if x - corner > y:
                img[y][x] = CLEAR  # beyond the fold's diagonal
            elif x == 0 or y == bottom or (x == right and y >= FOLD) or (y == 0 and x <= corner):
                img[y][x] = EDGE
            elif x - corner == y:
                img[y][x] = EDGE  # the fold's diagonal
            elif x >= corner and y <= FOLD:
                # The flap: edged along its two straight sides.
                img[y][x] = EDGE if x == corner or y == FOLD else FLAP
    # Lines of text, three pixels apart, the last one shorter.
    rows = list(range(FOLD + 3, bottom - 2, 3))
    for i, y in enumerate(rows):
        end = right - 3 if i < len(rows) - 1 else width // 2
        for x in range(3, end + 1):
            img[y][x] = TEXT
    return img


def pictures():
    return {1060: page(18, 24), 1061: page(24, 18)}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    for picture, img in sorted(pictures().items()):
        with open(os.path.join(out, "%d.png" % picture), "wb") as f:
            f.write(encode_png(img))


if __name__ == "__main__":
    main()
