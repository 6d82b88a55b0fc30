#pragma once

#include "document/DataStock.h"
#include "document/DesignState.h"
#include "document/Picture.h"
#include "model/Outline.h"
#include "view/DataSelecter.h"
#include "view/SetState.h"
#include "view/ToolState.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class CQV518KView;

// One edit, whole or not at all. Begun before the edit changes anything, it keeps what
// the edit changes, and only that: the selection's entries and the selected flags of
// their points, the tracker framing them, the tool mode, the Generate All switch, the
// command states, the design's start and end points, the picture's rectangle, the
// machine with its sewing area's place, the scale and pitches and the history's place as
// they were, each outline as it was before its first change (Keep),
// the drawing template (KeepTemplate), the outline clipboard (KeepClipboard) and the
// outlines waiting to be placed (KeepPending) when asked, the outlines the edit takes out
// of the design (Remove) and puts in (Insert), and the design an Undo or Redo replaced
// (KeepReplacedDesign). Restore puts every kept thing back, so the design, its selection
// drawn as it was and the commands enabled as they were; Refuse then tells the refusal
// once: the box stands over the design as it is. A restore tells the frame, every tool
// window and the status bars (Sequence, Property, the status texts, the title) as an edit
// does, for the edit may have told them of its half-done state (a selection cleared, a
// shape's measurement). What it keeps is freed when it ends, whichever way, and a refusal
// hands the heap's free pages back.
//
// Every edit command runs in one (the view opens it around each command of the Edit,
// Modify and Stitch menus and the tool bars, each key and each mouse button's press and
// release: CQV518KView::RunEdit). A transaction begun while another is open on the same
// view joins it: what it keeps, the open one keeps; its Refuse and Restore put back the
// whole command; its Commit asks the open one to commit when the command ends (Finish),
// so the commit is the command's last step and a failure anywhere before it puts
// everything back. A drawing tool's shape is its own edit within the command that
// finishes it (CommitStep): committed at once, the command going on from there.
//
// The strong guarantee: an edit that is not committed (Commit) or accepted (Accept) when
// the transaction ends, left by an exception such as a failed allocation, is put back by
// the destructor as Restore puts it back, and the one who catches the exception tells it
// over the design as it was. Commit is the edit's last step: the modified flag, the undo
// snapshot and the frame's refresh are part of the edit, and a failure in any of them
// puts back the snapshot too (the later ones it dropped with it) and the modified flag.
// Putting back allocates nothing: the outlines go back into the slots the edit emptied,
// the selection and the command states are moved back, the history into the room it
// had. Only the repaint and the telling that follow may allocate; should they fail in the
// destructor, the design is put back all the same and the next repaint shows it.
//
// An edit whose stitches are remade works on copies without them (the editing engine's
// RegenerateOutlines) and keeps no copy of stitches that would be thrown away; KeepPath
// keeps an outline's record without its needle points, for an edit that changes its path
// only and whose stitches change only once all is made.
class CEditTransaction
{
public:
    explicit CEditTransaction(CQV518KView& view);
    CEditTransaction(const CEditTransaction&) = delete;
    CEditTransaction& operator=(const CEditTransaction&) = delete;
    // Not committed nor accepted: everything put back (Restore) without telling.
    ~CEditTransaction();

