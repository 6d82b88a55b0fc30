#include "model/PackedNeedlePoints.h"

#include <algorithm>
#include <cstring>

namespace {

const CNeedlePoint& DefaultPoint()
{
    static const CNeedlePoint point;
    return point;
}

// Whether the point equals a default point once its packed values (position, kind, code
// flags, colour) are taken from it, and with unselect its selection mark. Compared
// field by field on the point itself: a snapshot packs every needle point of the design,
// so this runs once a point on every commit.
bool IsPlain(const CNeedlePoint& point, bool unselect)
{
    const CNeedlePoint& base = DefaultPoint();
    // Fast path: every byte from the first unpacked member on equals the default
    // point's. Bytes equal means members equal; padding that differs only sends the
    // point to the comparison of its members below.
    const auto* p = reinterpret_cast<const unsigned char*>(&point);
    const auto* b = reinterpret_cast<const unsigned char*>(&base);
    const std::size_t tail =
        static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&base.m_Deceleration) - b);
    if (std::memcmp(p + tail, b + tail, sizeof(CNeedlePoint) - tail) == 0)
        return true;
    return point.m_Deceleration == base.m_Deceleration && point.m_Speed == base.m_Speed &&
           point.m_PresserFoot == base.m_PresserFoot && point.m_Tension == base.m_Tension &&
           point.m_PresserHeightSet == base.m_PresserHeightSet &&
           point.m_PresserHeight == base.m_PresserHeight && point.m_Triggers == base.m_Triggers &&
           point.m_SewingSpeedSet == base.m_SewingSpeedSet && point.m_SewingSpeed == base.m_SewingSpeed &&
           point.m_AbsTensionSet == base.m_AbsTensionSet && point.m_AbsTension == base.m_AbsTension &&
           (unselect || point.m_Selected == base.m_Selected) &&
           point.m_BasteConnection == base.m_BasteConnection;
}

// The fields IsPlain compares are the point's members other than the packed ones; a
// member added to CNeedlePoint changes its size and must be added there.
static_assert(sizeof(CNeedlePoint) == 120, "a member was added to CNeedlePoint: compare it in IsPlain");

} // namespace

CPackedNeedlePoints::CPackedNeedlePoints(const CNeedlePointArray& points, std::size_t first, std::size_t last,
                                         bool unselect)
{
    last = std::min(last, points.size());
    if (first >= last)
        return;
    m_Plain.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const CNeedlePoint& point = points[i];
        m_Plain.push_back(Plain{point.x, point.y, point.m_StitchOrFeed, point.m_CodeFlags, point.m_Color});
        if (!IsPlain(point, unselect)) {
            CNeedlePoint whole = point;
            if (unselect)
                whole.m_Selected = 0;
            m_Whole.emplace_back(i - first, whole);
        }
    }
}

void CPackedNeedlePoints::AppendTo(std::size_t first, std::size_t last, CNeedlePointArray& out) const
{
    last = std::min(last, m_Plain.size());
    if (first >= last)
        return;
    out.reserve(out.size() + (last - first));
    CNeedlePoint point = DefaultPoint();
    for (std::size_t i = first; i < last; ++i) {
        const Plain& plain = m_Plain[i];
        point.x = plain.x;
        point.y = plain.y;
        point.m_StitchOrFeed = plain.kind;
        point.m_CodeFlags = plain.codeFlags;
        point.m_Color = plain.color;
        out.push_back(point);
    }
    // The whole points of the range over their plain stand-ins.
    const std::size_t base = out.size() - (last - first);
    auto whole = std::lower_bound(m_Whole.begin(), m_Whole.end(), first,
                                  [](const auto& entry, std::size_t index) { return entry.first < index; });
    for (; whole != m_Whole.end() && whole->first < last; ++whole)
        out[base + (whole->first - first)] = whole->second;
}

CNeedlePointArray CPackedNeedlePoints::Unpack() const
{
    CNeedlePointArray points;
    AppendTo(0, size(), points);
    return points;
}
