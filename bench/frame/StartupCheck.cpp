#include "check/PairedRatio.h"
#include "frame/AppStartup.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/Splash.h"
#include "frame/ToolBars.h"
#include "platform/FileAccess.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A floor: fails (exit status 1) when the editor's start-up (the application object with its
// settings, the language, the main frame with its menus, three tool bars and splash,
// the recovery search and the new empty design, the frame shown maximised) takes more
// than the given ratio times the least a start-up showing the same windows must do: a
// bare QMainWindow with an MDI area and the same three tool bars (as many buttons, each
// with its picture at 16 x 16) at the editor's size (1024 x 768) shown maximised, a
// splash screen of the editor's picture size shown and painted first, and one empty
// window in the MDI area shown maximised. Each side runs until its main window's first
// paint has been done: this thread's processor time (the display server's share is not
// counted), in one warm process, kRounds rounds of one start-up of each taken in turns
// (check/PairedRatio.h), and the figure is the median of the rounds' ratios, editor to
// bare window: a slow spell of a loaded machine falls on one round, or on both sides of
// it alike, where the best of each side took each side's luckiest moment (the two
// moved apart from run to run).
// The yardstick shows what the editor shows (a main window, a splash, a design's
// window), so how fast a machine makes and paints windows moves both sides alike; what
// is measured is the editor's own work on top: its settings, texts, menus, the design's
// view, rulers and status bars. It takes 1.6 to 1.75 and was held to 2.2 everywhere it
// ran; the limit (default 4.4) is twice that.
// Run it under a display (tools/with-xvfb.sh).

namespace {

constexpr int kRounds = 41;

// Counts paint events that reach the window or its children.
class CPaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && target != nullptr && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == target)
            painted = true;
        return false;
    }
    QWidget* target = nullptr;
    bool painted = false;
};

// Runs the event loop until window (or a child) painted; false after 10 s.
bool WaitForFirstPaint(CPaintWatch& watch)
{
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.painted;
}

double EditorStart()
{
    CPaintWatch watch;
    qApp->installEventFilter(&watch);
    const double start = ThreadCpuMilliseconds();
    CQV518KApp app;
    std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
    // Nothing of the frame paints before the event loop runs; the splash's own paint
    // does not count.
    watch.target = frame.get();
    const bool painted = frame && WaitForFirstPaint(watch);
    const double ms = ThreadCpuMilliseconds() - start;
    qApp->removeEventFilter(&watch);
    CSplashWnd::CloseSplash();
    frame.reset();
    QApplication::processEvents();
    return painted ? ms : -1;
}

double BareStart()
{
    CPaintWatch watch;
    qApp->installEventFilter(&watch);
    const double start = ThreadCpuMilliseconds();
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QMdiArea(window.get()));
    // The editor's size before maximising, and its bars' 16 x 16 buttons: without a
    // window manager (a virtual X server) neither window is maximised by its first
    // paint, whose cost grows with the area painted.
    window->resize(1024, 768);
    // The editor's own pictures, as its bars load them.
    for (const int id : {128, 148, 138}) {
        QToolBar* bar = window->addToolBar(QStringLiteral("bar"));
        bar->setIconSize(QSize(16, 16));
        for (const int command : ToolBarCommands(id))
            bar->addAction(CommandIcon(command), QStringLiteral("button"));
        window->addToolBarBreak();
    }
    // The splash, shown and painted before the main window, as the editor's is.
    // (Its size is taken once, in the untimed first turn.)
    static const QSize splashSize = CSplashWnd::Picture().size();
    QPixmap picture(splashSize);
    picture.fill(Qt::darkBlue);
    auto splash = std::make_unique<QSplashScreen>(picture);
    splash->show();
    splash->repaint();
    window->showMaximized();
    // An empty window in the MDI area, where the editor shows its new design.
    auto* area = static_cast<QMdiArea*>(window->centralWidget());
    QMdiSubWindow* child = area->addSubWindow(new QWidget);
    child->showMaximized();
    watch.target = window.get();
    const bool painted = WaitForFirstPaint(watch);
    const double ms = ThreadCpuMilliseconds() - start;
    qApp->removeEventFilter(&watch);
    splash.reset();
    window.reset();
    QApplication::processEvents();
    return painted ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrik Industries, Ltd."));
    QApplication::setApplicationName(QStringLiteral("QV518K"));
    const double limit = argc > 1 ? std::atof(argv[1]) : 4.4;

    // One of each first, so that both meet warm font and style caches.
    const PairedRatios paired = PairRounds(kRounds, 1, EditorStart, BareStart);
    if (paired.failed) {
        std::printf("a window was never painted\n");
        return 1;
    }
    const double ratio = paired.Median();
    std::printf("editor start-up to first paint %.2f ms, bare main window with a splash and an empty MDI "
                "window %.2f ms (medians); ratios",
                paired.MeasuredMedianMs(), paired.YardstickMedianMs());
    for (const double r : paired.ratios)
        std::printf(" %.2f", r);
    std::printf("\neditor against the bare window: ");
    paired.Print();
    std::printf(" (limit %.2f)\n", limit);
    return ratio <= limit ? 0 : 1;
}
