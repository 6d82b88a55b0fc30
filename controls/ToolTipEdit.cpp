/*
 * Converts between the edit's localized text and typed numbers, and keeps one tool tip over the
 * field. Getters parse the current text on each call and do nothing for a null pointer; setters
 * format the number, localize it and replace the text. The tip is made on demand by EnsureToolTip.
 */
#include "controls/ToolTipEdit.h"

#include "model/SafeConvert.h"

#include <algorithm>

CToolTipEdit::CToolTipEdit(QWidget* parent) : CNumericEdit(parent)
{
    m_bAllowMinus = TRUE;
    m_nDecimals = 3;
}

CToolTipEdit::~CToolTipEdit() = default;

void CToolTipEdit::GetValueWord(WORD* out) const
{
    if (out)
        *out = static_cast<WORD>(std::clamp(NumericTextToInt(text(), s_locale), 0, 0xFFFF));
}

void CToolTipEdit::GetValue(std::int8_t* out) const
{
    // The clamp must come before the cast: 200 reads as 127, where the cast alone would give -56.
    if (out)
        *out = static_cast<std::int8_t>(std::clamp(NumericTextToInt(text(), s_locale), -128, 127));
}

void CToolTipEdit::GetValue(std::uint8_t* out) const
{
    if (out)
        *out = static_cast<std::uint8_t>(std::clamp(NumericTextToInt(text(), s_locale), 0, 255));
}

void CToolTipEdit::GetValueInt(int* out) const
{
    if (out)
        *out = NumericTextToInt(text(), s_locale);
}

void CToolTipEdit::GetValueDouble(double* out) const
{
    if (out)
        *out = NumericTextToDouble(text(), s_locale);
}

void CToolTipEdit::SetValueShort(short v)
{
    SetValueInt(v);
}

void CToolTipEdit::SetValueWord(WORD v)
{
    SetValueInt(v);
}

void CToolTipEdit::SetValueInt(int v)
{
    setText(LocalizeNumberText(QString::number(v), s_locale));
}

void CToolTipEdit::SetValueDouble(double v, int mode)
{
    const double f = mode == 1 ? 10.0 : 100.0;
    // The nudge outweighs binary error before the cut: 0.29 * 100 is 28.999999999999996 and would
    // show 0.28, but 0.29001 * 100 cuts to 29 and shows 0.29.
    const double w = v >= 0.0 ? v + 0.00001 : v - 0.00001;
    const double t = TruncToInt(w * f) / f;
    const QString c = QString::asprintf(mode == 1 ? "%.1f" : "%.2f", t);
    setText(LocalizeNumberText(c, s_locale));
}

void CToolTipEdit::ClearText()
{
    setText(QString());
}

void CToolTipEdit::EnsureToolTip()
{
    if (m_ToolTip.HasWindow())
        return;
    m_ToolTip.Create(this, 0);
    m_ToolTip.Activate(true);
}

void CToolTipEdit::SetToolTipText(const QString* text, BOOL activate)
{
    if (!text)
        return;
    EnsureToolTip();
    if (m_ToolTip.GetToolCount() == 0)
        m_ToolTip.AddTool(kToolId, rect());
    m_ToolTip.UpdateTipText(*text, kToolId);
    m_ToolTip.Activate(activate != FALSE);
}

bool CToolTipEdit::PreTranslateMessage(QEvent* event)
{
    EnsureToolTip();
    // Relayed before the key filter and kept in a variable, so the filter still runs for an event
    // the tip has taken.
    const bool tipEvent = m_ToolTip.RelayEvent(event);
    return CNumericEdit::PreTranslateMessage(event) || tipEvent;
}
