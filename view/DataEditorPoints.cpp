// The editing engine's outline and point editing: adding points, corners and
// smoothing, feeds and stitches, dividing, connecting and concatenating, the sewing
// direction and start, tangent turns and sewing a section with a given number of
// stitches. The outline operations (stitch/) do the geometry; here the outline and
// point come from the selection, new outlines go right after their source in the
// sewing order, and the shared rules of the engine are kept.

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/StoredOutline.h"
#include "platform/MessageBox.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/DataEditor.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The last point that has a position of its own: the last record, or the one before
// it when the last record is a tangent.
int LastPositionalPoint(const CPunchPointArray& points)
{
    const int last = static_cast<int>(points.size()) - 1;
    if (last > 0 && points.back().attribute == PP_TANGENT)
        return last - 1;
    return last;
}

bool AskRegenerateEdited()
{
    return AfxMessageBox(LoadViewString(kIdsRegenerateEdited), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void ShowGenerateFailed()
{
    AfxMessageBox(LoadViewString(kIdsGenerateFailed), MB_OK);
}

// An outline like source made of the punch points cut off it: sewn from its first to
// its last point, without stitches yet.
COutline MakePiece(const COutline& source, CPunchPointArray&& points)
{
    COutline piece = source;
    piece.m_PunchPoints = std::move(points);
    piece.m_StartIndex = 0;
    piece.m_EndIndex = static_cast<short>(LastPositionalPoint(piece.m_PunchPoints));
    piece.m_NeedlePoints.clear();
    piece.m_StitchesEdited = false;
    piece.UpdateGeometry();
    return piece;
}

// A piece sewn on from the outline before it: reached by a stitch, no starting tack.
void MakeSewnOn(COutline& piece)
{
    piece.m_Connection = COutline::kConnectStitch;
    piece.m_Property.m_StartTackMethod = 0;
}

// The first index of a point entry, when it has one.
bool FirstIndex(const CSelectObject& entry, int* index)
{
    if (!entry.m_pIndices || entry.m_pIndices->empty())
        return false;
    *index = static_cast<int>(entry.m_pIndices->front());
    return true;
}

} // namespace

bool CDataEditor::AddPunchPoint(bool* refused)
{
    if (refused)
        *refused = false;
    const BYTE mode = m_pView->m_ToolState.m_ToolMode;
    CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if ((mode != CToolState::kModeSelectPunchPoint && mode != CToolState::kModeSelectPoint) ||
        selection.size() != 1 || !selection[0].m_pIndices || selection[0].m_pIndices->size() != 1)
        return false;
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    m_pView->m_Selecter.SortAndMerge();
    CSelectObject& entry = selection[0];
    if (entry.m_nOutline >= doc.m_Outlines.size()) {
        edit.Commit();
        return false;
    }
    COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
    const int index = static_cast<int>(entry.m_pIndices->front());
    bool changed = false;
    if (entry.m_nKind == CSelectObject::kPunchPoints) {
        if (index >= static_cast<int>(outline.m_PunchPoints.size())) {
            edit.Commit();
            return false;
        }
        const int result = outline.InsertPunchPoint(index, true);
        if (result >= 0) {
            entry.m_pIndices->front() = static_cast<UINT>(result);
            // The point's stitches would pass what the design may hold: the point goes.
            if (!AfterPunchPointEdit(entry.m_nOutline)) {
                edit.Refuse();
                if (refused)
                    *refused = true;
                return false;
            }
            changed = true;
        } else {
            MessageBeep(MB_ICONEXCLAMATION);
        }
    } else if (entry.m_nKind == CSelectObject::kNeedlePoints) {
        // The point put in, counted before it is made: refused (and told) in a design that
        // holds all the needle points it may.
        const bool possible = index < static_cast<int>(outline.m_NeedlePoints.size()) &&
                              outline.CanInsertNeedlePointAfter(index);
        if (possible && !doc.CanTake(CDesignCount{0, 1})) {
            edit.Refuse();
            if (refused)
                *refused = true;
            return false;
        }
        if (possible && outline.InsertNeedlePointAtMid(index, true)) {
            outline.m_StitchesEdited = true;
            changed = true;
        }
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    edit.Commit();
    return changed;
}

bool CDataEditor::ChangeDataType()
{
    if (m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelectPoint)
        return false;
    CQV518KDoc& doc = m_pView->Document();
    const double pitch = m_pView->m_DrawTemplate->m_Property.m_RunningPitch / 10.0;
    // A feed turned into stitches adds their points, counted as each is made: the design
    // may hold only so many, and when the change would pass them every outline goes back
    // to what it was (kept before its first change), the selection as it was before it
    // was sorted and merged (its order is the Shift-click anchor's), and the refusal is
    // told once.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    m_pView->m_Selecter.SortAndMerge();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty()) {
        m_pView->m_Selecter.ClearSelection(false);
        edit.Commit();
        return false;
    }
    bool changed = false;
    std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, {});
    for (const CSelectObject& entry : selection) {
        if (entry.m_nKind != CSelectObject::kNeedlePoints || !entry.m_pIndices ||
            entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        const std::size_t size = outline.m_NeedlePoints.size();
        // From the highest index down: stitches put in do not move the indices to come.
        for (auto it = entry.m_pIndices->rbegin(); it != entry.m_pIndices->rend(); ++it) {
            const int index = static_cast<int>(*it);
            if (index >= static_cast<int>(outline.m_NeedlePoints.size()))
                continue;
            outline.m_NeedlePoints[static_cast<size_t>(index)].m_Selected = 0;
            if (outline.ChangeDataType(index, pitch, doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale))
                changed = true;
            if (outline.m_NeedlePoints.size() > size + room) {
                edit.Refuse();
                return false;
            }
        }
        if (outline.m_NeedlePoints.size() > size)
            room -= outline.m_NeedlePoints.size() - size;
        outline.m_StitchesEdited = true;
    }
    m_pView->m_Selecter.ClearSelection(false);
    edit.Commit();
    return changed;
}

bool CDataEditor::MakeCusp()
{
    return EditFirstPoints(true);
}

bool CDataEditor::SmoothPoints()
{
    return EditFirstPoints(false);
}

bool CDataEditor::EditFirstPoints(bool cusp)
{
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    m_pView->m_Selecter.SortAndMerge();
    CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty()) {
        edit.Commit();
        return false;
    }
    bool changed = false;
    std::vector<WORD> edited;
    for (CSelectObject& entry : selection) {
        int index = 0;
        if (entry.m_nKind != CSelectObject::kPunchPoints || !FirstIndex(entry, &index) ||
            entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        if (index >= static_cast<int>(doc.m_Outlines[entry.m_nOutline]->m_PunchPoints.size()))
            continue;
        COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
        if (!(cusp ? outline.MakeCusp(&index) : outline.Smooth(&index)))
            continue;
        entry.m_pIndices->front() = static_cast<UINT>(index);
        edited.push_back(entry.m_nOutline);
        changed = true;
    }
    // Generate All off keeps the old stitches here, unlike the other point edits; with it
    // on, stitches past what the design may hold take every change back.
    if (m_pView->m_AutoGenerate && !AfterPunchPointEdits(edited)) {
        edit.Refuse();
        return false;
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    edit.Commit();
    return changed;
}

bool CDataEditor::DividePoint(CEditTransaction& edit)
{
    CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty())
        return true;
    const CSelectObject entry = selection.front();
    int index = 0;
    if (!FirstIndex(entry, &index) || entry.m_nOutline >= doc.m_Outlines.size())
        return true;
    // A division makes one outline more: refused, before anything changes, in a design
    // that holds all it may; a needle sequence's division point is in both parts.
    const bool needles = entry.m_nKind == CSelectObject::kNeedlePoints;
    if (!doc.CheckCommandGrowth(CDesignCount{1, needles ? 1u : 0u}))
        return false;
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const COutline& outline = *doc.m_Outlines[entry.m_nOutline];
    // Asked whatever Generate All says, before anything changes: the division drops the
    // hand edits, and No leaves everything as it was (nothing to commit).
    if (entry.m_nKind == CSelectObject::kPunchPoints && outline.m_StitchesEdited && !AskRegenerateEdited()) {
        edit.Restore();
        return false;
    }
    m_pView->m_Selecter.ClearSelection(false);
    if (entry.m_nKind == CSelectObject::kPunchPoints) {
        // Both parts are made apart and sewn anew within the room the design has beside
        // the outline's own stitches: a division whose parts would pass it changes
        // nothing (told once). What is made replaces the outline only once all is made.
        COutline head = CopyWithoutNeedlePoints(outline);
        CPunchPointArray tail;
        const int result = head.SplitPunchPointsAt(index, tail);
        if (result >= 0) {
            std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, {entry.m_nOutline});
            COutline piece;
            if (result == 1)
                piece = MakePiece(head, std::move(tail));
            bool failed = false;
            const auto sew = [&](COutline& part) {
                const short status = part.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, room);
                if (status == kGenerateTooMany)
                    return false;
                room -= std::min(room, part.m_NeedlePoints.size());
                failed = failed || status < 0;
                return true;
            };
            // The cut-off part always gets stitches, whatever Generate All says.
            if ((m_pView->m_AutoGenerate && !sew(head)) || (result == 1 && !sew(piece))) {
                edit.Refuse();
                return false;
            }
            head.UpdateGeometry();
            // The outline is replaced whole (held until the edit ends).
            if (result == 1) {
                piece.UpdateGeometry();
                doc.m_Outlines.Insert(entry.m_nOutline + 1, std::make_unique<COutline>(std::move(piece)));
            }
            doc.m_Outlines.Replace(entry.m_nOutline, std::make_unique<COutline>(std::move(head)));
            if (failed)
                ShowGenerateFailed();
        }
    } else if (entry.m_nKind == CSelectObject::kNeedlePoints) {
        COutline& divided = doc.m_Outlines.Edit(entry.m_nOutline);
        CNeedlePointArray tail;
        const bool split = index < static_cast<int>(divided.m_NeedlePoints.size()) &&
                           divided.SplitNeedlePointsAt(index, tail);
        divided.UpdateGeometry();
        if (split) {
            divided.m_StitchesEdited = true;
            COutlineArray scratch;
            doc.AddStitchOutline(tail, divided.m_Color, true, scratch);
            if (!scratch.empty())
                doc.m_Outlines.Insert(entry.m_nOutline + 1, std::move(scratch.front()));
        }
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    m_pView->Invalidate();
    return true;
}

