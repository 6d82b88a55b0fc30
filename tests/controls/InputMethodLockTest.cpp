#include "controls/IME.h"
#include "controls/IMELockEdit.h"
#include "controls/NumericCombo.h"
#include "controls/ToolTipEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Whether the application's focus object takes an input method, as the platform's
// input method asks it.
bool FocusTakesInputMethod()
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// A window with a plain edit and the field under test, shown and active.
class LockWindow
{
public:
    explicit LockWindow(QWidget* field) : m_field(field)
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_plain);
        layout->addWidget(field);
        m_window.show();
        m_window.activateWindow();
        m_active = QTest::qWaitForWindowActive(&m_window);
    }

    bool Active() const { return m_active; }
    void FocusField() { Focus(m_field); }
    void FocusPlain() { Focus(m_plain); }

private:
    static void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    QWidget m_window;
    QLineEdit* m_plain = new QLineEdit(&m_window);
    QWidget* m_field;
    bool m_active = false;
};

// The edit fields have no input method while focused and get it back when the focus
// leaves; the plain edit beside them always has one.
TEST(InputMethodLock, FieldsHaveNoInputMethodWhileFocused)
{
    auto* lockEdit = new CIMELockEdit;
    auto* toolTipEdit = new CToolTipEdit;
    auto* combo = new CNumericCombo;
    for (QWidget* field : {static_cast<QWidget*>(lockEdit), static_cast<QWidget*>(toolTipEdit),
                           static_cast<QWidget*>(combo)}) {
        LockWindow window(field);
        ASSERT_TRUE(window.Active());
        window.FocusPlain();
        EXPECT_TRUE(FocusTakesInputMethod()) << field->metaObject()->className();
        window.FocusField();
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(field->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(FocusTakesInputMethod()) << field->metaObject()->className();
        window.FocusPlain();
        EXPECT_TRUE(field->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(FocusTakesInputMethod());
    }
}

TEST(InputMethodLock, DetachHoldsTheFirstContextOnly)
{
    QLineEdit owner;
    CIME ime;
    ime.Detach(); // no owner yet
    EXPECT_FALSE(ime.IsHolding());
    ime.SetOwner(&owner);
    ime.Detach();
    EXPECT_TRUE(ime.IsHolding());
    ime.Detach();
    EXPECT_TRUE(ime.IsHolding());
    EXPECT_FALSE(owner.testAttribute(Qt::WA_InputMethodEnabled));
    ime.Restore();
    EXPECT_FALSE(ime.IsHolding());
    EXPECT_TRUE(owner.testAttribute(Qt::WA_InputMethodEnabled));

    // A window that had no input method to take gets none on Restore.
    owner.setAttribute(Qt::WA_InputMethodEnabled, false);
    ime.Detach();
    EXPECT_FALSE(ime.IsHolding());
    ime.Restore();
    EXPECT_FALSE(owner.testAttribute(Qt::WA_InputMethodEnabled));
}
} // namespace
