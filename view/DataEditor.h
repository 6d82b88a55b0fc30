#pragma once

#include "model/Outline.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "view/DataSelecter.h"

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CDC;
class CEditTransaction;
class CNeedlePoint;
class CQV518KView;

// One hit list of a search: kind 0 for a stitch, feed or length search, 2 for a code
// search; the outline's index and its needle-point indices in ascending order.
struct CSearchResult
{
    int kind = 0;
    WORD outline = 0;
    CUIntArray indices;
};

// What a search looks for, as the Search command stores it in the view. Lengths are
// view units; the code mask holds code flag bits (the low 13 bits count).
struct CSearchCriteria
{
    int kind = 0;       // 0 by stitch type, 1 by stitch length
    int stitchType = 0; // 0 stitch, 1 feed, 2 code
    double minLength = 0.0;
    double maxLength = 0.0;
    DWORD codeMask = 0;
    // Non-zero picks a code group; in this order: deceleration, speed, presser foot,
    // tension, presser-foot height, speed code 2100, absolute tension, trigger on,
    // trigger off.
    std::array<int, 9> selectors{};
};

// The editing engine of the editor view: it carries out the Edit, Modify and Stitch
// commands on the document's outlines, the selection's points and the picture. The view
// owns one by value and sets m_pView at its initial update; everything the engine does
// goes through the view (document, selection, device context, flags). It never decides
// which command was chosen.
//
// Rules every operation keeps:
// - Start-point glue: an operation that changes geometry or stitches first asks whether
//   the pattern start point sits on the start of the sewing (IsStartPointAtSewingStart)
//   and, when it did, puts it on the new first stitch on every way out after the change
//   (ReapplyStartPoint). A start point the user placed elsewhere stays.
// - Commit: SetModifiedFlag, the document's undo snapshot of the state after the change,
//   then the view's frame and tool-window refresh. The Stitch commands commit
//   themselves; every other operation returns whether it changed anything and leaves
//   the commit to its caller.
// - Hand edits: punch-point edits regenerate an outline's stitches with Generate All
//   on, asking first (message 41446) when its stitches were edited by hand; with
//   Generate All off they remove its stitches (AfterPunchPointEdit).
class CDataEditor
{
public:
    CDataEditor() = default;
    virtual ~CDataEditor() = default;
    CDataEditor(const CDataEditor&) = delete;
    CDataEditor& operator=(const CDataEditor&) = delete;

    // The bounding rectangle in view units (device pixels with bDevice) of the selected
    // outlines and image (bSelectedOnly; an image entry replaces what came before it) or
    // of all outlines; (0, 0, 0, 0) when there is nothing. Also stored in rect.
    CRect& GetSelectionRect(CRect& rect, bool bSelectedOnly, bool bDevice) const;
    // The tracker's rectangle becomes the previous one and the whole view is redrawn.
    bool ResetTrackerAndRedraw();
    // Generates the stitches of the entry's outline with the document's limits; a
    // failure shows "Failed to generate stitches." and keeps what the generator left.
    // Stitches that would make the design hold more needle points than one design may
    // are refused as they are made, the outline kept as it was: false then, and the
    // caller puts its edit back and tells the refusal after (CEditTransaction::Refuse).
    bool RegenerateOutline(CSelectObject entry);
    // The hand-edit rule for the outlines whose punch points an operation changed, in
    // the operation's order: with Generate All off their stitches go; with it on each is
    // sewn again (asked first, 41446, when its stitches were edited by hand: No keeps
    // them), all of them together on copies within the room the design has. False, with
    // no outline changed by it, when the new stitches would pass what one design may
    // hold: the caller then puts its edit back and tells the refusal once
    // (CEditTransaction::Refuse), so the box stands over the design as it was.
    bool AfterPunchPointEdits(const std::vector<WORD>& outlines);
    bool AfterPunchPointEdit(WORD outline);

