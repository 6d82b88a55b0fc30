// Instructions of the editor view's editing work over a design of 100,000 needle points
// in one outline (view/ViewRepaintScene.h), each a needle point of the design (or a
// selected point): moving every outline (MoveSelection by a vector, no regeneration), a
// code search, a mouse move in Select Point over 10,000 selected points (the hover
// test), committing a drawn rectangle (the outline made and drawn, the design's next
// version, which shares the outline it kept, the tool windows told), Undo and Redo of
// that rectangle through the view's commands, and the document's restore alone between
// two versions that differ in the large outline (its needle points unpacked), which is
// a small part of the commands. And a move each of the mouse over that design and over
// an empty one, with the Select tool and with the polygon tool's rubber band: neither
// may cost more where the design is large. And Duplicate and Delete of many small
// outlines, and Clear Stitch of many outlines, whose cost an outline may not grow with
// their number.
// Each counted command starts from a painted view, as the user's does (the editor's
// event loop paints after every command): a command counted over a picture an earlier
// one left stale would count that repaint too, which would hide the command's own cost.
// Each section checks what its work did (the points moved by the vector, the rectangle
// made and kept in a version, gone and back as the design held it, the rulers and the
// status bar told of every move, the rubber band drawn where the last move left it), so
// work that does nothing fails.
#include "count/Count.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "view/CommandIds.h"
#include "view/RulerUpdate.h"
#include "view/StatusTexts.h"
#include "view/ToolState.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kMoves = 20;

// What the editor's event loop does after a command, outside the count: the view
// painted, so the next counted command finds its picture up to date.
void Paint(CQV518KView& view)
{
    QApplication::processEvents();
    view.viewport()->repaint();
}

// The rectangle tool chosen, drawing a closed outline.
void ChooseRectangle(CQV518KView& view)
{
    view.m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    view.m_ToolState.m_InputKind = CToolState::kInputShape;
    view.m_ToolState.m_ShapeKind = CToolState::kShapeRectangle;
    view.m_OpenOutline = false;
}

// A rectangle as the rubber band hands it over, committed: true when the design then
// holds one outline more than `outlines`, made with its needle points.
bool CommitRectangle(CQV518KView& view, const CQV518KDoc& doc, std::size_t outlines)
{
    CPunchPointArray rectangle{CPunchPoint(-2000, -2000, PP_START), CPunchPoint(2000, -2000, PP_LINE),
                               CPunchPoint(2000, 1000, PP_LINE), CPunchPoint(-2000, 1000, PP_LINE),
                               CPunchPoint(0, 0, PP_CLOSING_LINE)};
    view.CommitShapePoints(rectangle);
    return doc.m_Outlines.size() == outlines + 1 && !doc.m_Outlines.back()->m_NeedlePoints.empty();
}

// Every outline moved by one view unit; uncounted, moved back and forth once before
// and back after, so every move is made on the same design.
bool CountMoveSelection(ViewRepaintScene& scene)
{
    CQV518KView& view = *scene.view;
    view.m_Selecter.m_aSelection.clear();
    for (std::size_t i = 0; i < scene.doc.m_Outlines.size(); ++i)
        view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(i));
    const auto move = [&](int by) { return view.m_DataEditor.MoveSelection(true, false, 0, 0, by, by); };
    // The first and last needle point of every outline, which the move must carry by the
    // vector (one view unit each way, in model units).
    const auto ends = [&] {
        std::vector<CPoint> points;
        for (const auto& outline : scene.doc.m_Outlines) {
            const CNeedlePointArray& needles = outline->m_NeedlePoints;
            if (!needles.empty()) {
                points.emplace_back(needles.front().x, needles.front().y);
                points.emplace_back(needles.back().x, needles.back().y);
            }
        }
        return points;
    };
    if (!move(1) || !move(-1))
        return false;
    Paint(view);
    const std::vector<CPoint> before = ends();
    const auto moved = [&] {
        const std::vector<CPoint> after = ends();
        CPoint by(1, 1);
        ViewToModel(&by);
        CPoint origin(0, 0);
        ViewToModel(&origin);
        const CPoint offset(by.x - origin.x, by.y - origin.y);
        bool all = !after.empty() && after.size() == before.size() && (offset.x != 0 || offset.y != 0);
        for (std::size_t i = 0; all && i < after.size(); ++i)
            all = after[i].x == before[i].x + offset.x && after[i].y == before[i].y + offset.y;
        if (!all)
            std::printf("move-selection: the needle points were not moved by the vector\n");
        return all;
    };
    return count::Section(
               "move-selection", "needle point", 24.0,
               CQV518KDoc::CountOutlines(scene.doc.m_Outlines).needlePoints, [&] { return move(1); },
               moved) &&
           move(-1);
}

