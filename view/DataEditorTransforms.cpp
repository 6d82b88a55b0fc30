// The editing engine's geometric transforms of the selection (align, flip, mirror copy,
// move, rotate) and the snapping of the cursor. The whole-outline transforms themselves
// live with the outline (stitch/OutlineTransforms.cpp); here they are applied to the
// selection, one outline at a time, with the start-point glue around them.

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/CommandIds.h"
#include "view/DataEditor.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

CPoint CentreOf(const RECT& r)
{
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Entries of these kinds name no outline.
bool NamesOutline(const CSelectObject& entry, const CQV518KDoc& doc)
{
    return entry.m_nKind != CSelectObject::kImage && entry.m_nKind != CSelectObject::kSewingArea &&
           entry.m_nOutline < doc.m_Outlines.size();
}

// A painting context prepared as the view's client area is, for conversions and the
// pixel tolerances of the snaps.
struct SPreparedProbe
{
    explicit SPreparedProbe(CQV518KView& view) : image(1, 1, QImage::Format_RGB32), dc(image)
    {
        view.OnPrepareDC(&dc);
    }
    QImage image;
    CDC dc;
};

} // namespace

bool CDataEditor::Align(int how)
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    CRect s;
    GetSelectionRect(s, true, false);
    const CPoint selectionCentre = CentreOf(s);
    const bool outlines = view.m_ShowOutlines;
    const bool stitches = view.m_ShowStitches;
    bool changed = false;
    // The sewing-area centre needs a machine; without one nothing moves.
    const bool canMove = how != 5 || doc.m_MachineSelecter.GetMachineIndex() != 0;
    // With both layers hidden nothing on screen measures an item: nothing is aligned.
    if (canMove && (outlines || stitches)) {
        for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
            if (!NamesOutline(entry, doc))
                continue;
            const COutline& outline = *doc.m_Outlines[entry.m_nOutline];
            RECT r;
            if (outlines && stitches)
                outline.GetViewRect(&r, true);
            else if (outlines)
                outline.GetPunchPointViewRect(&r, true);
            else
                outline.GetNeedlePointViewRect(&r);
            CPoint d(0, 0);
            switch (how) {
            case 0:
                d.x = s.left - r.left;
                break;
            case 1:
                d.x = s.right - r.right;
                break;
            case 2:
                d.y = s.top - r.top;
                break;
            case 3:
                d.y = s.bottom - r.bottom;
                break;
            case 4:
                d = selectionCentre - CentreOf(r);
                break;
            case 5:
                // One vector for the whole selection: its arrangement stays.
                d = CentreOf(doc.m_MachineSelecter.GetSewingRect()) - selectionCentre;
                break;
            case 6:
                d = CPoint(16384 - selectionCentre.x, 16384 - selectionCentre.y);
                break;
            default:
                continue;
            }
            // An outline already in line is left as it stands (it moves by nothing), so its
            // version is shared, not stored again.
            if (d == CPoint(0, 0) ||
                doc.m_Outlines.Edit(entry.m_nOutline).MoveBy(d.x, d.y) == COutline::kTransformOk)
                changed = true;
        }
    }
    GetSelectionRect(view.m_Tracker.m_rect, true, true);
    if (glue)
        view.ReapplyStartPoint();
    return changed;
}

int CDataEditor::Flip(int how, int x1, int y1, int x2, int y2)
{
    if (how == 2 && x1 == x2 && y1 == y2)
        return -1;
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    RECT box{0, 0, 0, 0};
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection)
        if (NamesOutline(entry, doc))
            UnionRectNonEmpty(&box, box, doc.m_Outlines[entry.m_nOutline]->GetUnionRect(true));
    const CPoint c = CentreOf(box);
    // The mirror line through the box's centre, vertical (0) or horizontal (1). A box
    // without height (or width) would make its two points meet; the other end of the
    // same line is taken then.
    CPoint a = c, b = c;
    if (how == 0)
        b = CPoint(c.x, box.top != c.y ? box.top : c.y + 1);
    else if (how == 1)
        b = CPoint(box.right != c.x ? box.right : c.x + 1, c.y);
    int flipped = 0;
    int refused = 0;
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
        if (entry.m_nKind != CSelectObject::kOutline || entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        const int result =
            how == 2 ? outline.FlipAboutViewLine(x1, y1, x2, y2) : outline.FlipAboutLine(a.x, a.y, b.x, b.y);
        if (result == COutline::kTransformOk)
            ++flipped;
        else
            ++refused;
    }
    if (glue)
        view.ReapplyStartPoint();
    if (refused == 0)
        return 0;
    return flipped > 0 ? 1 : -1;
}

