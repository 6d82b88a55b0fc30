#pragma once

#include "model/NeedlePoint.h"

#include <QByteArray>

#include <cstdint>
#include <list>
#include <vector>

// Stitch record codes besides the function codes.
inline constexpr std::int16_t kStitchCodeEnd = 4;
inline constexpr std::int16_t kStitchCodeFeed = 16;
inline constexpr std::int16_t kStitchCodeStitch = 32;

// One 16-byte machine stitch record, as the editor and the import/export library
// exchange them: a move relative to the previous needle point (model units, axes as in
// the model), or a function code of the point reached last, or the end record.
// Byte layout (little-endian): code at 0, reserved 2, dx at 4, dy at 8, value at 12,
// reserved 14; the reserved words are written 0 and ignored when read.
struct stStitchData
{
    std::int16_t code = 0;
    std::uint16_t reserved1 = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int16_t value = 0; // parameter of the codes 1611-1652, 1811, 1900 and 2100
    std::uint16_t reserved2 = 0;

    friend bool operator==(const stStitchData&, const stStitchData&) = default;
};
static_assert(sizeof(stStitchData) == 16);

inline constexpr std::size_t kStitchDataSize = 16;

using CStitchDataArray = std::vector<stStitchData>;

// Appends the records of needle points in sewing order: the first point's function
// codes, then for every later point its move and its codes, then the end record. The
// first point loses its trim flag (in points) when the second point is a stitch.
// 1 when written; 0, and nothing written, for fewer than two points.
int MakeStitchData(std::list<CNeedlePoint>& points, CStitchDataArray& records);

// The records MakeStitchData makes, from points given one at a time in sewing order, for
// a caller that never holds them all: Add each point, then Finish, which appends the end
// record and returns 1, or returns 0 with nothing appended for fewer than two points.
class CStitchDataMaker
{
public:
    explicit CStitchDataMaker(CStitchDataArray& records) : m_Records(records) {}
    void Add(const CNeedlePoint& point);
    int Finish();

private:
    CStitchDataArray& m_Records;
    CNeedlePoint m_First; // held until the second point's kind is known
    CPoint m_Previous;
    std::size_t m_Count = 0;
};

// Merges each stitch move shorter than minimum (model units) into the move before it.
void MergeShortStitches(double minimum, CStitchDataArray& records);

// Rebuilds needle points from records, starting with a feed at (x, y); points at the
// position of the point before them are merged into it. Each function code sets its
// field on the last point read. On/off codes are added to what the point holds; a
// point keeps one level per level group and one side of each exclusive pair, as the
// needle-point record requires: a later speed, deceleration, presser-foot or
// thread-tension code replaces the level set by an earlier one, a later stop-needle
// or thread-release code replaces its partner, and a later code of a trigger group
// replaces that group's on or off state and value.
void StitchDataToNeedlePoints(int x, int y, const CStitchDataArray& records, CNeedlePointArray& points);

// The records as their 16-byte little-endian images, and back. Parsing takes whole
// records only; a trailing partial record makes it fail (false, out untouched).
QByteArray StitchDataToBytes(const CStitchDataArray& records);
bool StitchDataFromBytes(const QByteArray& bytes, CStitchDataArray& out);