bool CDataEditor::ConnectPoints(int outline, int point, bool* refused)
{
    return ConnectPoints(outline, point, true, refused, nullptr);
}

bool CDataEditor::ConnectPoints(int outline, int point, bool regenerate, bool* refused,
                                CEditTransaction* edit)
{
    if (refused)
        *refused = false;
    CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty())
        return false;
    const CSelectObject entry = selection.front();
    const int count = static_cast<int>(doc.m_Outlines.size());
    int picked = 0;
    if (!FirstIndex(entry, &picked) || entry.m_nOutline >= count || outline < 0 || outline >= count)
        return false;
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const int moving = entry.m_nOutline;
    if (entry.m_nKind == CSelectObject::kPunchPoints) {
        const COutline& a = *doc.m_Outlines[static_cast<size_t>(moving)];
        const COutline& b = *doc.m_Outlines[static_cast<size_t>(outline)];
        if ((a.m_StitchesEdited || b.m_StitchesEdited) && !AskRegenerateEdited())
            return false;
        // Joined on a copy and sewn again within the room the design has beside the
        // stitches of the outlines it replaces: past it nothing changes (told once).
        COutline joined = b;
        if (moving == outline) {
            if (!joined.CloseOutline())
                return false;
        } else {
            bool after = false;
            bool atStart = false;
            if (!b.IsConnectToPunchPoint(point, &after) || !a.IsConnectFromPunchPoint(picked, &atStart))
                return false;
            CPunchPointArray points = a.m_PunchPoints;
            if (!joined.JoinPunchPoints(points, after, atStart))
                return false;
        }
        if (regenerate) {
            std::vector<std::size_t> replaced{static_cast<std::size_t>(outline)};
            if (moving != outline)
                replaced.push_back(static_cast<std::size_t>(moving));
            const std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, replaced);
            const short status = joined.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, room);
            if (status == kGenerateTooMany) {
                // With an edit its caller puts back what it changed first, then tells.
                if (edit == nullptr)
                    CQV518KDoc::TellCommandDesignTooLarge();
                if (refused)
                    *refused = true;
                return false;
            }
            if (status < 0)
                ShowGenerateFailed();
        }
        joined.UpdateGeometry();
        m_pView->m_Selecter.ClearSelection(false);
        // The target takes the join in place (the same outline: Concatenate follows it).
        doc.m_Outlines.Edit(static_cast<std::size_t>(outline)) = std::move(joined);
        if (moving != outline)
            doc.m_Outlines.Erase(static_cast<std::size_t>(moving));
    } else if (entry.m_nKind == CSelectObject::kNeedlePoints) {
        if (moving == outline)
            return false;
        // The outline with punch points receives.
        int receiver = outline;
        int receiverPoint = point;
        int giver = moving;
        int giverPoint = picked;
        if (doc.m_Outlines[static_cast<size_t>(outline)]->m_DataType == COutline::kDataStitchOnly &&
            doc.m_Outlines[static_cast<size_t>(moving)]->m_DataType == COutline::kDataOutline) {
            std::swap(receiver, giver);
            std::swap(receiverPoint, giverPoint);
        }
        bool after = false;
        bool atStart = false;
        if (!doc.m_Outlines[static_cast<size_t>(receiver)]->IsConnectToNeedlePoint(receiverPoint, &after) ||
            !doc.m_Outlines[static_cast<size_t>(giver)]->IsConnectFromNeedlePoint(giverPoint, &atStart))
            return false;
        COutline& r = doc.m_Outlines.Edit(static_cast<size_t>(receiver));
        COutline& g = doc.m_Outlines.Edit(static_cast<size_t>(giver));
        CNeedlePointArray points = g.m_NeedlePoints;
        if (!r.JoinNeedlePoints(points, after, atStart))
            return false;
        m_pView->m_Selecter.ClearSelection(false);
        r.UpdateGeometry();
        if (r.m_DataType == COutline::kDataOutline)
            r.m_StitchesEdited = true;
        if (g.m_DataType == COutline::kDataOutline) {
            // A giver with punch points keeps them and is left without stitches.
            g.m_NeedlePoints.clear();
            g.m_StitchesEdited = false;
            g.UpdateGeometry();
        } else {
            doc.m_Outlines.Erase(static_cast<std::size_t>(giver));
        }
    } else {
        return false;
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    m_pView->Invalidate();
    return true;
}

