/*
 * Draws, hit-tests and moves a rectangle with a home point, all held in view units. The drawing
 * methods convert coordinates through the context's current mapping first and then switch to plain
 * pixels, so that pen widths and the size of the cross do not change with the zoom. Hit testing
 * hands the four edges to CHitline. Both ways of moving end in OffsetWide, which shifts all six
 * values together.
 */
#include "model/Hoop.h"

#include "model/Hitline.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"

#include <cstdint>

namespace {

constexpr int kHoopPenWidth = 2;
// CHitline compares strictly, so a point exactly 10 pixels from an edge does not hit it.
constexpr int kEdgeTolerancePixels = 10;
constexpr int kCrossHalfLength = 5;

// Puts the context into plain device pixels; the caller restores the saved state.
int EnterDevicePixels(CDC* pDC)
{
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    return saved;
}

// Must run before EnterDevicePixels, since it depends on the mapping that function replaces.
CPoint ToDevice(const CDC* pDC, int x, int y)
{
    CPoint p(x, y);
    pDC->LPtoDP(&p);
    return p;
}

// The 16-bit wrap of a moved value, and whether the unwrapped value stays in view range.
int MoveValue(int value, long long delta, bool& inRange)
{
    // For example 32760 moved by 10 gives 32770: inRange becomes false and the stored value wraps
    // to -32766. The flag is only ever cleared here, so one flag can collect the outcome of
    // several moves.
    const long long moved = value + delta;
    if (moved < 0 || moved > 32767)
        inRange = false;
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<unsigned long long>(moved) & 0xFFFF));
}

// The caller adds in 64 bits, so two large coordinates cannot overflow. A sum of 5 gives 2.5 and
// then 3.
int RoundedHalf(long long sum)
{
    return static_cast<int>(RoundHalfAway(static_cast<double>(sum) * 0.5));
}

} // namespace

