// Feeds arbitrary bytes to the DST, DSB and DSZ stitch-file reader and its thumbnail: every
// input must be refused or read into needle points, with the three encodings chosen by the
// first byte. A read the import would take becomes the design's stitch outlines, as the
// document makes them. Points at the place of the point before them are merged as read.
// Measuring a file (as opening does before it chooses the scale) must give the status of
// reading it, the bounds of what reading gives and the number of points it stores; the
// outlines they become are what their count says, and never fewer points than were read
// after the start (what the open's refusal before reading rests on).
// Seed dsb_saturated_neighbours: a drawing whose positions saturate at the smallest scale.
#include "document/formats/Dst.h"
#include "document/formats/ImportedStitches.h"
#include "model/NeedlePointList.h"
#include "platform/DC.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = static_cast<EStitchFileKind>(data[0] % 3);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const double scales[] = {0.0125, 0.05, 1e-6};
    CDst dst;
    for (const double scale : scales) {
        // Measuring gives the status of reading and the bounds of what it reads.
        CDst measured;
        CRect bounds;
        std::size_t stored = 0;
        const short measuredStatus = measured.MeasureData(bytes, kind, 3, scale, &bounds, &stored);
        const short status = dst.ReadData(bytes, kind, 3, scale);
        if (measuredStatus != status)
            __builtin_trap();
        if (status != 0)
            continue;
        if (stored + 1 != dst.GetNeedlePoints().size())
            __builtin_trap();
        if (!(bounds == GetNeedlePointsRect(dst.GetNeedlePoints())) ||
            measured.GetWidth() != dst.GetWidth() || measured.GetHeight() != dst.GetHeight() ||
            measured.GetXOffset() != dst.GetXOffset() || measured.GetYOffset() != dst.GetYOffset())
            __builtin_trap();
        if (dst.GetNeedlePoints().size() < 2 ||
            !IsImportExtentInModelRange(dst.GetWidth(), dst.GetHeight()) ||
            !AreCentredNeedlePointsInModelRange(dst.GetNeedlePoints()))
            continue;
        // A move that goes nowhere stores no point: after the start feed, no point of a
        // design the import takes lies where the one before it does. (Out of the range,
        // positions saturated at the int range may meet; such a design is refused.)
        const CNeedlePointArray& read = dst.GetNeedlePoints();
        for (std::size_t i = 2; i < read.size(); ++i)
            if (read[i].x == read[i - 1].x && read[i].y == read[i - 1].y)
                __builtin_trap();
        CNeedlePointArray points = dst.GetNeedlePoints();
        CenterNeedlePoints(points);
        CNeedlePointArray counted = points;
        const CDesignCount count = CountStitchOnlyOutlines(counted);
        CDesignCount made;
        for (const COutline& outline : MakeStitchOnlyOutlines(std::move(points))) {
            ++made.outlines;
            made.needlePoints += outline.m_NeedlePoints.size();
        }
        if (made.outlines != count.outlines || made.needlePoints != count.needlePoints ||
            (stored >= 2 && made.needlePoints < stored))
            __builtin_trap();
    }
    static const std::array<COLORREF, 16> palette{};
    QImage image(64, 64, QImage::Format_RGB32);
    CDC dc(image);
    dst.DrawThumbnailData(bytes, kind, &dc, palette.data(), 0, 0, 63, 63);
    return 0;
}
