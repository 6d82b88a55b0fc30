/*
 * Keeps a document's machine choice as an index into the shared g_MachineTable, together with a
 * hoop worked out from that machine. Selecting sets the index, the no-area flag and, when an entry
 * is found, the hoop; moves and hit tests then act on the stored hoop, while names and stitch
 * limits are looked up in the table at each call. Reloading the table can therefore change what
 * the same index answers, but leaves the stored hoop as it was.
 */
#include "model/MachineSelecter.h"

#include "model/CheckedIndex.h"
#include "model/MachineTable.h"

namespace {

constexpr int kViewCentre = 16384;

bool ShowsNoArea(const CMachine& machine)
{
    return !machine.HasSewingArea();
}

} // namespace

CMachineSelecter::CMachineSelecter()
{
    if (g_MachineTable.empty())
        LoadMachineTable();
}

const CMachine& CMachineSelecter::Selected() const
{
    // A table that could not be loaded (no per-user folder for the machine list) is
    // empty; "no machine" must still answer then.
    static const CMachine noMachine;
    // With three entries left and a stored index of 4, the second test yields noMachine. The sign
    // is checked before the cast because -1 would become a huge unsigned number and pass as "no
    // machine"; instead it reaches CheckedAt, which raises.
    if ((m_MachineIndex == 0 && g_MachineTable.empty()) ||
        (m_MachineIndex > 0 && static_cast<std::size_t>(m_MachineIndex) >= g_MachineTable.size()))
        return noMachine;
    return CheckedAt(g_MachineTable, m_MachineIndex);
}

bool CMachineSelecter::IsMachineSelected() const
{
    // Index 0 is the blank entry LoadMachineTable puts first, so it never counts as a selection.
    return m_MachineIndex > 0 && static_cast<std::size_t>(m_MachineIndex) < g_MachineTable.size();
}

// Overwrites all six hoop values, so an earlier placement by MoveHoopTo is lost. At 0.1 mm per
// view unit, a 300 mm wide area spans about -1500 to 1500.
void CMachineSelecter::SetHoopFrom(const CMachine& machine, double unit)
{
    const CPoint upperLeft = machine.GetUpperLeft(unit);
    const CPoint lowerRight = machine.GetLowerRight(unit);
    const CPoint home = machine.GetOriginalPosition(unit);
    m_Hoop.m_Left = upperLeft.x;
    m_Hoop.m_Top = upperLeft.y;
    m_Hoop.m_Right = lowerRight.x;
    m_Hoop.m_Bottom = lowerRight.y;
    m_Hoop.m_HomeX = home.x;
    m_Hoop.m_HomeY = home.y;
}

void CMachineSelecter::SelectMachine(int index, double unit)
{
    // Looked up before any member changes, so a refused index leaves the previous selection
    // intact.
    const CMachine& machine = CheckedAt(g_MachineTable, index);
    m_MachineIndex = index;
    m_NoHoop = ShowsNoArea(machine) ? TRUE : FALSE;
    SetHoopFrom(machine, unit);
}

bool CMachineSelecter::SelectMachineByName(QString name, double unit)
{
    m_NoHoop = TRUE;
    m_MachineIndex = 0;
    bool found = false;
    // Entry 0's empty head name would match an empty name; that stands for no machine.
    if (!name.isEmpty()) {
        for (std::size_t i = 0; i < g_MachineTable.size(); ++i) {
            const CMachine& machine = g_MachineTable[i];
            if (QString::compare(machine.GetHeadName(), name, Qt::CaseInsensitive) == 0) {
                m_MachineIndex = static_cast<int>(i);
                SetHoopFrom(machine, unit);
                found = true;
                break;
            }
        }
    }
    m_NoHoop = ShowsNoArea(Selected()) ? TRUE : FALSE;
    return found;
}

void CMachineSelecter::Reset()
{
    m_MachineIndex = 0;
    m_NoHoop = TRUE;
}

// Returns a copy, which outlives a table reload; the reference from Selected() may not.
CMachine CMachineSelecter::GetMachine() const
{
    return Selected();
}

QString CMachineSelecter::GetModelName() const
{
    return Selected().m_ModelName;
}

QString CMachineSelecter::GetSewingAreaText() const
{
    return Selected().m_SewingAreaText;
}

void CMachineSelecter::GetSewingAreaSize(double* width, double* height) const
{
    Selected().GetSewingAreaSize(width, height);
}

float CMachineSelecter::GetMaxStitchLength() const
{
    return Selected().GetMaxStitchLength();
}

int CMachineSelecter::GetMaxStitchCount() const
{
    return Selected().GetMaxStitchCount();
}

float CMachineSelecter::GetMinStitchLength() const
{
    return Selected().GetMinStitchLength();
}

CHoop CMachineSelecter::GetHoop() const
{
    if (ShowsNoArea(Selected())) {
        CHoop centred;
        centred.m_Left = centred.m_Top = centred.m_Right = centred.m_Bottom = kViewCentre;
        centred.m_HomeX = centred.m_HomeY = kViewCentre;
        return centred;
    }
    return m_Hoop;
}

CRect CMachineSelecter::GetSewingRect() const
{
    if (ShowsNoArea(Selected()))
        return {0, 0, 0, 0};
    return m_Hoop.GetRect();
}

bool CMachineSelecter::HitTestHoop(CDC* pDC, CPoint viewPoint) const
{
    return m_MachineIndex != 0 && m_Hoop.HitTestEdge(pDC, viewPoint);
}

bool CMachineSelecter::MoveHoop(int dx, int dy)
{
    return m_MachineIndex != 0 && m_Hoop.Offset(dx, dy);
}

bool CMachineSelecter::MoveHoopTo(int x, int y, int reference)
{
    return m_MachineIndex != 0 && m_Hoop.MoveTo(x, y, reference);
}

void CMachineSelecter::DrawSewingArea(CDC* pDC, COLORREF fill) const
{
    // Reset() leaves the old hoop values in place, so this flag is what keeps them from being
    // drawn.
    if (!m_NoHoop)
        m_Hoop.DrawArea(pDC, fill);
}

void CMachineSelecter::DrawHoopMarks(CDC* pDC, COLORREF lineColor, COLORREF crossColor) const
{
    if (!m_NoHoop)
        m_Hoop.DrawMarks(pDC, lineColor, crossColor);
}
