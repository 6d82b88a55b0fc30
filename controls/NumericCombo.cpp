/*
 * Puts an editable combo box behind the shared numeric input functions. Keys can arrive at the
 * combo or at its inner edit field, so event() filters the first and an event filter installed on
 * the field catches the second. Paste, by key or from the context menu, goes through OnPaste. The
 * allowed sign, the decimals and the class-wide locale characters are passed along on each call.
 */
#include "controls/NumericCombo.h"

#include "controls/NumericInput.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

NumericLocaleChars CNumericCombo::s_locale;

CNumericCombo::CNumericCombo(QWidget* parent) : CIMELockCombo(parent)
{
    m_ime.SetOwner(this);
    // Creates the edit field, which setCompleter and WatchEditField below need.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A drop-down combo box of the dialogs completes nothing from its list.
    setCompleter(nullptr);
    WatchEditField();
}

CNumericCombo::~CNumericCombo() = default;

void CNumericCombo::SetDecimals(char n)
{
    // Going through signed char gives the same result whether or not plain char is signed: -1
    // becomes 65535 in the WORD.
    m_nDecimals = static_cast<WORD>(static_cast<signed char>(n));
}

QString CNumericCombo::GetClipboardNumber() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    return ClipboardNumberOf(clipboard->text(), m_bAllowMinus, m_nDecimals, s_locale);
}

// True means the key is used up: the callers then accept the event and pass it no further. Other
// event types, or a combo without an edit field, give false.
bool CNumericCombo::PreTranslateMessage(QEvent* event)
{
    QLineEdit* edit = lineEdit();
    if (event->type() != QEvent::KeyPress || !edit)
        return false;
    return FilterNumericKeyEvent(*edit, static_cast<const QKeyEvent&>(*event), m_bAllowMinus, m_nDecimals,
                                 s_locale);
}

void CNumericCombo::OnPaste()
{
    if (QLineEdit* edit = lineEdit())
        PasteClipboardNumber(*edit, m_bAllowMinus, m_nDecimals, s_locale);
}

QMenu* CNumericCombo::CreateContextMenu()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return nullptr;
    return CreateNumericContextMenu(*edit, [this] { OnPaste(); });
}

bool CNumericCombo::event(QEvent* event)
{
    // An edit field given later (setLineEdit) is watched as well.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded)
        WatchEditField();
    if (PreTranslateMessage(event)) {
        event->accept();
        return true;
    }
    return CIMELockCombo::event(event);
}

void CNumericCombo::WatchEditField()
{
    QLineEdit* edit = lineEdit();
    // Child events arrive repeatedly; remembering the field sets it up once and notices when
    // another replaces it.
    if (!edit || edit == m_watchedEdit)
        return;
    m_watchedEdit = edit;
    edit->installEventFilter(this);
    // Dropped text would enter the field without passing the key filter.
    edit->setAcceptDrops(false);
}

bool CNumericCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && FilterEditEvent(event))
        return true;
    return CIMELockCombo::eventFilter(watched, event);
}

bool CNumericCombo::FilterEditEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Keys sent to the edit field itself; the combo's own keys reach it unwatched.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            // Handled here because QLineEdit's own paste would insert the clipboard text
            // unfiltered.
            OnPaste();
            event->accept();
            return true;
        }
        if (PreTranslateMessage(event)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        // The menu is owned here and deleted once exec returns. It is not null, since eventFilter
        // comes here only for the current edit field.
        const std::unique_ptr<QMenu> menu(CreateContextMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The middle button's selection paste would bypass the filter.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

// Handles a paste key that reaches the combo itself; one sent to the edit field is caught in
// FilterEditEvent.
void CNumericCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        OnPaste();
        event->accept();
        return;
    }
    CIMELockCombo::keyPressEvent(event);
}

void CNumericCombo::focusInEvent(QFocusEvent* event)
{
    CIMELockCombo::focusInEvent(event);
    m_ime.Detach();
}

void CNumericCombo::focusOutEvent(QFocusEvent* event)
{
    CIMELockCombo::focusOutEvent(event);
    m_ime.Restore();
}

QVariant CNumericCombo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Answers no while the input method is held, before the base class is asked.
    if (query == Qt::ImEnabled && m_ime.IsHolding())
        return false;
    return CIMELockCombo::inputMethodQuery(query);
}
