#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "patterns/variants/StitchPatternsInterface.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>

// The editor's Pattern command with the real pattern library the program links: the
// library's own list and wizard are answered as a user would, and what the command
// leaves to be placed is what the library's interface gives a host of its own.
namespace library_commands_test {

// Answers the library's modal windows, seen only as widgets named by their control
// ids: the pattern list (a list 5000) and the wizard (a tab widget).
class PatternUser
{
public:
    PatternUser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    ~PatternUser()
    {
        // A window left open by a failing test is closed with its Cancel.
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* cancel = modal->findChild<QAbstractButton*>(QStringLiteral("2")))
                cancel->click();
    }
    // Chooses the row of the list named text with OK, then OK in the wizard.
    void ChooseAndAccept(const char* text)
    {
        m_steps.push_back([text](QWidget* w) {
            auto* list = w->findChild<QListWidget*>(QStringLiteral("5000"));
            if (list == nullptr)
                return false;
            const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
            if (found.isEmpty())
                return false;
            list->setCurrentItem(found.front());
            w->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
            return true;
        });
        m_steps.push_back([](QWidget* w) {
            if (w->findChild<QTabWidget*>() == nullptr)
                return false;
            w->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
            return true;
        });
    }
    bool Done() const { return m_steps.empty(); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || m_steps.empty())
            return;
        std::function<bool(QWidget*)> step = m_steps.front();
        if (step(modal))
            m_steps.pop_front();
    }
    std::deque<std::function<bool(QWidget*)>> m_steps;
    QTimer m_timer;
};

TEST(LibraryCommands, PatternPlacesTheBartackTheLibraryGives)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    QTemporaryDir parameters;
    app.Services().m_CurrentDirectory = parameters.path() + QLatin1Char('/');
    CMainFrame frame(app);
    frame.OnCommand(CMainFrame::ID_FILE_NEW);
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    const int language = GetLanguageIndex();
    SetLanguageIndex(kLanguageEnglish);

    PatternUser user;
    user.ChooseAndAccept("BARTACK");
    frame.OnCommand(static_cast<int>(ID_TOOL_PATTERN));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModePlacePending);
    ASSERT_EQ(view->m_PendingOutlines.size(), 1u);
    const CNeedlePointArray placed = view->m_PendingOutlines[0].m_NeedlePoints;
    EXPECT_GT(placed.size(), 2u);
    EXPECT_TRUE(boxes.Boxes().empty());

    // The same choice through the library's interface in this host, from the same
    // folder, limit and row.
    PatternUser again;
    again.ChooseAndAccept("BARTACK");
    CPStitchPatternsInterfaceENU patterns;
    int row = -1;
    ASSERT_EQ(
        patterns.StartStitchPatterns(parameters.path() + QLatin1Char('/'), view->Document().m_MaxPitch, row),
        1);
    header head;
    std::vector<EMBDATA> records;
    patterns.GetSewingData(head, records);
    COutline expected;
    ASSERT_TRUE(view->Document().AddGeneratedPattern(head, records, expected));
    EXPECT_EQ(placed, expected.m_NeedlePoints);
    SetLanguageIndex(language);
}

} // namespace library_commands_test
