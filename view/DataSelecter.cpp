/*
 * Keeps a view's selection consistent in three places: the entry list, the selected flags on the
 * document's points, and the marks drawn on screen. SelectAll clears the old selection, then walks
 * the document's outlines and builds entries according to the tool mode and show flags.
 * ClearSelection undoes that by handing entries to DeselectAt, which resets flags and marks before
 * dropping each entry. SortAndMerge rearranges entries only and touches neither flags nor marks.
 */
#include "view/DataSelecter.h"

#include "document/QV518KDoc.h"
#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"
#include "platform/DC.h"
#include "view/MyTracker.h"
#include "view/SelectionOrder.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {
// Closing, curve-run-start and tangent records stand for other points and are never
// offered for selection.
bool IsSelectablePunchAttribute(int attribute)
{
    switch (attribute) {
    case PP_CLOSING_LINE:
    case PP_CLOSING_ARC:
    case PP_CURVE_CORNER:
    case PP_CLOSING_CURVE:
    case PP_TANGENT:
        return false;
    default:
        return true;
    }
}

// Entries hold a bare outline index, so one past the end of the document's list gives null here
// and callers must test for it.
COutline* OutlineAt(CQV518KDoc* doc, WORD index)
{
    if (doc == nullptr || index >= doc->m_Outlines.size())
        return nullptr;
    return &doc->m_Outlines.SelectionFlags(index);
}
} // namespace

void CDataSelecter::ClearSelection(bool bNoRedraw)
{
    // With no entries, nothing below runs: candidates, tracker and command state stay as they
    // were.
    if (m_aSelection.empty())
        return;
    // DeselectAt erases the entry it handles, so counting down keeps the remaining indices valid;
    // counting up would skip every second entry.
    for (int i = static_cast<int>(m_aSelection.size()) - 1; i >= 0; --i)
        DeselectAt(i);
    m_aSelection.clear();
    m_aSelection.shrink_to_fit();
    ClearCandidates();
    if (m_pView == nullptr)
        return;
    m_pView->GetTracker().m_rect.SetRect(-100, -100, -100, -100);
    // bNoRedraw holds back only this update. DeselectAt has already redrawn the point marks, and
    // the commands are recomputed either way.
    if (!bNoRedraw)
        m_pView->UpdateFrameAndToolWindows();
    m_pView->UpdateSelectionCommands();
}

// Removes one entry, so later entries move down by one. An index out of range is ignored. Without
// a view or a matching outline the entry still goes, but no flags or marks are touched.
void CDataSelecter::DeselectAt(int i)
{
    if (i < 0 || i >= static_cast<int>(m_aSelection.size()))
        return;
    CSelectObject& entry = m_aSelection[static_cast<size_t>(i)];
    const bool points =
        (entry.m_nKind == CSelectObject::kPunchPoints || entry.m_nKind == CSelectObject::kNeedlePoints) &&
        entry.m_pIndices;
    COutline* outline =
        points && m_pView != nullptr ? OutlineAt(m_pView->GetDocument(), entry.m_nOutline) : nullptr;
    if (outline != nullptr) {
        const CShowFlags show = m_pView->GetShowFlags();
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        const CUIntArray& indices = *entry.m_pIndices;
        // The flags go whether or not the marks can be drawn.
        for (UINT index : indices) {
            // The index is checked against the current array, so an entry that outlived some of
            // its points skips the missing ones.
            if (punch && index < outline->m_PunchPoints.size())
                outline->m_PunchPoints[index].selected = 0;
            else if (!punch && index < outline->m_NeedlePoints.size())
                outline->m_NeedlePoints[index].m_Selected = 0;
        }
        // The drawing reads the entry's list by reference, so it has to come before the erase
        // below.
        m_pView->DrawOnClient([&](CDC& dc) {
            for (UINT index : indices) {
                if (punch && index < outline->m_PunchPoints.size())
                    outline->DrawPunchPointIcon(&dc, static_cast<WORD>(index), false);
                else if (!punch && index < outline->m_NeedlePoints.size())
                    outline->DrawNeedlePointIcon(&dc, static_cast<WORD>(index), show.stitches != 0,
                                                 show.feeds != 0, false);
            }
        });
    }
    m_aSelection.erase(m_aSelection.begin() + i);
}