    // The outline at index as it is now, kept once (later calls keep nothing).
    void Keep(std::size_t index);
    // As Keep, without its needle points: the edit leaves them as they are.
    void KeepPath(std::size_t index);
    // The outline's needle points as they are now kept too: replaced says they are about
    // to be replaced whole, and are then taken over rather than copied. An outline not
    // kept yet is kept without them first. The engine's regeneration calls it for the
    // open edit.
    void KeepStitches(std::size_t index, bool replaced);
    // Takes the picture, its rectangle and path and the image outlines out of the
    // document; they are held until the edit ends.
    void RemovePicture();
    // Takes the outline at index out of the design; it is held until the edit ends.
    void Remove(std::size_t index);
    // Puts outline into the design at index (at the end when index is past it).
    void Insert(std::size_t index, std::unique_ptr<COutline> outline);
    // The view's drawing template as it is now, kept once (an edit that changes it along).
    void KeepTemplate();
    // The application's outline clipboard, taken aside as it is (the clipboard is left
    // empty, for the edit to fill): put back when the edit is. Once an edit; nothing after
    // the edit was put back.
    void KeepClipboard();
    // The view's outlines waiting to be placed, taken aside as they are (the list is left
    // empty): put back when the edit is.
    void KeepPending();
    // The k-th of the outlines KeepPending took aside, moved itself into the design at
    // index (at the end when index is past it); put back, it waits again.
    void PlacePending(std::size_t k, std::size_t index);
    // The design an Undo or Redo took out of the document (CQV518KDoc::TakeUndoStock):
    // swapped back in when the edit is put back.
    void KeepReplacedDesign(CDesignState replaced);
    // The picture's outlines as they are now, kept once (an edit that moves them).
    void KeepImageOutlines();
    // Everything put back, then the refusal (message 47831) told once.
    void Refuse();
    // Everything put back as it was when the edit began, and the windows told; a refusal
    // found by a question's answer or told otherwise by its caller, after this.
    void Restore();
    // The edit is done: the modified flag is set, the undo snapshot of the design as it is
    // now is taken and the frame and tool windows are told. A failure of any of these puts
    // everything back; once they are done nothing is. Joined to an open transaction, the
    // open one commits when its command ends (Finish).
    void Commit();
    // Commit when the command ends: the engine's commit of an edit within a command.
    // With the edit already put back (or ended), the commit is made at once.
    void AskCommit();
    // A drawing tool's shape committed at once, as its own step of the history. Joined,
    // the command that finished it goes on from there, and a failure after it puts back
    // only what came after; on its own, as Commit.
    void CommitStep();
    // The edit stands as it is now and its caller commits it: nothing is put back. A
    // commit asked within it (AskCommit) is made now, as its last step.
    void Accept();
    // The command's end, its last step: committed when a commit was asked, else the edit
    // stands. Joined, nothing: the open transaction's command ends later.
    void Finish();

private:
    struct SKept
    {
        COutline* outline = nullptr;
        COutline before;
        bool pathOnly = false;
    };
    // One change of the outline list, undone in the reverse order.
    struct SListChange
    {
        std::size_t index = 0;
        std::unique_ptr<COutline> removed; // none: the edit inserted an outline at index
        // An inserted outline that was waiting to be placed: its slot there (PlacePending).
        std::size_t pending = static_cast<std::size_t>(-1);
    };
    // The selected flags of one point entry's points, in its index order.
    struct SFlags
    {
        COutline* outline = nullptr;
        bool punch = false;
        std::vector<std::uint8_t> flags;
    };
    // What is taken as the edit begins (and again after a step is committed): made whole
    // before it replaces the one held, so taking it fails without changing anything.
    struct SStart
    {
        explicit SStart(const CQV518KView& view);
        CSelectArray selection;
        std::vector<SFlags> flags;
        BYTE toolMode = 0;
        bool autoGenerate = false;
        CRect trackerRect;
        CRect prevTrackerRect;
        CButtonFlagMap commandStates;
        CSetState setState;
        CPoint startPoint;
        CPoint endPoint;
        CImageRect imageRect;
        CMachineSelecter machine;
        double scale = 0.0;
        double maxPitch = 0.0;
        double minPitch = 0.0;
        double maxLength = 0.0;
        bool modified = false;
        int undoIndex = 0;
    };

    CEditTransaction& Root() { return m_Root != nullptr ? *m_Root : *this; }
    // The open transaction's part of a joined one's CommitStep.
    void Checkpoint();
    void TakeBack();
    void CommitSteps();
    // What an ended step kept, dropped: the transaction keeps nothing.
    void DropKept() noexcept;

    CQV518KView& m_View;
    // The open transaction this one joined; none for the one that opened.
    CEditTransaction* m_Root = nullptr;
    std::optional<SStart> m_Start;
    std::optional<COutline> m_Template;
    std::vector<SKept> m_Kept;
    // Each kept outline's record in m_Kept.
    std::unordered_map<const COutline*, std::size_t> m_KeptAt;
    std::vector<SListChange> m_List;
    // The history as the commit's snapshot found it: whether one was pushed, and what it
    // dropped (the states that could have been redone).
    bool m_Pushed = false;
    std::vector<std::unique_ptr<CDataStock>> m_Dropped;
    // The picture RemovePicture took out.
    bool m_PictureRemoved = false;
    CPicture m_Picture;
    CImageRect m_ImageRect;
    QString m_ImagePath;
    COutlineArray m_ImageOutlines;
    // The clipboard and the pending outlines taken aside, and the design an Undo replaced.
    std::optional<COutlineArray> m_Clipboard;
    std::optional<std::vector<std::unique_ptr<COutline>>> m_Pending;
    std::optional<CDesignState> m_Design;
    std::optional<COutlineArray> m_KeptImageOutlines;
    bool m_CommitAsked = false;
    bool m_Ended = false;
};