bool CDataEditor::Concatenate(CEditTransaction& edit)
{
    CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect || selection.empty())
        return false;
    CQV518KDoc& doc = m_pView->Document();
    m_pView->m_Selecter.SortAndMerge();
    const CSelectArray entries = selection;
    for (const CSelectObject& entry : entries) {
        if (entry.m_nOutline >= doc.m_Outlines.size())
            return false;
    }
    const COutline& first = *doc.m_Outlines[entries.front().m_nOutline];
    if (entries.size() == 1) {
        // One open outline of three or more points closes.
        if (first.m_DataType != COutline::kDataOutline || first.m_PunchPoints.size() < 3)
            return false;
        CSelectObject last(CSelectObject::kPunchPoints, entries.front().m_nOutline);
        last.m_pIndices = CUIntArray{static_cast<UINT>(LastPositionalPoint(first.m_PunchPoints))};
        selection = {last};
        bool refused = false;
        if (!ConnectPoints(entries.front().m_nOutline, 0, true, &refused, &edit)) {
            if (refused)
                edit.Refuse();
            else
                selection = entries;
            return false;
        }
    } else {
        const WORD type = first.m_DataType;
        for (const CSelectObject& entry : entries) {
            if (doc.m_Outlines[entry.m_nOutline]->m_DataType != type) {
                // The selection as it was (not sorted) behind the box.
                edit.Restore();
                AfxMessageBox(LoadViewString(kIdsConcatenateMixed), MB_OK);
                return false;
            }
        }
        const bool punch = type == COutline::kDataOutline;
        if (punch) {
            const bool edited = std::any_of(entries.begin(), entries.end(), [&](const CSelectObject& entry) {
                return doc.m_Outlines[entry.m_nOutline]->m_StitchesEdited;
            });
            if (edited && !AskRegenerateEdited()) {
                edit.Restore();
                return false;
            }
        }
        // The outlines are joined first and sewn again together, once, within the room the
        // design has: past it the edit puts them back as they were (their stitches, which
        // the joins leave alone, are not copied).
        if (punch) {
            for (const CSelectObject& entry : entries)
                doc.m_Outlines.Edit(entry.m_nOutline).m_StitchesEdited = false;
        }
        std::unordered_set<const COutline*> joined;
        // From the last down: every join removes an outline after the ones still to come.
        for (size_t k = entries.size() - 1; k >= 1; --k) {
            const BYTE kind = punch ? CSelectObject::kPunchPoints : CSelectObject::kNeedlePoints;
            CSelectObject moving(kind, entries[k].m_nOutline);
            moving.m_pIndices = CUIntArray{0};
            selection = {moving};
            const COutline& previous = *doc.m_Outlines[entries[k - 1].m_nOutline];
            const int point = punch ? LastPositionalPoint(previous.m_PunchPoints)
                                    : static_cast<int>(previous.m_NeedlePoints.size()) - 1;
            const COutline* gone = doc.m_Outlines[entries[k].m_nOutline];
            if (ConnectPoints(entries[k - 1].m_nOutline, point, false, nullptr, &edit)) {
                joined.erase(gone);
                joined.insert(&previous);
            }
        }
        if (punch && !joined.empty()) {
            std::vector<std::size_t> indices;
            for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i)
                if (joined.contains(doc.m_Outlines[i]))
                    indices.push_back(i);
            if (!RegenerateOutlines(indices)) {
                edit.Refuse();
                return false;
            }
        }
    }
    m_pView->SelectOutlineByIndex(entries.front().m_nOutline);
    return true;
}

