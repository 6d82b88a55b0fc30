#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// Reference points of CHoop::MoveTo.
inline constexpr int kHoopRefUpperLeft = 1;
inline constexpr int kHoopRefLowerRight = 2;
inline constexpr int kHoopRefHome = 3;
inline constexpr int kHoopRefCentre = 4;

// The machine's sewing area and home position, in view units (0..32767, model 0 at
// 16384; +y down). Drawing and hit tests work in device pixels of the given context.
class CHoop
{
public:
    int m_Left = 0;
    int m_Top = 0;
    int m_Right = 0;
    int m_Bottom = 0;
    int m_HomeX = 0;
    int m_HomeY = 0;

    CHoop() = default;

    // Fills the area with the fill colour inside a white border 2 pixels wide.
    void DrawArea(CDC* pDC, COLORREF fill) const;
    // Exclusive-or outline of the area, dotted centre lines, a cross at the home position.
    void DrawMarks(CDC* pDC, COLORREF lineColor, COLORREF crossColor) const;
    CRect GetRect() const;
    // Whether the view point lies within 10 device pixels of one of the four edges.
    bool HitTestEdge(CDC* pDC, CPoint viewPoint) const;
    // Moves all six values (stored as 16-bit values, wrapped); true when every moved
    // value lies in 0..32767 before wrapping.
    bool Offset(int dx, int dy);
    // Moves the hoop so that the reference point (kHoopRef*) lies at (x, y); any other
    // reference moves by (0, 0).
    bool MoveTo(int x, int y, int reference);

private:
    // Offset with the differences MoveTo computes, which may exceed an int.
    bool OffsetWide(long long dx, long long dy);

public:
    friend bool operator==(const CHoop& a, const CHoop& b)
    {
        return a.m_Left == b.m_Left && a.m_Top == b.m_Top && a.m_Right == b.m_Right &&
               a.m_Bottom == b.m_Bottom && a.m_HomeX == b.m_HomeX && a.m_HomeY == b.m_HomeY;
    }
};