void CHoop::DrawArea(CDC* pDC, COLORREF fill) const
{
    const CPoint upperLeft = ToDevice(pDC, m_Left, m_Top);
    const CPoint lowerRight = ToDevice(pDC, m_Right, m_Bottom);
    const int saved = EnterDevicePixels(pDC);
    const CPen pen(PS_SOLID, kHoopPenWidth, RGB(255, 255, 255));
    const CBrush brush(fill);
    const CPen oldPen = pDC->SelectObject(pen);
    const CBrush oldBrush = pDC->SelectObject(brush);
    pDC->Rectangle(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    pDC->RestoreDC(saved);
}

void CHoop::DrawMarks(CDC* pDC, COLORREF lineColor, COLORREF crossColor) const
{
    const int cx = RoundedHalf(static_cast<long long>(m_Left) + m_Right);
    const int cy = RoundedHalf(static_cast<long long>(m_Top) + m_Bottom);
    const CPoint upperLeft = ToDevice(pDC, m_Left, m_Top);
    const CPoint lowerRight = ToDevice(pDC, m_Right, m_Bottom);
    const CPoint centre = ToDevice(pDC, cx, cy);
    const CPoint home = ToDevice(pDC, m_HomeX, m_HomeY);
    const int saved = EnterDevicePixels(pDC);

    const CPen framePen(PS_SOLID, kHoopPenWidth, RGB(255, 255, 255));
    const CPen oldPen = pDC->SelectObject(framePen);
    // With no brush the interior stays untouched; a filled rectangle would combine the whole area
    // with the exclusive-or mode.
    const CBrush oldBrush = pDC->SelectObject(CBrush::Stock(NULL_BRUSH));
    const int oldRop = pDC->SetROP2(R2_XORPEN);
    pDC->Rectangle(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
    // Only the frame is drawn in exclusive-or mode; the centre lines and the cross use the mode
    // that was set before.
    pDC->SetROP2(oldRop);

    // The pen this replaces need not be kept: oldPen still holds the caller's pen for the end.
    pDC->SelectObject(CPen(PS_DOT, 1, lineColor));
    pDC->MoveTo(upperLeft.x, centre.y);
    pDC->LineTo(lowerRight.x, centre.y);
    pDC->MoveTo(centre.x, upperLeft.y);
    pDC->LineTo(centre.x, lowerRight.y);

    pDC->SelectObject(CPen(PS_SOLID, 1, crossColor));
    pDC->MoveTo(home.x - kCrossHalfLength, home.y);
    pDC->LineTo(home.x + kCrossHalfLength, home.y);
    pDC->MoveTo(home.x, home.y - kCrossHalfLength);
    pDC->LineTo(home.x, home.y + kCrossHalfLength);

    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    pDC->RestoreDC(saved);
}

CRect CHoop::GetRect() const
{
    return {m_Left, m_Top, m_Right, m_Bottom};
}

// CHitline expects its ends in model units and converts them back itself, so the corners are
// converted here while viewPoint stays in view units.
bool CHoop::HitTestEdge(CDC* pDC, CPoint viewPoint) const
{
    CPoint upperLeft(m_Left, m_Top), upperRight(m_Right, m_Top);
    CPoint lowerLeft(m_Left, m_Bottom), lowerRight(m_Right, m_Bottom);
    for (CPoint* p : {&upperLeft, &upperRight, &lowerLeft, &lowerRight})
        ViewToModel(p);
    const CPoint edges[4][2] = {
        {upperLeft, upperRight}, {lowerLeft, lowerRight}, {upperLeft, lowerLeft}, {upperRight, lowerRight}};
    for (const auto& edge : edges) {
        CHitline line;
        line.Set(0, edge[0].x, edge[0].y, edge[1].x, edge[1].y, 0, 0);
        double distance = 0;
        if (line.HitTest(pDC, viewPoint, kEdgeTolerancePixels, &distance))
            return true;
    }
    return false;
}

bool CHoop::Offset(int dx, int dy)
{
    return OffsetWide(dx, dy);
}

// Every value is moved and stored even when one leaves the range, so on false the hoop has already
// changed. A caller that must refuse such a move needs its own copy to go back to.
bool CHoop::OffsetWide(long long dx, long long dy)
{
    bool inRange = true;
    m_Left = MoveValue(m_Left, dx, inRange);
    m_Top = MoveValue(m_Top, dy, inRange);
    m_Right = MoveValue(m_Right, dx, inRange);
    m_Bottom = MoveValue(m_Bottom, dy, inRange);
    m_HomeX = MoveValue(m_HomeX, dx, inRange);
    m_HomeY = MoveValue(m_HomeY, dy, inRange);
    return inRange;
}

bool CHoop::MoveTo(int x, int y, int reference)
{
    long long dx = 0, dy = 0;
    switch (reference) {
    case kHoopRefUpperLeft:
        dx = static_cast<long long>(x) - m_Left;
        dy = static_cast<long long>(y) - m_Top;
        break;
    case kHoopRefLowerRight:
        dx = static_cast<long long>(x) - m_Right;
        dy = static_cast<long long>(y) - m_Bottom;
        break;
    case kHoopRefHome:
        dx = static_cast<long long>(x) - m_HomeX;
        dy = static_cast<long long>(y) - m_HomeY;
        break;
    case kHoopRefCentre:
        // The centre is rounded as in DrawMarks, so the drawn centre lands on the target: with
        // sides 0 and 5 the centre is 3, a move to 100 shifts by 97, and the new sides 97 and 102
        // again give 100.
        dx = x - static_cast<long long>(RoundedHalf(static_cast<long long>(m_Left) + m_Right));
        dy = y - static_cast<long long>(RoundedHalf(static_cast<long long>(m_Top) + m_Bottom));
        break;
    // The zero move still goes through OffsetWide, so the result tells whether the present values
    // are in range.
    default:
        break;
    }
    return OffsetWide(dx, dy);
}