bool CDataEditor::SwapStartEnd()
{
    CQV518KDoc& doc = m_pView->Document();
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    std::vector<size_t> concerned;
    std::vector<bool> seen(doc.m_Outlines.size(), false);
    const bool outlinesOnly =
        !selection.empty() && std::all_of(selection.begin(), selection.end(), [](const CSelectObject& entry) {
            return entry.m_nKind == CSelectObject::kOutline;
        });
    if (outlinesOnly) {
        for (const CSelectObject& entry : selection) {
            if (entry.m_nOutline < doc.m_Outlines.size() && !seen[entry.m_nOutline]) {
                seen[entry.m_nOutline] = true;
                concerned.push_back(entry.m_nOutline);
            }
        }
    } else {
        for (size_t i = 0; i < doc.m_Outlines.size(); ++i)
            concerned.push_back(i);
    }
    bool regenerate = m_pView->m_AutoGenerate;
    if (regenerate && std::any_of(concerned.begin(), concerned.end(), [&](size_t i) {
            return doc.m_Outlines[i]->m_DataType == COutline::kDataOutline &&
                   doc.m_Outlines[i]->m_StitchesEdited;
        }))
        regenerate = AskRegenerateEdited();
    // The outlines sewn again are reversed on copies and sewn together within the room the
    // design has: past it nothing is reversed (told once). The others turn their stitches
    // round with their path, which adds none; each is kept before it turns.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    std::vector<std::size_t> sewn, turned;
    for (const size_t i : concerned) {
        const COutline& outline = *doc.m_Outlines[i];
        const bool sew =
            regenerate && outline.m_DataType == COutline::kDataOutline && !outline.m_NeedlePoints.empty();
        (sew ? sewn : turned).push_back(i);
    }
    if (!sewn.empty() && !RegenerateOutlines(sewn, [](COutline& o) { o.ReverseDirection(); })) {
        edit.Refuse();
        return false;
    }
    for (const size_t i : turned)
        doc.m_Outlines.Edit(i).ReverseDirection();
    if (glue)
        m_pView->ReapplyStartPoint();
    edit.Commit();
    return true;
}

