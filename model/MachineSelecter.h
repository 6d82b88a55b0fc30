#pragma once

#include "model/Hoop.h"
#include "model/Machine.h"

#include <QString>

class CDC;

// The machine a document is made for: an index into g_MachineTable (0: none) and the
// hoop of that machine in view units. Every getter reads the table at the stored index.
// The Machine Model Setting dialog reloads the table while designs stay open, so an index
// past the end of a table that lost files since stands for no machine; a negative index
// raises CInvalidArgumentException.
class CMachineSelecter
{
public:
    BOOL m_NoHoop = TRUE; // no sewing area is shown (no machine, or one without an area)
    CHoop m_Hoop;
    int m_MachineIndex = 0;

    // Loads the machine table when it is still empty.
    CMachineSelecter();

    // Selects the table entry; unit is the document scale in mm per view unit. The hoop
    // lies around view (0, 0) until MoveHoopTo places it.
    void SelectMachine(int index, double unit);
    // Selects the first entry whose PRM head name equals the name ignoring case; false
    // (no machine, hoop unchanged) when none does. An empty name selects nothing.
    bool SelectMachineByName(QString name, double unit);
    void Reset();

    bool IsMachineSelected() const;
    int GetMachineIndex() const { return m_MachineIndex; }
    CMachine GetMachine() const;
    QString GetModelName() const;
    QString GetSewingAreaText() const;
    void GetSewingAreaSize(double* width, double* height) const;
    float GetMaxStitchLength() const;
    int GetMaxStitchCount() const;
    float GetMinStitchLength() const;
    // The hoop; six values of 16384 when the machine has no sewing area.
    CHoop GetHoop() const;
    // The area rectangle; empty (0, 0, 0, 0) when the machine has no sewing area.
    CRect GetSewingRect() const;

    bool HitTestHoop(CDC* pDC, CPoint viewPoint) const;
    bool MoveHoop(int dx, int dy);
    bool MoveHoopTo(int x, int y, int reference);
    void DrawSewingArea(CDC* pDC, COLORREF fill) const;
    void DrawHoopMarks(CDC* pDC, COLORREF lineColor, COLORREF crossColor) const;

private:
    const CMachine& Selected() const;
    void SetHoopFrom(const CMachine& machine, double unit);
};
