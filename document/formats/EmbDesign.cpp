/*
 * Turns the bytes or parsed records of a design file into outlines, and draws a small picture of
 * such outlines. A full read takes the heads, counts what the outline section would make, parses
 * the records and only then builds, so an oversized file is refused before its points are stored.
 * Building goes record by record in file order, because a record can still change the last needle
 * point of the outlines before it. Errors travel as negative statuses and warnings as bits, and an
 * optional stop flag is polled along the way.
 */
#include "document/formats/EmbDesign.h"

#include "document/formats/ImportedStitches.h"
#include "model/DesignLimits.h"
#include "model/NeedlePointList.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "stitch/GenerateNeedlePoints.h"

namespace {

// The largest absolute tension any machine takes (the MN-985W series takes 300).
constexpr int kLargestAbsTension = 500;

// A null flag means the work cannot be stopped. Relaxed order is enough, since the flag only asks
// for an end and no other data is read on the strength of it.
bool DesignReadStopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

WORD ConnectionOf(int version, const stEMBAREA_PTNHEADER& header, const CNeedlePoint* reference)
{
    // From version 230 the header's own value counts, but only 1 to 4; a 0 or a 7 falls back to
    // what a new COutline has. Older versions derive it from the reference point below.
    if (version >= 230)
        return header.connection >= 1 && header.connection <= 4 ? header.connection : COutline().m_Connection;
    if (!reference)
        return COutline().m_Connection;
    return reference->m_StitchOrFeed == kNeedleStitch ? COutline::kConnectStitch : COutline::kConnectFeed;
}

} // namespace

EmbShapesBuilt BuildEmbShapeOutlines(int version, const stEMBAREA_PTNHEADER& header,
                                     const EmbOutlineHeadValues& head, const CPunchPointArray& points,
                                     CNeedlePointArray& needles, COutlineArray& before, COutlineArray& into,
                                     std::size_t budget, const EmbResewing& resewing)
{
    // The question stands last in the chain, so it is put only for a record with more than one
    // element and at least two needle points. The one answer then holds for every shape of the
    // record.
    const bool regenerate =
        resewing.ask && CountOutlineElements(points) > 1 && needles.size() > 1 && resewing.ask();
    // The shapes' outlines are made apart and handed over once all are made: a record
    // whose stitches pass the budget adds nothing.
    COutlineArray shapes;
    std::size_t made = 0;
    bool past = false;
    const bool sound = ForEachEmbShape(points, head.kind, [&](EmbShape&& shape) {
        COutline o;
        o.m_DataType = COutline::kDataOutline;
        o.m_Kind = shape.kind;
        o.m_Color = head.color;
        // The needles must be looked at before they are moved away below. From the second shape on
        // they are empty, so a version before 230 gives those shapes the default connection.
        o.m_Connection = ConnectionOf(version, header, needles.empty() ? nullptr : &needles.front());
        o.m_StitchesEdited = version >= 240 && header.stitchesEdited == 1;
        o.m_Property = head.property;
        o.m_Reverse = head.generator;
        o.m_PunchPoints = std::move(shape.points);
        o.m_StartIndex = shape.start;
        o.m_EndIndex = shape.end;
        // Only the first shape takes the record's stitch data.
        o.m_NeedlePoints = std::move(needles);
        // A moved-from vector may hold anything valid; clearing it makes the emptiness test for
        // the next shape reliable.
        needles.clear();
        if (regenerate) {
            // Each shape may use only what the earlier ones left: with a budget of 1000 and 400
            // made, 600 points remain.
            const short status = o.GenerateStitches(resewing.maxPitch, resewing.minPitch, resewing.scale,
                                                    NeedlePointRoom(made, budget));
            if (status == kGenerateTooMany) {
                past = true;
                return false;
            }
            if (status < 0 && resewing.failed)
                resewing.failed();
        }
        // A first shape keeping the record's stitches (its generation failed) counts them.
        if (o.m_NeedlePoints.size() > NeedlePointRoom(made, budget)) {
            past = true;
            return false;
        }
        made += o.m_NeedlePoints.size();
        const CPunchPoint& start = o.m_PunchPoints[static_cast<std::size_t>(o.m_StartIndex)];
        if (o.m_NeedlePoints.size() > 2 &&
            RepeatsPreviousEnd(version, o.m_NeedlePoints.size(), o.m_NeedlePoints[0], o.m_NeedlePoints[1],
                               start)) {
            // Copied because the erase shifts the next point into its place. The target's address
            // is taken after the erase for the same reason.
            const CNeedlePoint first = o.m_NeedlePoints.front();
            o.m_NeedlePoints.erase(o.m_NeedlePoints.begin());
            CNeedlePoint* target = &o.m_NeedlePoints.front();
            // The search runs from the newest outline back, first through this record's shapes,
            // then through the earlier records, for one with more than one needle point. If there
            // is none, the codes go to this outline's own new first point.
            for (const COutlineArray* earlier : {&shapes, &before}) {
                for (auto it = earlier->rbegin(); it != earlier->rend(); ++it) {
                    if ((*it)->m_NeedlePoints.size() > 1) {
                        target = &(*it)->m_NeedlePoints.back();
                        break;
                    }
                }
                if (target != &o.m_NeedlePoints.front())
                    break;
            }
            MergeFunctionCodes(first, target);
        }
        o.UpdateGeometry();
        // Comes after the merge, so that it acts on the point that ended up first.
        ApplyConnectionToFirstNeedlePoint(o.m_Connection, o.m_NeedlePoints);
        shapes.push_back(std::make_unique<COutline>(std::move(o)));
        return true;
    });
    needles.clear();
    // Tested before the walk's own result, so stopping at the budget is reported as too many and
    // not as damage.
    if (past)
        return EmbShapesBuilt::kTooMany;
    for (auto& o : shapes)
        into.push_back(std::move(o));
    return sound ? EmbShapesBuilt::kBuilt : EmbShapesBuilt::kDamaged;
}

