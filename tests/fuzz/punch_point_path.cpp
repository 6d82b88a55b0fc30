// Feeds arbitrary punch-point arrays (as an outline from a file would hold them) to
// the path check and to what takes checked outlines: whatever the check accepts must
// reverse, convert and walk without an exception, and give arrays it accepts again.
#include "model/OutlineElements.h"
#include "model/OutlineShapes.h"
#include "model/PunchPointTransforms.h"

#include "platform/ByteBuffer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Per point: x and y as 16-bit values (the whole model range) and a type byte;
    // at most 64 points keep each run short.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ByteReader in(bytes);
    CPunchPointArray path;
    while (in.Remaining() >= 5 && path.size() < 64) {
        const int x = in.I16();
        const int y = in.I16();
        const int type = in.U8() % 16;
        path.emplace_back(x, y, type);
    }

    // Smooth runs are cut from paths; circle and ellipse arrays are sewn whole.
    const bool circle = !path.empty() && path[0].attribute >= PP_CIRCLE_CENTRE;
    if (!circle && IsValidPunchPointRun(path)) {
        for (double angle : {0.0, 1.0, 3.2}) {
            int start = 0;
            int guard = 0;
            do {
                CPunchPointArray run;
                const int next = GetNextSmoothRun(path, start, angle, run);
                Require(IsValidPunchPointRun(run));
                Require(next == -1 || next > start);
                start = next;
            } while (start != -1 && ++guard < 1000);
        }
    }
    if (!IsValidPunchPointPath(path))
        return 0;

    CPunchPointArray reversed = path;
    Require(ReverseOutlinePoints(reversed) == (path[0].attribute == PP_START));
    if (path[0].attribute == PP_START)
        Require(IsValidPunchPointPath(reversed));
    CShapeList shapes;
    Require(OutlineToShapes(0, path, shapes));
    CPunchPointArray back;
    Require(ShapesToOutline(shapes, back));
    // An ellipse's mirrored axis ends are made anew and may leave the model range.
    if (path[0].attribute != PP_ELLIPSE)
        Require(IsValidPunchPointPath(back));
    CPunchPointArray simplified = path;
    if (SimplifyOutlineShapes(simplified, 0.0125, true))
        Require(IsValidPunchPointPath(simplified));
    (void)GetOutlineBoundingRect(path, true);
    return 0;
}