void CDataEditor::SetStartPointAt(int x, int y)
{
    CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nOutline >= doc.m_Outlines.size())
        return;
    const bool glue = m_pView->IsStartPointAtSewingStart();
    // Sewn again within the room the design has beside the outline's own stitches: past
    // it the outline stays as it was (told once).
    const std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, {selection.front().m_nOutline});
    COutline& outline = doc.m_Outlines.Edit(selection.front().m_nOutline);
    const short status = outline.RegenerateFromPoint(x, y, doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale, room);
    if (status == kGenerateTooMany) {
        CQV518KDoc::TellCommandDesignTooLarge();
        return;
    }
    if (status < 0) {
        ShowGenerateFailed();
        return;
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    Commit();
}

bool CDataEditor::RotateTangent(double degrees, bool* refused)
{
    if (refused)
        *refused = false;
    CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nOutline >= doc.m_Outlines.size())
        return false;
    const WORD index = selection.front().m_nOutline;
    const bool glue = m_pView->IsStartPointAtSewingStart();
    const auto& points = doc.m_Outlines[index]->m_PunchPoints;
    const auto tangent = std::find_if(points.begin(), points.end(), [](const CPunchPoint& p) {
        return p.selected != 0 && p.attribute == PP_TANGENT;
    });
    if (tangent == points.end())
        return false;
    const int at = static_cast<int>(tangent - points.begin());
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    const bool turned = doc.m_Outlines.Edit(index).RotatePunchPoint(degrees, at) == COutline::kTransformOk;
    // Generate All off leaves the stitches as they were; stitches past what the design
    // may hold take the turn back.
    if (turned && m_pView->m_AutoGenerate && !AfterPunchPointEdit(index)) {
        edit.Refuse();
        if (refused)
            *refused = true;
        return false;
    }
    if (glue)
        m_pView->ReapplyStartPoint();
    edit.Commit();
    return turned;
}

