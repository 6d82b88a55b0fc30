#include "document/QV518KDoc.h"
#include "model/StoredOutline.h"

#include "document/DocumentStrings.h"
#include "model/NeedlePointList.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPoint.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "model/SewingProperty.h"
#include "platform/DC.h"
#include "platform/Resources.h"
#include "stitch/GenerateNeedlePoints.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

namespace {
// A view point scaled by ratio through model units (rounded half away from zero).
CPoint ScaleViewPoint(CPoint p, double ratio)
{
    ViewToModel(&p);
    p.x = TruncToInt(RoundHalfAway(p.x * ratio));
    p.y = TruncToInt(RoundHalfAway(p.y * ratio));
    ModelToView(&p);
    return p;
}

// A length in millimetres as model units. Quotients that miss a whole number only by
// the rounding of the scale are taken as that number, so 12.7 mm at the default scale
// is 1016 units and a gap of exactly the limit counts as within it.
double ModelLength(double mm, double mmPerUnit)
{
    const double units = mm / mmPerUnit;
    const double whole = std::round(units);
    return std::abs(units - whole) <= 1e-9 * std::max(1.0, std::abs(units)) ? whole : units;
}

template <typename Outlines> COutlineArray CloneOutlines(const Outlines& outlines)
{
    COutlineArray copies;
    copies.reserve(outlines.size());
    for (const auto& outline : outlines)
        copies.push_back(std::make_unique<COutline>(*outline));
    return copies;
}

// The pattern's points in sewing order with their connecting moves, before duplicates are
// merged, given to out (empty, back and push_back as std::list has them; GiveRun for the
// points of an outline given as they stand, but for the basting mark, which only the
// joining of outlines sets). Only the code flags of out.back() are changed after a
// point is given, never its position.
template <typename Sink> void WalkNeedlePoints(const CQV518KDoc& doc, Sink& out)
{
    const double unit = doc.m_Scale * 0.5;
    const double minPitch = ModelLength(doc.m_MinPitch, unit);
    const double maxPitch = ModelLength(doc.m_MaxPitch, unit);
    const double maxLength = ModelLength(doc.m_MaxLength, unit);
    CPoint cur = ViewToModelPoint(doc.m_StartPoint);
    bool first = true;

    for (std::size_t index = 0; index < doc.m_Outlines.size(); ++index) {
        const COutline& outline = *doc.m_Outlines[index];
        if (outline.m_NeedlePoints.size() < 2)
            continue;
        bool merged = false;
        const CNeedlePointArray& points = outline.m_NeedlePoints;
        // Only the first point, and the second after a merge, take part in the joining;
        // every later point is given as it stands, as one run.
        std::size_t i = 0;
        for (; i < points.size() && (i == 0 || (i == 1 && merged)); ++i) {
            CNeedlePoint np = points[i];
            np.m_BasteConnection = 0;
            bool mergedAway = false;
            if (i == 0) {
                CPoint s;
                outline.GetSewingStartPoint(&s);
                ViewToModel(&s);
                if (out.empty()) {
                    CNeedlePoint feed;
                    feed.x = cur.x;
                    feed.y = cur.y;
                    feed.m_StitchOrFeed = kNeedleFeed;
                    feed.m_Color = np.m_Color;
                    out.push_back(feed);
                }
                if (s == cur) {
                    MergeFunctionCodes(np, &out.back());
                    mergedAway = true;
                } else if (CalcDistance(cur, s) < minPitch) {
                    MergeFunctionCodes(np, &out.back());
                    mergedAway = true;
                    merged = true;
                } else if (first || outline.m_Connection == COutline::kConnectFeed) {
                    out.back().m_CodeFlags |= kCodeTrim;
                    np.m_StitchOrFeed = kNeedleFeed;
                } else if (outline.m_Connection == COutline::kConnectStitch) {
                    if (CalcDistance(cur, np) > maxLength) {
                        out.back().m_CodeFlags |= kCodeTrim;
                        np.m_StitchOrFeed = kNeedleFeed;
                    }
                } else if (outline.m_Connection == COutline::kConnectRunning) {
                    // Running stitches from the current position to the first needle point.
                    CPunchPointArray path{CPunchPoint(cur.x, cur.y, PP_START),
                                          CPunchPoint(np.x, np.y, PP_LINE)};
                    CSewingProperty property;
                    property.m_RunningPitch = outline.m_Property.m_RunningPitch;
                    property.m_Division = 0;
                    CNeedlePointArray generated;
                    double usedPitch = 0.0;
                    const short status = GenerateNeedlePoints(path, 0, 0, 1, np.m_Color, property, false, 0,
                                                              0.0, 0.0, unit, generated, &usedPitch);
                    if (status >= 0) {
                        for (std::size_t k = 1; k + 1 < generated.size(); ++k)
                            out.push_back(generated[k]);
                    } else if (CalcDistance(cur, np) > maxLength) {
                        out.back().m_CodeFlags |= kCodeTrim;
                        np.m_StitchOrFeed = kNeedleFeed;
                    }
                } else if (outline.m_Connection == COutline::kConnectBaste) {
                    np.m_StitchOrFeed = kNeedleFeed;
                    np.m_BasteConnection = 1;
                }
            } else if (i == 1 && merged) {
                if (CalcDistance(out.back(), np) > maxPitch)
                    np.m_StitchOrFeed = kNeedleFeed;
                merged = false;
            }
            if (!mergedAway) {
                out.push_back(np);
                first = false;
            }
        }
        if (i < points.size()) {
            GiveRun(index, points, i, out);
            first = false;
        }
        CPoint end;
        outline.GetSewingEndPoint(&end);
        cur = ViewToModelPoint(end);
    }
}

bool SamePlace(const CPoint& a, const CPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Counts what WalkNeedlePoints gives as the merging of duplicates leaves it: a point at
// the position of the point before it merges into that point. Only positions are
// compared, so a run is counted without copying its points; with each outline's count
// of position changes given, a run is not read beyond its first and last points.
class NeedlePointCounter
{
public:
    explicit NeedlePointCounter(std::span<const std::size_t> positionChanges = {})
        : m_PositionChanges(positionChanges)
    {}
    bool empty() const { return m_Given == 0; }
    // Stands for the last point given. The walker reads only its position, which is
    // the last point's; codes it adds to it change no count.
    CNeedlePoint& back() { return m_Last; }
    void push_back(const CNeedlePoint& point) { Give(point); }
    void GiveRun(std::size_t outline, const CNeedlePointArray& points, std::size_t start)
    {
        if (outline >= m_PositionChanges.size() || m_PositionChanges[outline] >= points.size()) {
            for (std::size_t i = start; i < points.size(); ++i)
                Give(points[i]);
            return;
        }
        // The run's first point joins what came before; each later point is kept when
        // it changes place, which the outline's count holds but for the changes into
        // the points before the run.
        Give(points[start]);
        std::size_t changesBefore = 0;
        for (std::size_t i = 1; i <= start; ++i)
            changesBefore += SamePlace(points[i], points[i - 1]) ? 0 : 1;
        m_Kept += m_PositionChanges[outline] - changesBefore;
        m_Given += points.size() - start - 1;
        m_Last.x = points.back().x;
        m_Last.y = points.back().y;
    }
    std::size_t Kept() const { return m_Kept; }

private:
    void Give(const CPoint& point)
    {
        if (m_Given == 0 || !SamePlace(point, m_Last))
            ++m_Kept;
        m_Last.x = point.x;
        m_Last.y = point.y;
        ++m_Given;
    }

    std::span<const std::size_t> m_PositionChanges;
    CNeedlePoint m_Last;
    std::size_t m_Given = 0;
    std::size_t m_Kept = 0;
};

void GiveRun(std::size_t outline, const CNeedlePointArray& points, std::size_t start, NeedlePointCounter& out)
{
    out.GiveRun(outline, points, start);
}

// Counts the stitches and feeds of the list as the merging of duplicates leaves it
// (every kept point but the first, by its kind): a kept point keeps the kind it was
// given with, and the walk changes only the codes of a point already given, so
// positions and kinds are all that is read. The status bar counts a design on every
// change with it, without the cost of finishing each point.
class StitchAndFeedCounter
{
public:
    // Given the design's outlines, a run of an outline as its version stores it is counted
    // from the version's count: the status bar counts after every change, and a design at
    // the limit is not walked point by point for it.
    explicit StitchAndFeedCounter(const CDesignOutlines* outlines = nullptr) : m_Outlines(outlines) {}
    bool empty() const { return m_Given == 0; }
    CNeedlePoint& back() { return m_Last; }
    void push_back(const CNeedlePoint& point) { Give(point); }
    void GiveRun(std::size_t outline, const CNeedlePointArray& points, std::size_t start)
    {
        const CStoredOutline* stored =
            m_Outlines != nullptr && outline < m_Outlines->size() ? m_Outlines->StoredAsIs(outline) : nullptr;
        if (stored == nullptr || start == 0 || start > 2 || start >= points.size()) {
            for (std::size_t i = start; i < points.size(); ++i)
                Give(points[i]);
            return;
        }
        // The run's first point joins what came before; after it, the outline's own count
        // less the moves into the points before the run's second.
        Give(points[start]);
        std::size_t stitchesBefore = 0;
        std::size_t feedsBefore = 0;
        CountMovedStitchesAndFeeds(std::span(points).first(start + 1), &stitchesBefore, &feedsBefore);
        m_Stitches += stored->MovedStitches() - stitchesBefore;
        m_Feeds += stored->MovedFeeds() - feedsBefore;
        m_Last.x = points.back().x;
        m_Last.y = points.back().y;
        m_Given += points.size() - start - 1;
    }
    std::size_t Stitches() const { return m_Stitches; }
    std::size_t Feeds() const { return m_Feeds; }

private:
    void Give(const CNeedlePoint& point)
    {
        if (m_Given != 0 && !SamePlace(point, m_Last)) {
            m_Stitches += point.m_StitchOrFeed == kNeedleStitch ? 1 : 0;
            m_Feeds += point.m_StitchOrFeed == kNeedleFeed ? 1 : 0;
        }
        m_Last.x = point.x;
        m_Last.y = point.y;
        ++m_Given;
    }

    const CDesignOutlines* m_Outlines = nullptr;
    CNeedlePoint m_Last;
    std::size_t m_Given = 0;
    std::size_t m_Stitches = 0;
    std::size_t m_Feeds = 0;
};

void GiveRun(std::size_t outline, const CNeedlePointArray& points, std::size_t start,
             StitchAndFeedCounter& out)
{
    out.GiveRun(outline, points, start);
}

// The needle-point list as the walk gives it, finished one point at a time: a point at
// the position of the point kept before it merges into that point, and a kept point
// followed by one of another colour takes trim and upper stop. Each finished point goes
// to finish(point) in order, so a caller that only reads the list (counts, records)
// never holds it. Three points are held: the last one given (back(), which the walk
// still changes), the point it may merge into, and the kept point waiting for the
// colour of the next.
template <typename Finish> class MergedNeedlePoints
{
public:
    explicit MergedNeedlePoints(Finish& finish) : m_Finish(finish) {}
    bool empty() const { return !m_HasGiven; }
    CNeedlePoint& back() { return m_Given; }
    void push_back(const CNeedlePoint& point)
    {
        Settle();
        m_Given = point;
        m_HasGiven = true;
    }
    // Gives the rest of the walk's points, then finishes the last of them.
    void Close()
    {
        Settle();
        if (m_HasKept)
            Pass(m_Kept);
        if (m_HasPassed)
            m_Finish(m_Passed);
        m_HasGiven = m_HasKept = m_HasPassed = false;
    }

private:
    // The point given before the next one can no longer change: merged or kept.
    void Settle()
    {
        if (!m_HasGiven)
            return;
        if (!m_HasKept) {
            m_Kept = m_Given;
            m_HasKept = true;
        } else if (SamePlace(m_Given, m_Kept)) {
            MergeFunctionCodes(m_Given, &m_Kept);
        } else {
            Pass(m_Kept);
            m_Kept = m_Given;
        }
    }
    // A kept point: the one before it is finished now that its successor's colour is
    // known.
    void Pass(const CNeedlePoint& point)
    {
        if (m_HasPassed) {
            if (point.m_Color != m_Passed.m_Color)
                m_Passed.m_CodeFlags |= kCodeTrim | kCodeStopUpper;
            m_Finish(m_Passed);
        }
        m_Passed = point;
        m_HasPassed = true;
    }

    Finish& m_Finish;
    CNeedlePoint m_Given;
    CNeedlePoint m_Kept;
    CNeedlePoint m_Passed;
    bool m_HasGiven = false;
    bool m_HasKept = false;
    bool m_HasPassed = false;
};

template <typename Finish>
void GiveRun(std::size_t /*outline*/, const CNeedlePointArray& points, std::size_t start,
             MergedNeedlePoints<Finish>& out)
{
    for (const CNeedlePoint& point : std::span(points).subspan(start)) {
        out.push_back(point);
        out.back().m_BasteConnection = 0;
    }
}

// Walks the design's needle-point list, handing each finished point to finish.
template <typename Finish> void ForEachListedNeedlePoint(const CQV518KDoc& doc, Finish&& finish)
{
    MergedNeedlePoints<std::remove_reference_t<Finish>> merged(finish);
    WalkNeedlePoints(doc, merged);
    merged.Close();
}

} // namespace

void CQV518KDoc::BuildNeedlePointList(std::list<CNeedlePoint>& out) const
{
    out.clear();
    ForEachListedNeedlePoint(*this, [&out](const CNeedlePoint& point) { out.push_back(point); });
}

void CQV518KDoc::BuildNeedlePointArray(CNeedlePointArray& out) const
{
    out.clear();
    out.reserve(CountNeedlePoints());
    ForEachListedNeedlePoint(*this, [&out](const CNeedlePoint& point) { out.push_back(point); });
}

std::size_t CQV518KDoc::CountNeedlePoints() const
{
    NeedlePointCounter counter;
    WalkNeedlePoints(*this, counter);
    return counter.Kept();
}

std::size_t CQV518KDoc::CountStitchesAndFeeds() const
{
    StitchAndFeedCounter counter(&m_Outlines);
    WalkNeedlePoints(*this, counter);
    return counter.Stitches() + counter.Feeds();
}

std::size_t CQV518KDoc::CountNeedlePoints(std::span<const std::size_t> positionChanges) const
{
    if (positionChanges.size() != m_Outlines.size())
        return CountNeedlePoints();
    NeedlePointCounter counter(positionChanges);
    WalkNeedlePoints(*this, counter);
    return counter.Kept();
}

bool CQV518KDoc::BuildStitchDataArray(CStitchDataArray& out) const
{
    // Made as the list is made, so the list is never held. A record a point at least:
    // room for them all up front, so the array is not moved as it grows.
    std::size_t points = 2;
    for (const auto& outline : m_Outlines)
        points += outline->m_NeedlePoints.size();
    CStitchDataArray records;
    records.reserve(points);
    CStitchDataMaker maker(records);
    ForEachListedNeedlePoint(*this, [&maker](const CNeedlePoint& point) { maker.Add(point); });
    if (maker.Finish() == 0)
        return false;
    out = std::move(records);
    // The minimum is the shortest stitch in view units, as the machines expect it.
    MergeShortStitches(m_MinPitch / m_Scale, out);
    return true;
}

void CQV518KDoc::GetCodeText(int* stitches, int* feeds, int* points, QString* text) const
{
    // Counted as the list is made, without holding it: a design of millions of points
    // is counted on every change and would otherwise be copied whole each time.
    int stitchCount = 0;
    int feedCount = 0;
    int pointCount = 0;
    QString summary;
    struct CodeCount
    {
        UINT stringId;
        int count = 0;
    };
    std::array<CodeCount, 19> codes = {{{41491},
                                        {41632},
                                        {41487},
                                        {41503},
                                        {41488},
                                        {41489},
                                        {41490},
                                        {41504},
                                        {41493},
                                        {41633},
                                        {41496},
                                        {41639},
                                        {41636},
                                        {41502},
                                        {41499},
                                        {41664},
                                        {41665},
                                        {41686},
                                        {130}}};
    // Of the two points before the current one, only kinds and code flags are read.
    std::size_t index = 0;
    DWORD flagsBeforePrevious = 0;
    DWORD previousFlags = 0;
    int previousKind = kNeedleStitch;
    ForEachListedNeedlePoint(*this, [&](const CNeedlePoint& c) {
        if (index++ != 0) {
            const bool second = index == 2;
            if (c.m_StitchOrFeed == kNeedleStitch) {
                ++stitchCount;
                ++pointCount;
                if (second)
                    ++pointCount;
                else if ((flagsBeforePrevious & kCodeTrim) && previousKind == kNeedleFeed)
                    ++pointCount;
            } else if (c.m_StitchOrFeed == kNeedleFeed) {
                ++feedCount;
                if (!second && !(previousFlags & kCodeTrim))
                    ++pointCount;
            }
        }
        flagsBeforePrevious = index <= 1 ? 0 : previousFlags;
        previousFlags = c.m_CodeFlags;
        previousKind = c.m_StitchOrFeed;

        const DWORD f = c.m_CodeFlags;
        codes[0].count += (f & kCodeBaste) ? 1 : 0;
        codes[1].count += (c.m_Speed & kLevelMask) ? 1 : 0;
        codes[2].count += (f & kCodeCutterOn) ? 1 : 0;
        codes[3].count += (c.m_Deceleration & kLevelMask) ? 1 : 0;
        codes[4].count += (f & kCodeOption1) ? 1 : 0;
        codes[5].count += (f & kCodeOption2) ? 1 : 0;
        codes[6].count += (f & kCodeOption3) ? 1 : 0;
        codes[7].count += (c.m_PresserFoot & kLevelMask) ? 1 : 0;
        codes[8].count += (f & kCodeSlidePocketClamp) ? 1 : 0;
        codes[9].count += (f & (kCodeStopUpper | kCodeStopLower)) ? 1 : 0;
        codes[10].count += (f & kCodeTack) ? 1 : 0;
        codes[11].count += (f & (kCodeThreadReleaseOn | kCodeThreadReleaseOff)) ? 1 : 0;
        for (const CTriggerGroup& group : c.m_Triggers)
            codes[12].count += (group.on != 0 || group.off != 0) ? 1 : 0;
        codes[13].count += (f & kCodeTrim) ? 1 : 0;
        codes[14].count += (f & kCodeTwoStepTension) ? 1 : 0;
        codes[15].count += (c.m_Tension & kTensionLevelMask) ? 1 : 0;
        codes[16].count += c.m_PresserHeightSet != 0 ? 1 : 0;
        codes[17].count += c.m_SewingSpeedSet != 0 ? 1 : 0;
        codes[18].count += c.m_AbsTensionSet != 0 ? 1 : 0;
    });
    if (index != 0) {
        RegisterDocumentStrings();
        for (const CodeCount& code : codes) {
            if (code.count != 0)
                summary += LoadString(code.stringId) + QString::asprintf(": %d ", code.count);
        }
    }
    if (stitches)
        *stitches = stitchCount;
    if (feeds)
        *feeds = feedCount;
    if (points)
        *points = pointCount;
    if (text)
        *text = summary;
}

void CQV518KDoc::GetOutlinesRect(CRect& out) const
{
    out = CRect(0, 0, 0, 0);
    for (const auto& outline : m_Outlines) {
        RECT r;
        outline->GetViewRect(&r, true);
        UnionRectNonEmpty(&out, out, r);
    }
}

void CQV518KDoc::GetNeedlePointsRect(CRect& out) const
{
    out = CRect(0, 0, 0, 0);
    for (const auto& outline : m_Outlines) {
        RECT r;
        outline->GetNeedlePointViewRect(&r);
        UnionRectNonEmpty(&out, out, r);
    }
}

void CQV518KDoc::GetImageOutlinesRect(CRect& out, bool precise) const
{
    out = CRect(0, 0, 0, 0);
    for (const auto& outline : m_ImageOutlines) {
        RECT r;
        outline->GetViewRect(&r, precise);
        UnionRectNonEmpty(&out, out, r);
    }
}

void CQV518KDoc::GetSewingStartPoint(CPoint& out) const
{
    out = CPoint(0, 0);
    if (m_Outlines.empty())
        return;
    for (const auto& outline : m_Outlines) {
        if (outline->m_NeedlePoints.size() > 1) {
            outline->GetSewingStartPoint(&out);
            return;
        }
    }
    m_Outlines.front()->GetSewingStartPoint(&out);
}

short CQV518KDoc::GetMaxAbsoluteTension() const
{
    if (m_MachineSelecter.IsMachineSelected() && m_MachineSelecter.GetMachine().IsMn985WSeries())
        return 300;
    return 500;
}

short CQV518KDoc::GetDefaultAbsoluteTension() const
{
    if (m_MachineSelecter.IsMachineSelected() && m_MachineSelecter.GetMachine().IsMn985WSeries())
        return 75;
    return 160;
}

bool CQV518KDoc::IsWithinPixels(CDC* dc, CPoint p, short pixels) const
{
    CPoint points[2] = {p, m_StartPoint};
    dc->LPtoDP(points, 2);
    return CalcDistance(points[0], points[1]) < pixels;
}

bool CQV518KDoc::MoveImageOutlines(int dx, int dy)
{
    CRect r;
    GetImageOutlinesRect(r, false);
    const std::int64_t left = static_cast<std::int64_t>(r.left) + dx;
    const std::int64_t top = static_cast<std::int64_t>(r.top) + dy;
    const std::int64_t right = static_cast<std::int64_t>(r.right) + dx;
    const std::int64_t bottom = static_cast<std::int64_t>(r.bottom) + dy;
    if (!IsViewPointInRange(SaturateToInt(left), SaturateToInt(top)) ||
        !IsViewPointInRange(SaturateToInt(right), SaturateToInt(bottom)))
        return false;
    // All or nothing: an outline that cannot move keeps the layer together.
    for (const auto& outline : m_ImageOutlines) {
        if (!outline->CanMoveBy(dx, dy))
            return false;
    }
    for (std::size_t i = 0; i < m_ImageOutlines.size(); ++i)
        m_ImageOutlines.Edit(i).MoveBy(dx, dy);
    return true;
}

short CQV518KDoc::FindPaletteIndex(COLORREF color) const
{
    return ClosestPaletteIndex(m_Palette, color);
}

int CQV518KDoc::FindNearestPaletteIndex(COLORREF color) const
{
    return NearestPaletteIndex(m_Palette, color);
}

int CQV518KDoc::RescaleOutlines(double from, double to, COutlineArray& outlines)
{
    if (!(to != 0.0) || !std::isfinite(from / to))
        return kRescaleOutOfRange;
    const double ratio = from / to;
    COutlineArray rescaled = CloneOutlines(outlines);
    CRect bounds(0, 0, 0, 0);
    for (const auto& outline : rescaled) {
        for (CPunchPoint& point : outline->m_PunchPoints) {
            if (!IsMovingPunchPoint(point.attribute)) // tangents and closing records hold no position
                continue;
            point.x = TruncToInt(RoundHalfAway(point.x * ratio));
            point.y = TruncToInt(RoundHalfAway(point.y * ratio));
        }
        for (CNeedlePoint& point : outline->m_NeedlePoints) {
            point.x = TruncToInt(RoundHalfAway(point.x * ratio));
            point.y = TruncToInt(RoundHalfAway(point.y * ratio));
        }
        outline->UpdateGeometry();
        // A coordinate outside the model range would be stored wrapped in a design file.
        if (!outline->IsInModelRange())
            return kRescaleOutOfRange;
        RECT r;
        outline->GetViewRect(&r, true);
        UnionRectNonEmpty(&bounds, bounds, r);
    }
    const auto inside = [](int v) { return v >= 0 && v <= 32766; };
    if (!inside(bounds.left) || !inside(bounds.top) || !inside(bounds.right) || !inside(bounds.bottom))
        return kRescaleOutOfRange;
    outlines = std::move(rescaled);
    return 0;
}

bool CQV518KDoc::CheckFitsMachine(double newScale, bool rescaleContents)
{
    if (!std::isfinite(newScale) || newScale <= 0.0)
        return false;
    const double ratio = m_Scale / newScale;

    // Everything is rescaled on copies first, so a refusal changes nothing.
    COutlineArray outlines;
    COutlineArray clipboard;
    COutlineArray imageOutlines;
    CPoint startPoint = m_StartPoint;
    CImageRect imageRect = m_ImageRect;
    CAppServices& app = GetAppServices();
    if (rescaleContents) {
        if (HasOutlines()) {
            outlines = CloneOutlines(m_Outlines);
            if (RescaleOutlines(m_Scale, newScale, outlines) != 0)
                return false;
            startPoint = ScaleViewPoint(m_StartPoint, ratio);
            if (!IsViewPointInRange(startPoint.x, startPoint.y))
                return false;
            clipboard = app.m_Clipboard.Copy();
            if (RescaleOutlines(m_Scale, newScale, clipboard) != 0)
                return false;
        }
        if (m_Picture.IsLoaded()) {
            const CPoint topLeft = ScaleViewPoint(CPoint(m_ImageRect.x, m_ImageRect.y), ratio);
            const CPoint bottomRight = ScaleViewPoint(
                CPoint(SaturateToInt(static_cast<std::int64_t>(m_ImageRect.x) + m_ImageRect.width),
                       SaturateToInt(static_cast<std::int64_t>(m_ImageRect.y) + m_ImageRect.height)),
                ratio);
            imageRect = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        }
        if (!m_ImageOutlines.empty()) {
            imageOutlines = CloneOutlines(m_ImageOutlines);
            if (RescaleOutlines(m_Scale, newScale, imageOutlines) != 0)
                return false;
        }
    }

    if (m_MachineSelecter.IsMachineSelected()) {
        const CRect area = m_MachineSelecter.GetSewingRect();
        const CPoint centre =
            ScaleViewPoint(CPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2), ratio);
        m_MachineSelecter.SelectMachine(m_MachineSelecter.GetMachineIndex(), newScale);
        if (!m_MachineSelecter.MoveHoopTo(centre.x, centre.y, 4))
            m_MachineSelecter.Reset();
    }
    if (rescaleContents) {
        if (HasOutlines()) {
            for (std::size_t i = 0; i < outlines.size(); ++i)
                m_Outlines.Replace(i, std::move(outlines[i]));
            m_StartPoint = startPoint;
            app.m_Clipboard.Set(std::move(clipboard));
        }
        m_ImageRect = imageRect;
        if (!m_ImageOutlines.empty()) {
            for (std::size_t i = 0; i < imageOutlines.size(); ++i)
                m_ImageOutlines.Replace(i, std::move(imageOutlines[i]));
            CRect r;
            GetImageOutlinesRect(r, true);
            m_ImageRect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        }
    }
    m_Scale = newScale;
    return true;
}
