/*
 * Puts the shared number filter and paste in front of a line edit, handing them this control's own
 * settings on every call, so a changed setting counts from the next key or paste. A key press
 * meets the filter in event(); a press it lets pass goes on to keyPressEvent, which diverts the
 * paste keys to OnPaste. The context menu's Paste ends there too.
 */
#include "controls/NumericEdit.h"

#include "controls/NumericInput.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

NumericLocaleChars CNumericEdit::s_locale;

CNumericEdit::CNumericEdit(QWidget* parent) : CIMELockEdit(parent)
{
    setAcceptDrops(false);
}

CNumericEdit::~CNumericEdit() = default;

void CNumericEdit::SetDecimals(char n)
{
    // Going through signed char gives -1 as 65535 even where plain char is unsigned, which would
    // otherwise give 255.
    m_nDecimals = static_cast<WORD>(static_cast<signed char>(n));
}

QString CNumericEdit::GetClipboardNumber() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    return ClipboardNumberOf(clipboard->text(), m_bAllowMinus != FALSE, m_nDecimals, s_locale);
}

bool CNumericEdit::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    return FilterNumericKeyEvent(*this, static_cast<const QKeyEvent&>(*event), m_bAllowMinus != FALSE,
                                 m_nDecimals, s_locale);
}

void CNumericEdit::OnPaste()
{
    PasteClipboardNumber(*this, m_bAllowMinus != FALSE, m_nDecimals, s_locale);
}

bool CNumericEdit::event(QEvent* event)
{
    if (PreTranslateMessage(event)) {
        event->accept();
        return true;
    }
    return CIMELockEdit::event(event);
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+V and Shift+Insert pass the key filter, so without this test the base class would run
    // its own unfiltered paste.
    if (event->matches(QKeySequence::Paste)) {
        OnPaste();
        event->accept();
        return;
    }
    CIMELockEdit::keyPressEvent(event);
}

QMenu* CNumericEdit::CreateContextMenu()
{
    return CreateNumericContextMenu(*this, [this] { OnPaste(); });
}

void CNumericEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(event->globalPos());
}

void CNumericEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button's selection paste would bypass the filter.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    CIMELockEdit::mouseReleaseEvent(event);
}