// A search for tacks and a deceleration level: every fifth point has a tack, every
// seventh a deceleration level.
bool CountCodeSearch(ViewRepaintScene& scene)
{
    CQV518KView& view = *scene.view;
    std::size_t points = 0;
    for (std::size_t o = 0; o < scene.doc.m_Outlines.size(); ++o) {
        CNeedlePointArray& needles = scene.doc.m_Outlines.Edit(o).m_NeedlePoints;
        for (std::size_t i = 0; i < needles.size(); ++i) {
            if ((points + i) % 5 == 0)
                needles[i].m_CodeFlags |= kCodeTack;
            if ((points + i) % 7 == 0)
                needles[i].m_Deceleration = static_cast<WORD>(1u << ((points + i) % 8));
        }
        points += needles.size();
    }
    view.m_Selecter.m_aSelection.clear();
    view.m_Selecter.m_aSearchScope.clear();
    CSearchCriteria& criteria = view.m_SearchCriteria;
    criteria.kind = 0;
    criteria.stitchType = 2;
    criteria.codeMask = kCodeTack;
    criteria.selectors = {};
    criteria.selectors[0] = 1; // deceleration
    CDataEditor& editor = view.m_DataEditor;
    const auto search = [&] {
        editor.m_SearchResults.clear();
        editor.Search();
        return !editor.m_SearchResults.empty();
    };
    if (!search())
        return false;
    Paint(view);
    return count::Section("code-search", "needle point", 21.3, points, search);
}

// The cursor near the window's corner, off the design and so near no selected point.
bool CountHover(ViewRepaintScene& scene)
{
    CQV518KView& view = *scene.view;
    view.m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view.m_Selecter.m_aSelection.clear();
    COutline& outline = scene.doc.m_Outlines.SelectionFlags(0);
    CSelectObject entry(CSelectObject::kNeedlePoints, 0);
    entry.m_pIndices.emplace();
    for (std::size_t i = 0; i < outline.m_NeedlePoints.size(); i += 10) {
        entry.m_pIndices->push_back(static_cast<UINT>(i));
        outline.m_NeedlePoints[i].m_Selected = 1;
    }
    const std::size_t selected = entry.m_pIndices->size();
    view.m_Selecter.m_aSelection.push_back(entry);
    // The counted move rests on nothing, so it tests every selected point; the same move
    // onto the first selected point must then find it, or the test did nothing.
    CPoint onPoint(outline.m_NeedlePoints.front().x, outline.m_NeedlePoints.front().y);
    ModelToView(&onPoint);
    {
        CDC& dc = view.BeginFeedback();
        dc.LPtoDP(&onPoint);
        view.EndFeedback();
    }
    const CPoint cursor(2, 2);
    const auto move = [&] {
        view.OnMouseMove(0, cursor);
        return !view.m_Selecter.m_bOverSelection;
    };
    const auto found = [&] {
        view.OnMouseMove(0, onPoint);
        const bool over = view.m_Selecter.m_bOverSelection;
        view.OnMouseMove(0, cursor);
        if (!over)
            std::printf("hover: a move onto a selected point did not find it\n");
        return over;
    };
    const bool warmed = move();
    Paint(view);
    const bool counted = warmed && count::Section("hover", "selected point", 200, selected, move, found);
    for (std::size_t i = 0; i < outline.m_NeedlePoints.size(); i += 10)
        outline.m_NeedlePoints[i].m_Selected = 0;
    view.m_Selecter.m_aSelection.clear();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    return counted;
}

