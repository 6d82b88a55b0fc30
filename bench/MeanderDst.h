#pragma once

#include "document/formats/Dst.h"

#include <cstdint>
#include <vector>

// A DST design of `stitches` stitch records for the open checks: a meander of rows 1000
// stitches long (3 file units, 0.3 mm, a stitch, 1 unit between rows) in three colours,
// with a trim (three jumps) after every `trimEvery` stitches.
inline std::vector<std::uint8_t> MakeMeanderDst(int stitches, int trimEvery)
{
    std::vector<std::uint8_t> file(kDstHeaderBytes, 0x20);
    file[0] = 'L';
    file[1] = 'A';
    file[2] = ':';
    file.reserve(kDstHeaderBytes + 3 * static_cast<std::size_t>(stitches + 100));
    const auto put = [&](std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
        file.insert(file.end(), {b0, b1, b2});
    };
    for (int i = 0; i < stitches; ++i) {
        if (i == stitches / 3 || i == 2 * stitches / 3)
            put(0x00, 0x00, 0xC3); // colour change
        if (i % trimEvery == trimEvery - 1)
            for (int j = 0; j < 3; ++j)
                put(0x01, 0x00, 0x83); // jump x +1
        const bool left = (i / 1000) % 2 == 1;
        put(i % 1000 == 0 ? 0x40 : 0x00, left ? 0x02 : 0x01, 0x03); // 3 units along, 1 down a row
    }
    put(0x00, 0x00, 0xF3);
    return file;
}
