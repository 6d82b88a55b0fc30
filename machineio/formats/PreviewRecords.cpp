/*
 * Turns stitch programs into a list of 32-bit drawing words: a start word, moves, colour changes,
 * lines and an end word. CDrawpattern keeps the list with the pen position and colour it has
 * reached; Open or Begin must come first, the drawing functions append through Segment, and Close
 * ends the list and writes it when a path was given. The zigzag preview computes the rows from the
 * settings and repeats the program to fill a rectangle. The V355N preview follows the moves of the
 * program, clips them to a frame with the line functions here and reports what it finds in param.
 */
#include "machineio/formats/PreviewRecords.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/ZigzagStream.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::int32_t Word32(std::int64_t v)
{
    return SaturateToInt(v);
}

// Half away from zero; 0 and below have 0.5 subtracted.
std::int64_t RoundHalfAwayToInt(double v)
{
    // The half is added away from zero because the conversion then drops the fraction: 2.5 goes
    // through 3.0 to 3, -2.5 through -3.0 to -3, and 0 through -0.5 to 0.
    return TruncToInt(v <= 0 ? v - 0.5 : v + 0.5);
}

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

// Expects left <= right and top <= bottom. y grows downwards, so top is the smaller number.
struct Frame
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // The edges belong to the frame; compared in whole tenths.
    bool Holds(double x, double y) const
    {
        // Rounding absorbs the error of a computed crossing: 30.4 still lies on an edge at 30.
        const std::int64_t rx = RoundHalfAwayToInt(x);
        const std::int64_t ry = RoundHalfAwayToInt(y);
        return std::isfinite(x) && std::isfinite(y) && rx >= left && rx <= right && ry >= top && ry <= bottom;
    }
};

bool Between(double v, double a, double b)
{
    // The ends are rounded like the value, and a and b may come in either order.
    const std::int64_t r = RoundHalfAwayToInt(v);
    return r >= RoundHalfAwayToInt(std::min(a, b)) && r <= RoundHalfAwayToInt(std::max(a, b));
}

// Where the line through a move meets the frame's edges on the frame, within the
// move's horizontal extent (and its vertical one when asked), ordered from the
// move's start; points that round alike are one.
std::vector<Point> FrameCrossings(const Frame& frame, Point a, Point b, bool withinVertically)
{
    // The equations describe endless lines. Holds then limits a crossing to the frame, and Between
    // limits it to the extent of the move.
    const LineEquation move = GetLineEquation(a.x, a.y, b.x, b.y);
    const LineEquation edges[] = {
        GetLineEquation(frame.left, frame.top, frame.right, frame.top),
        GetLineEquation(frame.right, frame.top, frame.right, frame.bottom),
        GetLineEquation(frame.right, frame.bottom, frame.left, frame.bottom),
        GetLineEquation(frame.left, frame.bottom, frame.left, frame.top),
    };
    std::vector<Point> points;
    for (const LineEquation& edge : edges) {
        Point p;
        if (IntersectLineEquations(move, edge, p.x, p.y) != 0 || !frame.Holds(p.x, p.y))
            continue;
        if (!Between(p.x, a.x, b.x) || (withinVertically && !Between(p.y, a.y, b.y)))
            continue;
        // A line through a corner meets two edges in one point. Counted twice, it would look like
        // a way in and a way out to a caller that asks for two crossings.
        const bool known = std::any_of(points.begin(), points.end(), [&](const Point& q) {
            return RoundHalfAwayToInt(q.x) == RoundHalfAwayToInt(p.x) &&
                   RoundHalfAwayToInt(q.y) == RoundHalfAwayToInt(p.y);
        });
        if (!known)
            points.push_back(p);
    }
    // Callers rely on this order: front() is the crossing nearest to the start of the move.
    const auto distance = [&](const Point& p) { return std::hypot(p.x - a.x, p.y - a.y); };
    std::sort(points.begin(), points.end(),
              [&](const Point& p, const Point& q) { return distance(p) < distance(q); });
    return points;
}

} // namespace

