/*
 * Measures a distance with two clicks and shows a live line and label in between. Click moves the
 * state from idle to following to complete, and a third click returns it to idle. Draw both paints
 * and removes the line, because painting the same line twice restores the pixels, so m_ptDrawnEnd
 * must hold exactly the end last painted. Start has to set the scale first, since Reset leaves it
 * at 0 and every length would come out as 0.
 */
#include "view/MeasureTool.h"

#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "view/FeedbackWindow.h"

#include <cmath>

namespace {
// The direction from (x0, y0) to p in whole degrees, 0..359.
int WholeDegrees(int x0, int y0, CPoint p)
{
    const double degrees = CalcLineAngle(x0, y0, p.x, p.y) * 180.0 / kPi;
    int a = static_cast<int>(RoundHalfAway(degrees));
    // An angle of 359.6 degrees rounds to 360, the same direction as 0, and is folded back into
    // 0..359.
    if (a >= 360)
        a -= 360;
    return a;
}

double RoundToHundredths(double value)
{
    return RoundHalfAway(value * 100.0) / 100.0;
}

// text with leading spaces up to width characters.
QString RightAligned(const QString& text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '));
}
} // namespace

void ConstrainMeasurePoint(int x0, int y0, bool bOrthogonal, bool bSnap15, CPoint* p)
{
    if (p == nullptr)
        return;
    if (bOrthogonal) {
        const int a = WholeDegrees(x0, y0, *p);
        // Only one coordinate changes: from (0, 0) the point (30, 40) is nearer to vertical and
        // becomes (0, 40). This branch returns, so orthogonal wins when both constraints are set.
        if ((a >= 45 && a <= 134) || (a >= 225 && a <= 314))
            p->x = x0;
        else
            p->y = y0;
        return;
    }
    if (!bSnap15)
        return;
    // Rounded here because the cast to UINT below would cut the fraction off.
    const double r = RoundHalfAway(CalcDistance(x0, y0, p->x, p->y));
    const int a = WholeDegrees(x0, y0, *p);
    // To the nearer multiple of 15 degrees: 37 goes to 30, 38 to 45.
    const int rest = a % 15;
    // An angle of 353 leaves a rest of 8 and goes to 360, which needs no folding because it is
    // only turned into radians.
    const int snapped = rest <= 7 ? a - rest : a + (15 - rest);
    PolarToPoint(p, CPoint(x0, y0), static_cast<UINT>(r), snapped * kPi / 180.0);
}

QString FormatMeasureText(CPoint start, CPoint end, double scale)
{
    const double d = CalcDistance(start, end);
    const double x = RoundToHundredths((static_cast<double>(end.x) - start.x) * scale);
    // Negated so that an end with a smaller y than the start reads as positive. From (0, 0) to
    // (30, -40) at scale 0.1 the label shows length 5.00, X 3.00 and Y 4.00. The cast to double
    // comes before the subtraction, so distant points cannot overflow an int.
    const double y = RoundToHundredths(-(static_cast<double>(end.y) - start.y) * scale);
    const double length = RoundToHundredths(scale * d);
    return RightAligned(QString::asprintf("%4.2fmm (X = ", length), 15) +
           RightAligned(QString::asprintf("%4.2fmm, Y = ", x), 15) +
           RightAligned(QString::asprintf("%4.2fmm)", y), 10);
}

void CMeasure::Reset()
{
    // Clears the state only and removes nothing from the screen, so End and the third click take
    // the line and label away before they call this.
    m_nState = kIdle;
    m_ptStart = CPoint(0, 0);
    m_ptEnd = CPoint(0, 0);
    m_dScale = 0.0;
    m_Tooltip.SetTip(0, 0, QString(), kLabelWidth, kLabelHeight);
    m_ptDrawnEnd = CPoint(0, 0);
    m_bLineDrawn = false;
}

void CMeasure::Start(double dScale)
{
    Reset();
    m_dScale = dScale;
}

void CMeasure::Click(CFeedbackWindow* pView, CDC* pDC, int x, int y, bool bOrthogonal, bool bSnap15)
{
    switch (m_nState) {
    case kIdle:
        m_ptStart = CPoint(x, y);
        // Gives Draw a valid end if it is called without a point before the first move.
        m_ptDrawnEnd = CPoint(x, y);
        m_nState = kFollowing;
        break;
    case kFollowing: {
        CPoint end(x, y);
        ConstrainMeasurePoint(m_ptStart.x, m_ptStart.y, bOrthogonal, bSnap15, &end);
        m_ptEnd = end;
        m_nState = kComplete;
        break;
    }
    default: {
        // A third click drops the measurement; the scale stays for the next one.
        if (m_bLineDrawn)
            Draw(pView, pDC, nullptr, false, false);
        // Erased after Draw, which puts the label up again along with its second pass over the
        // line. Reset comes last because Draw needs the state and the points.
        m_Tooltip.Erase(pView);
        const double scale = m_dScale;
        Reset();
        m_dScale = scale;
        break;
    }
    }
}

void CMeasure::Draw(CFeedbackWindow* pView, CDC* pDC, const CPoint* pCurrent, bool bOrthogonal, bool bSnap15)
{
    if (pDC == nullptr)
        return;
    CPoint end;
    bool removeFirst = false;
    if (m_nState == kFollowing && pCurrent != nullptr) {
        end = *pCurrent;
        ConstrainMeasurePoint(m_ptStart.x, m_ptStart.y, bOrthogonal, bSnap15, &end);
        removeFirst = true;
    } else if ((m_nState == kFollowing || m_nState == kComplete) && pCurrent == nullptr) {
        end = m_ptDrawnEnd;
    } else {
        return;
    }

    const CPen oldPen = pDC->SelectObject(CPen(PS_DOT, 0, m_crLine));
    const int oldRop = pDC->SetROP2(R2_NOTXORPEN);
    // The old line is retraced with the same pen and raster mode, before m_ptDrawnEnd is
    // overwritten.
    if (removeFirst && m_bLineDrawn) {
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptDrawnEnd);
    }
    pDC->MoveTo(m_ptStart);
    pDC->LineTo(end);
    m_ptDrawnEnd = end;
    // Also set by a pass that has just removed the line; End and the third click follow that pass
    // with Reset, which clears it.
    m_bLineDrawn = true;
    pDC->SelectObject(oldPen);
    pDC->SetROP2(oldRop);

    const QString text = FormatMeasureText(m_ptStart, end, m_dScale);
    if (pView != nullptr)
        pView->UpdateWindow();
    m_Tooltip.SetTip(end.x, end.y, text, kLabelWidth, kLabelHeight);
    m_Tooltip.Draw(pView, pDC);
}

void CMeasure::End(CFeedbackWindow* pView, CDC* pDC)
{
    if (m_bLineDrawn)
        Draw(pView, pDC, nullptr, false, false);
    m_Tooltip.Erase(pView);
    // Unlike the third click this drops the scale too, so the next measurement needs Start.
    Reset();
}

bool CMeasure::GetResult(double* pmm, CPoint* pStart, CPoint* pEnd) const
{
    if (m_nState != kComplete)
        return false;
    if (pStart != nullptr)
        *pStart = m_ptStart;
    if (pEnd != nullptr)
        *pEnd = m_ptEnd;
    if (pmm != nullptr)
        *pmm = m_dScale * CalcDistance(m_ptStart, m_ptEnd);
    return true;
}