bool CDataEditor::FlipByReferenceLine()
{
    CQV518KView& view = *m_pView;
    CPoint second;
    view.m_Rubberband.GetCurrentPoint(second);
    const int result = Flip(2, m_ClickPoint1.x, m_ClickPoint1.y, second.x, second.y);
    EndReferenceLine(ID_MODIFY_FLIP_BY_REFERENCE_LINE);
    return result == 0 || result == 1;
}

bool CDataEditor::MirrorCopy()
{
    CQV518KView& view = *m_pView;
    CPoint second;
    view.m_Rubberband.GetCurrentPoint(second);
    // Copy and Paste where the originals lie: the copies replace the clipboard.
    CEditTransaction edit(view, CEditTransaction::kCommand);
    CopySelection();
    const size_t before = view.Document().m_Outlines.size();
    bool refused = false;
    PasteClipboardAt(0, 0, true, &refused);
    const size_t added = view.Document().m_Outlines.size() - before;
    bool made = false;
    if (added > 0) {
        // All copies or none: a refused flip drops every copy again.
        if (Flip(2, m_ClickPoint1.x, m_ClickPoint1.y, second.x, second.y) == 0) {
            made = true;
        } else {
            CQV518KDoc& doc = view.Document();
            const bool glue = view.IsStartPointAtSewingStart();
            view.m_Selecter.ClearSelection(true);
            std::vector<std::size_t> copies(added);
            for (size_t k = 0; k < added; ++k)
                copies[k] = before + k;
            doc.m_Outlines.Erase(copies);
            view.m_Tracker.m_rect = CRect(-100, -100, -100, -100);
            if (glue)
                view.ReapplyStartPoint();
        }
    }
    EndReferenceLine(ID_MODIFY_MIRROR_COPY);
    edit.Commit();
    // Copies past what the design may hold are told once the tool has ended.
    if (refused)
        CQV518KDoc::TellCommandDesignTooLarge();
    return made;
}

void CDataEditor::EndReferenceLine(UINT command)
{
    CQV518KView& view = *m_pView;
    m_ClickCount = 0;
    view.DrawOnClient([&](CDC& dc) { view.m_Rubberband.EraseFeedback(&dc, CQV518KView::kRubberbandColor); });
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.m_CommandStates[command] = SButtonFlag{0, TRUE};
    ResetTrackerAndRedraw();
}

bool CDataEditor::MoveSelection(bool byVector, bool relative, int x1, int y1, int x2, int y2)
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    CPoint centre;
    if (!byVector && !relative) {
        // The selection's rectangle as the screen shows it, back in view units.
        CRect s;
        GetSelectionRect(s, true, true);
        SPreparedProbe probe(view);
        CPoint corners[2] = {CPoint(s.left, s.top), CPoint(s.right, s.bottom)};
        probe.dc.DPtoLP(corners, 2);
        centre = CentreOf(CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y));
    }
    bool changed = false;
    for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
        if (!NamesOutline(entry, doc))
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        int result;
        if (byVector)
            result = outline.MoveByVector(x1, y1, x2, y2);
        else if (relative)
            result = outline.MoveBy(x2, y2);
        else
            result = outline.MoveByVector(centre.x, centre.y, x2, y2);
        if (result == COutline::kTransformOk)
            changed = true;
    }
    if (glue)
        view.ReapplyStartPoint();
    return changed;
}