// kind 1 is a horizontal line with its y in intercept, kind 2 a vertical one with its x there, and
// kind 0 is y = slope * x + intercept. From (10, 5) to (20, 25) the slope is 2 and the intercept
// -15. Treating vertical lines apart avoids a division by zero; two equal points count as
// horizontal.
LineEquation GetLineEquation(double x1, double y1, double x2, double y2)
{
    LineEquation e;
    if (y1 == y2) {
        e.kind = 1;
        e.slope = 0.0;
        e.intercept = y1;
    } else if (x1 == x2) {
        e.kind = 2;
        e.slope = 1.0;
        e.intercept = x1;
    } else {
        e.kind = 0;
        e.slope = (y2 - y1) / (x2 - x1);
        e.intercept = y1 - e.slope * x1;
    }
    return e;
}

int IntersectLineEquations(const LineEquation& a, const LineEquation& b, double& x, double& y)
{
    // Parallel and coinciding lines give -1 and leave x and y untouched. Vertical lines are kept
    // out of the slope comparison because their slope of 1.0 is a filler that would match a real
    // diagonal.
    if ((a.kind == 1 && b.kind == 1) || (a.kind == 2 && b.kind == 2) ||
        (a.kind != 2 && b.kind != 2 && a.slope == b.slope))
        return -1;
    if (a.kind == 2 || b.kind == 2) {
        const LineEquation& vertical = a.kind == 2 ? a : b;
        const LineEquation& other = a.kind == 2 ? b : a;
        x = vertical.intercept;
        y = other.kind == 1 ? other.intercept : other.slope * x + other.intercept;
        return 0;
    }
    // The other line is slanted here, and a slope of 0 was already refused above, so the division
    // is defined.
    if (a.kind == 1 || b.kind == 1) {
        const LineEquation& horizontal = a.kind == 1 ? a : b;
        const LineEquation& other = a.kind == 1 ? b : a;
        y = horizontal.intercept;
        x = (y - other.intercept) / other.slope;
        return 0;
    }
    // For y = 2x + 1 and y = -x + 7 this gives x = 6 / 3 = 2 and then y = 5.
    x = (b.intercept - a.intercept) / (a.slope - b.slope);
    y = a.slope * x + a.intercept;
    return 0;
}

void CDrawpattern::Begin()
{
    m_words.clear();
    // Colour and origin are the state a list starts from without saying so: a first segment from
    // (0, 0) in this colour needs neither a move nor a colour word.
    m_colour = kPreviewColourInitial;
    m_x = m_y = 0;
    m_words.push_back(GDRAW_START);
}

bool CDrawpattern::Open(const QString& path)
{
    // Writing an empty file first shows before any drawing whether the path can be written. On
    // failure the path and the words stay as they were.
    if (!SaveFileAtomically(path, QByteArray()))
        return false;
    m_path = path;
    Begin();
    return true;
}

bool CDrawpattern::Close()
{
    // Each call appends an end word, so call it once for each Begin.
    m_words.push_back(GDRAW_END);
    // Without a path the finished words simply stay in memory.
    if (m_path.isEmpty())
        return true;
    ByteWriter out(m_words.size() * 4);
    for (std::int32_t w : m_words)
        out.I32(w);
    return SaveFileAtomically(m_path, out.ToQByteArray());
}

void CDrawpattern::Segment(GDrawKind kind, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                           int colour)
{
    // A move is written only when the segment does not continue from the pen. Lines from (0, 0) to
    // (5, 5) and on to (9, 5) in the current colour take six words, three for each line.
    if (x1 != m_x || y1 != m_y) {
        m_words.push_back(GDRAW_MOVE);
        m_words.push_back(Word32(x1));
        m_words.push_back(Word32(y1));
    }
    // A colour holds until the next colour word, so it is written on a change alone.
    if (colour != m_colour) {
        m_words.push_back(GDRAW_COLOR);
        m_words.push_back(colour);
        m_colour = colour;
    }
    m_words.push_back(kind);
    m_words.push_back(Word32(x2));
    m_words.push_back(Word32(y2));
    // The pen keeps the full 64-bit values, so the next comparison is not affected by the
    // narrowing to words.
    m_x = x2;
    m_y = y2;
}

