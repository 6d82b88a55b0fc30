// The editing engine's outline clipboard and deletion: Copy, Cut, Paste, Insert,
// Duplicate and Delete. The clipboard belongs to the application, so a copy made in one
// design can be pasted into another; pasting only copies out of it.

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"
#include "view/CommandIds.h"
#include "view/DataEditor.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <QCursor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

bool CDataEditor::CopySelection()
{
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    const BYTE mode = m_pView->m_ToolState.m_ToolMode;
    if (selection.empty() || !(m_pView->m_ToolState.IsSelectFamily() || mode == CToolState::kModeMirrorCopy))
        return false;
    CQV518KDoc& doc = m_pView->Document();
    COutlineArray clipboard;
    for (const CSelectObject& entry : selection) {
        if (entry.m_nKind != CSelectObject::kOutline && entry.m_nKind != CSelectObject::kNeedlePoints)
            continue;
        if (entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        const COutline& source = *doc.m_Outlines[entry.m_nOutline];
        if (entry.m_nKind == CSelectObject::kOutline) {
            clipboard.push_back(std::make_unique<COutline>(source));
            continue;
        }
        // A single needle point makes no stitch.
        if (!entry.m_pIndices || entry.m_pIndices->size() < 2)
            continue;
        CNeedlePointArray points;
        points.reserve(entry.m_pIndices->size());
        for (UINT index : *entry.m_pIndices) {
            if (index >= source.m_NeedlePoints.size())
                continue;
            points.push_back(source.m_NeedlePoints[index]);
            points.back().m_Selected = 0;
        }
        doc.AddStitchOutline(points, source.m_Color, true, clipboard);
    }
    GetAppServices().m_Clipboard.Set(std::move(clipboard));
    return true;
}

bool CDataEditor::PasteClipboardAt(int x, int y, bool bRelative, bool* refused)
{
    if (refused)
        *refused = false;
    // Held for the paste: the clipboard is replaced whole, never changed in place.
    const CSharedOutlines clipboard = GetAppServices().m_Clipboard;
    if (clipboard.empty())
        return false;
    CQV518KDoc& doc = m_pView->Document();
    CDataSelecter& selecter = m_pView->m_Selecter;
    // The selection's rectangle goes through device pixels and back, as the tracker
    // frames it.
    CRect rect;
    GetSelectionRect(rect, true, true);
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        m_pView->OnPrepareDC(&dc);
        CPoint corners[2] = {CPoint(rect.left, rect.top), CPoint(rect.right, rect.bottom)};
        dc.DPtoLP(corners, 2);
        rect = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    const int centreX = (rect.left + rect.right) / 2;
    const int centreY = (rect.top + rect.bottom) / 2;
    // Each copy goes where the move that places it takes it; one that would leave the
    // coordinate range is left out. Each outline is tried on its own first, so what the
    // paste adds is counted before any copy is made, and the clipboard is never changed.
    std::vector<CPoint> moves(clipboard.size());
    std::vector<bool> fits(clipboard.size());
    CDesignCount added;
    for (std::size_t i = 0; i < clipboard.size(); ++i) {
        const COutline& outline = clipboard[i];
        moves[i] = bRelative ? CPoint(x, y)
                             : CPoint(SaturateToInt(static_cast<std::int64_t>(x) - centreX),
                                      SaturateToInt(static_cast<std::int64_t>(y) - centreY));
        fits[i] = outline.CanMoveBy(moves[i].x, moves[i].y);
        if (fits[i]) {
            ++added.outlines;
            added.needlePoints += outline.m_NeedlePoints.size();
        }
    }
    if (refused ? !doc.CanTake(added) : !doc.CheckCommandGrowth(added)) {
        if (refused)
            *refused = true;
        return false;
    }
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    selecter.ClearSelection(false);
    // Room for every copy's entry at once: an entry added after its copy cannot fail, and
    // the list is not grown (and copied) once a copy.
    selecter.m_aSelection.reserve(added.outlines);
    bool pasted = false;
    for (std::size_t i = 0; i < clipboard.size(); ++i) {
        if (!fits[i])
            continue;
        COutline copy = clipboard[i];
        if (copy.MoveBy(moves[i].x, moves[i].y) != COutline::kTransformOk)
            continue;
        doc.AddOutline(std::move(copy), false);
        selecter.m_aSelection.emplace_back(CSelectObject::kOutline,
                                           static_cast<WORD>(doc.m_Outlines.size() - 1));
        pasted = true;
    }
    m_pView->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_pView->m_SetState.Update(ID_TOOL_SELECT);
    edit.Commit();
    return pasted;
}

void CDataEditor::StartPlacingFeedback(CPoint cursor, const CRect& data)
{
    m_pView->DrawOnClient([&](CDC& dc) {
        m_pView->m_Rubberband.SetPlacingRect(&dc, CQV518KView::kRubberbandColor, cursor.x, cursor.y, data, 1,
                                             0, 0);
    });
}

bool CDataEditor::BeginPaste()
{
    const CSharedOutlines& clipboard = GetAppServices().m_Clipboard;
    if (clipboard.empty())
        return false;
    // Every copy waits to be placed, and the placing click adds them all.
    if (!m_pView->Document().CheckCommandGrowth(CQV518KDoc::CountOutlines(*clipboard)))
        return false;
    m_pView->m_PendingOutlines.Set(clipboard.Copy());
    m_pView->m_ToolState.m_ToolMode = CToolState::kModePlacePending;
    const QPoint client = m_pView->viewport()->mapFromGlobal(QCursor::pos());
    StartPlacingFeedback(m_pView->ToViewUnits(CPoint(client.x(), client.y())),
                         m_pView->GetPendingOutlinesRect());
    return true;
}

void CDataEditor::BeginInsert()
{
    CDataSelecter& selecter = m_pView->m_Selecter;
    const CSharedOutlines& clipboard = GetAppServices().m_Clipboard;
    if (selecter.m_aSelection.empty() || clipboard.empty())
        return;
    // Refused before the selection is sorted, so a refusal leaves it as it was.
    if (!m_pView->Document().CheckCommandGrowth(CQV518KDoc::CountOutlines(*clipboard)))
        return;
    selecter.SortAndMerge();
    if (selecter.m_aSelection.front().m_nKind != CSelectObject::kOutline)
        return;
    m_InsertStartFlag = m_pView->IsStartPointAtSewingStart();
    if (!BeginPaste())
        return;
    m_pView->m_ToolState.m_ToolMode = CToolState::kModeInsertPending;
}

bool CDataEditor::DeleteSelection(CEditTransaction& edit, bool* refused)
{
    if (refused)
        *refused = false;
    CDataSelecter& selecter = m_pView->m_Selecter;
    CSelectArray& selection = selecter.m_aSelection;
    if (selection.empty() || !m_pView->m_ToolState.IsSelectFamily())
        return false;
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    // Outline order, so that working from the last entry down never shifts the index
    // of an entry still to come.
    selecter.SortAndMerge();
    // An outline that keeps its path after punch points went is sewn again, and its new
    // stitches can be more than its old (a vertex gone from a curve lengthens it): they are
    // made once everything else is deleted, within the room the design then has, and past
    // it the whole deletion is taken back (told once). The outlines to go are marked as
    // the entries are taken and taken out together at the end, in one pass: the indices of
    // the entries still to come never shift.
    std::vector<bool> removed(doc.m_Outlines.size(), false);
    std::vector<std::size_t> edited;
    bool image = false;
    for (int i = static_cast<int>(selection.size()) - 1; i >= 0; --i) {
        const CSelectObject entry = selection[static_cast<size_t>(i)];
        selecter.DeselectAt(i);
        const bool known = entry.m_nOutline < doc.m_Outlines.size() && !removed[entry.m_nOutline];
        switch (entry.m_nKind) {
        case CSelectObject::kOutline:
            if (known)
                removed[entry.m_nOutline] = true;
            break;
        case CSelectObject::kPunchPoints: {
            if (!known || !entry.m_pIndices)
                break;
            CUIntArray indices = *entry.m_pIndices;
            const COutline::DeletePointsResult result =
                doc.m_Outlines.Edit(entry.m_nOutline).DeletePunchPoints(indices);
            if (result == COutline::DeletePointsResult::WholeOutline)
                removed[entry.m_nOutline] = true;
            else if (result == COutline::DeletePointsResult::Done)
                edited.push_back(entry.m_nOutline);
            break;
        }
        case CSelectObject::kNeedlePoints: {
            if (!known || !entry.m_pIndices)
                break;
            CUIntArray indices = *entry.m_pIndices;
            if (doc.m_Outlines.Edit(entry.m_nOutline).DeleteNeedlePoints(indices))
                removed[entry.m_nOutline] = true;
            break;
        }
        case CSelectObject::kImage:
            image = true;
            break;
        default:
            break;
        }
    }
    std::vector<std::size_t> gone;
    for (std::size_t k = 0; k < removed.size(); ++k)
        if (removed[k])
            gone.push_back(k);
    doc.m_Outlines.Erase(gone);
    // The hand-edit rule for the outlines that kept their paths, in the design as the
    // deletion leaves it (each index less the outlines taken out before it), in order.
    std::sort(edited.begin(), edited.end());
    std::vector<WORD> indices;
    std::size_t below = 0;
    for (const std::size_t k : edited) {
        while (below < gone.size() && gone[below] < k)
            ++below;
        if (!removed[k])
            indices.push_back(static_cast<WORD>(k - below));
    }
    if (!AfterPunchPointEdits(indices)) {
        edit.Refuse();
        if (refused)
            *refused = true;
        return false;
    }
    if (image) {
        doc.m_Picture.Release();
        doc.m_ImageRect = CImageRect{};
        doc.m_ImagePath.clear();
        doc.DeleteImageOutlines();
    }
    m_pView->m_Tracker.m_rect.SetRect(-100, -100, -100, -100);
    if (glue)
        m_pView->ReapplyStartPoint();
    return true;
}

void CDataEditor::Cut()
{
    // A deletion refused as too large for the design, or failed, takes back the whole
    // Cut: the edit gives the clipboard back what it held (before the refusal is told)
    // and nothing is committed.
    CEditTransaction edit(*m_pView);
    CopySelection();
    bool refused = false;
    DeleteSelection(edit, &refused);
    if (refused)
        return;
    // Committed whether or not anything was cut.
    edit.Commit();
}

bool CDataEditor::Duplicate()
{
    const BYTE mode = m_pView->m_ToolState.m_ToolMode;
    if (mode == CToolState::kModeRotateByDrag || mode == CToolState::kModeRotateByPoint)
        return false;
    // The clipboard keeps the copy, as a Copy leaves it, also when the paste is refused:
    // the command stands then, without a step.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    CopySelection();
    const bool pasted = PasteClipboardAt(40, 40, true);
    if (pasted)
        Commit();
    edit.Commit();
    return pasted;
}
