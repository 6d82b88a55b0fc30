#include "view/DataEditor.h"

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QImage>

#include <algorithm>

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

void CDataEditor::RegenerateOutline(CSelectObject entry)
{
    CQV518KDoc& doc = m_pView->Document();
    if (entry.m_nOutline >= doc.m_Outlines.size())
        return;
    COutline& outline = *doc.m_Outlines[entry.m_nOutline];
    if (outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale) < 0)
        AfxMessageBox(LoadViewString(kIdsGenerateFailed), MB_OK);
}

void CDataEditor::AfterPunchPointEdit(WORD index)
{
    CQV518KDoc& doc = m_pView->Document();
    if (index >= doc.m_Outlines.size())
        return;
    COutline& outline = *doc.m_Outlines[index];
    if (!m_pView->m_AutoGenerate) {
        outline.m_NeedlePoints.clear();
        outline.UpdateGeometry();
        return;
    }
    if (outline.m_StitchesEdited &&
        AfxMessageBox(LoadViewString(kIdsRegenerateEdited), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    RegenerateOutline(CSelectObject(CSelectObject::kOutline, index));
}

void CDataEditor::Commit()
{
    CQV518KDoc& doc = m_pView->Document();
    doc.SetModifiedFlag(true);
    doc.PushUndoStock();
    m_pView->UpdateFrameAndToolWindows();
}

void CDataEditor::GenerateStitches(bool bAll, bool bCommit)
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
            return;
        break;
    }
    if (bAll) {
        for (size_t i = 0; i < doc.m_Outlines.size(); ++i)
            RegenerateOutline(CSelectObject(CSelectObject::kOutline, static_cast<WORD>(i)));
    } else {
        // A copy: a failure's message box must not see the list change under it.
        const CSelectArray entries = selection;
        for (const CSelectObject& entry : entries)
            RegenerateOutline(entry);
    }
    doc.SetModifiedFlag(true);
    if (glue)
        m_pView->ReapplyStartPoint();
    if (bCommit) {
        doc.PushUndoStock();
        m_pView->UpdateFrameAndToolWindows();
    }
}

void CDataEditor::ClearStitches(bool bAll)
{
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const auto clear = [](COutline& outline) {
        outline.m_NeedlePoints.clear();
        outline.m_StitchesEdited = false;
        outline.UpdateGeometry();
    };
    bool changed = false;
    if (bAll) {
        for (const auto& outline : doc.m_Outlines) {
            if (outline->m_DataType == COutline::kDataOutline)
                clear(*outline);
        }
        m_pView->m_Selecter.ClearSelection(false);
        changed = doc.HasOutlines();
    } else {
        for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
            if (entry.m_nOutline >= doc.m_Outlines.size())
                continue;
            COutline& outline = *doc.m_Outlines[entry.m_nOutline];
            if (outline.m_DataType != COutline::kDataOutline)
                continue;
            clear(outline);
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
        COutline& outline = *doc.m_Outlines[entry.m_nOutline];
        if (!outline.m_NeedlePoints.empty())
            outline.ClearOutline();
    }
    Commit();
}