// A rectangle as the rubber band hands it over, committed over the design as the
// sections before left it, a version of the history (their work was no command's, so
// none made it one); uncounted, the document then goes back to that version, and the
// commit after drops the rectangle's.
bool CountCommitRectangle(ViewRepaintScene& scene)
{
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    ChooseRectangle(view);
    doc.PushUndoStock();
    const std::size_t outlines = doc.m_Outlines.size();
    const std::size_t points = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
    const auto commit = [&] { return CommitRectangle(view, doc, outlines); };
    const auto undo = [&] {
        const int back = doc.m_UndoIndex - 1;
        doc.RestoreUndoStock(back);
        doc.m_UndoIndex = back;
    };
    if (!commit())
        return false;
    undo();
    view.Invalidate();
    Paint(view);
    // The commit made the design as it is the next version: the rectangle's outline in it.
    const int index = doc.m_UndoIndex;
    const auto stepped = [&] {
        const bool step = doc.m_UndoIndex == index + 1 && doc.HistorySize() == index + 1 &&
                          doc.HistoryVersion(index + 1).outlines.size() == outlines + 1;
        if (!step)
            std::printf("commit-rectangle: the commit made no version holding the rectangle\n");
        return step;
    };
    const bool counted = count::Section("commit-rectangle", "needle point", 3.0, points, commit, stepped);
    if (counted)
        undo();
    view.Invalidate();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    return counted;
}

// Undo of a committed rectangle and Redo of it, as the user gives them (the view's
// commands), over the design of 100,000 needle points: the outline both versions hold
// stays as it is, the rectangle goes and comes back from its stored form, and the windows
// describe the design anew. A needle point of the design restored each. Each must leave
// the design it restores: without the rectangle, every needle point back, and with it
// again.
bool CountUndoRedo(ViewRepaintScene& scene)
{
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    ChooseRectangle(view);
    const std::size_t outlines = doc.m_Outlines.size();
    const CDesignCount before = CQV518KDoc::CountOutlines(doc.m_Outlines);
    view.m_Selecter.m_aSelection.clear();
    if (!CommitRectangle(view, doc, outlines))
        return false;
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    const CDesignCount after = CQV518KDoc::CountOutlines(doc.m_Outlines);
    const int index = doc.m_UndoIndex;
    // The design holds what `count` says, each outline's needle points whole.
    const auto holds = [&](const CDesignCount& count, int undoIndex, const char* label) {
        const CDesignCount now = CQV518KDoc::CountOutlines(doc.m_Outlines);
        const bool same = doc.m_UndoIndex == undoIndex && doc.m_Outlines.size() == count.outlines &&
                          now.needlePoints == count.needlePoints;
        if (!same)
            std::printf("%s: the design is not the one restored\n", label);
        return same;
    };
    // Once each uncounted first, as every Undo but the editor's first meets it.
    view.OnEditUndo();
    view.OnEditRedo();
    if (!holds(after, index, "redo"))
        return false;
    // Each command from the picture the one before it left painted.
    Paint(view);
    const bool undone = count::Section(
        "undo", "needle point", 0.70, before.needlePoints,
        [&] {
            view.OnEditUndo();
            return true;
        },
        [&] { return holds(before, index - 1, "undo"); });
    Paint(view);
    const bool redone = undone && count::Section(
                                      "redo", "needle point", 0.73, after.needlePoints,
                                      [&] {
                                          view.OnEditRedo();
                                          return true;
                                      },
                                      [&] { return holds(after, index, "redo"); });
    // The design as it was (the rectangle's version left to be redone).
    view.OnEditUndo();
    Paint(view);
    return undone && redone && doc.m_Outlines.size() == outlines;
}