    // Generate All (bAll) and Generate Select: with a selected hand-edited outline the
    // question 41446 is asked once, No changes nothing. bCommit also takes the snapshot.
    // The outlines' new stitches together are held to what one design may hold as they
    // are made: past it every outline stays as it was and nothing is committed (false);
    // the caller tells the refusal once it has put back what it changed itself.
    bool GenerateStitches(bool bAll, bool bCommit);
    // Clear All (bAll: every outline of punch points, the selection cleared) and Clear
    // Stitch (the selected entries' outlines); stitch data keep their points.
    void ClearStitches(bool bAll);
    // Clear Outline: in Select mode with an outline entry first, after an OK, the
    // selected outlines with stitches become stitch data; the commit follows always.
    void ClearOutline();
    // The view's commit of a change (a history step, the modified flag, the windows
    // told): within an edit of the user's (m_pEdit), asked of it as its last step.
    void Commit();

    // --- the outline clipboard and deletion (DataEditorClipboard.cpp) ---
    // The clipboard is the application's (CAppServices::m_Clipboard), so one design's
    // copies paste into another. Pasting only copies out of it.
    // Copy: in modes 1, 2, 3 and 7 with a selection, the clipboard is emptied and gets a
    // deep copy of every selected whole outline and, for every needle-point entry of two
    // or more points, one stitch-only outline of those points in the entry's order (the
    // source's colour, selected flags cleared). Single needle points, punch points and
    // the image give nothing; the document is not changed. False, the clipboard kept,
    // when there was no selection to copy from or the mode copies none.
    bool CopySelection();
    // Appends copies of the clipboard moved by (x, y) (bRelative) or with the centre of
    // the selection's rectangle moved to (x, y); a copy that would leave the coordinate
    // range is dropped without a word. The copies become the selection, the mode Select.
    // True when at least one was added; the caller commits. Copies that would make the
    // design hold more than one design may are refused, counted before any is made
    // (CQV518KDoc::CheckCommandGrowth): nothing changes, not the selection either. With
    // refused given the refusal is not told but set there, for a caller that first ends
    // its tool and then tells it.
    bool PasteClipboardAt(int x, int y, bool bRelative, bool* refused = nullptr);
    // Paste: copies of the clipboard become the view's pending outlines and follow the
    // cursor (mode 20) until a click appends them. Nothing with an empty clipboard, nor
    // when they would make the design hold more than one design may (told then); true
    // when they wait.
    bool BeginPaste();
    // Insert: as Paste in mode 35, the click putting them in front of the first selected
    // outline. Nothing unless the clipboard has outlines and the selection, sorted and
    // merged, starts with a whole outline. Takes the start-point flag for the click.
    void BeginInsert();
    // Delete: in modes 1, 2 and 3, every selected outline, punch points (the whole
    // outline when its shape cannot do without them; else the hand-edit rule), needle
    // points (a stitch-only outline that loses its last one goes) and the picture with
    // its image outlines. Works from the highest outline index down. The selection ends
    // empty; true when there was a selection to delete. Everything it changes is kept
    // by edit, begun by the caller before, who commits it (edit.Commit) unless *refused
    // (when given) is set: the outlines sewn again after losing punch points would make
    // the design, as the deletion leaves it, hold more than one design may; then nothing
    // was deleted, the selection is as it was and the refusal was told once.
    bool DeleteSelection(CEditTransaction& edit, bool* refused = nullptr);
    // Cut: Copy, Delete, then the commit, always (also with nothing selected), unless the
    // deletion was refused: then the clipboard keeps what it held and nothing is committed.
    void Cut();
    // Duplicate (not in modes 11 and 12): Copy, then the copies pasted 40 view units
    // right and down; the clipboard keeps the originals. Commits when a copy was added.
    bool Duplicate();

