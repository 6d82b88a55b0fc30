#pragma once

#include "model/StitchData.h"

#include <cstdint>

// The stitch records of the machine-data checks: the programs their writers write and
// their dialogs list.
namespace countrecords {

inline stStitchData Record(int code, int dx = 0, int dy = 0)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// Stitch i of a zigzag 15 units along a pass, 3 across, turning every 20 stitches.
inline stStitchData ZigzagStitch(int i)
{
    return Record(kStitchCodeStitch, (i % 40 < 20) ? 3 : -3, (i % 2 == 0) ? 15 : -14);
}

// A feed, then a zigzag of `stitches` stitches, then the end.
inline CStitchDataArray Zigzag(int stitches)
{
    CStitchDataArray records{Record(kStitchCodeFeed, 50, 0)};
    for (int i = 0; i < stitches; ++i)
        records.push_back(ZigzagStitch(i));
    records.push_back(Record(kStitchCodeEnd));
    return records;
}

} // namespace countrecords
