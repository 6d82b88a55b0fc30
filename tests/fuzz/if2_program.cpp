// Feeds arbitrary text to the IF2 NC program reader: every input must be refused or read
// into a bounded number of needle points, whatever its lines and numbers. A read the import
// would take becomes the design's stitch outlines, as the document makes them.
#include "document/formats/If2Reader.h"
#include "document/formats/ImportedStitches.h"
#include "model/NeedlePointList.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CSatra reader;
    for (const double scale : {0.0125, 3.0}) {
        if (reader.ReadData(bytes, scale) != 0)
            continue;
        // Counted before they are stored: never more than the limit, and no more room
        // taken than the points need.
        if (reader.GetNeedlePoints().size() > kIf2MaxNeedlePoints ||
            reader.GetNeedlePoints().capacity() != reader.GetNeedlePoints().size())
            __builtin_trap();
        if (!IsImportExtentInModelRange(reader.GetWidth(), reader.GetHeight()) ||
            !AreCentredNeedlePointsInModelRange(reader.GetNeedlePoints()))
            continue;
        CNeedlePointArray points = reader.TakeNeedlePoints();
        CenterNeedlePoints(points);
        for (const COutline& outline : MakeStitchOnlyOutlines(std::move(points)))
            (void)outline.m_NeedlePoints.size();
    }
    return 0;
}
