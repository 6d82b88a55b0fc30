#include "platform/MessageBox.h"

#include "platform/DialogUnits.h"
#include "platform/ProgressWindow.h"
#include "platform/Resources.h"
#include "platform/WaitCursor.h"
#include "platform/WorkProgress.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>

#include <utility>

namespace {

CMessageBoxRecorder*& ActiveRecorder()
{
    static CMessageBoxRecorder* recorder = nullptr;
    return recorder;
}

struct Button
{
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// The button MB_DEFBUTTONn names; the first one when the box has fewer.
std::size_t DefaultIndex(UINT type, std::size_t count)
{
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < count ? index : 0;
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString ApplicationCaption()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QString::fromLatin1(kModuleEditor) : name;
}

int ShowHere(QWidget* owner, const QString& text, const QString& caption, UINT type, UINT shownType,
             UINT stringId)
{
    const std::vector<Button> buttons = ButtonsOf(type);
    const std::size_t def = DefaultIndex(type, buttons.size());
    if (CMessageBoxRecorder* recorder = CMessageBoxRecorder::Active()) {
        return recorder->Record({.text = text,
                                 .caption = caption,
                                 .type = type,
                                 .stringId = stringId,
                                 .owned = owner != nullptr,
                                 .answer = buttons[def].answer});
    }

    // Without a widget application (a command-line tool) there is nowhere to show
    // the box; it takes its default answer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return buttons[def].answer;

    QMessageBox box(IconOf(shownType), caption, text, QMessageBox::NoButton,
                    owner ? owner : QApplication::activeWindow());
    QMessageBox::StandardButtons standard;
    for (const Button& b : buttons)
        standard |= b.button;
    box.setStandardButtons(standard);
    box.setDefaultButton(buttons[def].button);
    // Qt sizes a box by its text: a short one ("-774") would leave the caption cut to
    // "QV..." in the title bar. The box is at least as wide as its title bar needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(dialogunits::TitleBarWidth(caption) - margins.left() - margins.right(),
                                      0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Escape and the close box take Qt's choice: Cancel where there is one, the
    // lone OK, and No on a Yes/No box, so a dismissed question never says Yes.
    // A box shown inside a long step shows the ordinary cursor.
    const platform::CScopedWaitPause pause;
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Button& b : buttons) {
        if (b.button == clicked)
            return b.answer;
    }
    return buttons[def].answer;
}

// A box asked by long work on its worker (RunWithProgress) is shown by the interface
// thread, the work waiting for its answer.
int Show(QWidget* owner, const QString& text, const QString& caption, UINT type, UINT shownType,
         UINT stringId)
{
    return platform::CallOnInterfaceThread([&] {
        // Before the box takes the active window as its owner: a finished read's window
        // a hold kept up goes first (CScopedProgressWindowHold).
        platform::CloseHeldProgressWindow();
        return ShowHere(owner, text, caption, type, shownType, stringId);
    });
}

// The icon the framework adds to a box that names none.
UINT WithDefaultIcon(UINT type)
{
    if ((type & MB_ICONMASK) != 0)
        return type;
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return type | MB_ICONQUESTION;
    case MB_ABORTRETRYIGNORE:
    case MB_RETRYCANCEL:
        // The retry kinds get no icon of their own; callers name one when they want it.
        return type;
    default:
        return type | MB_ICONEXCLAMATION;
    }
}

} // namespace

int AfxMessageBox(const QString& text, UINT type, UINT /*helpId*/)
{
    return Show(nullptr, text, ApplicationCaption(), type, WithDefaultIcon(type), 0);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT /*helpId*/)
{
    return Show(nullptr, LoadString(idPrompt), ApplicationCaption(), type, WithDefaultIcon(type), idPrompt);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type)
{
    return Show(owner, text, caption.isEmpty() ? ApplicationCaption() : caption, type, type, 0);
}

void MessageBeep(UINT type)
{
    platform::CallOnInterfaceThread([type] {
        if (CMessageBoxRecorder* recorder = CMessageBoxRecorder::Active()) {
            recorder->RecordBeep(type);
            return 0;
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
        return 0;
    });
}

CMessageBoxRecorder::CMessageBoxRecorder() : m_outer(ActiveRecorder())
{
    ActiveRecorder() = this;
}

CMessageBoxRecorder::~CMessageBoxRecorder()
{
    ActiveRecorder() = m_outer;
}

CMessageBoxRecorder* CMessageBoxRecorder::Active()
{
    return ActiveRecorder();
}

int CMessageBoxRecorder::Record(Box box)
{
    if (m_whenShown) {
        // A copy: the look may record boxes of its own, or end the looks.
        const std::function<void(const Box&)> look = m_whenShown;
        look(box);
    }
    if (!m_replies.empty()) {
        box.answer = m_replies.front();
        m_replies.pop_front();
    }
    m_boxes.push_back(std::move(box));
    return m_boxes.back().answer;
}
