#pragma once

#include "platform/WinTypes.h"

#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;

// The auto-repeats of a held arrow key that queued while the editor was busy, taken
// together. A repeat is added here instead of being answered at once, and waits until
// the input queued behind it has been delivered (a zero-time timer, which delivers first
// whatever input the window system holds by then); the repeats added meanwhile, of the
// same key with the same modifiers, are then applied as one move of that many steps. A
// repeat the editor was idle for is applied alone, so a key the editor keeps up with
// moves a step a press, each its own edit, as before.
//
// While repeats wait, every input event of the program (another key, a mouse button,
// move or wheel, a shortcut) and the focus leaving apply them first, so what the user
// did after them comes after them. The held key's own release drops them: the key stops
// where the editor had got to when it was let go, the move under way the last one.
class CArrowRepeats : public QObject
{
public:
    // Applies `repeats` steps of the arrow (a virtual-key code) as one edit.
    using Apply = std::function<void(UINT key, int repeats)>;
    explicit CArrowRepeats(Apply apply);

    // One auto-repeat press of the arrow key (its code, from event's Qt key); repeats of
    // another key or other modifiers waiting are applied first.
    void Add(const QKeyEvent& event, UINT key);
    // Applies what waits now; nothing when nothing does.
    void Flush();
    bool IsWaiting() const { return m_Waiting.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct SWaiting
    {
        int qtKey = 0;
        Qt::KeyboardModifiers modifiers;
        UINT key = 0;
        int repeats = 0;
    };
    // Forgets what waits; the filter and the timer go with it.
    std::optional<SWaiting> TakeWaiting();

    Apply m_Apply;
    std::optional<SWaiting> m_Waiting;
    QBasicTimer m_Timer;
};
