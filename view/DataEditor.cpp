#include "view/DataEditor.h"

#include "model/StoredOutline.h"

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QImage>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

void WidenRect(CRect& result, const RECT& r, bool first)
{
    if (first) {
        result = r;
        return;
    }
    result.left = std::min(result.left, r.left);
    result.top = std::min(result.top, r.top);
    result.right = std::max(result.right, r.right);
    result.bottom = std::max(result.bottom, r.bottom);
}

bool ContributesRect(const COutline& outline)
{
    return outline.m_DataType == COutline::kDataOutline || outline.m_DataType == COutline::kDataStitchOnly;
}

} // namespace

CRect& CDataEditor::GetSelectionRect(CRect& rect, bool bSelectedOnly, bool bDevice) const
{
    rect = CRect(0, 0, 0, 0);
    if (m_pView == nullptr)
        return rect;
    const CQV518KDoc& doc = m_pView->Document();
    bool first = true;
    if (!bSelectedOnly) {
        for (const auto& outline : doc.m_Outlines) {
            if (!ContributesRect(*outline))
                continue;
            RECT r;
            outline->GetViewRect(&r, true);
            WidenRect(rect, r, first);
            first = false;
        }
    } else {
        for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
            if (entry.m_nKind == CSelectObject::kOutline && entry.m_nOutline < doc.m_Outlines.size()) {
                const COutline& outline = *doc.m_Outlines[entry.m_nOutline];
                if (!ContributesRect(outline))
                    continue;
                RECT r;
                outline.GetViewRect(&r, true);
                WidenRect(rect, r, first);
                first = false;
            } else if (entry.m_nKind == CSelectObject::kImage) {
                const CImageRect& image = doc.m_ImageRect;
                rect = CRect(image.x, image.y, image.x + image.width, image.y + image.height);
                first = false;
            }
        }
    }
    if (bDevice) {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        m_pView->OnPrepareDC(&dc);
        CPoint corners[2] = {CPoint(rect.left, rect.top), CPoint(rect.right, rect.bottom)};
        dc.LPtoDP(corners, 2);
        rect = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    return rect;
}

bool CDataEditor::ResetTrackerAndRedraw()
{
    if (m_pView == nullptr)
        return false;
    m_pView->m_PrevTrackerRect = m_pView->m_Tracker.m_rect;
    m_pView->Invalidate();
    return true;
}

namespace {

// Generates the outlines' stitches anew on copies, each first changed by `change` when
// given, the new needle points of them all held to what the design has room for beside
// the outlines' own; an outline whose generation fails keeps its stitches (changed in
// place along with it), and "Failed to generate stitches." is shown once. False, with
// nothing changed, when they would pass the limit: the refusal is told by the caller
// once it has put back what it changed, so the box never stands over a half-done edit.
bool RegenerateOnCopies(CQV518KDoc& doc, const std::vector<std::size_t>& indices,
                        const std::function<void(COutline&)>& change)
{
    std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, indices);
    std::vector<COutline> made;
    made.reserve(indices.size());
    bool failed = false;
    for (const std::size_t i : indices) {
        const COutline& source = *doc.m_Outlines[i];
        made.push_back(CopyWithoutNeedlePoints(source));
        if (change)
            change(made.back());
        const short status = made.back().GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, room);
        // A generation that fails, or makes fewer than two points, leaves the outline its
        // stitches (and a stitch-only outline has none made).
        const std::size_t kept = made.back().m_NeedlePoints.empty() ? source.m_NeedlePoints.size()
                                                                    : made.back().m_NeedlePoints.size();
        if (status == kGenerateTooMany || kept > room)
            return false;
        room -= kept;
        failed = failed || status < 0;
    }
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // A sewn copy takes the outline's place (the outline held whole until the edit
        // ends, so a put-back writes nothing).
        if (!made[k].m_NeedlePoints.empty()) {
            doc.m_Outlines.Replace(indices[k], std::make_unique<COutline>(std::move(made[k])));
            continue;
        }
        COutline& outline = doc.m_Outlines.Edit(indices[k]);
        if (change)
            change(outline);
        if (outline.m_DataType == COutline::kDataOutline)
            outline.m_StitchesEdited = false; // as a generation that fails leaves it
    }
    if (failed)
        AfxMessageBox(LoadViewString(kIdsGenerateFailed), MB_OK);
    return true;
}

} // namespace

bool CDataEditor::RegenerateOutlines(const std::vector<std::size_t>& indices,
                                     const std::function<void(COutline&)>& change)
{
    return RegenerateOnCopies(m_pView->Document(), indices, change);
}

