#!/usr/bin/env python3
"""Writes the hostile designs of this folder from the golden ones (see README.md).

Each is a golden design with one value changed to one its reader takes but drawing
cannot: a colour index outside the sixteen colours of the palette.
Run from this folder: python3 make_hostile.py
"""
import struct

def patched(source, offset, value, size):
    data = bytearray(open(source, 'rb').read())
    if size == 1:
        data[offset] = value
    else:
        struct.pack_into('<H', data, offset, value)
    return bytes(data)

FILES = [
    # the circle's outline colour (its head's colour WORD) 512
    ('outline-colour-512.emb', '../../../fuzz/seeds/emb_thumbnail/circle-no-picture.emb', 2372, 512, 2),
    # the triangle's stitch group colour byte 16
    ('closed-needle-colour-16.emb', '../closed.emb', 2512, 16, 1),
    # the stitch-only outline's stitch group colour byte 16
    ('stitchonly-needle-colour-16.emb', '../stitchonly.emb', 2400, 16, 1),
]

for name, source, offset, value, size in FILES:
    with open(name, 'wb') as f:
        f.write(patched(source, offset, value, size))
