#pragma once

#include "platform/PlatformExport.h"

#include "platform/WinTypes.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

// Message boxes and beeps, over QMessageBox and QApplication::beep. A box is described
// by one flags word (buttons, icon, default button) and answers with one number (IDOK,
// IDYES, ...); the values below are the ones the program's callers and stored settings
// use.

// Buttons.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x00F0;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
// Modality (every box here is modal to the application).
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
// Simple beep for MessageBeep.
inline constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFF;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A modal box over the active window, captioned with the application's name. As
// with the framework's boxes, one without an icon flag shows the exclamation icon
// for OK and OK/Cancel boxes, the question icon for Yes/No ones and none for the retry
// kinds. helpId is
// accepted for the callers' sake; there is no context help.
QV_PLATFORM_EXPORT int AfxMessageBox(const QString& text, UINT type = MB_OK, UINT helpId = 0);
// The same with string id from the current resource module.
QV_PLATFORM_EXPORT int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// A modal box owned by a window, with the given caption (the application's name
// when empty); flags as given, no icon added.
QV_PLATFORM_EXPORT int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                  UINT type = MB_OK);

// The system's alert sound; type is one of the MB_ICON* values or MB_OK.
QV_PLATFORM_EXPORT void MessageBeep(UINT type);

// Test seam: while a recorder lives, boxes are not shown but recorded and answered
// from its scripted replies (each used once, in order); without a scripted reply a
// box gets its default button. Beeps are recorded instead of sounded. Recorders
// nest; the innermost one records. A real box runs an event loop, so the windows paint
// what stands behind it: WhenShown runs a test's look at the program at the moment each
// box is shown, before it is answered.
class QV_PLATFORM_EXPORT CMessageBoxRecorder
{
public:
    struct Box
    {
        QString text;
        QString caption;
        UINT type = MB_OK;  // the flags as the caller gave them
        UINT stringId = 0;  // the string id for a box shown by id, else 0
        bool owned = false; // shown with an owner window
        int answer = IDOK;
    };

    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    // Answers for the next boxes, in order.
    void Reply(int answer) { m_replies.push_back(answer); }
    // Runs look with each box from now on as it is shown (none: no more looks).
    void WhenShown(std::function<void(const Box&)> look) { m_whenShown = std::move(look); }

    const std::vector<Box>& Boxes() const { return m_boxes; }
    const std::vector<UINT>& Beeps() const { return m_beeps; }
    // Scripted replies not used yet.
    std::size_t PendingReplies() const { return m_replies.size(); }
    void Clear()
    {
        m_boxes.clear();
        m_beeps.clear();
        m_replies.clear();
    }

    // The innermost live recorder, or nullptr; used by the box functions.
    static CMessageBoxRecorder* Active();
    // Stores a box and gives its answer.
    int Record(Box box);
    void RecordBeep(UINT type) { m_beeps.push_back(type); }

private:
    CMessageBoxRecorder* m_outer = nullptr;
    std::vector<Box> m_boxes;
    std::vector<UINT> m_beeps;
    std::deque<int> m_replies;
    std::function<void(const Box&)> m_whenShown;
};