// The document's own part of Undo and Redo (RestoreUndoStock), in a document no view
// shows, between two versions that differ in the large outline: it is written back from
// the version's stored form, its needle points unpacked into its own arrays' room, a
// needle point restored each. Under the view's commands it is a small part of their
// cost, so a slower restore would pass their figures; here it is all of it. The scene's
// outline of 100,000 needle points, then the same with one point moved and a small
// outline after it, each a version; each restore is held against outlines of the
// check's own, made afresh, not against the scene's document, which the sections before
// may have changed.
bool CountRestore()
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    const COutline design = SceneOutline();
    COutline edited = design;
    edited.m_NeedlePoints[edited.m_NeedlePoints.size() / 2].x += 1;
    edited.UpdateGeometry();
    COutline small = design;
    small.m_NeedlePoints.resize(100);
    doc.AddOutline(design, false);
    doc.PushUndoStock();
    doc.m_Outlines.Edit(0) = edited;
    doc.AddOutline(small, false);
    doc.PushUndoStock();
    const int index = doc.m_UndoIndex;
    // The design restored holds exactly `outlines`, needle point by needle point.
    const auto holds = [&](const std::vector<const COutline*>& outlines, const char* label) {
        bool same = doc.m_Outlines.size() == outlines.size();
        for (std::size_t i = 0; same && i < outlines.size(); ++i) {
            const CNeedlePointArray& restored = doc.m_Outlines[i]->m_NeedlePoints;
            const CNeedlePointArray& expected = outlines[i]->m_NeedlePoints;
            same = !expected.empty() && restored == expected;
        }
        if (!same)
            std::printf("%s: the design is not the one restored\n", label);
        return same;
    };
    const std::size_t pointsBefore = design.m_NeedlePoints.size();
    const std::size_t pointsAfter = pointsBefore + small.m_NeedlePoints.size();
    doc.RestoreUndoStock(index - 1);
    doc.RestoreUndoStock(index);
    return count::Section(
               "undo-restore", "needle point", 34.0, pointsBefore,
               [&] {
                   doc.RestoreUndoStock(index - 1);
                   return true;
               },
               [&] { return holds({&design}, "undo-restore"); }) &&
           count::Section(
               "redo-restore", "needle point", 34.0, pointsAfter,
               [&] {
                   doc.RestoreUndoStock(index);
                   return true;
               },
               [&] {
                   return holds({&edited, &small}, "redo-restore");
               });
}

// A view of 1920 x 1080 of an empty design, for the moves that must not see the design.
struct EmptyView
{
    EmptyView()
    {
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(1920, 1080);
        view->show();
        view->OnInitialUpdate();
    }
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// `lines` separate short lines (stitch-only outlines of two needle points) added to the
// design, `columns` a row, `across` and `down` view units apart, and the design's history
// begun with them.
void AddLines(CQV518KDoc& doc, int lines, int columns, int across, int down)
{
    for (int i = 0; i < lines; ++i) {
        COutline line;
        line.m_DataType = COutline::kDataStitchOnly;
        line.m_Color = 1;
        for (int k = 0; k < 2; ++k) {
            CNeedlePoint p;
            p.x = -30000 + (i % columns) * across + 100 * k;
            p.y = -30000 + (i / columns) * down;
            p.m_Color = 1;
            p.m_StitchOrFeed = k == 0 ? kNeedleFeed : kNeedleStitch;
            line.m_NeedlePoints.push_back(p);
        }
        line.UpdateGeometry();
        doc.AddOutline(std::move(line), false);
    }
    doc.DeleteUndoStocks();
    doc.PushUndoStock();
}

// A design of `lines` separate short lines at fit-to-window zoom, all selected,
// duplicated by the view's command as the user gives it: every copy made, placed beside
// its outline, listed in the selection and kept in the undo history. A line duplicated
// each. Counted at two sizes whose figures a line must agree (duplicate-growth): a copy
// may not cost more the more outlines are copied with it.
bool CountDuplicate(const char* label, double figure, int lines)
{
    EmptyView empty;
    CQV518KView& view = *empty.view;
    CQV518KDoc& doc = empty.doc;
    AddLines(doc, lines, 200, 300, 200);
    view.FitToWindow();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    for (int i = 0; i < lines; ++i)
        view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(i));
    view.m_SetState.Update(ID_TOOL_SELECT);
    Paint(view);
    const std::size_t count = static_cast<std::size_t>(lines);
    const auto duplicated = [&] {
        const CSelectArray& selection = view.m_Selecter.m_aSelection;
        bool copies =
            doc.m_Outlines.size() == 2 * count && selection.size() == count && doc.HistorySize() == 2;
        for (std::size_t i = 0; copies && i < count; ++i) {
            const COutline& copy = *doc.m_Outlines[count + i];
            copies = selection[i].m_nOutline == count + i && copy.m_NeedlePoints.size() == 2 &&
                     copy.m_NeedlePoints[0].x != doc.m_Outlines[i]->m_NeedlePoints[0].x;
        }
        if (!copies)
            std::printf("%s: the copies are not made and selected\n", label);
        return copies;
    };
    return count::Section(
        label, "line", figure, count,
        [&] {
            view.OnCommand(ID_EDIT_DUPLICATE);
            return true;
        },
        duplicated);
}

