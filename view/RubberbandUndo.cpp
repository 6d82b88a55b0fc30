// Taking drawing input back: removing the last click (Backspace), and the Smooth Arc
// switch, which may forget a middle clicked before it was turned on.
#include "model/Curves.h"
#include "platform/DC.h"
#include "view/Rubberband.h"

#include <algorithm>

namespace {

bool IsPositional(int attribute)
{
    return attribute == PP_START || attribute == PP_LINE || attribute == PP_ARC_END ||
           attribute == PP_ARC_MIDDLE || attribute == PP_CURVE || attribute == PP_CURVE_CORNER;
}

} // namespace

void CRubberband::SetSmoothArc(bool on)
{
    m_SmoothArc = on;
    if (m_Tool != kArc || m_PunchPoints.empty() || m_PunchPoints.back().attribute != PP_ARC_END)
        return;
    if (!on) {
        // The next click is a middle again.
        m_Pending = false;
        return;
    }
    if (m_Pending) {
        // A smooth arc computes its middle: the one clicked is forgotten.
        m_Pending = false;
        StepBackCurrentPoint();
        --m_ClickCount;
    }
}

int CRubberband::UndoLastPoint(CDC* dc, COLORREF colour)
{
    if (m_Tool == kStitch || m_Tool == kFeed)
        UndoLastStitchPoint(dc, colour);
    else
        UndoLastShapePoint(dc, colour);
    return m_Tool;
}

void CRubberband::UndoLastShapePoint(CDC* dc, COLORREF colour)
{
    if (m_ClickCount == 0)
        return;
    if (m_ClickCount == 1) {
        // Continue keeps the start point at the last outline's end.
        if (!m_Continue)
            EraseFeedback(dc, colour);
        return;
    }
    const bool rubberWasDrawn = m_RubberDrawn;
    RemoveRubber(dc);
    if (m_Tool >= kStraightLine && m_Tool <= kPolygon) {
        RemoveLastPathPoint();
        SyncPath(dc, colour);
    } else if (m_Tool == kCircle || m_Tool == kEllipse) {
        // The second click is forgotten.
        m_Pending = false;
        m_CurrentPoint = m_PreviousPoint;
    }
    --m_ClickCount;
    if (rubberWasDrawn)
        DrawShapeRubber(dc, colour ^ 0xFFFFFF, m_MousePoint.x, m_MousePoint.y, false, false);
}

void CRubberband::RemoveLastPathPoint()
{
    const bool smoothAfterArc =
        m_SmoothArc && !m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_ARC_END;
    if (m_Tool == kArc && m_Pending && !smoothAfterArc) {
        // The pending middle is forgotten.
        m_Pending = false;
        StepBackCurrentPoint();
        return;
    }
    if (m_Tool == kSpline) {
        const std::size_t entries = m_CurveArray.size();
        if (entries < 3) {
            m_CurveArray.clear();
        } else if (entries <= 4) {
            // The start and one pending point: the pending one goes.
            m_CurveArray.resize(entries - 2);
            m_Pending = false;
            m_SecondCurveSegment = false;
            StepBackCurrentPoint();
            return;
        }
    }
    if (m_PunchPoints.empty())
        return;
    switch (m_PunchPoints.back().attribute) {
    case PP_LINE:
        RemoveLastLineVertex();
        break;
    case PP_ARC_END:
        RemoveLastArc();
        break;
    case PP_TANGENT:
        RemoveLastCurvePoint();
        break;
    default:
        break;
    }
}

void CRubberband::RemoveLastLineVertex()
{
    if (m_Tool != kPolygon)
        m_Tool = kStraightLine;
    m_PunchPoints.pop_back();
    StepBackCurrentPoint();
    // Back at the first point the input is as its first click left it: no records, so a
    // polygon shows no closing edge.
    if (m_PunchPoints.size() == 1 && m_PunchPoints.front().attribute == PP_START) {
        m_PunchPoints.clear();
        if (m_Tool == kPolygon)
            m_Pending = false;
        m_RubberShape2 = CShape();
    }
}