namespace {

// What sewing a section by stitch number makes of an outline, apart from the design: the
// outline itself and the pieces that go right after it, in order. Each part's stitches
// are made within the needle points the design has left beside the others' (a part past
// them sets `past`, and no more is made).
struct CSectionParts
{
    COutline outline;
    std::vector<COutline> after;
    double maxPitch = 0.0, minPitch = 0.0, scale = 0.0;
    std::size_t room = 0;
    bool past = false;

    // Sews o (by count when byCount); false when its generation failed.
    bool Generate(COutline& o, bool byCount = false, int count = 0)
    {
        if (past)
            return true;
        const short status = byCount ? o.GenerateStitchesByCount(maxPitch, minPitch, scale, count, room)
                                     : o.GenerateStitches(maxPitch, minPitch, scale, room);
        if (status == kGenerateTooMany) {
            past = true;
            return true;
        }
        room -= std::min(room, o.m_NeedlePoints.size());
        return status >= 0;
    }
};

bool SplitOpenByStitchNumber(CSectionParts& parts, int first, int second, int count)
{
    COutline& outline = parts.outline;
    if (first > second)
        std::swap(first, second);
    bool ok = true;
    bool cutAfter = false;
    if (second != LastPositionalPoint(outline.m_PunchPoints)) {
        CPunchPointArray tail;
        if (outline.SplitPunchPointsAt(second, tail) == 1) {
            COutline piece = MakePiece(outline, std::move(tail));
            MakeSewnOn(piece);
            ok = parts.Generate(piece) && ok;
            parts.after.insert(parts.after.begin(), std::move(piece));
            cutAfter = true;
        }
    }
    CPunchPointArray section;
    if (first != 0 && outline.SplitPunchPointsAt(first, section) == 1) {
        COutline piece = MakePiece(outline, std::move(section));
        MakeSewnOn(piece);
        if (cutAfter)
            piece.m_Property.m_EndTackMethod = 0;
        ok = parts.Generate(piece, true, count) && ok;
        parts.after.insert(parts.after.begin(), std::move(piece));
        outline.m_Property.m_EndTackMethod = 0;
        outline.m_NeedlePoints.clear();
        ok = parts.Generate(outline) && ok;
    } else {
        // The outline itself is the section.
        if (cutAfter)
            outline.m_Property.m_EndTackMethod = 0;
        outline.m_NeedlePoints.clear();
        ok = parts.Generate(outline, true, count) && ok;
    }
    return ok;
}

bool SplitClosedByStitchNumber(CSectionParts& parts, int first, int second, int count)
{
    COutline& outline = parts.outline;
    const int records = static_cast<int>(outline.m_PunchPoints.size());
    if (first < 0 || first >= records || second < 0 || second >= records)
        return parts.Generate(outline, true, count);
    const int atFirst = outline.m_PunchPoints[static_cast<size_t>(first)].attribute;
    const int twoBefore = first >= 2 ? outline.m_PunchPoints[static_cast<size_t>(first) - 2].attribute : -1;
    CPunchPointArray unused;
    if (outline.SplitPunchPointsAt(first, unused) < 0 || first == second)
        return parts.Generate(outline, true, count);
    // Where the second pick lies in the opened outline: the opening splits an arc's
    // middle point in two and drops a curve corner's repeat.
    const int split = atFirst == PP_ARC_MIDDLE ? 1 : 0;
    int k = 0;
    if (second > first) {
        k = second - first + split;
    } else {
        int d = first - second + split;
        if (atFirst == PP_CURVE && twoBefore == PP_CURVE_CORNER)
            d -= 2;
        k = LastPositionalPoint(outline.m_PunchPoints) - d;
    }
    bool ok = true;
    CPunchPointArray tail;
    if (outline.SplitPunchPointsAt(k, tail) == 1) {
        COutline piece = MakePiece(outline, std::move(tail));
        MakeSewnOn(piece);
        ok = parts.Generate(piece);
        parts.after.insert(parts.after.begin(), std::move(piece));
        outline.m_Property.m_EndTackMethod = 0;
    }
    outline.m_NeedlePoints.clear();
    return parts.Generate(outline, true, count) && ok;
}

} // namespace

