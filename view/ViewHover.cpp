// Hovering over selected points in Select Punch Point and Select Point: the point-move
// cursor, the point-choice menu after a click that caught several points, and the list
// of the codes of the one selected needle point.
#include "document/QV518KDoc.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Resources.h"
#include "view/DataSelecter.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <array>
#include <mutex>

namespace hover {

// Pixels within which the cursor rests on a selected point.
constexpr short kHoverPixels = 10;
// The point-move cursor.
constexpr UINT kPointMoveCursor = 159;
// Id of the first point-choice item; item n is kFirstPointChoiceId + n.
constexpr int kFirstPointChoiceId = 32865;

// Several of these are bases to which an offset is added: Speed 1, Level 1, Level 8, Trigger1 Off
// and Trigger1 On. The ids of such a series must stay consecutive and in order.
constexpr UINT kIdsOutline = 41650;
constexpr UINT kIdsPunchPoint = 41651;
constexpr UINT kIdsPoint = 41652;
constexpr UINT kIdsSpeed0 = 41486;
constexpr UINT kIdsSpeed1 = 41511;
constexpr UINT kIdsLevel1 = 41518;
constexpr UINT kIdsLevel8 = 41666;
constexpr UINT kIdsOff = 41525;
constexpr UINT kIdsNotChange = 41526;
constexpr UINT kIdsDeceleration = 41503;
constexpr UINT kIdsPresserFoot = 41504;
constexpr UINT kIdsThreadTension = 41664;
constexpr UINT kIdsPresserHeightUtp = 41665;
constexpr UINT kIdsSewingSpeed = 41686;
constexpr UINT kIdsAbsoluteTension = 130;
constexpr UINT kIdsTrim = 41502;
constexpr UINT kIdsTriggerOff1 = 41692;
constexpr UINT kIdsTriggerOn1 = 41697;

// Has to hold every id that is computed from a base, not just the named ones: 41511..41517 for
// speeds 1 to 7, 41518..41524 and 41666..41667 for the levels, 41692..41701 for the triggers.
constexpr std::array kHoverEnglish = {
    StringResource{41486, "Speed 0"},
    StringResource{41487, "Cutter On"},
    StringResource{41488, "Option 1"},
    StringResource{41489, "Option 2"},
    StringResource{41490, "Option 3"},
    StringResource{41493, "Slide Pocket Clamp"},
    StringResource{41494, "Split Needle Low"},
    StringResource{41495, "Split Needle Up"},
    StringResource{41496, "Tack"},
    StringResource{41497, "Thread Release Off"},
    StringResource{41498, "Thread Release On"},
    StringResource{41499, "Two Step Tension"},
    StringResource{41502, "Trim"},
    StringResource{41503, "Deceleration"},
    StringResource{41504, "Presser Foot Height"},
    StringResource{41511, "Speed 1"},
    StringResource{41512, "Speed 2"},
    StringResource{41513, "Speed 3"},
    StringResource{41514, "Speed 4"},
    StringResource{41515, "Speed 5"},
    StringResource{41516, "Speed 6"},
    StringResource{41517, "Speed 7"},
    StringResource{41518, "Level 1"},
    StringResource{41519, "Level 2"},
    StringResource{41520, "Level 3"},
    StringResource{41521, "Level 4"},
    StringResource{41522, "Level 5"},
    StringResource{41523, "Level 6"},
    StringResource{41524, "Level 7"},
    StringResource{41525, "OFF"},
    StringResource{41526, "Not change"},
    StringResource{41650, "Outline"},
    StringResource{41651, "Punch Point"},
    StringResource{41652, "Point"},
    StringResource{41664, "Thread Tension"},
    StringResource{41665, "Presser Foot Height(UTP)"},
    StringResource{41666, "Level 8"},
    StringResource{41667, "Level 9"},
    StringResource{41686, "Sewing Speed"},
    StringResource{41692, "Trigger1 Off"},
    StringResource{41693, "Trigger2 Off"},
    StringResource{41694, "Trigger3 Off"},
    StringResource{41695, "Trigger4 Off"},
    StringResource{41696, "Trigger5 Off"},
    StringResource{41697, "Trigger1 On"},
    StringResource{41698, "Trigger2 On"},
    StringResource{41699, "Trigger3 On"},
    StringResource{41700, "Trigger4 On"},
    StringResource{41701, "Trigger5 On"},
    StringResource{130, "Thread Tension (Absolute)"},
};

// The first call registers the table, whichever id it asks for, and call_once keeps that to a
// single time even with several threads.
QString HoverString(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kHoverEnglish);
    });
    return LoadString(id);
}