    // --- geometric transforms and snapping (DataEditorTransforms.cpp) ---
    // Each outline changes by its own all-or-nothing transform: a refused one (a point
    // would leave the model range) stays as it was and the others go on. All but
    // MirrorCopy report whether anything changed and leave the commit and the tracker
    // reset to the caller. Positions are view units; centres of rectangles truncate.
    //
    // Align the selected entries' outlines, how 0 left, 1 right, 2 top, 3 bottom,
    // 4 centre, 5 sewing-area centre (one vector; only with a machine), 6 the model
    // origin. Each item is measured by what is shown: both layers its union rectangle,
    // outlines only its punch points, stitches only its needle points; with both hidden
    // nothing is measured and nothing moves. Reports true once any move succeeded,
    // also a move by (0, 0). The tracker then frames the selection.
    bool Align(int how);
    // how 0 left-right about the centre of the selected outlines' box, 1 top-bottom,
    // 2 across the view line (x1, y1)-(x2, y2). Only whole-outline entries turn.
    // 0 none refused, 1 some refused and some flipped, -1 all refused (and how 2 with
    // two equal points).
    int Flip(int how, int x1, int y1, int x2, int y2);
    // Mode 6's end: flips across the line from m_ClickPoint1 to the main rubber band's
    // current point, then ends the two-click input (count 0, feedback erased, Select
    // mode, the command unchecked). True when something flipped.
    bool FlipByReferenceLine();
    // Mode 7's end: copies of the selection (through the outline clipboard, which they
    // replace) are flipped across the same line and become the selection; when any copy
    // is refused every copy is dropped again. True when the copies were added.
    bool MirrorCopy();
    // byVector: by (x2 - x1, y2 - y1); relative: by (x2, y2); otherwise the selection's
    // centre goes to (x2, y2).
    bool MoveSelection(bool byVector, bool relative, int x1, int y1, int x2, int y2);
    // Moves the selected punch and needle points by (dx, dy); a needle point moved marks
    // its outline's stitches as edited, an outline whose punch points moved follows the
    // hand-edit rule. A point refused (or an entry of another kind) gives one beep at
    // the end. The Modify, File and Edit command states are recomputed. Everything it
    // changes is kept by edit, begun by the caller before, who commits it (edit.Commit)
    // when true.
    bool MovePointsBy(CEditTransaction& edit, int dx, int dy);
    // Scales the selected outlines: byFactors about the tracker's centre by (sx, sy),
    // otherwise from the previous tracker rectangle onto the present one (a tracker
    // drag). maintainPitch then regenerates (Generate All on, hand-edit rule) or removes
    // the stitches of the resized outlines of punch points; without it the stitches
    // scale along. Stitches sewn again past what one design may hold refuse the whole
    // resize (told once; every outline as it was, false, and *refused set when given).
    // byFactors: an outline the factors would take out of the model range or make too
    // small to be seen stays as it was, stitches included, and that is told once after
    // the others are resized (kIdsResizeRefused).
    bool ResizeSelection(bool byFactors, bool maintainPitch, double sx, double sy, bool* refused = nullptr);
    // Scales about the tracker's centre, then divides each scaled outline again at the
    // pitch (mm). Asks first when codes would be lost (No changes nothing); one message
    // when some division failed, one for the outlines the scale refused (as
    // ResizeSelection). True when anything was scaled.
    bool ResizeSelectionWithPitch(double pitch, double sx, double sy);
    // Scales the picture's rectangle about its centre, rounding half away from zero;
    // false, nothing changed and kIdsResizeRefused told, when a corner would leave the
    // view range.
    bool ResizeImage(double sx, double sy);
    // Rotate (degrees as the outline takes them) with a selection in mode 1 (each
    // outline about its own centre), 11 or 12 (all about m_ClickPoint1).
    bool RotateSelection(double degrees);
    // The snapped cursor: the grid (allowGrid, its switch on, gridlines shown, not
    // measuring), else the first punch point, needle point, or outline line within
    // 20 device pixels (40 with the "x 2" switch); else the point itself.
    CPoint SnapPoint(int x, int y, bool allowGrid);