bool CDataEditor::GenerateByStitchNumber(int first, int second, int count, CEditTransaction* edit)
{
    CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nOutline >= doc.m_Outlines.size())
        return true;
    const WORD index = selection.front().m_nOutline;
    const bool glue = m_pView->IsStartPointAtSewingStart();
    // The parts are made apart, their stitches within the room the design has beside the
    // outline's own: parts that would make it hold more than one design may are refused,
    // told once, and the design stays as it was.
    const std::size_t room = NeedlePointRoomBeside(doc.m_Outlines, {index});
    // The design beside the outline, as far as the parts' room goes: they are held to it.
    CDesignCount held{doc.m_Outlines.size(), kMaxDesignNeedlePoints - room};
    CSectionParts parts;
    parts.maxPitch = doc.m_MaxPitch;
    parts.minPitch = doc.m_MinPitch;
    parts.scale = doc.m_Scale;
    parts.room = room;
    // Copied without its stitches, which go back to it even when the copy fails.
    parts.outline = CopyWithoutNeedlePoints(*doc.m_Outlines[index]);
    const bool generated = parts.outline.m_Kind == COutline::kKindOpen
                               ? SplitOpenByStitchNumber(parts, first, second, count)
                               : SplitClosedByStitchNumber(parts, first, second, count);
    CDesignCount made{1 + parts.after.size(), parts.outline.m_NeedlePoints.size()};
    for (const COutline& piece : parts.after)
        made.needlePoints += piece.m_NeedlePoints.size();
    // One outline of them stands in the place of the source.
    --held.outlines;
    if (parts.past || !FitsOneDesign(held, made)) {
        // Nothing of the design changed; what the caller changed (the picking) goes back
        // through its edit before the box.
        if (edit != nullptr)
            edit->Refuse();
        else
            CQV518KDoc::TellCommandDesignTooLarge();
        return false;
    }
    // The outline replaced whole (held until the edit ends), the parts put in after it.
    doc.m_Outlines.Replace(index, std::make_unique<COutline>(std::move(parts.outline)));
    for (std::size_t k = 0; k < parts.after.size(); ++k)
        doc.m_Outlines.Insert(index + 1 + k, std::make_unique<COutline>(std::move(parts.after[k])));
    if (!generated)
        ShowGenerateFailed();
    if (glue)
        m_pView->ReapplyStartPoint();
    Commit();
    return true;
}