void CRubberband::RemoveLastArc()
{
    m_Tool = kArc;
    m_Pending = true;
    m_PunchPoints.resize(m_PunchPoints.size() >= 2 ? m_PunchPoints.size() - 2 : 0);
    if (m_SmoothArc && !m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_ARC_END) {
        // A smooth arc's middle was computed: both its counts go, and the arc before it
        // is again the one the next end continues.
        m_Pending = false;
        m_CurrentPoint = m_PunchPoints.back();
        const int before = static_cast<int>(m_PunchPoints.size()) - 2;
        if (before >= 0)
            m_PreviousPoint = m_PunchPoints[static_cast<std::size_t>(before)];
        --m_ClickCount;
    } else {
        // The removed arc's middle is the pending point again.
        StepBackCurrentPoint();
    }
    if (m_PunchPoints.size() == 1 && m_PunchPoints.front().attribute == PP_START)
        m_PunchPoints.clear();
}

void CRubberband::RebuildCurveArray()
{
    // The run's curve points back to the record before the run (a corner that starts the
    // run is the run's own first point).
    std::vector<CPoint> points;
    for (auto it = m_PunchPoints.rbegin(); it != m_PunchPoints.rend(); ++it) {
        if (it->attribute == PP_TANGENT)
            continue;
        if (it->attribute == PP_CURVE) {
            points.push_back(*it);
            continue;
        }
        if (points.empty() || points.back() != static_cast<CPoint>(*it))
            points.push_back(*it);
        break;
    }
    std::reverse(points.begin(), points.end());
    m_CurveArray.clear();
    for (const CPoint& p : points) {
        m_CurveArray.push_back(p);
        m_CurveArray.push_back(p);
    }
    if (points.size() >= 2)
        CalcSplineTangents(m_CurveArray);
}

void CRubberband::RemoveLastCurvePoint()
{
    const auto dropRecords = [this](std::size_t count) {
        m_PunchPoints.resize(m_PunchPoints.size() >= count ? m_PunchPoints.size() - count : 0);
    };
    const auto dropPair = [this] {
        if (m_CurveArray.size() >= 2)
            m_CurveArray.resize(m_CurveArray.size() - 2);
    };
    if (m_CurveArray.empty()) {
        // The curve was handed on (a tool change): its last point becomes pending again.
        RebuildCurveArray();
        dropRecords(2);
        m_Pending = true;
        m_SecondCurveSegment = true;
    }
    StepBackCurrentPoint();
    dropRecords(2);
    dropPair();
    const std::size_t n = m_PunchPoints.size();
    if (n >= 2 && m_PunchPoints[n - 2].attribute == PP_CURVE_CORNER) {
        dropRecords(2);
        dropPair();
    }
    m_Tool = kSpline;
    if (m_CurveArray.size() == 4 && !m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_TANGENT)
        m_PunchPoints.pop_back();
    if (!m_PunchPoints.empty() && m_PunchPoints.back().attribute == PP_CURVE)
        m_PunchPoints.pop_back();
    if (m_PunchPoints.size() == 1 && m_PunchPoints.front().attribute == PP_START)
        m_PunchPoints.clear();
}

void CRubberband::StepBackCurrentPoint()
{
    m_CurrentPoint = m_PreviousPoint;
    const std::size_t n = m_PunchPoints.size();
    if (m_Tool == kArc && m_Pending) {
        if (n == 0)
            return;
        std::size_t i = n - 1;
        if (m_PunchPoints[i].attribute == PP_TANGENT && i > 0)
            --i;
        m_PreviousPoint = m_PunchPoints[i];
        return;
    }
    if (n >= 2) {
        int found = 0;
        for (std::size_t i = n; i-- > 0;) {
            if (!IsPositional(m_PunchPoints[i].attribute) || ++found < 2)
                continue;
            m_PreviousPoint = m_PunchPoints[i];
            if (m_PreviousPoint.attribute == PP_CURVE_CORNER)
                m_PreviousPoint.attribute = PP_CURVE;
            return;
        }
        return;
    }
    if (n == 1 && m_PunchPoints.front().attribute == PP_START)
        m_PreviousPoint = m_PunchPoints.front();
}