// A design of `lines` separate short lines at fit-to-window zoom, every one selected by
// Select All, deleted by the view's command as the user gives it: the selection sorted
// and merged, each outline taken out from the last down, the design left empty, the
// selection empty, the step in the undo history and the design modified. A line deleted
// each. Counted at two sizes whose figures a line must agree (delete-growth): sorting the
// selection, or taking an outline out, may not cost more the more outlines go with it.
// The larger is every outline one design may hold.
bool CountDelete(const char* label, double figure, int lines)
{
    EmptyView empty;
    CQV518KView& view = *empty.view;
    CQV518KDoc& doc = empty.doc;
    AddLines(doc, lines, 256, 230, 230);
    view.FitToWindow();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.OnCommand(ID_EDIT_SELECT_ALL);
    const std::size_t selected = view.m_Selecter.m_aSelection.size();
    Paint(view);
    const auto deleted = [&] {
        const bool gone = selected == static_cast<std::size_t>(lines) && doc.m_Outlines.empty() &&
                          view.m_Selecter.m_aSelection.empty() && doc.HistorySize() == 2 && doc.IsModified();
        if (!gone)
            std::printf("%s: the selected outlines are not deleted in one step\n", label);
        return gone;
    };
    return count::Section(
        label, "line", figure, selected,
        [&] {
            view.OnCommand(ID_EDIT_DELETE);
            return true;
        },
        deleted);
}

// A design of `outlines` open paths of three punch points with their running stitches,
// at fit-to-window zoom, all selected, their stitches cleared by Clear Stitch as the user
// gives it: each outline's stitches kept by the edit and taken away, the step in the
// undo history. An outline cleared each. Counted at two sizes whose figures an outline
// must agree (clear-stitch-growth): keeping one outline's stitches may not cost more the
// more outlines the edit keeps.
bool CountClearStitch(const char* label, double figure, int outlines)
{
    EmptyView empty;
    CQV518KView& view = *empty.view;
    CQV518KDoc& doc = empty.doc;
    for (int i = 0; i < outlines; ++i) {
        const int x = -30000 + (i % 200) * 300;
        const int y = -30000 + (i / 200) * 200;
        COutline path;
        path.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
        path.m_Color = 1;
        path.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + 150, y, PP_LINE),
                              CPunchPoint(x + 150, y + 100, PP_LINE)};
        path.m_EndIndex = 2;
        path.UpdateGeometry();
        path.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
        doc.AddOutline(std::move(path), false);
    }
    doc.DeleteUndoStocks();
    doc.PushUndoStock();
    view.FitToWindow();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view.OnCommand(ID_EDIT_SELECT_ALL);
    const std::size_t selected = view.m_Selecter.m_aSelection.size();
    const bool stitched = std::all_of(doc.m_Outlines.begin(), doc.m_Outlines.end(),
                                      [](const auto& outline) { return outline->m_NeedlePoints.size() > 2; });
    Paint(view);
    const auto cleared = [&] {
        const bool bare = stitched && selected == static_cast<std::size_t>(outlines) &&
                          doc.HistorySize() == 2 && doc.m_Outlines.size() == selected &&
                          std::all_of(doc.m_Outlines.begin(), doc.m_Outlines.end(),
                                      [](const auto& outline) { return outline->m_NeedlePoints.empty(); });
        if (!bare)
            std::printf("%s: the selected outlines' stitches are not cleared in one step\n", label);
        return bare;
    };
    return count::Section(
        label, "outline", figure, selected,
        [&] {
            view.OnCommand(ID_STITCH_CLEAR_STITCH);
            return true;
        },
        cleared);
}