bool CDataEditor::RegenerateOutline(CSelectObject entry)
{
    CQV518KDoc& doc = m_pView->Document();
    if (entry.m_nOutline >= doc.m_Outlines.size())
        return true;
    return RegenerateOutlines(std::vector<std::size_t>{entry.m_nOutline});
}

bool CDataEditor::AfterPunchPointEdit(WORD index)
{
    return AfterPunchPointEdits({index});
}

bool CDataEditor::AfterPunchPointEdits(const std::vector<WORD>& outlines)
{
    CQV518KDoc& doc = m_pView->Document();
    std::vector<std::size_t> regenerate;
    std::vector<bool> seen(doc.m_Outlines.size(), false);
    for (const WORD index : outlines) {
        if (index >= doc.m_Outlines.size() || seen[index])
            continue;
        seen[index] = true;
        const COutline& outline = *doc.m_Outlines[index];
        if (!m_pView->m_AutoGenerate) {
            // The stitches go with the outline they were of, held until the edit ends.
            auto cleared = std::make_unique<COutline>(CopyWithoutNeedlePoints(outline));
            cleared->UpdateGeometry();
            doc.m_Outlines.Replace(index, std::move(cleared));
            continue;
        }
        if (outline.m_StitchesEdited &&
            AfxMessageBox(LoadViewString(kIdsRegenerateEdited), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            continue;
        regenerate.push_back(index);
    }
    return regenerate.empty() || RegenerateOutlines(regenerate);
}

void CDataEditor::Commit()
{
    // Within an edit of the user's, a step asked of it as its last step; else a step
    // made at once.
    CEditTransaction(*m_pView).Commit();
}

bool CDataEditor::GenerateStitches(bool bAll, bool bCommit)
{
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    // One question at most, about the selected outlines only, even for Generate All.
    for (const CSelectObject& entry : selection) {
        if (entry.m_nKind == CSelectObject::kImage || entry.m_nKind == CSelectObject::kSewingArea ||
            entry.m_nOutline >= doc.m_Outlines.size() || !doc.m_Outlines[entry.m_nOutline]->m_StitchesEdited)
            continue;
        if (MessageBox(m_pView, LoadViewString(kIdsRegenerateEdited), doc.GetTitle(),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
            return true;
        break;
    }
    std::vector<std::size_t> indices;
    if (bAll) {
        for (size_t i = 0; i < doc.m_Outlines.size(); ++i)
            indices.push_back(i);
    } else {
        // Each outline once, though the selection names it in several entries.
        std::vector<bool> seen(doc.m_Outlines.size(), false);
        for (const CSelectObject& entry : selection) {
            if (entry.m_nOutline < doc.m_Outlines.size() && !seen[entry.m_nOutline]) {
                seen[entry.m_nOutline] = true;
                indices.push_back(entry.m_nOutline);
            }
        }
    }
    if (!RegenerateOutlines(indices))
        return false;
    doc.SetModifiedFlag(true);
    if (glue)
        m_pView->ReapplyStartPoint();
    if (bCommit)
        Commit();
    return true;
}

void CDataEditor::ClearStitches(bool bAll)
{
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    // A copy without the stitches takes each outline's place: the stitches go with the
    // outline, held until the edit ends, so a design's worth is not copied.
    const auto clear = [&doc](std::size_t index) {
        auto cleared = std::make_unique<COutline>(CopyWithoutNeedlePoints(*doc.m_Outlines[index]));
        cleared->m_StitchesEdited = false;
        cleared->UpdateGeometry();
        doc.m_Outlines.Replace(index, std::move(cleared));
    };
    bool changed = false;
    if (bAll) {
        for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i) {
            if (doc.m_Outlines[i]->m_DataType == COutline::kDataOutline)
                clear(i);
        }
        m_pView->m_Selecter.ClearSelection(false);
        changed = doc.HasOutlines();
    } else {
        for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
            if (entry.m_nOutline >= doc.m_Outlines.size())
                continue;
            if (doc.m_Outlines[entry.m_nOutline]->m_DataType != COutline::kDataOutline)
                continue;
            clear(entry.m_nOutline);
            changed = true;
        }
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    if (changed)
        Commit();
}

void CDataEditor::ClearOutline()
{
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect || selection.empty() ||
        selection.front().m_nKind != CSelectObject::kOutline)
        return;
    if (AfxMessageBox(LoadViewString(kIdsClearOutlineQuestion), MB_OKCANCEL) == IDCANCEL)
        return;
    CQV518KDoc& doc = m_pView->Document();
    for (const CSelectObject& entry : selection) {
        if (entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        if (doc.m_Outlines[entry.m_nOutline]->m_NeedlePoints.empty())
            continue;
        doc.m_Outlines.Edit(entry.m_nOutline).ClearOutline();
    }
    Commit();
}
