// The members of COutline that run the stitch generator. They live in the stitch
// layer because the record (model/) must not depend on the generator.

#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/SafeConvert.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/TackStitches.h"

#include <cmath>

namespace {

// Regenerates the needle points; *replaced tells whether they were replaced.
short GenerateInto(COutline& outline, bool byCount, int count, double maxStitch, double minStitch,
                   double scale, std::size_t budget, bool* replaced)
{
    *replaced = false;
    if (outline.m_DataType != COutline::kDataOutline)
        return kGenerateOk;
    outline.m_StitchesEdited = false;
    CNeedlePointArray generated;
    const short status =
        GenerateOutlineNeedlePoints(outline, byCount, count, maxStitch, minStitch, scale, budget, generated);
    if (status < 0 || generated.size() < 2)
        return status;
    // The room the walks reserved ahead is an estimate, often several times what they
    // made: the outline keeps what it holds. (A failed trim keeps the room, unharmed.)
    if (generated.capacity() - generated.size() > generated.size() / 4 + 16)
        generated.shrink_to_fit();
    outline.m_NeedlePoints = std::move(generated);
    ApplyConnectionToFirstNeedlePoint(outline.m_Connection, outline.m_NeedlePoints);
    outline.RecalcBounds();
    outline.RebuildHitLines();
    *replaced = true;
    return status;
}

// The running pitch field for a pitch in millimetres.
std::int16_t PitchField(double pitch)
{
    return TruncToShort(pitch * 10.0 + 0.1);
}

} // namespace

short GenerateOutlineNeedlePoints(const COutline& outline, bool byCount, int count, double maxStitch,
                                  double minStitch, double scale, std::size_t budget, CNeedlePointArray& out)
{
    out.clear();
    double usedPitch = 0.0;
    const short status = GenerateNeedlePoints(
        outline.m_PunchPoints, outline.m_Reverse, static_cast<WORD>(outline.m_StartIndex),
        static_cast<WORD>(outline.m_EndIndex), outline.m_Color, outline.m_Property, byCount, count, maxStitch,
        minStitch, scale * 0.5, out, &usedPitch, budget);
    if (status < 0 || out.size() < 2)
        return status;
    AddTackStitches(outline.m_PunchPoints, outline.m_Property, out);
    // The tacks are counted as made, with the stitches they repeat.
    if (out.size() > budget) {
        out.clear();
        return kGenerateTooMany;
    }
    return status;
}

short COutline::GenerateStitches(double maxStitch, double minStitch, double scale, std::size_t budget)
{
    bool replaced = false;
    return GenerateInto(*this, false, 0, maxStitch, minStitch, scale, budget, &replaced);
}

short COutline::GenerateStitchesByCount(double maxStitch, double minStitch, double scale, int count,
                                        std::size_t budget)
{
    bool replaced = false;
    const short status = GenerateInto(*this, true, count, maxStitch, minStitch, scale, budget, &replaced);
    if (replaced)
        m_StitchesEdited = true;
    return status;
}

short COutline::ChangePitch(double pitch, double scale, std::size_t budget)
{
    if (m_DataType == kDataStitchOnly)
        return RepitchStitchData(pitch, scale, budget);
    // The pitch changes only with the stitches it makes.
    const CSewingProperty before = m_Property;
    if (m_Property.m_StitchType == CSewingProperty::kStitchTypeRunning)
        m_Property.m_RunningPitch = PitchField(pitch);
    const short status = GenerateStitches(0.0, 0.0, scale, budget);
    if (status == kGenerateTooMany)
        m_Property = before;
    return status;
}

short COutline::RepitchStitchData(double pitch, double scale, std::size_t budget)
{
    const CNeedlePointArray& old = m_NeedlePoints;
    if (old.empty())
        return 0;
    CNeedlePointArray result{old.front()};
    // The property changes only with the stitches it makes.
    CSewingProperty property = m_Property;
    property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    property.m_RunningPitch = PitchField(pitch);

    std::size_t i = 1;
    while (i < old.size()) {
        if (old[i].m_StitchOrFeed != kNeedleStitch) {
            result.push_back(old[i]);
            ++i;
            continue;
        }
        CNeedlePointArray run{result.back()};
        while (i < old.size() && old[i].m_StitchOrFeed == kNeedleStitch)
            run.push_back(old[i++]);
        const bool trimBeforeFeed = i < old.size() && (run.back().m_CodeFlags & kCodeTrim) != 0;

        RemoveDuplicateNeedlePoints(run);
        CPunchPointArray path;
        for (std::size_t k = 0; k < run.size(); ++k)
            path.emplace_back(run[k].x, run[k].y, k == 0 ? PP_START : PP_LINE);
        CNeedlePointArray generated;
        double usedPitch = 0.0;
        // What is already made counts against the budget of each run.
        const std::size_t left = result.size() >= budget ? 0 : budget - result.size() + 1;
        const short status =
            GenerateNeedlePoints(path, m_Reverse, 0, static_cast<WORD>(path.size() - 1), m_Color, property,
                                 false, 0, 0.0, 0.0, scale * 0.5, generated, &usedPitch, left);
        if (status < 0 || generated.size() < 2) {
            if (status != kGenerateTooMany)
                m_Property = property;
            return status < 0 ? status : kGenerateNothingLeft;
        }
        result.insert(result.end(), generated.begin() + 1, generated.end());
        if (trimBeforeFeed)
            result.back().m_CodeFlags |= kCodeTrim;
    }

    if (result.size() > budget)
        return kGenerateTooMany;
    m_Property = property;
    m_NeedlePoints = std::move(result);
    ApplyConnectionToFirstNeedlePoint(m_Connection, m_NeedlePoints);
    RecalcBounds();
    if (m_DataType == kDataOutline)
        RebuildHitLines();
    return 0;
}