// Leaves at most one point list per outline, ascending and without duplicates. For example,
// outline 3 {5, 2}, outline 1 whole, outline 3 {2, 9} becomes outline 1 whole, outline 3 {2, 5,
// 9}.
void CDataSelecter::SortAndMerge()
{
    // 1. Outline order, as swapping in each later entry of a smaller outline gives it
    //    (SelectionOrder.h), without the swaps.
    const std::size_t count = m_aSelection.size();
    std::vector<WORD> outlines(count);
    for (std::size_t i = 0; i < count; ++i)
        outlines[i] = m_aSelection[i].m_nOutline;
    const std::vector<std::size_t> order = SelectionSortOrder(outlines);
    CSelectArray sorted;
    sorted.reserve(count);
    // Entries are moved out, so the order must name each index exactly once; a repeated one would
    // yield an entry whose list is already gone.
    for (std::size_t from : order)
        sorted.push_back(std::move(m_aSelection[from]));
    m_aSelection.swap(sorted);
    // 2. The point lists of one outline join its first entry with a list, in order, and
    //    their entries go; whole outlines stay as they are. One outline's entries are
    //    together now, so one pass closes up the list.
    std::size_t kept = 0;
    // Slot of the entry now collecting points, counted in the closed-up part of the list. It is
    // always below i, so a list is never appended to itself.
    std::optional<std::size_t> target;
    for (std::size_t i = 0; i < count; ++i) {
        CSelectObject& entry = m_aSelection[i];
        if (target && m_aSelection[*target].m_nOutline != entry.m_nOutline)
            target.reset();
        if (entry.m_pIndices && target) {
            CUIntArray& list = *m_aSelection[*target].m_pIndices;
            list.insert(list.end(), entry.m_pIndices->begin(), entry.m_pIndices->end());
            continue;
        }
        // This is the slot the entry is about to occupy, not i, which differs once an earlier
        // entry has been merged away.
        if (entry.m_pIndices)
            target = kept;
        // Skips moving an entry onto itself, which could empty its list.
        if (kept != i)
            m_aSelection[kept] = std::move(entry);
        ++kept;
    }
    // What remains past kept has been merged or moved from.
    m_aSelection.erase(m_aSelection.begin() + static_cast<std::ptrdiff_t>(kept), m_aSelection.end());
    // 3. Each list ascending, each index once.
    for (CSelectObject& entry : m_aSelection) {
        if (!entry.m_pIndices)
            continue;
        CUIntArray& list = *entry.m_pIndices;
        std::sort(list.begin(), list.end());
        // std::unique drops only neighbouring duplicates, so it depends on the sort above.
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

// Returns the first entry of any kind for the outline, or -1. Before SortAndMerge, further entries
// for the same outline may follow it.
int CDataSelecter::FindOutline(int nOutline) const
{
    for (size_t i = 0; i < m_aSelection.size(); ++i)
        if (static_cast<int>(m_aSelection[i].m_nOutline) == nOutline)
            return static_cast<int>(i);
    return -1;
}

bool CDataSelecter::IsOutlineShown(const COutline* pOutline) const
{
    if (pOutline == nullptr)
        return false;
    // Without a view the CShowFlags defaults apply, which show everything.
    const CShowFlags show = m_pView != nullptr ? m_pView->GetShowFlags() : CShowFlags{};
    if (show.outlines != 0 && pOutline->m_DataType == COutline::kDataOutline)
        return true;
    // The first needle point is the move onto the outline, not part of its sewing.
    const CNeedlePointArray& points = pOutline->m_NeedlePoints;
    // One visible stitch or feed is enough. An outline that fails the test above and has fewer
    // than two needle points counts as hidden.
    for (size_t j = 1; j < points.size(); ++j) {
        if (show.stitches != 0 && points[j].m_StitchOrFeed == kNeedleStitch)
            return true;
        if (show.feeds != 0 && points[j].m_StitchOrFeed == kNeedleFeed)
            return true;
    }
    return false;
}

void CDataSelecter::SelectAll()
{
    // Must come before new flags are set, because it resets the flags of the points listed in the
    // old entries.
    ClearSelection(false);
    if (m_pView == nullptr)
        return;
    m_pView->ClearSearchResults();
    CQV518KDoc* doc = m_pView->GetDocument();
    if (doc == nullptr)
        return;
    const int mode = m_pView->GetToolMode();
    const CShowFlags show = m_pView->GetShowFlags();
    for (size_t n = 0; n < doc->m_Outlines.size(); ++n) {
        COutline* outline = &doc->m_Outlines.SelectionFlags(n);
        const WORD index = static_cast<WORD>(n);
        // Whole outlines get an entry only, with no point flags or marks. In a mode other than
        // these three the selection stays empty.
        if (mode == CSelectObject::kOutline) {
            if (IsOutlineShown(outline))
                m_aSelection.emplace_back(CSelectObject::kOutline, index);
        } else if (mode == CSelectObject::kPunchPoints) {
            if (outline->m_DataType != COutline::kDataOutline || show.outlines == 0)
                continue;
            CSelectObject entry(CSelectObject::kPunchPoints, index);
            // Creates the empty list; the push_back calls below need the optional to hold a value.
            entry.m_pIndices.emplace();
            for (size_t j = 0; j < outline->m_PunchPoints.size(); ++j) {
                if (!IsSelectablePunchAttribute(outline->m_PunchPoints[j].attribute))
                    continue;
                // Stores the position in the full array, so skipped records leave gaps: if only
                // record 3 of 0 to 4 is a closing line, the list is 0, 1, 2, 4.
                entry.m_pIndices->push_back(static_cast<UINT>(j));
                outline->m_PunchPoints[j].selected = 1;
            }
            // Drawn before the entry is moved into the selection, since the move takes the list
            // away.
            m_pView->DrawOnClient([&](CDC& dc) {
                for (UINT j : *entry.m_pIndices)
                    outline->DrawPunchPointIcon(&dc, static_cast<WORD>(j), true);
            });
            m_aSelection.push_back(std::move(entry));
        } else if (mode == CSelectObject::kNeedlePoints) {
            const CNeedlePointArray& points = outline->m_NeedlePoints;
            if (points.empty())
                continue;
            CSelectObject entry(CSelectObject::kNeedlePoints, index);
            entry.m_pIndices.emplace();
            for (size_t j = 0; j < points.size(); ++j) {
                const int at = static_cast<int>(j);
                // Each segment kind depends on its own switch: with feeds hidden, a point is taken
                // only if IsStitchSegmentAt accepts it.
                if ((IsStitchSegmentAt(points, at) && show.stitches != 0) ||
                    (IsFeedSegmentAt(points, at) && show.feeds != 0)) {
                    entry.m_pIndices->push_back(static_cast<UINT>(j));
                    outline->m_NeedlePoints[j].m_Selected = 1;
                }
            }
            // An outline with no visible segment gets no entry.
            if (entry.m_pIndices->empty())
                continue;
            m_pView->DrawOnClient([&](CDC& dc) {
                for (UINT j : *entry.m_pIndices)
                    outline->DrawNeedlePointIcon(&dc, static_cast<WORD>(j), show.stitches != 0,
                                                 show.feeds != 0, true);
            });
            m_aSelection.push_back(std::move(entry));
        }
    }
}

void CDataSelecter::ClearCandidates()
{
    m_aCandidates.clear();
}

// Either pointer may be null when the caller needs only one key.
void CDataSelecter::GetModifierKeys(bool* pShift, bool* pCtrl)
{
    // The keys as of the input event being handled, as the mouse handlers see them.
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    if (pShift != nullptr)
        *pShift = keys.testFlag(Qt::ShiftModifier);
    if (pCtrl != nullptr)
        *pCtrl = keys.testFlag(Qt::ControlModifier);
}