// kMoves moves of the Select tool between two places in the window, the cursor resting
// on nothing in both: the rulers and the status bar follow it.
bool CountMouseMoves(const char* label, double figure, CQV518KView& view)
{
    view.FitToWindow();
    view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
    const CPoint places[2] = {CPoint(3, 3), CPoint(5, 4)};
    // The status bar's texts at each place, as the view writes them: the cursor's
    // position differs between them, so the last texts written tell the last move's.
    const SStatusTexts expected[2] = {view.BuildStatusTexts(view.ToViewUnits(places[0])),
                                      view.BuildStatusTexts(view.ToViewUnits(places[1]))};
    if (expected[0] == expected[1]) {
        std::printf("%s: the two places give the same status texts\n", label);
        return false;
    }
    // The rulers' cursor marks and the status bar's texts are the moves' effect.
    int marks = 0;
    int statuses = 0;
    CPoint last;
    SStatusTexts lastTexts;
    const QMetaObject::Connection rulers =
        QObject::connect(&view, &CQV518KView::RulersUpdated, [&](const SRulerUpdate& update) {
            if (update.what == SRulerUpdate::kCursorMark) {
                ++marks;
                last = CPoint(update.x, update.y);
            }
        });
    const QMetaObject::Connection status =
        QObject::connect(&view, &CQV518KView::StatusTextsChanged, [&](const SStatusTexts& texts) {
            ++statuses;
            lastTexts = texts;
        });
    const auto moves = [&] {
        for (int i = 0; i < kMoves; ++i)
            view.OnMouseMove(0, places[i % 2]);
        return true;
    };
    const auto followed = [&] {
        const bool rulersFollowed = marks == kMoves && last == places[1];
        const bool statusFollowed = statuses == kMoves && lastTexts == expected[1];
        if (!rulersFollowed)
            std::printf("%s: the rulers did not follow every move\n", label);
        if (!statusFollowed)
            std::printf("%s: the status bar did not follow every move (%d of %d written)\n", label, statuses,
                        kMoves);
        return rulersFollowed && statusFollowed;
    };
    const bool warmed = moves();
    Paint(view);
    marks = statuses = 0;
    lastTexts = SStatusTexts();
    const bool counted = warmed && count::Section(label, "move", figure, kMoves, moves, followed);
    QObject::disconnect(rulers);
    QObject::disconnect(status);
    return counted;
}