bool CDataEditor::RotateSelection(double degrees)
{
    CQV518KView& view = *m_pView;
    const BYTE mode = view.m_ToolState.m_ToolMode;
    const CSelectArray& selection = view.m_Selecter.m_aSelection;
    if (selection.empty() || (mode != CToolState::kModeSelect && mode != CToolState::kModeRotateByDrag &&
                              mode != CToolState::kModeRotateByPoint))
        return false;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    bool changed = false;
    for (const CSelectObject& entry : selection) {
        if (!NamesOutline(entry, doc))
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        CPoint centre = m_ClickPoint1;
        // In Select mode each outline turns in place, about its own centre.
        if (mode == CToolState::kModeSelect) {
            RECT r;
            outline.GetViewRect(&r, true);
            centre = CentreOf(r);
        }
        if (outline.Rotate(centre.x, centre.y, degrees) == COutline::kTransformOk)
            changed = true;
    }
    if (glue)
        view.ReapplyStartPoint();
    return changed;
}

CPoint CDataEditor::SnapPoint(int x, int y, bool allowGrid)
{
    CQV518KView& view = *m_pView;
    CPoint p(x, y);
    if (view.m_SnapGrid && allowGrid && !view.m_MeasureActive && view.IsCommandChecked(ID_VIEW_GRIDLINES)) {
        CGrid grid = view.m_Grid;
        grid.SetSnap(true);
        grid.SnapPoint(&p);
        return p;
    }
    const CQV518KDoc& doc = view.Document();
    if (!doc.HasOutlines())
        return p;
    const short tolerance = view.m_SnapX2 ? 40 : 20;
    SPreparedProbe probe(view);
    if (view.m_SnapPoint) {
        if (view.m_ShowOutlines) {
            for (const auto& outline : doc.m_Outlines)
                if (outline->SnapToPunchPoint(&probe.dc, tolerance, p))
                    return p;
        }
        for (const auto& outline : doc.m_Outlines)
            if (outline->SnapToNeedlePoint(&probe.dc, tolerance, view.m_ShowStitches, view.m_ShowFeeds, p))
                return p;
    }
    if (view.m_SnapOutline && view.m_ShowOutlines) {
        for (const auto& outline : doc.m_Outlines)
            if (outline->SnapToOutline(&probe.dc, tolerance, p))
                return p;
    }
    return p;
}

namespace {

// The rectangle of the tracker (device pixels) in view units.
CRect TrackerToView(CQV518KView& view, const CRect& device)
{
    SPreparedProbe probe(view);
    CPoint corners[2] = {CPoint(device.left, device.top), CPoint(device.right, device.bottom)};
    probe.dc.DPtoLP(corners, 2);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// A resize some outline could not take (it would leave the model range, or keep less
// than it needs to be seen) is told once, after the others are made.
void TellResizeRefused()
{
    AfxMessageBox(LoadViewString(kIdsResizeRefused), MB_OK | MB_ICONEXCLAMATION);
}

// The positions of the outline's punch points, then of its needle points.
std::vector<CPoint> PositionsOf(const COutline& outline)
{
    std::vector<CPoint> positions;
    positions.reserve(outline.m_PunchPoints.size() + outline.m_NeedlePoints.size());
    for (const CPunchPoint& p : outline.m_PunchPoints)
        positions.emplace_back(p.x, p.y);
    for (const CNeedlePoint& p : outline.m_NeedlePoints)
        positions.emplace_back(p.x, p.y);
    return positions;
}

} // namespace

bool CDataEditor::MovePointsBy(CEditTransaction& edit, int dx, int dy)
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    bool moved = false;
    bool missed = false;
    // A copy: the hand-edit question must not see the list change under it.
    const CSelectArray entries = view.m_Selecter.m_aSelection;
    std::vector<WORD> edited;
    for (const CSelectObject& entry : entries) {
        const bool punch = entry.m_nKind == CSelectObject::kPunchPoints;
        if ((!punch && entry.m_nKind != CSelectObject::kNeedlePoints) || !NamesOutline(entry, doc) ||
            !entry.m_pIndices) {
            missed = true;
            continue;
        }
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        for (UINT i : *entry.m_pIndices) {
            const int index = static_cast<int>(i);
            const bool ok =
                punch ? outline.MovePunchPointBy(dx, dy, index) : outline.MoveNeedlePointBy(dx, dy, index);
            if (!ok) {
                missed = true;
                continue;
            }
            moved = true;
            if (!punch)
                outline.m_StitchesEdited = true;
        }
        if (punch)
            edited.push_back(entry.m_nOutline);
    }
    // Stitches past what the design may hold take every move back (told once, no beep).
    if (!AfterPunchPointEdits(edited)) {
        edit.Refuse();
        return false;
    }
    if (missed)
        MessageBeep(MB_ICONEXCLAMATION);
    view.m_SetState.UpdateModifyCommands();
    view.m_SetState.UpdateFileCommands();
    view.m_SetState.UpdateEditCommands();
    if (glue)
        view.ReapplyStartPoint();
    return moved;
}

