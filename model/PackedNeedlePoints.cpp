#include "model/PackedNeedlePoints.h"

#include <algorithm>

namespace {

const CNeedlePoint& DefaultPoint()
{
    static const CNeedlePoint point;
    return point;
}

// Whether the point equals a default point once its packed values are taken from it.
bool IsPlain(const CNeedlePoint& point)
{
    const CNeedlePoint& base = DefaultPoint();
    CNeedlePoint rest = point;
    rest.x = base.x;
    rest.y = base.y;
    rest.m_StitchOrFeed = base.m_StitchOrFeed;
    rest.m_CodeFlags = base.m_CodeFlags;
    rest.m_Color = base.m_Color;
    return rest == base;
}

} // namespace

CPackedNeedlePoints::CPackedNeedlePoints(const CNeedlePointArray& points, std::size_t first, std::size_t last,
                                         bool unselect)
{
    last = std::min(last, points.size());
    if (first >= last)
        return;
    m_Plain.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        CNeedlePoint point = points[i];
        if (unselect)
            point.m_Selected = 0;
        m_Plain.push_back(Plain{point.x, point.y, point.m_StitchOrFeed, point.m_CodeFlags, point.m_Color});
        if (!IsPlain(point))
            m_Whole.emplace_back(i - first, point);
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
