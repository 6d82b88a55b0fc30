#include "document/formats/ImportedStitches.h"

#include "document/formats/Dst.h"
#include "document/formats/If2Reader.h"
#include "model/NeedlePointList.h"
#include "model/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

inline constexpr WORD kImportColor = 8;

bool ToModel(std::int16_t v, double unit, double designScale, int* out)
{
    const double model = RoundHalfAway(v * unit / (designScale * 0.5));
    if (!(model >= -32768.0 && model <= 32767.0))
        return false; // NaN as well
    *out = static_cast<int>(model);
    return true;
}

} // namespace

bool MakeGeneratedNeedlePoint(const header& head, const EMBDATA& record, double designScale,
                              CNeedlePoint* point)
{
    int x = 0;
    int y = 0;
    if (!ToModel(record.x2, head.unit, designScale, &x) || !ToModel(record.y2, head.unit, designScale, &y))
        return false;
    CNeedlePoint made;
    made.x = x;
    made.y = y;
    made.m_StitchOrFeed = record.code == kEmbStitch ? kNeedleStitch : kNeedleFeed;
    made.m_Color = kImportColor;
    *point = made;
    return true;
}

namespace {

// A generated pattern's needle points made record by record into points (the array, or a
// count of them).
template <class Points>
bool MakeGeneratedPatternPoints(const header& head, const std::vector<EMBDATA>& records, double designScale,
                                Points& points)
{
    for (const EMBDATA& record : records) {
        switch (record.code) {
        case kEmbFeed:
        case kEmbFeedPlain:
        case kEmbStitch: {
            if (points.empty()) {
                // The pattern starts with a feed to the first record's first point.
                EMBDATA first = record;
                first.code = kEmbFeed;
                first.x2 = record.x1;
                first.y2 = record.y1;
                CNeedlePoint start;
                if (!MakeGeneratedNeedlePoint(head, first, designScale, &start))
                    return false;
                points.push_back(start);
            }
            CNeedlePoint point;
            if (!MakeGeneratedNeedlePoint(head, record, designScale, &point))
                return false;
            if (record.code == kEmbFeed) {
                if (record.flagB != 0)
                    point.m_CodeFlags |= kCodeStopUpper;
                CNeedlePoint& previous = points.back();
                if (record.flagA == 0)
                    previous.m_CodeFlags |= kCodeTrim;
                const int foot = record.FlagC();
                if (foot >= 1 && foot <= 7)
                    previous.m_PresserFoot =
                        static_cast<WORD>((previous.m_PresserFoot & ~kLevelMask) | (1u << foot));
            } else if (record.code == kEmbStitch && record.flagB != 0) {
                point.m_CodeFlags |= record.flagA == 0 ? kCodeStopUpper : kCodeStopLower;
            }
            points.push_back(point);
            break;
        }
        case kEmbTrim:
            if (!points.empty())
                points.back().m_CodeFlags |= kCodeTrim;
            break;
        case kEmbSpeed:
            if (!points.empty() && record.value <= 7) {
                CNeedlePoint& previous = points.back();
                previous.m_Speed =
                    static_cast<WORD>((previous.m_Speed & ~kLevelMask) | (1u << (7 - record.value)));
            }
            break;
        case kEmbFunction:
            if (!points.empty()) {
                CNeedlePoint& previous = points.back();
                if (record.flagA != 0)
                    previous.m_CodeFlags |= kCodeCutterOn;
                // Thread release on and off exclude each other; off wins, as in merging.
                if (record.flagB != 0)
                    previous.m_CodeFlags =
                        (previous.m_CodeFlags & ~kCodeThreadReleaseOff) | kCodeThreadReleaseOn;
                if (record.FlagC() != 0)
                    previous.m_CodeFlags =
                        (previous.m_CodeFlags & ~kCodeThreadReleaseOn) | kCodeThreadReleaseOff;
            }
            break;
        default:
            break; // empty, speed-class and other records carry nothing used here
        }
    }
    return true;
}

// Counts the points a pattern makes, keeping only the last one, which codes land on.
class CountedPoints
{
public:
    bool empty() const { return m_Count == 0; }
    CNeedlePoint& back() { return m_Last; }
    void push_back(const CNeedlePoint& point)
    {
        m_Last = point;
        ++m_Count;
    }
    std::size_t size() const { return m_Count; }

private:
    CNeedlePoint m_Last;
    std::size_t m_Count = 0;
};

} // namespace