    // --- search and search results (DataEditorSearch.cpp) ---
    // Appends to m_SearchResults (the caller empties it first) one result per outline
    // with hits, over the search scope's outlines when its first entry is a whole
    // outline (SearchInScope), else over every outline in order. The view's criteria
    // say what counts: stitches or feeds from needle point 1 on, code points from 0 on
    // (CountCodeMatches), or stitches by length; a type whose data is hidden finds
    // nothing. In the scope feeds count in stitch-only outlines only.
    void Search();
    void SearchInScope();
    // How many times a needle point is listed by a code search: one match for the
    // first code rule that applies (a trigger rule once per trigger), and one for the
    // first level selector that is set, all eight deceleration bits counting.
    static int CountCodeMatches(const CNeedlePoint& point, DWORD mask, const std::array<int, 9>& selectors);
    // step 0: every hit drawn (stitches red; code points selected) and m_MarkPoints
    // rebuilt with their view positions (both ends of a stitch). 1 and 2: the next or
    // previous hit, wrapping at both ends; the first step after a search clears the
    // code hits' selected flags, repaints and lands on the first hit. Draws on the
    // view's client, or on dc when given (the view's paint).
    void ShowSearchResults(int step);
    void ShowSearchResults(int step, CDC& dc);
    // Draws icon 223 at every mark, the point at the icon's bottom-right corner.
    void DrawSearchMarks(CDC& dc) const;
    // Drops the results (a code search's hits lose their selected flags, redrawn) and
    // the marks; the search is no longer active and the criteria return to a stitch
    // search with no lengths. The current hit's indices stay for the next search to set.
    void ClearSearchResults();

    // --- outline and point editing (DataEditorPoints.cpp) ---
    // The outline's own operations do the geometry; these choose the outline and point
    // from the selection, keep the selection on the right point, put new outlines right
    // after their source in the sewing order and keep the shared rules. Unless said,
    // they return whether anything changed and the caller commits.
    // Adds a punch point after the one selected point (modes 2 and 3; one entry of one
    // index), the entry then naming the edited record; on a needle point, a needle
    // point in the middle of the stitch after it. A refused insertion beeps.
    // refused, when given, tells a point refused because the design would then hold more
    // than one design may: a needle point when it holds all it may, a punch point whose
    // stitches would pass it (then nothing changed, and the caller commits nothing).
    bool AddPunchPoint(bool* refused = nullptr);
    // Mode 3: each selected needle point's move to the next point turns from feed into
    // stitches at the drawing template's running pitch, or back; the selection empties.
    bool ChangeDataType();
    // Each entry's first point made a corner or smoothed; Generate All off keeps the
    // old stitches.
    bool MakeCusp();
    bool SmoothPoints();
    // Divides the first entry's outline at its first point: a closed outline opens
    // there, an open one (or a needle sequence) is cut in two, the second part inserted
    // right after it. Everything it changes is kept by edit, begun by the caller before,
    // who commits it (edit.Commit) unless false: the division would have made the design
    // hold more than one design may, and was refused with the design as it was, or the
    // user kept an outline's hand edits (nothing changed).
    bool DividePoint(CEditTransaction& edit);
    // Joins the first entry's outline at its first point to (outline, point): the same
    // outline closes, another one is appended to the target and removed. Needle points
    // go to the outline that has punch points. FALSE when the user keeps hand edits, and
    // when the join was refused (*refused set when given: its stitches would make the
    // design hold more than one design may; told once, nothing changed).
    bool ConnectPoints(int outline, int point, bool* refused = nullptr);
    // Mode 1: the selected outlines, in order, joined into the first one (or one open
    // outline of three or more points closed), then selected. Everything it changes is
    // kept by edit, begun by the caller before, who commits it (edit.Commit) when true.
    bool Concatenate(CEditTransaction& edit);
    // Reverses the selected outlines (all of them without an outline selection). With
    // Generate All on, those with stitches are sewn again together on reversed copies,
    // within the room the design has: false, nothing reversed and the refusal told once,
    // when their stitches would make it hold more than one design may.
    bool SwapStartEnd();
    // The first entry's circle sews from its point nearest (x, y) (view units); commits.
    // Its new stitches are made within the room the design has beside its own: past it
    // nothing changes and nothing is committed (the refusal told once).
    void SetStartPointAt(int x, int y);
    // Turns the first entry's first selected tangent record; TRUE when turned. refused,
    // when given, tells a turn taken back because its stitches would make the design hold
    // more than one design may (told; the caller commits nothing).
    bool RotateTangent(double degrees, bool* refused = nullptr);
    // Sews the first entry's outline between punch points first and second with count
    // stitches; the rest become outlines sewn on from it by stitch connections without
    // tacks at the joins. The parts are made apart, their stitches within the room the
    // design has: commits, unless they would make the design hold more than one design
    // may (false, the design and its selection as they were, the refusal told once: after
    // edit, when given, has put back what its caller changed). With edit the change goes
    // through it and its Commit ends it: a failure anywhere puts the outline back whole.
    bool GenerateByStitchNumber(int first, int second, int count, CEditTransaction* edit = nullptr);