bool CDataEditor::ResizeSelection(bool byFactors, bool maintainPitch, double sx, double sy, bool* refused)
{
    if (refused)
        *refused = false;
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const bool glue = view.IsStartPointAtSewingStart();
    const CRect t = TrackerToView(view, view.m_Tracker.m_rect);
    const CRect p = TrackerToView(view, view.m_PrevTrackerRect);
    const CSelectArray entries = view.m_Selecter.m_aSelection;
    // An outline the scale refuses (it would leave the model range, or be too small to be
    // seen) keeps its size and its stitches; the others are resized, and the refusal is
    // told once after them.
    bool refusedOne = false;
    const auto scale = [&](COutline& outline) {
        if (byFactors) {
            const bool done = outline.Scale(CentreOf(t), sx, sy, 0) == COutline::kTransformOk;
            refusedOne = refusedOne || !done;
            return done;
        }
        // The drag maps one rectangle onto the other; it reports nothing itself.
        const std::vector<CPoint> before = PositionsOf(outline);
        outline.ScaleRectToRect(p.left, p.top, p.right, p.bottom, t.left, t.top, t.right, t.bottom);
        return PositionsOf(outline) != before;
    };
    // Each outline named once, in the selection's order.
    std::vector<std::size_t> named;
    {
        std::vector<bool> seen(doc.m_Outlines.size(), false);
        for (const CSelectObject& entry : entries)
            if (NamesOutline(entry, doc) && !seen[entry.m_nOutline]) {
                seen[entry.m_nOutline] = true;
                named.push_back(entry.m_nOutline);
            }
    }
    // Maintaining the pitch with Generate All on, the outlines of punch points are sewn
    // again (an outline edited by hand only when the user agrees, 41446): scaled on copies
    // without their stitches and sewn together within the room the design has, all or
    // nothing. Past it the resize is refused, told once, and nothing has changed: no
    // outline is scaled before the stitches of all of them are made. Stitch data keep
    // their stitches, scaled along, as does an outline the user keeps the hand edits of.
    CEditTransaction edit(view, CEditTransaction::kCommand);
    std::vector<std::size_t> sewn;
    std::vector<bool> isSewn(doc.m_Outlines.size(), false);
    if (maintainPitch && view.m_AutoGenerate) {
        for (const std::size_t i : named) {
            const COutline& outline = *doc.m_Outlines[i];
            if (outline.m_DataType != COutline::kDataOutline)
                continue;
            if (outline.m_StitchesEdited &&
                AfxMessageBox(LoadViewString(kIdsRegenerateEdited), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                continue;
            sewn.push_back(i);
            isSewn[i] = true;
        }
    }
    bool changed = false;
    if (!sewn.empty() && !RegenerateOutlines(sewn, [&](COutline& o) { changed = scale(o) || changed; })) {
        edit.Refuse();
        if (refused)
            *refused = true;
        return false;
    }
    for (const std::size_t i : named) {
        if (isSewn[i])
            continue;
        COutline& outline = doc.m_Outlines.Edit(i);
        const bool done = scale(outline);
        changed = done || changed;
        // With Generate All off a resized outline of punch points loses its stitches.
        if (done && maintainPitch && !view.m_AutoGenerate && outline.m_DataType == COutline::kDataOutline) {
            outline.m_NeedlePoints.clear();
            outline.UpdateGeometry();
        }
    }
    if (refusedOne)
        TellResizeRefused();
    if (glue)
        view.ReapplyStartPoint();
    edit.Commit();
    return changed;
}

bool CDataEditor::ResizeSelectionWithPitch(double pitch, double sx, double sy)
{
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const CSelectArray entries = view.m_Selecter.m_aSelection;
    // Codes are lost by stitch data that carry any, or by the first outline of punch
    // points when its stitches were edited; that first outline ends the look.
    bool warn = false;
    for (const CSelectObject& entry : entries) {
        if (!NamesOutline(entry, doc))
            continue;
        const COutline& outline = *doc.m_Outlines[entry.m_nOutline];
        if (outline.m_DataType == COutline::kDataOutline) {
            warn = warn || outline.m_StitchesEdited;
            break;
        }
        if (outline.m_DataType == COutline::kDataStitchOnly) {
            for (const CNeedlePoint& point : outline.m_NeedlePoints)
                warn = warn || HasAnyFunctionCode(point) || HasTrimStopOrPresserCode(point);
        }
    }
    if (warn && AfxMessageBox(LoadViewString(kIdsCodesLostWarning), MB_YESNO) != IDYES)
        return false;
    const bool glue = view.IsStartPointAtSewingStart();
    const CPoint centre = CentreOf(TrackerToView(view, view.m_Tracker.m_rect));
    bool scaled = false;
    bool failed = false;
    // Scaled and sewn again on copies, their new stitches held to what the design has
    // room for beside the outlines' own: past it the command is refused, told once, and
    // every outline stays as it was.
    std::vector<std::size_t> indices;
    std::vector<bool> seen(doc.m_Outlines.size(), false);
    for (const CSelectObject& entry : entries) {
        if (NamesOutline(entry, doc) && !seen[entry.m_nOutline]) {
            seen[entry.m_nOutline] = true;
            indices.push_back(entry.m_nOutline);
        }
    }
    std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, indices);
    std::vector<std::pair<std::size_t, COutline>> made;
    bool refusedOne = false;
    for (const std::size_t i : indices) {
        COutline outline = *doc.m_Outlines[i];
        const bool done = outline.Scale(centre, sx, sy, 0) == COutline::kTransformOk;
        refusedOne = refusedOne || !done;
        if (done) {
            scaled = true;
            const short status = outline.ChangePitch(pitch, doc.m_Scale, room);
            if (status == kGenerateTooMany || outline.m_NeedlePoints.size() > room) {
                CQV518KDoc::TellCommandDesignTooLarge();
                return false;
            }
            failed = failed || status < 0;
        }
        room -= std::min(room, outline.m_NeedlePoints.size());
        made.emplace_back(i, std::move(outline));
    }
    // Each outline is replaced whole: the old one held until the edit ends.
    for (auto& [i, outline] : made)
        doc.m_Outlines.Replace(i, std::make_unique<COutline>(std::move(outline)));
    if (failed)
        AfxMessageBox(LoadViewString(kIdsGenerateFailed), MB_OK);
    if (refusedOne)
        TellResizeRefused();
    if (glue)
        view.ReapplyStartPoint();
    return scaled;
}

bool CDataEditor::ResizeImage(double sx, double sy)
{
    CImageRect& image = m_pView->Document().m_ImageRect;
    // About the rectangle's centre: moved to (0, 0), scaled, moved back.
    const double cx = (image.x + (image.x + image.width)) / 2;
    const double cy = (image.y + (image.y + image.height)) / 2;
    const auto scale = [](double v, double centre, double factor) {
        return RoundHalfAway((v - centre) * factor) + centre;
    };
    const double left = scale(image.x, cx, sx);
    const double top = scale(image.y, cy, sy);
    const double right = scale(image.x + image.width, cx, sx);
    const double bottom = scale(image.y + image.height, cy, sy);
    const auto inRange = [](double x, double y) { return x >= 0 && x <= 32767 && y >= 0 && y <= 32767; };
    if (!inRange(left, top) || !inRange(right, bottom)) {
        TellResizeRefused();
        return false;
    }
    image.x = static_cast<int>(left);
    image.y = static_cast<int>(top);
    image.width = static_cast<int>(right - left);
    image.height = static_cast<int>(bottom - top);
    return true;
}