void BuildEmbStitchOnlyOutlines(int version, const stEMBAREA_PTNHEADER& header, CNeedlePointArray& needles,
                                COutlineArray& into)
{
    // The runs take the record's points over rather than copy them.
    for (CNeedlePointArray& run : SplitNeedlePointGroups(std::move(needles))) {
        auto o = std::make_unique<COutline>();
        o->m_DataType = COutline::kDataStitchOnly;
        // Colour and connection come from the run's second point, so each run must hold at least
        // two. They are read before the run is moved into the outline.
        o->m_Color = run[1].m_Color;
        o->m_Connection = ConnectionOf(version, header, &run[1]);
        o->m_StitchesEdited = version >= 240 && header.stitchesEdited == 1;
        o->m_NeedlePoints = std::move(run);
        o->UpdateGeometry();
        ApplyConnectionToFirstNeedlePoint(o->m_Connection, o->m_NeedlePoints);
        into.push_back(std::move(o));
    }
    needles.clear();
}

short BuildEmbOutlines(std::vector<EmbFileRecord>& records, int version, CDesignCount held,
                       const EmbResewing& resewing, COutlineArray& built, const std::atomic<bool>* stop)
{
    built.clear();
    // A shape that cannot make an outline is damage, found before anything is built.
    for (const EmbFileRecord& record : records) {
        // A dry run with a callback that accepts each shape: only the walk's verdict matters here.
        if (record.header.type == COutline::kDataOutline && record.punchPoints.size() > 1 &&
            !ForEachEmbShape(record.punchPoints, record.head.kind, [](EmbShape&&) { return true; }))
            return kEmbErrorIncorrect;
    }
    // Stitches sewn again on the question's word may make more than the file held: they
    // are made within what the design has left beside what is built before them, so no
    // more than one design may hold is ever made.
    std::size_t builtPoints = 0;
    for (EmbFileRecord& record : records) {
        if (DesignReadStopped(stop))
            return kEmbReadStopped;
        // Codes left over in this record's stitch data belong to the last point already built, so
        // they are applied before the record adds outlines of its own and changes what is last.
        // With nothing built yet they are dropped.
        if (record.hasLeftover && !built.empty() && !built.back()->m_NeedlePoints.empty())
            ApplyEmbPendingCodes(record.leftover, built.back()->m_NeedlePoints.back());
        const std::size_t before = built.size();
        if (record.header.type == COutline::kDataOutline && record.punchPoints.size() > 1) {
            const EmbShapesBuilt result = BuildEmbShapeOutlines(
                version, record.header, record.head, record.punchPoints, record.needlePoints, built, built,
                NeedlePointRoom(held.needlePoints + builtPoints), resewing);
            if (result != EmbShapesBuilt::kBuilt)
                return result == EmbShapesBuilt::kTooMany ? kImportTooLarge : kEmbErrorIncorrect;
        } else if (record.header.type == COutline::kDataStitchOnly && record.needlePoints.size() > 1) {
            BuildEmbStitchOnlyOutlines(version, record.header, record.needlePoints, built);
        }
        // Counted from the finished outlines, so a repeated point that was merged away does not
        // use up room for later records.
        for (std::size_t i = before; i < built.size(); ++i)
            builtPoints += built[i]->m_NeedlePoints.size();
    }
    // The outlines stay in `built` even when they do not fit; the caller has to discard them.
    return FitsOneDesign(held, {built.size(), builtPoints}) ? 0 : kImportTooLarge;
}

