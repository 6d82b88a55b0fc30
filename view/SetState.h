#pragma once

#include "platform/WinTypes.h"

#include <map>
#include <optional>

class COutline;
class CQV518KView;
class CSelectObject;

// The stored state of one command: check (0 unchecked, 1 checked; only the low byte of
// its slot is used) and enable.
struct SButtonFlag
{
    BYTE check = 0;
    BOOL enable = FALSE;
};

// The view's command states by command id. An entry is made by the first write to its
// id and never removed; a command without one is left as the frame has it.
using CButtonFlagMap = std::map<UINT, SButtonFlag>;

// What the view's update handler of one command hands the frame: each part either a
// value or nothing, which leaves that part as the frame has it.
struct SCommandUI
{
    std::optional<bool> enable;
    std::optional<bool> check;
};

// The view's command-state calculator. It recomputes the view's command states
// (CQV518KView::m_CommandStates) from the tool state, the selection, the document and
// the application's outline clipboard, chooses the view's cursor and answers the
// yes/no questions of the context menu and the tool windows. One per view, a member
// of it; until the view's initial update gives it its owner (m_pView) every step does
// nothing.
//
// Update runs the steps in a fixed order, each writing entries of the map, a later one
// overwriting an earlier one; handlers call single steps when only those states change.
// The steps read the selection's kind afresh, so a step called alone after the
// selection changed sees the selection as it is.
class CSetState
{
public:
    // Selection kinds (the first entry's): none, outlines, punch points, needle points,
    // the image, the sewing area.
    static constexpr int kSelectNone = -1;
    static constexpr int kSelectOutline = 0;
    static constexpr int kSelectPunchPoint = 1;
    static constexpr int kSelectNeedlePoint = 2;
    static constexpr int kSelectImage = 3;
    static constexpr int kSelectSewingArea = 4;

    // Recomputes every state; lastCmd is the command just carried out (0 or Select when
    // there is none): the tool it names is checked and a toggle it names flipped.
    void Update(UINT lastCmd);
    // The selection's kind (kSelect*); for outline, punch-point and needle-point
    // selections the matching Select command becomes {checked, enabled}.
    int UpdateSelectMode();
    void UpdateToolChecks(UINT lastCmd);
    void UpdateEditCommands();
    void UpdateFileCommands();
    void UpdateShapeCommands();
    // The shape tools' checks follow the shape kind, with Smooth Arc, Close, Stitch,
    // Feed and Baste; may open the shape being drawn again (m_OpenOutline).
    void UpdateShapeToolChecks();
    void UpdateModifyCommands();
    void UpdateStitchCommands();
    // Chooses the cursor of the tool state (an IDC_* of view/CommandIds.h) and makes it
    // the current one (GetCursor); 0 when the state has no cursor of its own and the
    // current one stays.
    UINT UpdateCursor();
    UINT GetCursor() const { return m_nCursor; }
    // Flips the check of a toggle command (Gridlines, Reference Window, Property,
    // Continue, Rotate By Point, Rotate By Drag, Flip By Reference Line, Trim, Pivot,
    // Mirror Copy, Sequence Window, Generate All, Close), keeping its enable; a missing
    // entry becomes {checked, enabled}. Other ids are ignored.
    void ToggleCheck(UINT id);

    // Concatenate: an outline selection whose outlines are all stitch data or open
    // paths; a single one must be an outline of at least three punch points.
    bool CanConcatenate() const;
    // Add Point: Select Point mode with some outline of more than one needle point.
    bool CanAddPoint() const;
    // Divide, Connect, Add Punch Point, Smooth, Cusp or Delete for a point selection:
    // a single selected point asks its outline; several points allow Delete only.
    bool CanApplyPointCommand(UINT id) const;
    // One selected outline that is a circle or an ellipse.
    bool CanSetStartEndPoint() const;
    // One selected closed or open path of Running stitches.
    bool CanGenerateByStitchNumber() const;
    bool HasClipboardOutlines() const;
    bool HasOutlines() const;
    // Select mode with a selected entry on an outline of punch points.
    bool IsOutlineSelected() const;
    // wholeDocument: some outline has at least two needle points; otherwise: Select mode
    // and a selected outline has needle points.
    bool HasStitches(bool wholeDocument) const;
    // As HasStitches for outlines of punch points (data type 1) with needle points.
    bool HasOutlineStitches(bool wholeDocument) const;

    // The view's update handler of a command: what it sets from the stored states and
    // the tool state. Undo and Redo come from the document's undo history; the tool
    // windows' checks belong to the frame's windows and are left alone here.
    SCommandUI GetCommandUI(UINT id) const;
    // The Measure handler's rule: an active measurement ends outside the select family,
    // and inside it unless Measure is stored checked and enabled.
    bool MustEndMeasure() const;

    int m_bOutlineSelected = 0; // IsOutlineSelected, kept by the stitch step
    CQV518KView* m_pView = nullptr;
    int m_bStitches = 0; // the document's stitches (edit step), the selection's (stitch step)
    int m_bHasOutlines = 0;
    int m_nSelectKind = kSelectNone;
    int m_bClipboard = 0;

private:
    int SelectionKind() const;
    const COutline* OutlineOf(const CSelectObject& entry) const;
    const COutline* SingleOutlineEntry() const;
    const SButtonFlag* Find(UINT id) const;
    void Set(UINT id, bool check, bool enable);
    void SetEnable(UINT id, bool enable);
    void ApplyBasteRule();
    void Changed();

    UINT m_nCursor = 0;
};