void CDrawpattern::Line(int x1, int y1, int x2, int y2, int colour)
{
    Segment(GDRAW_LINE, x1, y1, x2, y2, colour);
}

void CDrawpattern::Line2(int x1, int y1, int x2, int y2, int colour)
{
    Segment(GDRAW_LINE2, x1, y1, x2, y2, colour);
}

void CDrawpattern::Line(double x1, double y1, double x2, double y2, int colour)
{
    // Both ends are rounded by the same rule, so segments that share a point still share it
    // afterwards and need no move between them.
    Segment(GDRAW_LINE, RoundHalfAwayToInt(x1), RoundHalfAwayToInt(y1), RoundHalfAwayToInt(x2),
            RoundHalfAwayToInt(y2), colour);
}

void CDrawpattern::Line2(double x1, double y1, double x2, double y2, int colour)
{
    Segment(GDRAW_LINE2, RoundHalfAwayToInt(x1), RoundHalfAwayToInt(y1), RoundHalfAwayToInt(x2),
            RoundHalfAwayToInt(y2), colour);
}

// Walks the two-byte records, each a stitch that goes one step along y and to a side position
// across x. The counter i passes through start tack, fixed stitches and end tack, which set width,
// step and colour. At the end flag the records start again while i and the pen go on. Returns 0
// for an inverted rectangle, else 1, even when the program is too short to draw.
int CDrawpattern::DrawZigzagPreview(std::span<const std::uint8_t> program, const ZigzagSettings& settings,
                                    int left, int top, int right, int bottom)
{
    if (right < left || bottom < top)
        return 0;
    const auto s = [&](int i) { return static_cast<std::int64_t>(settings[static_cast<std::size_t>(i)]); };
    const std::int64_t w = static_cast<std::int64_t>(right) - left;
    const std::int64_t h = static_cast<std::int64_t>(bottom) - top;
    // The rectangle shows 20 mm across; settings are in tenths of a millimetre.
    const double u = static_cast<double>(w) / 20.0;
    // Positions are hundredths of the zigzag width, hence the further factor of 100 in kx. In a
    // rectangle 400 wide, u is 20, kx 0.02 and ky 2: position 100 at width setting 50 lies 100
    // units, or 5 mm, from the centre, and a stitch length of 5 gives steps of 10 units.
    const double kx = u * 0.001;
    const double ky = u * 0.1;
    const double normalWidth = static_cast<double>(s(kZigzagWidth)) * kx;
    const double startWidth = static_cast<double>(s(kZigzagStartTackWidth)) * kx;
    const double endWidth = static_cast<double>(s(kZigzagEndTackWidth)) * kx;
    std::int64_t normalStep = TruncToInt(static_cast<double>(s(kZigzagStitchLength)) * ky);
    // In a small rectangle a real stitch length could truncate to 0, which means sewing on the
    // spot below; it is raised to one unit. A setting of 0 stays 0.
    if (s(kZigzagStitchLength) > 0 && normalStep < 1)
        normalStep = 1;
    std::int64_t condensedStep = TruncToInt(static_cast<double>(s(kZigzagCondensedPitch)) * ky);
    // The condensed pitch may be negative, so its smallest step keeps the sign.
    if (s(kZigzagCondensedPitch) != 0 && condensedStep == 0)
        condensedStep = s(kZigzagCondensedPitch) > 0 ? 1 : -1;

    const std::int64_t startTacks = s(kZigzagStartTackStitches);
    const std::int64_t fixedStitches = s(kZigzagFixedStitches);
    const std::int64_t endTacks = s(kZigzagEndTackStitches);
    const bool autoMode = s(kZigzagSewingMode) == 1;
    const std::int64_t startLength = startTacks * condensedStep;
    std::int64_t fixedLength = fixedStitches * normalStep;
    std::int64_t total = startLength + fixedLength + endTacks * condensedStep;
    // In this mode without fixed stitches the seam has no length of its own; the height of the
    // rectangle stands in for it.
    if (s(kZigzagSewingMode) == 0 && fixedStitches == 0)
        fixedLength = total = h;

    std::int64_t y = 0;
    // The start row leaves room for tacks that run upwards. Three start tacks of step -2 give
    // startLength -6, so the pen starts at top + 6 and climbs to top. When the total is negative
    // the drawing is set against the bottom: with a fixed length of 10 it starts at bottom - 4,
    // climbs to bottom - 10 and comes back down to bottom.
    if (total >= 0)
        y = condensedStep < 0 ? top - startLength : top;
    else
        y = -startLength < fixedLength ? bottom - fixedLength - startLength : bottom;
    // Without a normal step the seam does not advance, so it is drawn at half height.
    if (normalStep == 0)
        y = top + h / 2;
    const std::int64_t centre = left + w / 2;

    constexpr std::size_t kFirst = kZigzagStreamHeaderSize;
    if (program.size() < kFirst + 2)
        return 1;
    // The second byte of a record is the signed side position; the first holds the flags.
    const auto position = [&](std::size_t at) {
        return static_cast<double>(static_cast<std::int8_t>(program[at + 1]));
    };
    // The first record only places the pen, so the loop starts with the second one. After a
    // restart the first record is drawn as a stitch like the others.
    std::int64_t x = TruncToInt(position(kFirst) * (startTacks > 0 ? startWidth : normalWidth)) + centre;

    const std::int64_t count = startTacks + fixedStitches + endTacks;
    // When false, no stitch count ends the walk, and it runs until the pen passes the bottom or
    // another stop applies.
    const bool counted = autoMode || fixedStitches > 0;
    std::uint8_t previousFlag = program[kFirst];
    std::optional<std::int64_t> restartY;
    bool repeating = false;
    // Records drawn in all passes together. A pass that moves the pen by a row while
    // its records go up and down draws the whole program again for every row of the
    // rectangle: a long program would make a drawing hundreds of times its size. Past
    // the first pass the walk stops after a fixed number of records, far more than a
    // machine's program (at most 32,767 records) needs to fill the rectangle.
    const std::size_t records = (program.size() - kFirst) / 2;
    const std::size_t walkLimit = std::max<std::size_t>(records, kZigzagPreviewRecordLimit);
    std::size_t walked = 0;
    // Whether the pass since the last restart drew a record: a program without one
    // would otherwise restart for ever. The first pass starts after the first record,
    // so only a pass from the first record on can show that nothing moves.
    bool movedThisPass = true;
    std::int64_t i = 0;
    for (std::size_t at = kFirst + 2; at + 2 <= program.size();) {
        const std::uint8_t flag = program[at];
        int colour = kPreviewColourNormal;
        double width = normalWidth;
        std::int64_t step = condensedStep;
        // Outside auto mode with no fixed stitches the middle section has no end, so the end tack
        // is not reached. In that section the low bit of the record before, not of this one,
        // selects the condensed step.
        if (i < startTacks) {
            colour = kPreviewColourStartTack;
            width = startWidth;
        } else if (i < startTacks + fixedStitches || (!autoMode && fixedStitches <= 0)) {
            step = (previousFlag & 0x01) ? condensedStep : normalStep;
        } else {
            colour = kPreviewColourEndTack;
            width = endWidth;
        }
        if (counted && i >= count)
            break;
        if ((flag & kZigzagFlagMask) == kZigzagFlagEnd) {
            if (normalStep == 0) {
                // On the spot, further passes would draw over the same lines, so the walk ends
                // once the start tack is done.
                if (i > startTacks)
                    break;
            } else {
                if (y < top && i >= count)
                    break;
                // Two restarts on the same row mean that a pass brought the pen back to where it
                // began. One more stitch is drawn to close the figure, and the test after drawing
                // then stops the walk.
                if (i > startTacks && restartY && y + step == *restartY)
                    repeating = true;
                restartY = y + step;
            }
            if (!movedThisPass)
                break;
            movedThisPass = false;
            previousFlag = flag;
            at = kFirst;
            continue;
        }
        if (++walked > walkLimit)
            break;
        // Advanced before the position is read, which is why this record is found at at - 2.
        at += 2;
        const std::int64_t ny = y + step;
        const std::int64_t nx = TruncToInt(position(at - 2) * width) + centre;
        const bool inside1 = y >= top && y <= bottom;
        const bool inside2 = ny >= top && ny <= bottom;
        // Stitches with both ends outside the rectangle are not drawn, but the pen still follows
        // them.
        if (inside1 && inside2) {
            Segment(GDRAW_LINE, x, y, nx, ny, colour);
        } else if (inside1 != inside2 && y != ny) {
            // Cut at the edge on the outside end's side.
            const std::int64_t outsideY = inside1 ? ny : y;
            // The cut point is interpolated along the stitch: from (0, 90) to (20, 110) with the
            // bottom at 100, ex is 0 + 20 * 10 / 20 = 10. The test above ensures that ny - y is
            // not 0.
            const std::int64_t edge = outsideY < top ? top : bottom;
            const std::int64_t ex =
                x == nx ? x
                        : TruncToInt(static_cast<double>(x) + static_cast<double>(nx - x) *
                                                                  static_cast<double>(edge - y) /
                                                                  static_cast<double>(ny - y));
            if (inside1)
                Segment(GDRAW_LINE, x, y, ex, edge, colour);
            else
                Segment(GDRAW_LINE, ex, edge, nx, ny, colour);
        }
        // Tested after drawing, so the stitch that crosses the bottom is still shown up to the
        // edge.
        if (ny > bottom || repeating)
            break;
        x = nx;
        y = ny;
        ++i;
        previousFlag = flag;
        movedThisPass = true;
    }
    return 1;
}