// "Level 1" .. "Level 9" (8 and 9 have ids of their own).
QString LevelText(int level)
{
    // Level 7 gives 41518 + 6 = 41524 and level 8 jumps to 41666. The level must be at least 1;
    // levelLine handles 0 with a text of its own.
    return HoverString(level <= 7 ? kIdsLevel1 + static_cast<UINT>(level - 1)
                                  : kIdsLevel8 + static_cast<UINT>(level - 8));
}

// The level of a level word: the first of bits 1..highest set, else 0 for bit 0, else
// nothing.
int LevelOf(WORD word, int highest)
{
    // The lowest set bit from 1 up wins over bit 0: 0x0005 gives 2, 0x0001 gives 0 and an empty
    // word -1. Bits above the highest are ignored, so 0x0100 with a highest of 7 also gives -1.
    for (int bit = 1; bit <= highest; ++bit)
        if ((word & (1u << bit)) != 0)
            return bit;
    return (word & 1u) != 0 ? 0 : -1;
}

// The view's device point of a point in view units, in screen coordinates, moved by
// (dx, dy) pixels.
QPoint ScreenPoint(CQV518KView& view, CPoint point, int dx, int dy)
{
    // The one-pixel image only provides a device context on which the view can set its mapping;
    // nothing is drawn on it.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view.OnPrepareDC(&dc);
    dc.LPtoDP(&point);
    return view.viewport()->mapToGlobal(QPoint(point.x + dx, point.y + dy));
}

} // namespace hover

using namespace hover;

// The parameter goes both ways: the cursor in view units comes in, and on a hit the exact position
// of the point replaces it; on a miss it is unchanged. The first point within reach in selection
// order is taken, not the nearest.
bool CDataSelecter::HitSelectedPoint(CPoint& point)
{
    // Cleared before any test, so each early return leaves the flag in agreement with the result.
    m_bOverSelection = false;
    if (m_pView == nullptr)
        return false;
    const int mode = m_pView->GetToolMode();
    CQV518KDoc* doc = m_pView->GetDocument();
    if (doc == nullptr || (mode != CSelectObject::kPunchPoints && mode != CSelectObject::kNeedlePoints))
        return false;
    const bool punch = mode == CSelectObject::kPunchPoints;
    const CPoint q = point;
    m_pView->DrawOnClient([&](CDC& dc) {
        // A needle point is hit as COutline::IsNeedlePointHit measures it (device pixels,
        // tolerance > distance); the cursor is converted once for all of them.
        CPoint qDevice = q;
        dc.LPtoDP(&qDevice);
        for (const CSelectObject& entry : m_aSelection) {
            // Entries without point indices, or whose outline number is past the document's last
            // one, are skipped; the same is done below for point indices past the end.
            if (!entry.m_pIndices || entry.m_nOutline >= doc->m_Outlines.size())
                continue;
            const COutline& outline = *doc->m_Outlines[entry.m_nOutline];
            const size_t count = punch ? outline.m_PunchPoints.size() : outline.m_NeedlePoints.size();
            for (UINT index : *entry.m_pIndices) {
                if (index >= count)
                    continue;
                const int i = static_cast<int>(index);
                bool hit = false;
                if (punch) {
                    hit = outline.IsPunchPointHit(&dc, q, kHoverPixels, i);
                } else {
                    CPoint device(outline.m_NeedlePoints[index].x, outline.m_NeedlePoints[index].y);
                    ModelToView(&device);
                    dc.LPtoDP(&device);
                    hit = kHoverPixels > CalcDistance(device.x, device.y, qDevice.x, qDevice.y);
                }
                if (!hit)
                    continue;
                CPoint at = punch ? CPoint(outline.m_PunchPoints[index].x, outline.m_PunchPoints[index].y)
                                  : CPoint(outline.m_NeedlePoints[index].x, outline.m_NeedlePoints[index].y);
                ModelToView(&at);
                point = at;
                m_bOverSelection = true;
                // Leaves only the lambda, which is why the hit is passed out through
                // m_bOverSelection and point.
                return;
            }
        }
    });
    return m_bOverSelection;
}

