#pragma once

#include "document/DataStock.h"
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
#include <unordered_set>
#include <utility>
#include <vector>

class CQV518KView;

// One edit that may be refused (an edit that would make the design hold more than one
// design may). Begun before the edit changes anything, it keeps what the edit changes,
// and only that: the selection's entries and the selected flags of their points, the
// tracker framing them, the tool mode, the Generate All switch and the command states as
// they were, each outline as it was before its first change (Keep), the drawing template
// when asked (KeepTemplate), the outlines the edit takes out of the design (Remove) and
// puts in (Insert). Refuse puts every kept thing back, so the design, its selection drawn
// as it was and the commands enabled as they were, and only then tells the refusal once:
// the box stands over the design as it is. A restore tells the frame and every tool window
// (Sequence, Property, status bar, title) as an edit does, for the edit may have told them
// of its half-done state (a selection cleared). What it keeps is freed when it ends,
// whichever way, and a refusal hands the heap's free pages back.
//
// The strong guarantee: an edit that is not committed (Commit) or accepted (Accept) when
// the transaction ends, left by an exception such as a failed allocation, is put back by
// the destructor as Restore puts it back, and the one who catches the exception tells it
// over the design as it was. Commit is the edit's last step: the modified flag, the undo
// snapshot and the frame's refresh are part of the edit, and a failure in any of them
// puts back the snapshot too (the later ones it dropped with it) and the modified flag.
// Putting back allocates nothing: the outlines go back into the slots the edit emptied,
// the selection and the command states are moved back, the history into the room it
// had. Only the repaint and the cursor that follow may allocate; should they fail in the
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
    // The outline's needle points as they are now kept too, for an outline kept by
    // KeepPath whose stitches change after all: replaced says they are about to be
    // replaced whole, and are then taken over rather than copied. The engine's
    // regeneration calls it for the open edit; an outline the edit has not kept is left.
    void KeepStitches(std::size_t index, bool replaced);
    // Takes the picture, its rectangle and path and the image outlines out of the
    // document; they are held until the edit ends.
    void RemovePicture();
    // Takes the outline at index out of the design; it is held until the edit ends.
    void Remove(std::size_t index);
    // Puts outline into the design at index.
    void Insert(std::size_t index, std::unique_ptr<COutline> outline);
    // The view's drawing template as it is now, kept once (an edit that changes it along).
    void KeepTemplate();
    // Everything put back, then the refusal (message 47831) told once.
    void Refuse();
    // Everything put back as it was when the edit began, and the windows told; a refusal
    // found by a question's answer or told otherwise by its caller, after this.
    void Restore();
    // The edit is done: the modified flag is set, the undo snapshot of the design as it is
    // now is taken and the frame and tool windows are told. A failure of any of these puts
    // everything back; once they are done nothing is.
    void Commit();
    // The edit stands as it is now and its caller commits it: nothing is put back.
    void Accept();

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
    };
    // The selected flags of one point entry's points, in its index order.
    struct SFlags
    {
        COutline* outline = nullptr;
        bool punch = false;
        std::vector<std::uint8_t> flags;
    };

    CQV518KView& m_View;
    CSelectArray m_Selection;
    std::vector<SFlags> m_Flags;
    BYTE m_ToolMode = 0;
    bool m_AutoGenerate = false;
    std::optional<COutline> m_Template;
    CRect m_TrackerRect;
    CRect m_PrevTrackerRect;
    CButtonFlagMap m_CommandStates;
    CSetState m_SetState;
    std::vector<SKept> m_Kept;
    std::unordered_set<const COutline*> m_KeptSet;
    std::vector<SListChange> m_List;
    // The document's start and end points, its modified flag and history position, and
    // what the commit's snapshot dropped of the history.
    CPoint m_StartPoint;
    CPoint m_EndPoint;
    bool m_Modified = false;
    int m_UndoIndex = 0;
    bool m_Pushed = false;
    std::vector<std::unique_ptr<CDataStock>> m_Dropped;
    // The picture RemovePicture took out.
    bool m_PictureRemoved = false;
    CPicture m_Picture;
    CImageRect m_ImageRect;
    QString m_ImagePath;
    COutlineArray m_ImageOutlines;
    // The transaction open before this one on the same view's engine.
    CEditTransaction* m_Outer = nullptr;
    bool m_Ended = false;
};
