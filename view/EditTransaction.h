#pragma once

#include "document/DesignVersion.h"
#include "document/Picture.h"
#include "model/Outline.h"
#include "model/SharedOutlines.h"
#include "platform/MemoryReserve.h"
#include "view/DataSelecter.h"
#include "view/Rubberband.h"
#include "view/SetState.h"
#include "view/ToolState.h"

#include <cstdint>
#include <optional>
#include <vector>

class CQV518KView;

// Whether the last edit put back had made a step of its own before it failed (a drawn
// shape, an Apply), which it then kept: the command's guard says so. Reading clears it.
bool TakeStepKeptNote();

// One edit, whole or not at all. It begins on the version of the design the document
// stands on, with the view's own state of the edit (selection and its points' flags, mode,
// tracker, command states, drawing template, outline clipboard, outlines waiting to be
// placed) and the document's values, end code, name, picture and modified flag, each held
// as a copy that shares what it does not change. The edit changes the design through the
// document's lists, which know what it touched (model/DesignOutlines.h): nothing is kept
// by hand.
//
// Commit is the one way to end it, as its last step: a history step is made (the
// design as it is becomes the next version, the modified flag is set, the windows are
// told) when the edit is one, and the edit stands. Anything else puts it back: going back
// to the version it began from, with the held state, and telling every window again.
// Refuse does so and says why (the design would pass its limits); an edit left without
// Commit (an exception, a failed allocation) is put back by the destructor.
//
// A transaction begun while another is open on the view joins it: the open one is the
// edit, and it puts back or commits the whole command. Kinds:
// - kEdit: Commit makes the edit a history step (joined: asks the command for one).
// - kCommand: a command that may or may not edit; Commit makes a step only when an edit
//   within it asked for one (every view command, key and mouse button: RunEdit).
// - kStep: a step of its own within the command that runs it (a drawing tool's shape):
//   Commit makes the step at once and the command goes on from there.
//
// While the edit runs a memory reserve is held (platform/MemoryReserve.h): an allocation
// that finds no memory takes it, and Commit then refuses the edit whole, with the
// reserve's room to put it back, throwing std::bad_alloc for the command's guard to tell.
class CEditTransaction
{
public:
    enum EKind
    {
        kEdit,
        kCommand,
        kStep,
    };

    explicit CEditTransaction(CQV518KView& view, EKind kind = kEdit);
    CEditTransaction(const CEditTransaction&) = delete;
    CEditTransaction& operator=(const CEditTransaction&) = delete;
    // An edit not committed is put back (joined: left to the edit it joined).
    ~CEditTransaction();

    void Commit();
    // Put back, then the refusal (message 47831) told once, over the design as it was.
    void Refuse();
    // Put back, for a refusal its caller tells.
    void Restore();
    // Undo and Redo go to their version through the edit (CQV518KDoc::PrepareRestore),
    // which takes it back should the edit be put back.
    void Install(CDesignChange change);

private:
    // What the edit began from: made whole before it replaces what is held, so taking it
    // fails without changing anything.
    struct SStart
    {
        explicit SStart(CQV518KView& view);
        CSelectArray selection;
        // The selected flags of each point entry's points, in its index order.
        std::vector<std::vector<std::uint8_t>> flags;
        BYTE toolMode = 0;
        bool autoGenerate = false;
        CRect trackerRect;
        CRect prevTrackerRect;
        CButtonFlagMap commandStates;
        CSetState setState;
        CCopyOnWrite<COutline> drawTemplate;
        // The input under way: the rubber bands and the two-click tools' points.
        CRubberband rubberband;
        CRubberband mirrorRubberband;
        CRubberband axisRubberband;
        int clickCount = 0;
        CPoint clickPoint1;
        CPoint clickPoint2;
        bool insertStartFlag = false;
        CSharedOutlines clipboard;
        CSharedOutlines pending;
        CDesignValues values;
        // What a version does not keep: a read from the machine takes them.
        WORD endCode = 0;
        QString resultName;
        CPicture picture;
        bool modified = false;
    };

    CEditTransaction& Root() { return m_Root != nullptr ? *m_Root : *this; }
    // The step made as the edit's last step: installed, the windows told, then refused
    // whole should memory have run short meanwhile.
    void MakeStep(bool goesOn);
    void PutBack() noexcept;
    void TellPutBack();

    CQV518KView& m_View;
    EKind m_Kind;
    // The open transaction this one joined; none for the one that opened.
    CEditTransaction* m_Root = nullptr;
    std::optional<platform::CMemoryReserveScope> m_Reserve;
    std::optional<SStart> m_Start;
    // An Undo's or Redo's change, installed within the edit; taken back by a put-back.
    std::vector<CDesignChange> m_Changes;
    bool m_StepAsked = false;
    bool m_StepMade = false;
    bool m_Ended = false;

    friend class CQV518KView;
};