// True means that the menu was shown, even if it was then dismissed, and the caller does nothing
// more for this hover. With fewer than two selected points it returns before touching the
// candidates.
bool CDataSelecter::OfferPointChoice(CQV518KView& view, int x, int y)
{
    size_t points = 0;
    for (const CSelectObject& entry : m_aSelection)
        points += entry.m_pIndices ? entry.m_pIndices->size() : 0;
    if (points < 2)
        return false;
    ClearCandidates();
    const int mode = view.m_ToolState.m_ToolMode;
    const bool punch = mode == CSelectObject::kPunchPoints;
    const CQV518KDoc& doc = view.Document();
    // The candidates are collected from the selected marks on the points themselves, not from
    // m_aSelection, which served only for the count above.
    for (size_t i = 0; i < doc.m_Outlines.size(); ++i) {
        const COutline& outline = *doc.m_Outlines[i];
        CUIntArray flagged;
        if (punch) {
            for (size_t j = 0; j < outline.m_PunchPoints.size(); ++j)
                if (outline.m_PunchPoints[j].selected != 0)
                    flagged.push_back(static_cast<UINT>(j));
        } else {
            for (size_t j = 0; j < outline.m_NeedlePoints.size(); ++j)
                if (outline.m_NeedlePoints[j].m_Selected != 0)
                    flagged.push_back(static_cast<UINT>(j));
        }
        if (flagged.empty())
            continue;
        CSelectObject candidate(static_cast<BYTE>(mode), static_cast<WORD>(i));
        candidate.m_pIndices = std::move(flagged);
        m_aCandidates.push_back(std::move(candidate));
    }
    if (m_bSeveralPoints && !m_aCandidates.empty()) {
        // The flag works once: it is cleared before the menu opens, so resting on the points does
        // not bring the menu up again until the flag is set anew.
        m_bSeveralPoints = false;
        // One candidate with one index leaves nothing to choose. When the menu is shown, the
        // candidates are kept, since the chosen number refers to them; otherwise they are cleared.
        if (m_aCandidates.size() > 1 || m_aCandidates.front().m_pIndices->size() > 1) {
            ShowPointListMenu(view, CPoint(x, y), m_aCandidates, !punch);
            return true;
        }
    }
    ClearCandidates();
    return false;
}

void CDataSelecter::ShowPointListMenu(CQV518KView& view, CPoint point, const CSelectArray& candidates,
                                      bool bNeedlePoints)
{
    // The view's popup menu is shared with the list of codes, so the items of the previous use
    // have to go first.
    QMenu& menu = view.PopupMenu();
    menu.clear();
    const QString outlineText = HoverString(kIdsOutline);
    const QString pointText = HoverString(bNeedlePoints ? kIdsPoint : kIdsPunchPoint);
    // Counts on across the outlines, giving each point one number. If the first outline has points
    // 3 and 5 and the third has point 1, the items carry 0, 1 and 2, and the first label reads
    // outline 1, point 4, because labels count from 1.
    int n = 0;
    for (const CSelectObject& candidate : candidates) {
        if (!candidate.m_pIndices)
            continue;
        for (UINT index : *candidate.m_pIndices) {
            const QString label = outlineText + QString::asprintf("  %d  :", candidate.m_nOutline + 1) +
                                  pointText + QString::asprintf("  %d  ", static_cast<int>(index) + 1);
            QAction* action = menu.addAction(label);
            action->setObjectName(QString::number(kFirstPointChoiceId + n));
            action->setData(n);
            ++n;
        }
    }
    // Waits until the menu closes and gives null when it is dismissed. The offset of 10 pixels
    // keeps the point itself in view.
    const QAction* chosen = menu.exec(ScreenPoint(view, point, 10, 10));
    // Only the menu's own items choose, by the index they carry.
    if (chosen != nullptr && chosen->data().isValid())
        view.ChoosePointCandidate(chosen->data().toInt());
}

// Succeeds only for exactly one selected point that has at least one code to list. The index is
// applied to needle points, so the caller has to make sure that needle points are what is
// selected. When only the codes are lacking, out has been filled although the result is false.
bool CDataSelecter::GetSelectedNeedlePoint(CNeedlePoint& out) const
{
    if (m_pView == nullptr || m_aSelection.size() != 1 || !m_aSelection[0].m_pIndices ||
        m_aSelection[0].m_pIndices->size() != 1)
        return false;
    const CQV518KDoc* doc = m_pView->GetDocument();
    const CSelectObject& entry = m_aSelection[0];
    const UINT index = entry.m_pIndices->front();
    if (doc == nullptr || entry.m_nOutline >= doc->m_Outlines.size() ||
        index >= doc->m_Outlines[entry.m_nOutline]->m_NeedlePoints.size())
        return false;
    out = doc->m_Outlines[entry.m_nOutline]->m_NeedlePoints[index];
    return !NeedlePointCodeTexts(out).empty();
}

