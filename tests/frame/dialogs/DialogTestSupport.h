#pragma once

#include "controls/NumericEdit.h"
#include "frame/dialogs/Dialog.h"
#include "frame/dialogs/DialogSupport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the command dialogs through their real controls: keys typed into fields,
// buttons clicked. Texts are written with "." and "-" and typed with the locale's
// characters, as the fields take them.
namespace dialog_test {

inline QString Localised(const char* text)
{
    QString out = QString::fromUtf8(text);
    out.replace(QChar(u'.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    out.replace(QChar(u'-'), QChar(CNumericEdit::s_locale.m_chMinusSign));
    return out;
}

template <class Widget = QWidget> Widget* Control(const QWidget& dialog, int id)
{
    return dialog.findChild<Widget*>(dialogs::ControlName(id));
}

// Replaces a field's text by typing: the old text is selected and typed over.
inline void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, Localised(text));
}

inline void Click(const QWidget& dialog, int id)
{
    auto* button = Control<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Hides a dialog on every way out of a test, so a failing one leaves none open.
struct HideOnExit
{
    QDialog& dialog;
    ~HideOnExit()
    {
        if (dialog.isVisible())
            dialog.reject();
    }
};

// Runs DoModal; inside the loop, drive() acts on the dialog. A dialog still open after
// it is left to the watchdog, which fails the test.
inline int RunModal(CDialog& dialog, const std::function<void()>& drive)
{
    QTimer::singleShot(0, &dialog, drive);
    return dialog.DoModal();
}

} // namespace dialog_test