// The polygon tool's rubber band after three points across the window: kMoves moves of
// the mouse, each the old rubber edges removed and the new ones drawn on the back buffer,
// and the touched rectangle painted to the window (the update it asks for sent at once,
// not through the event loop, whose timers would fall due by the clock). Our own code
// only: Qt's copy of the rectangle to the window makes four fifths of the move. The
// counted moves start from the rubber band drawn to a third place and end where an
// uncounted series of the same moves ended: the window must then show exactly what it
// showed after that series, and differ from what it showed before the counted moves
// along the rubber edges, so rubber drawn by earlier moves, or none, fails.
bool CountRubberMoves(const char* label, double figure, CQV518KView& view)
{
    Paint(view);
    {
        CDC& dc = view.BeginFeedback();
        CPoint p[3] = {{200, 150}, {1700, 200}, {1600, 900}};
        dc.DPtoLP(p, 3);
        view.m_Rubberband.SetTool(&dc, CQV518KView::kRubberbandColor, CRubberband::kPolygon);
        for (const CPoint& q : p)
            view.m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, q.x, q.y, false, false);
        view.EndFeedback();
    }
    QApplication::processEvents();
    CPoint mouse[3] = {{300, 950}, {900, 1000}, {1100, 600}};
    {
        CDC& dc = view.BeginFeedback();
        dc.DPtoLP(mouse, 3);
        view.EndFeedback();
    }
    const auto moveTo = [&](const CPoint& to) {
        CDC& dc = view.BeginFeedback();
        view.m_Rubberband.DrawRubberLine(&dc, CQV518KView::kRubberbandColor, to.x, to.y, false, false);
        view.EndFeedback();
        QCoreApplication::sendPostedEvents();
    };
    const auto moves = [&] {
        for (int i = 0; i < kMoves; ++i)
            moveTo(mouse[i % 2]);
        return true;
    };
    const auto window = [&] { return view.viewport()->grab().toImage(); };
    moves();
    const QImage ended = window();
    moveTo(mouse[2]);
    const QImage elsewhere = window();
    const auto drawn = [&] {
        const QImage shown = window();
        std::size_t changed = 0;
        for (int y = 0; y < shown.height() && y < elsewhere.height(); ++y)
            for (int x = 0; x < shown.width() && x < elsewhere.width(); ++x)
                changed += shown.pixel(x, y) != elsewhere.pixel(x, y) ? 1 : 0;
        // The rubber edges cross the window: hundreds of pixels each.
        const bool moved = shown == ended && changed >= 500;
        if (!moved)
            std::printf("%s: the moves did not draw the rubber band where they ended (%zu pixels changed)\n",
                        label, changed);
        return moved;
    };
    return count::Section(label, "move", figure, kMoves, moves, drawn, count::Scope::kOwn);
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    bool ok = true;
    {
        ViewRepaintScene scene; // 100,000 stitches at fit-to-window zoom
        ok = CountMoveSelection(scene) && ok;
        ok = CountCodeSearch(scene) && ok;
        ok = CountHover(scene) && ok;
        ok = CountCommitRectangle(scene) && ok;
        ok = CountUndoRedo(scene) && ok;
        ok = CountRestore() && ok;
        ok = CountMouseMoves("mouse-move", 22'900, *scene.view) && ok;
    }
    {
        EmptyView empty;
        ok = CountMouseMoves("mouse-move-empty", 23'400, *empty.view) && ok;
    }
    count::Ratio("mouse-move-design", "mouse-move", "mouse-move-empty", 0.98);
    {
        ViewRepaintScene scene;
        ok = CountRubberMoves("rubber-move", 259'000, *scene.view) && ok;
    }
    {
        EmptyView empty;
        ok = CountRubberMoves("rubber-move-empty", 259'000, *empty.view) && ok;
    }
    count::Ratio("rubber-move-design", "rubber-move", "rubber-move-empty", 1.00);
    ok = CountDuplicate("duplicate", 4'760, 20'000) && ok;
    ok = CountDuplicate("duplicate-small", 6'320, 5'000) && ok;
    // The smaller design's share of the command's fixed cost is larger.
    count::Ratio("duplicate-growth", "duplicate", "duplicate-small", 0.752);
    ok = CountDelete("delete", 705, 65'535) && ok;
    ok = CountDelete("delete-small", 710, 6'500) && ok;
    count::Ratio("delete-growth", "delete", "delete-small", 0.99);
    ok = CountClearStitch("clear-stitch", 5'610, 20'000) && ok;
    ok = CountClearStitch("clear-stitch-small", 5'635, 2'000) && ok;
    count::Ratio("clear-stitch-growth", "clear-stitch", "clear-stitch-small", 1.00);
    return ok ? 0 : 1;
}
