// The view's side of Rotate By Drag, the tangent drag and placing: what it hands
// m_Rubberband and reads back from it.

#include "view/QV518KView.h"

#include "document/QV518KDoc.h"
#include "platform/DC.h"

#include <algorithm>

// Carries rotate, tangent and placing gestures from the view to m_Rubberband, which keeps the
// state of the drag between calls. Points go through as the caller gave them, and drawing runs
// inside DrawOnClient, which supplies the device context. Results come back through variables the
// callbacks capture by reference, so a callback has to have run before its result is read; until
// then it holds false or 0.0. StartRotate supplies the selection's frame and point arrays that the
// later angle and feedback calls build on.
bool CQV518KView::HitRotationHandle(CPoint p)
{
    bool hit = false;
    DrawOnClient([&](CDC& dc) { hit = m_Rubberband.HitRotationHandle(&dc, p.x, p.y); });
    return hit;
}

void CQV518KView::StartRotate(CPoint centre)
{
    std::vector<const CPunchPointArray*> punch;
    std::vector<const CNeedlePointArray*> needles;
    std::vector<int> taken;
    const int count = static_cast<int>(m_Document.m_Outlines.size());
    // Image and sewing area entries carry outline number 0 without meaning that outline, so they
    // are passed over. An outline listed twice goes in once. The vectors hold pointers into the
    // document's own arrays, not copies.
    for (const CSelectObject& entry : m_Selecter.m_aSelection) {
        if (entry.m_nKind == CSelectObject::kImage || entry.m_nKind == CSelectObject::kSewingArea)
            continue;
        const int index = entry.m_nOutline;
        if (index >= count || std::find(taken.begin(), taken.end(), index) != taken.end())
            continue;
        taken.push_back(index);
        const COutline& outline = *m_Document.m_Outlines[static_cast<std::size_t>(index)];
        punch.push_back(&outline.m_PunchPoints);
        needles.push_back(&outline.m_NeedlePoints);
    }
    CRect r;
    m_DataEditor.GetSelectionRect(r, true, false);
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.StartRotate(&dc, kRubberbandColor, centre.x, centre.y, r.left, r.top, r.right, r.bottom,
                                 punch, needles);
    });
}

double CQV518KView::GetRotateAngle(CPoint p, bool shift, bool ctrl, CPoint /*centre*/)
{
    double angle = 0.0;
    DrawOnClient([&](CDC& dc) {
        CPoint at;
        angle = m_Rubberband.GetRotateAngle(&dc, kRubberbandColor, p.x, p.y, shift, ctrl, &at);
    });
    return angle;
}

void CQV518KView::DrawRotateFeedback(CPoint p, bool shift, bool ctrl)
{
    DrawOnClient(
        [&](CDC& dc) { m_Rubberband.DrawRotateFeedback(&dc, kRubberbandColor, p.x, p.y, shift, ctrl); });
}

CPoint CQV518KView::GetPlacingOrigin(CPoint reference) const
{
    CPoint origin;
    m_Rubberband.GetPlacingOrigin(&origin, reference.x, reference.y);
    return origin;
}

void CQV518KView::DrawPlacingRect(CPoint reference)
{
    DrawOnClient(
        [&](CDC& dc) { m_Rubberband.DrawPlacingRect(&dc, kRubberbandColor, reference.x, reference.y); });
}

double CQV518KView::GetTangentAngle(CPoint p)
{
    // The angle is read while the feedback still stands; the erase comes after it.
    const double angle = m_Rubberband.GetTangentAngle(p.x, p.y);
    DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
    return angle;
}

void CQV518KView::MoveTangentFeedback(CPoint p)
{
    // The handle red, the curve in the feedback colour.
    DrawOnClient(
        [&](CDC& dc) { m_Rubberband.MoveTangentFeedback(&dc, 0x0000FF, kRubberbandColor, p.x, p.y); });
}