// Gives the lines in a fixed order and an empty list for a point without codes, which
// GetSelectedNeedlePoint uses as its test.
std::vector<QString> CDataSelecter::NeedlePointCodeTexts(const CNeedlePoint& np)
{
    std::vector<QString> lines;
    // Only the lowest set bit is named: 0x06 gives "Speed 1". Bit 0 has an id apart from the
    // series, hence the separate case.
    for (int bit = 0; bit < 8; ++bit) {
        if ((np.m_Speed & (1u << bit)) != 0) {
            lines.push_back(HoverString(bit == 0 ? kIdsSpeed0 : kIdsSpeed1 + static_cast<UINT>(bit - 1)));
            break;
        }
    }
    for (const auto& [flag, id] : kCodeFlagNameIds)
        if ((np.m_CodeFlags & flag) != 0)
            lines.push_back(HoverString(id));
    for (int k = 0; k < kTriggerGroupCount; ++k) {
        const CTriggerGroup& trigger = np.m_Triggers[static_cast<size_t>(k)];
        // Off is looked at first, so a group gives at most one line. The third group, k = 2, gives
        // 41692 + 2 = 41694, "Trigger3 Off".
        if (trigger.off == 1)
            lines.push_back(HoverString(kIdsTriggerOff1 + static_cast<UINT>(k)));
        else if (trigger.on == 1)
            lines.push_back(HoverString(kIdsTriggerOn1 + static_cast<UINT>(k)));
    }
    if ((np.m_CodeFlags & kCodeTrim) != 0)
        lines.push_back(HoverString(kIdsTrim));
    // A word without a relevant bit adds no line, while bit 0 alone adds one with the zero text. A
    // tension of 0x0001 reads "Thread Tension Not change" and 0x0100 reads "Thread Tension Level
    // 8".
    const auto levelLine = [&](UINT name, WORD word, int highest, UINT zeroText) {
        const int level = LevelOf(word, highest);
        if (level < 0)
            return;
        lines.push_back(HoverString(name) + QLatin1Char(' ') +
                        (level == 0 ? HoverString(zeroText) : LevelText(level)));
    };
    levelLine(kIdsDeceleration, np.m_Deceleration, 7, kIdsOff);
    levelLine(kIdsPresserFoot, np.m_PresserFoot, 7, kIdsNotChange);
    levelLine(kIdsThreadTension, np.m_Tension, 9, kIdsNotChange);
    // For these last three only the fact that they are set is listed, not the value.
    if (np.m_PresserHeightSet != 0)
        lines.push_back(HoverString(kIdsPresserHeightUtp));
    if (np.m_SewingSpeedSet != 0)
        lines.push_back(HoverString(kIdsSewingSpeed));
    if (np.m_AbsTensionSet != 0)
        lines.push_back(HoverString(kIdsAbsoluteTension));
    return lines;
}

// The caller passes a point that GetSelectedNeedlePoint has accepted, so there is at least one
// line to show.
void CDataSelecter::ShowNeedlePointCodes(CQV518KView& view, CPoint point, const CNeedlePoint& np)
{
    QMenu& menu = view.PopupMenu();
    menu.clear();
    // Inert lines: choosing one does nothing.
    for (const QString& line : NeedlePointCodeTexts(np))
        menu.addAction(line);
    menu.exec(ScreenPoint(view, point, 0, 0));
}

// Nothing happens during a drag or away from the selected points. On a hit the choice among
// several points comes first; the list of codes follows only if no choice was shown, Shift is held
// and the mode is Select Point.
void CQV518KView::HoverSelectedPoint(CPoint p, bool shift)
{
    if (m_Selecter.m_bDragging)
        return;
    // A copy, because a hit moves it onto the point: both menus then open at the point and not
    // where the cursor happens to be.
    CPoint at = p;
    if (!m_Selecter.HitSelectedPoint(at))
        return;
    viewport()->setCursor(LoadCursorResource(kPointMoveCursor));
    if (m_Selecter.OfferPointChoice(*this, at.x, at.y))
        return;
    CNeedlePoint np;
    if (m_ToolState.m_ToolMode == CToolState::kModeSelectPoint && shift &&
        m_Selecter.GetSelectedNeedlePoint(np))
        m_Selecter.ShowNeedlePointCodes(*this, at, np);
}

void RegisterHoverTexts()
{
    // Any id would do: the call is made for the registration it triggers, and the text it returns
    // is not used.
    hover::HoverString(0);
}
