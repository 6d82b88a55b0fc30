#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// The view's drawing grid: a lattice of lines at a spacing in millimetres, anchored
// at view 16384 on both axes (model 0), and an optional snap of positions to its
// intersections. Positions are view units; the step along an axis is spacing / scale
// view units (400 for the defaults).
class CGrid
{
public:
    static constexpr int kAnchor = 16384;

    CGrid() = default;
    CGrid(const CGrid&) = default;
    CGrid& operator=(const CGrid&) = default;
    virtual ~CGrid() = default;

    // Stores the settings, then draws the lattice with a one-pixel solid pen, unless a
    // step is not a positive number or comes to less than 3 device pixels (the lines
    // would fill the view).
    void Draw(CDC* dc, double spacingX, double spacingY, double scale, COLORREF colour);
    // With snap on, moves the point to the nearest intersection; halfway between two
    // lines it goes to the one farther from the anchor. A step that is not a positive
    // number leaves that coordinate as it is.
    void SnapPoint(CPoint* point) const;
    void SetSnap(bool snap) { m_Snap = snap; }

    bool GetSnap() const { return m_Snap; }
    double GetSpacingX() const { return m_SpacingX; }
    double GetSpacingY() const { return m_SpacingY; }
    double GetScale() const { return m_Scale; }
    COLORREF GetColor() const { return m_Color; }

private:
    double m_SpacingX = 10.0; // millimetres
    double m_SpacingY = 10.0;
    double m_Scale = 0.025; // millimetres per view unit
    COLORREF m_Color = 0xAAAAAA;
    bool m_Snap = false;
};

// Whether a grid step (view units) is a positive finite number.
bool IsUsableStep(double step);

// The coordinate (view units) snapped to the nearest line of a lattice of the given
// step through kAnchor; unchanged for a step that is not a positive finite number.
int SnapToGridLine(int coordinate, double step);
