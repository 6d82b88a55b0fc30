#include "platform/ProgressWindow.h"

#include "platform/DialogUnits.h"
#include "platform/Resources.h"
#include "platform/WaitCursor.h"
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
#include <optional>
#include <system_error>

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
// closes itself once the work has ended, never before: Cancel, Escape and the close box
// only set the stop.
class CProgressWindow : public QDialog
{
public:
    CProgressWindow(const QString& text, CWorkProgress& progress, const std::atomic<bool>& ended)
        : QDialog(QApplication::activeWindow()), m_Progress(progress), m_Ended(ended)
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

    // Shows how far the work is; closes the window once it has ended.
    void Look()
    {
        if (m_Ended.load()) {
            m_Look.stop();
            accept();
            return;
        }
        const int permille = m_Progress.permille.load(std::memory_order_relaxed);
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
    void Cancel()
    {
        m_Progress.stop.store(true);
        if (QPushButton* button = m_Buttons->button(QDialogButtonBox::Cancel))
            button->setEnabled(false);
    }

    CWorkProgress& m_Progress;
    const std::atomic<bool>& m_Ended;
    QProgressBar* m_Bar = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
    QTimer m_Look;
};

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
        const CScopedWaitPause pause;
        const CScopedBusyCursor busy;
        CProgressWindow window(text, progress, ended);
        onEnd = [&window] { window.Look(); };
        g_Shown = &window;
        window.exec();
        g_Shown = nullptr;
        onEnd = nullptr;
    }
    const bool cancelled = progress.stop.load();
    worker->Join();
    return !cancelled;
}

QDialog* ShownProgressWindow()
{
    return g_Shown.data();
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
