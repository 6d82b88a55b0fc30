#include "platform/ProgressWindow.h"

#include "platform/BusyCursor.h"
#include "platform/DialogUnits.h"
#include "platform/Resources.h"
#include "platform/WorkProgress.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// How often the interface thread looks at the work, and how long work may take before
// its window shows: a read of a moment flashes no window.
constexpr int kLookMs = 25;
constexpr int kShowAfterMs = 400;
// The tests' seam may show the window at once; read on the interface thread only.
int g_ShowAfterMs = kShowAfterMs;

QPointer<QDialog> g_Shown;

// Work runs apart only to keep the program's windows painted: with none shown (a
// tool's program, a test of the work alone) it runs at once.
bool AnyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}

// The modal window over the work: what is worked on, how far it is, and Cancel. It
// ends once the work has ended, never before: Cancel, Escape and the close box only set
// the stop. Ended, it shows the finished state (a full bar, Cancel off) and takes no
// more: a hold may keep it up after the work's own records have gone.
class CProgressWindow : public QDialog
{
public:
    CProgressWindow(QWidget* owner, const QString& text, CWorkProgress& progress,
                    const std::atomic<bool>& ended, std::function<void()> onEnded)
        : QDialog(owner), m_Progress(&progress), m_Ended(&ended), m_OnEnded(std::move(onEnded))
    {
        setObjectName(QStringLiteral("ProgressWindow"));
        setWindowModality(Qt::ApplicationModal);
        const QString name = QGuiApplication::applicationDisplayName();
        setWindowTitle(name.isEmpty() ? QString::fromLatin1(kModuleEditor) : name);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("ProgressText"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
        m_Bar = new QProgressBar(this);
        m_Bar->setObjectName(QStringLiteral("ProgressBar"));
        m_Bar->setRange(0, 0);
        layout->addWidget(m_Bar);
        m_Buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(m_Buttons);
        connect(m_Buttons, &QDialogButtonBox::rejected, this, [this] { Cancel(); });
        setMinimumWidth(
            std::max(dialogunits::TitleBarWidth(windowTitle()), fontMetrics().averageCharWidth() * 60));
        m_Look.setInterval(kLookMs);
        connect(&m_Look, &QTimer::timeout, this, [this] { Look(); });
        m_Look.start();
    }

    void reject() override { Cancel(); }

    // Shows how far the work is; once it has ended, shows it finished and lets the
    // caller's loop go.
    void Look()
    {
        if (m_Ended == nullptr)
            return;
        if (m_Ended->load()) {
            Finish();
            return;
        }
        const int permille = m_Progress->permille.load(std::memory_order_relaxed);
        if (permille == CWorkProgress::kBusy) {
            if (m_Bar->maximum() != 0)
                m_Bar->setRange(0, 0);
        } else {
            if (m_Bar->maximum() != 1000)
                m_Bar->setRange(0, 1000);
            m_Bar->setValue(permille);
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        Cancel();
    }

private:
    void Finish()
    {
        m_Look.stop();
        m_Progress = nullptr;
        m_Ended = nullptr;
        m_Bar->setRange(0, 1000);
        m_Bar->setValue(1000);
        if (QPushButton* button = m_Buttons->button(QDialogButtonBox::Cancel))
            button->setEnabled(false);
        if (const std::function<void()> onEnded = std::exchange(m_OnEnded, nullptr))
            onEnded();
    }

    void Cancel()
    {
        if (m_Progress == nullptr)
            return;
        m_Progress->stop.store(true);
        if (QPushButton* button = m_Buttons->button(QDialogButtonBox::Cancel))
            button->setEnabled(false);
    }

    // The work's records, until it has ended.
    CWorkProgress* m_Progress;
    const std::atomic<bool>* m_Ended;
    std::function<void()> m_OnEnded;
    QProgressBar* m_Bar = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
    QTimer m_Look;
};

// The finished window a hold keeps up, and how many holds live (interface thread only).
QPointer<QDialog> g_Held;
int g_HoldDepth = 0;

} // namespace

bool RunWithProgress(const QString& text, const std::function<void()>& work)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread() || !AnyWindowShown()) {
        work();
        return true;
    }
    CWorkProgress progress;
    // The work's end, and the interface thread's answer to it: the worker wakes the
    // interface thread through `wake` (a wake that comes after the return is dropped
    // with it).
    std::atomic<bool> ended{false};
    QObject wake;
    std::function<void()> onEnd;
    std::optional<CWorkerThread> worker;
    try {
        worker.emplace([&progress, &work, &ended, &onEnd, wakeObject = &wake] {
            struct CEnd
            {
                std::atomic<bool>& ended;
                std::function<void()>& onEnd;
                QObject* wake;
                ~CEnd()
                {
                    ended.store(true);
                    QMetaObject::invokeMethod(
                        wake,
                        [&onEnd = onEnd] {
                            if (onEnd)
                                onEnd();
                        },
                        Qt::QueuedConnection);
                }
            } end{ended, onEnd, wakeObject};
            const CScopedWorkProgress scope(progress);
            work();
        });
    } catch (const std::system_error&) {
        work();
        return true;
    }
    // A moment first with no window: the event loop turns (paints, timers, posted calls,
    // the work's boxes), the user's input waits for the end of the work.
    {
        QEventLoop loop;
        QTimer show;
        show.setSingleShot(true);
        QObject::connect(&show, &QTimer::timeout, &loop, [&loop] { loop.quit(); });
        onEnd = [&loop] { loop.quit(); };
        show.start(g_ShowAfterMs);
        if (!ended.load())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        onEnd = nullptr;
    }
    if (!ended.load()) {
        // Over the window the user works in; a window a hold kept up gives way to this
        // one, over its owner.
        QWidget* owner = QApplication::activeWindow();
        if (owner != nullptr && owner == g_Held.data())
            owner = owner->parentWidget();
        CloseHeldProgressWindow();
        // Over the step's wait cursor: the window takes its Cancel.
        const CScopedBusyCursor busy;
        // Shown modal as QDialog::exec shows it, but its end is the caller's: a hold
        // keeps it up over the caller's next step.
        QEventLoop loop;
        bool finished = false;
        auto window = std::make_unique<CProgressWindow>(owner, text, progress, ended, [&loop, &finished] {
            finished = true;
            loop.quit();
        });
        onEnd = [&window] { window->Look(); };
        g_Shown = window.get();
        window->show();
        if (!finished)
            loop.exec(QEventLoop::DialogExec);
        g_Shown = nullptr;
        onEnd = nullptr;
        if (g_HoldDepth > 0 && !progress.stop.load())
            g_Held = window.release();
        else
            window->hide();
    }
    const bool cancelled = progress.stop.load();
    worker->Join();
    return !cancelled;
}

QDialog* ShownProgressWindow()
{
    return g_Shown ? g_Shown.data() : g_Held.data();
}

void CloseHeldProgressWindow()
{
    if (QDialog* held = g_Held.data()) {
        g_Held = nullptr;
        held->hide();
        delete held;
    }
}

CScopedProgressWindowHold::CScopedProgressWindowHold(std::function<void()> drawn) : m_Drawn(std::move(drawn))
{
    ++g_HoldDepth;
}

CScopedProgressWindowHold::~CScopedProgressWindowHold()
{
    if (m_Drawn && !g_Held.isNull())
        m_Drawn();
    if (--g_HoldDepth == 0)
        CloseHeldProgressWindow();
}

CScopedProgressWindowAtOnce::CScopedProgressWindowAtOnce() : m_Before(g_ShowAfterMs)
{
    g_ShowAfterMs = 0;
}

CScopedProgressWindowAtOnce::~CScopedProgressWindowAtOnce()
{
    g_ShowAfterMs = m_Before;
}

} // namespace platform
