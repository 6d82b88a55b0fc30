#pragma once

class QWidget;

// Switches the input method off for one window while it has the focus, so no input
// method composes text in a numeric field (its commits would bypass the key filter).
// On Qt the window's input context is its Qt::WA_InputMethodEnabled attribute: Detach
// clears it and holds it, Restore gives it back. Idle (nothing held) or holding.
class CIME
{
public:
    CIME() = default;
    // Does not give a held input method back: the window goes with its owner.
    virtual ~CIME() = default;
    CIME(const CIME&) = delete;
    CIME& operator=(const CIME&) = delete;

    void SetOwner(QWidget* window) { m_pOwner = window; }
    // Switches the owner's input method off. Nothing without an owner; a second Detach
    // without a Restore finds it already off and keeps the first one held.
    void Detach();
    // Gives the owner the input method held; nothing when none is held.
    void Restore();

    // True while an input method is held (the window's own is off).
    bool IsHolding() const { return m_hSavedContext; }

private:
    // Tells the platform's input method that the focused window changed its mind.
    void NotifyInputMethod() const;

    QWidget* m_pOwner = nullptr;
    // The owner's input method taken away, i.e. its attribute was set when detached.
    bool m_hSavedContext = false;
};
