#pragma once

#include "controls/NumericEdit.h"
#include "controls/ToolTipCtrl.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>

// The numeric edit with a tool tip that shows the field's range, and typed getters and
// setters of its value. Dialogs format the range text themselves and give it with
// SetToolTipText; the tip shows the text given last, over the area the edit had when the
// first text was given. The tool tip is created by the first event the edit filters or
// the first SetToolTipText, whichever comes first.
//
// Values are read and written with the locale's decimal point and minus sign
// (s_locale), the characters the key filter lets the user type.
class CToolTipEdit : public CNumericEdit
{
public:
    explicit CToolTipEdit(QWidget* parent = nullptr);
    ~CToolTipEdit() override;

    // The text as a whole number (NumericTextToInt): text that is no number gives 0.
    // The WORD form saturates at 0 and 65535, so 65538 reads as 65535, never wrapped to
    // a small value that would pass a dialog's range check.
    void GetValueWord(WORD* out) const;
    void GetValueInt(int* out) const;
    // The 8-bit forms of the pattern pages, saturating like the WORD form: -128..127 and
    // 0..255, so an out-of-range entry never wraps into a value a range check passes.
    void GetValue(std::int8_t* out) const;
    void GetValue(std::uint8_t* out) const;
    // The text as a double (NumericTextToDouble).
    void GetValueDouble(double* out) const;

    // "%d" of the value: the short form sign-extended, the WORD form zero-extended.
    void SetValueShort(short v);
    void SetValueWord(WORD v);
    void SetValueInt(int v);
    // "%d" of an 8-bit value, sign-extended or zero-extended.
    void SetValue(std::int8_t v) { SetValueInt(v); }
    void SetValue(std::uint8_t v) { SetValueInt(v); }
    // The value cut, not rounded, to one decimal in mode 1 and two in every other mode,
    // after a nudge of 0.00001 away from zero: 1.25 shows 1.2 in mode 1, 0.99999 shows
    // 1.0, 2.345 in mode 2 shows 2.34. The cut goes through a 32-bit integer, which
    // saturates for values beyond its range.
    void SetValueDouble(double v, int mode);
    void ClearText();

    // Sets the tip's text and turns the tip on or off; a null text does nothing.
    void SetToolTipText(const QString* text, BOOL activate);

    // The tool tip, for the tests and owners that look at it.
    const CToolTipCtrl& ToolTip() const { return m_ToolTip; }

    // Relays every event to the tool tip, then runs the key filter.
    bool PreTranslateMessage(QEvent* event) override;

    // The id of the tip's one tool.
    static constexpr UINT kToolId = 1;

private:
    void EnsureToolTip();

    CToolTipCtrl m_ToolTip;
};