bool CountGeneratedPatternPoints(const header& head, const std::vector<EMBDATA>& records, double designScale,
                                 std::size_t* count)
{
    CountedPoints points;
    if (!MakeGeneratedPatternPoints(head, records, designScale, points))
        return false;
    *count = points.size();
    return true;
}

bool MakeGeneratedPatternOutline(const header& head, const std::vector<EMBDATA>& records, double designScale,
                                 COutline& outline)
{
    CNeedlePointArray points;
    if (!MakeGeneratedPatternPoints(head, records, designScale, points))
        return false;
    COutline made;
    made.m_DataType = COutline::kDataStitchOnly;
    made.m_Color = kImportColor;
    made.m_Connection = COutline::kConnectFeed;
    made.m_NeedlePoints = std::move(points);
    made.UpdateGeometry();
    outline = std::move(made);
    return true;
}

COutline MakeStitchOnlyOutline(CNeedlePointArray points, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    outline.m_Connection = COutline::kConnectStitch;
    outline.m_NeedlePoints = std::move(points);
    if (!outline.m_NeedlePoints.empty())
        outline.m_NeedlePoints.front().m_StitchOrFeed = kNeedleStitch;
    outline.UpdateGeometry();
    return outline;
}

std::vector<COutline> MakeStitchOnlyOutlines(CNeedlePointArray points)
{
    RemoveDuplicateNeedlePoints(points);
    std::vector<COutline> outlines;
    for (CNeedlePointArray& run : SplitNeedlePointGroups(std::move(points))) {
        const WORD colour = run[1].m_Color;
        outlines.push_back(MakeStitchOnlyOutline(std::move(run), colour));
    }
    return outlines;
}

CDesignCount CountStitchOnlyOutlines(CNeedlePointArray& points)
{
    RemoveDuplicateNeedlePoints(points);
    const CNeedlePointRuns runs = CountNeedlePointGroups(points);
    return CDesignCount{runs.Count(), runs.Points()};
}

bool IsImportExtentInModelRange(int width, int height)
{
    const std::int64_t left = -static_cast<std::int64_t>(width / 2);
    const std::int64_t top = -static_cast<std::int64_t>(height / 2);
    const std::int64_t right = left + width;
    const std::int64_t bottom = top + height;
    auto in = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
    return in(left) && in(top) && in(right) && in(bottom);
}

bool AreNeedlePointsInModelRange(const CNeedlePointArray& points)
{
    for (const CNeedlePoint& point : points) {
        if (!IsModelPointInRange(point.x, point.y))
            return false;
    }
    return true;
}