short CheckEmbDesignFits(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                         CDesignCount held, const std::atomic<bool>* stop)
{
    CDesignCount made;
    const short status = CountEmbOutlineSection(data, version, sections, &made, stop);
    if (status < 0)
        return status;
    // Warning bits from the count are dropped here; the real read of the section reports them
    // again.
    return FitsOneDesign(held, made) ? 0 : kImportTooLarge;
}

short ReadEmbDesign(std::span<const std::uint8_t> data, EmbDesign& design, const std::atomic<bool>* stop)
{
    design.outlines.clear();
    int version = 0;
    EmbSections sections;
    const short status = ReadEmbHeads(data, version, sections, design.head);
    if (status < 0)
        return status;
    // What the file makes is counted before anything of it is taken.
    if (const short fits = CheckEmbDesignFits(data, version, sections, {}, stop); fits < 0)
        return fits;
    std::vector<EmbFileRecord> records;
    const short read = ReadEmbOutlineSection(data, version, sections, kLargestAbsTension, records, stop);
    if (read < 0)
        return read;
    // A default EmbResewing has no question to ask, so the stored stitches are kept.
    if (const short built = BuildEmbOutlines(records, version, {}, EmbResewing{}, design.outlines, stop);
        built < 0) {
        design.outlines.clear();
        return built;
    }
    // Both are non-negative here, so the OR joins their warning bits: 1 and 2 would give 3.
    return static_cast<short>(status | read);
}

namespace {
// A template because the two public overloads take different containers; both yield pointers to
// outlines.
template <typename Outlines>
void DrawThumbnailOf(CDC& dc, const Outlines& outlines, const CColorArray& palette,
                     const std::atomic<bool>* stop)
{
    dc.FillSolidRect(0, 0, 64, 64, RGB(255, 255, 255));
    dc.Rectangle(0, 0, 64, 64);
    // The design rectangle is measured in view units; the outlines' scaled drawing maps
    // model units, so the rectangle is taken back to model units for it (the mapping is
    // the same affine one on both sides).
    RECT source{0, 0, 0, 0};
    for (const auto& outline : outlines) {
        RECT r;
        outline->GetViewRect(&r, true);
        UnionRectNonEmpty(&source, source, r);
    }
    ViewToModelRect(&source);
    const RECT target{1, 1, 63, 63};
    for (const auto& outline : outlines) {
        // Leaves the picture half drawn and reports nothing, so a caller that sets the flag must
        // check it before using the picture.
        if (DesignReadStopped(stop))
            return;
        outline->DrawOutlineScaled(&dc, palette, source, target);
        DrawNeedlePointsScaled(&dc, palette, outline->m_NeedlePoints, CRect(target), CRect(source), false,
                               true, stop);
    }
}
} // namespace

void DrawEmbDesignThumbnail(CDC& dc, const COutlineArray& outlines, const CColorArray& palette,
                            const std::atomic<bool>* stop)
{
    DrawThumbnailOf(dc, outlines, palette, stop);
}

void DrawEmbDesignThumbnail(CDC& dc, const CDesignOutlines& outlines, const CColorArray& palette,
                            const std::atomic<bool>* stop)
{
    DrawThumbnailOf(dc, outlines, palette, stop);
}