void CDrawpattern::DrawV355NPreview(std::span<const std::uint8_t> all, stV355NPreviewParam& param)
{
    Frame frame;
    // Coordinates are tenths of a millimetre with x 0 in the middle and y 0 at the bottom. A frame
    // of 6 by 41 mm gives left -30, right 30, top -410 and bottom 0.
    frame.left = TruncToInt(param.frameWidth * 10 * -0.5);
    frame.right = TruncToInt(param.frameWidth * 10 * 0.5);
    frame.top = -static_cast<double>(TruncToInt(param.frameHeight * 10));
    frame.bottom = 0;
    param.frameLeft = TruncToShort(frame.left);
    param.frameTop = TruncToShort(frame.top);
    param.frameRight = TruncToShort(frame.right);
    param.frameBottom = TruncToShort(frame.bottom);
    // The outline comes before the header is read, so it shows even when the program has no
    // readable header.
    Line(frame.left, frame.top, frame.right, frame.top, kPreviewColourNormal);
    Line(frame.right, frame.top, frame.right, frame.bottom, kPreviewColourNormal);
    Line(frame.right, frame.bottom, frame.left, frame.bottom, kPreviewColourNormal);
    Line(frame.left, frame.bottom, frame.left, frame.top, kPreviewColourNormal);

    // These three start afresh on each call. outsideFrame and markClamped are set but not cleared
    // here, so the caller must pass a fresh param to get them for this program alone.
    param.frameError = 0;
    param.firstCutError = 0;
    param.feedBetweenStitches = 0;
    ByteReader in(all);
    stAllHeader header;
    if (!ReadAllHeader(in, header))
        return;
    // Turns record units into tenths of a millimetre: with a unit length of 0.05 mm, a dx of 20
    // becomes 10, or 1 mm.
    const double unit = header.unitLength * 10;

    // The needle starts 1 mm above the frame's bottom edge, on its centre line.
    Point pos{frame.left + static_cast<double>(static_cast<std::int64_t>(frame.right - frame.left) / 2) +
                  param.originOffsetX * 10,
              -10 - param.originOffsetY * 10};
    // The cutter needs the clamp to have moved 9 mm up before its first cut.
    constexpr double kFirstCutDepth = -90;
    // A large offset can put the start beyond this depth: originOffsetY 9 gives y -100, which is
    // deep already.
    bool deep = pos.y < kFirstCutDepth;
    // Once set it stays set: after the pen has left the frame, later moves go to the last branch
    // below even if they lie inside.
    bool left = false;
    bool cutSeen = false;
    std::optional<std::uint8_t> previousKind;
    bool armed = false;
    AllRecordCursor cursor(all, kAllHeaderSize);
    stAllRecord r;
    while (cursor.Next(r) == AllRecordCursor::Step::Record) {
        if (!r.IsMove())
            continue;
        const std::uint8_t kind = r.Kind();
        // A feed counts as lying between stitches only if a stitch came before it. Stitch, feed,
        // stitch sets the flag; a program that begins with feed and then stitches does not.
        if (previousKind == kAllKindStitch && kind == kAllKindFeed)
            armed = true;
        if (previousKind == kAllKindFeed && kind == kAllKindStitch && armed)
            param.feedBetweenStitches = 1;
        previousKind = kind;

        const Point next{pos.x + r.dx * unit, pos.y + r.dy * unit};
        const bool feed = kind == kAllKindFeed;
        const auto draw = [&](Point a, Point b, int colour) {
            if (feed)
                Line2(a.x, a.y, b.x, b.y, colour);
            else
                Line(a.x, a.y, b.x, b.y, colour);
        };
        const bool startInside = frame.Holds(pos.x, pos.y);
        const bool endInside = frame.Holds(next.x, next.y);
        if (!left && startInside && endInside) {
            // Coming in from outside is no error as long as the pen has not left the frame; the
            // move is drawn from its entry point in the outside colour.
            draw(pos, next, kPreviewColourNormal);
        } else if (!left && endInside) {
            const std::vector<Point> entry = FrameCrossings(frame, pos, next, true);
            if (!entry.empty())
                draw(entry.front(), next, kPreviewColourOutside);
        } else if (!left && startInside) {
            left = true;
            const std::vector<Point> exit = FrameCrossings(frame, pos, next, true);
            if (!exit.empty())
                draw(pos, exit.front(), kPreviewColourOutside);
            param.outsideFrame = param.frameError = 1;
        } else {
            // Reached when both ends lie outside or the pen left earlier. The part between two
            // edge crossings is drawn, if there are two.
            left = true;
            const std::vector<Point> crossings = FrameCrossings(frame, pos, next, false);
            if (crossings.size() >= 2)
                draw(crossings.front(), crossings[1], kPreviewColourOutside);
            param.outsideFrame = param.frameError = 1;
        }
        pos = next;
        // Updated before the cut is examined, so the move that carries the cut counts towards the
        // depth.
        if (pos.y < kFirstCutDepth)
            deep = true;

        if ((r.code[0] & 0x01) == 0)
            continue;
        // Option 1 cuts: the mark shows where the cutter lands.
        const double x = static_cast<double>(RoundHalfAwayToInt((frame.left + frame.right) * 0.5));
        // The mark lies ahead of the needle, towards the top. With a cutter of 13 mm and the
        // needle at -100 it runs from -252 to -122, which is 130 tenths.
        double ends[] = {pos.y - (param.cutterSize + 2.2) * 10, pos.y - 22.0};
        // The depth is asked of the first cut alone.
        if (!cutSeen && !deep)
            param.firstCutError = 1;
        cutSeen = true;
        for (double& end : ends) {
            // An end that reaches an edge, or passes it, is put on the edge and flagged. With the
            // needle at -300 and the top at -410, the far end -452 becomes -410.
            const std::int16_t y = TruncToShort(end);
            if (y >= 0)
                end = 0;
            else if (y <= frame.top)
                end = frame.top;
            else
                continue;
            param.markClamped = param.frameError = 1;
        }
        Line(x, ends[0], x, ends[1], kPreviewColourEndTack);
        // Each cut overwrites these, so param ends up with the mark of the last one.
        param.cutMarkY1 = ends[0];
        param.cutMarkY2 = ends[1];
    }
}