    // --- keys and numeric entry (DataEditorKeys.cpp) ---
    // A key the view passed on (a virtual-key code, ViewKeyCodes.h): Delete and Insert
    // edit the selection, arrows move it 0.1 mm ((int)(0.1 / scale) view units) or step
    // through search results, Enter takes a search hit, and a digit opens the numeric
    // dialog of the mode (asked through the view's frame; the digit is not typed into
    // it). False when Delete found nothing selected or a mode other than 1, 2 and 3, an
    // arrow outside mode 8 nothing selected (the view then scrolls), and a digit in
    // mode 2 or 3 no selection or a single entry without point indices; true otherwise,
    // also when the key did nothing.
    bool EditSelection(UINT key);
    // Whether the arrow key moves the selection now, as EditSelection would: outside the
    // search results, with a selection whose first entry is outlines or points.
    bool ArrowMovesSelection(UINT key) const;
    // The arrow's step of the selection, steps times over as one edit: the outlines
    // (MoveSelection) or the points (MovePointsBy) end where that many presses answered
    // one by one would have left them, each stopping at the step it refuses; committed
    // when anything moved. Then the command states and a repaint.
    void StepSelection(UINT key, int steps);

    std::vector<CSearchResult> m_SearchResults;
    std::vector<CPoint> m_MarkPoints;
    int m_CurResult = -1;
    int m_CurIndex = -1;
    bool m_SearchActive = false;
    CQV518KView* m_pView = nullptr;
    // The two-click modes' points (6, 7, 9, 12, 13), view units; the view's input
    // handlers read and write them.
    int m_ClickCount = 0;
    CPoint m_ClickPoint1;
    CPoint m_ClickPoint2;
    // Insert began with the start point on the start of the sewing: the placing click
    // puts it back there.
    bool m_InsertStartFlag = false;
    // The edit transaction open on the view, if any (CEditTransaction sets it): the
    // transactions begun within it join it.
    CEditTransaction* m_pEdit = nullptr;

private:
    // The steps of EditSelection.
    void TakeSearchHit();
    void DigitInSelect();
    bool DigitMovePoints();
    void DigitInDrawing();
    void DigitInSymmetry();
    void DigitInStartPointDrag();
    void DigitInReferenceLine();
    void DigitInPivot();
    void DigitInPlacing();
    void DigitInRotateByPoint();
    void DigitInHoopPlacing();

    // Starts the placing rectangle of the view's main rubber band at the cursor (view
    // units) for pending outlines bounded by data, anchored at their centre.
    void StartPlacingFeedback(CPoint cursor, const CRect& data);

    // Cusp (cusp) or Smooth at each punch-point entry's first point.
    bool EditFirstPoints(bool cusp);

    // The outlines' stitches made anew on copies of them without their old stitches, each
    // copy first changed by `change` when given, all held together to the room the design
    // has beside the others' (an outline whose generation fails keeps its stitches, and
    // takes the change in place; "Failed to generate stitches." shown once). False, with
    // nothing changed and nothing told, when they would pass what it may hold: the caller
    // tells it once it has put back what it changed (CEditTransaction::Refuse).
    bool RegenerateOutlines(const std::vector<std::size_t>& indices,
                            const std::function<void(COutline&)>& change = {});
    // ConnectPoints; regenerate false leaves the joined outline's stitches to be made by
    // the caller. refused, when given, tells a join refused because its stitches would
    // pass what the design may hold: told here, unless edit is given, when the caller
    // tells it after putting its edit back (CEditTransaction::Refuse).
    // An outline the join removes goes through edit when given (so it can be put back).
    bool ConnectPoints(int outline, int point, bool regenerate, bool* refused,
                       CEditTransaction* edit = nullptr);

    // Ends a reference-line input: no points, feedback erased, Select mode, the
    // command unchecked and enabled, the tracker reset and the view repainted.
    void EndReferenceLine(UINT command);
};