bool AreCentredNeedlePointsInModelRange(const CNeedlePointArray& points)
{
    if (points.size() < 2)
        return AreNeedlePointsInModelRange(points);
    std::int64_t left = points.front().x;
    std::int64_t right = left;
    std::int64_t top = points.front().y;
    std::int64_t bottom = top;
    for (const CNeedlePoint& p : points) {
        left = std::min<std::int64_t>(left, p.x);
        right = std::max<std::int64_t>(right, p.x);
        top = std::min<std::int64_t>(top, p.y);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
    // The shift CenterNeedlePoints makes: the centre, halved toward zero, to the origin.
    const std::int64_t dx = -((left + right) / 2);
    const std::int64_t dy = -((top + bottom) / 2);
    auto in = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
    return in(left + dx) && in(right + dx) && in(top + dy) && in(bottom + dy);
}

namespace {

inline constexpr BYTE kJumpsForTrim = 3;

// The scale that suits a design whose points' bounds at half the document scale are r.
double ScaleForRect(const CRect& r, double documentScale)
{
    const double width = (static_cast<double>(r.right) - r.left) * documentScale * 0.5;
    const double height = (static_cast<double>(r.bottom) - r.top) * documentScale * 0.5;
    return ChooseDesignScale(width, height);
}

double ScaleForPoints(const CNeedlePointArray& points, double documentScale)
{
    return ScaleForRect(GetNeedlePointsRect(points), documentScale);
}

short CentreOrRefuse(CNeedlePointArray& points)
{
    CenterNeedlePoints(points);
    return AreNeedlePointsInModelRange(points) ? 0 : kImportOutOfRange;
}

// A read of fewer than two points holds no stitch: a stitch file that ends before its first
// record gives only its start feed, whose position comes from a box never widened. Such a
// design opens and imports empty instead of being measured.
bool HoldsNoStitch(const CNeedlePointArray& points)
{
    return points.size() < 2;
}

// The import's range test: the extent the reader measured and the points' own bounds, both
// centred on the origin as opening centres them. The points stay as read; placing them
// moves them, and refuses a place that leaves the range.
short CheckImportRange(int width, int height, const CNeedlePointArray& points)
{
    return IsImportExtentInModelRange(width, height) && AreCentredNeedlePointsInModelRange(points)
               ? 0
               : kImportOutOfRange;
}

// The measuring decoding's count against the room: the points after the start point, when
// two or more, are at least what the outlines made of them hold (the start point merges with
// the first at most, and every run boundary adds a point).
bool PassesRoom(std::size_t pointsAfterStart, std::size_t roomForPoints)
{
    return pointsAfterStart >= 2 && pointsAfterStart > roomForPoints;
}

} // namespace

short OpenDstDesign(const QString& path, double documentScale, double* newScale, CNeedlePointArray* points,
                    std::size_t roomForPoints)
{
    std::vector<std::uint8_t> bytes;
    EStitchFileKind kind{};
    if (const short status = ReadStitchFileBytes(path, bytes, &kind); status < 0)
        return status;
    double scale = 0.0;
    {
        // The first decoding only measures and counts: it stores no point.
        CDst first;
        CRect bounds;
        std::size_t count = 0;
        const short status =
            first.MeasureData(bytes, kind, kJumpsForTrim, documentScale * 0.5, &bounds, &count);
        if (status < 0)
            return status;
        if (PassesRoom(count, roomForPoints))
            return kImportTooLarge;
        scale = ScaleForRect(bounds, documentScale);
    }
    CDst second;
    const short again = second.ReadData(bytes, kind, kJumpsForTrim, scale * 0.5);
    if (again < 0)
        return again;
    CNeedlePointArray read = second.TakeNeedlePoints();
    if (HoldsNoStitch(read))
        read.clear();
    else if (const short range = CentreOrRefuse(read); range < 0)
        return range;
    *newScale = scale;
    *points = std::move(read);
    return again;
}

short OpenIf2Design(const QString& path, double documentScale, double* newScale, CNeedlePointArray* points)
{
    // The first read only measures; a failure shows in the second.
    CSatra first;
    first.ReadFile(path, documentScale * 0.5);
    const double scale = ScaleForPoints(first.GetNeedlePoints(), documentScale);
    CSatra second;
    const short status = second.ReadFile(path, scale * 0.5);
    if (status < 0)
        return status;
    CNeedlePointArray read = second.TakeNeedlePoints();
    if (const short range = CentreOrRefuse(read); range < 0)
        return range;
    *newScale = scale;
    *points = std::move(read);
    return status;
}

short ImportDstDesign(const QString& path, double documentScale, CNeedlePointArray* points,
                      std::size_t roomForPoints)
{
    std::vector<std::uint8_t> bytes;
    EStitchFileKind kind{};
    if (const short status = ReadStitchFileBytes(path, bytes, &kind); status < 0)
        return status;
    CDst dst;
    {
        CRect bounds;
        std::size_t count = 0;
        const short status =
            dst.MeasureData(bytes, kind, kJumpsForTrim, documentScale * 0.5, &bounds, &count);
        if (status < 0)
            return status;
        if (PassesRoom(count, roomForPoints))
            return kImportTooLarge;
    }
    const short status = dst.ReadData(bytes, kind, kJumpsForTrim, documentScale * 0.5);
    if (status < 0)
        return status;
    if (HoldsNoStitch(dst.GetNeedlePoints())) {
        points->clear();
        return status;
    }
    if (const short range = CheckImportRange(dst.GetWidth(), dst.GetHeight(), dst.GetNeedlePoints());
        range < 0)
        return range;
    *points = dst.TakeNeedlePoints();
    return status;
}

short ImportIf2Design(const QString& path, double documentScale, CNeedlePointArray* points)
{
    CSatra reader;
    const short status = reader.ReadFile(path, documentScale * 0.5);
    if (status < 0)
        return status;
    if (const short range = CheckImportRange(reader.GetWidth(), reader.GetHeight(), reader.GetNeedlePoints());
        range < 0)
        return range;
    *points = reader.TakeNeedlePoints();
    return status;
}
