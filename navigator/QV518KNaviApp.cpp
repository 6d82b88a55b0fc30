#include "navigator/QV518KNaviApp.h"

#include "navigator/NaviResources.h"
#include "navigator/QV518KNaviDlg.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// The application's settings key text; the navigator keeps nothing under it.
constexpr const char* kRegistryKey = "アプリケーション ウィザードで生成されたローカル アプリケーション";

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGINT, SIGHUP};

int g_signalFds[2] = {-1, -1};
std::array<struct sigaction, kEndSignals.size()> g_previous{};

extern "C" void OnEndSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop picks the byte up.
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &byte, 1);
}

bool EndSignalsCaught()
{
    return g_signalFds[0] >= 0;
}

void ReleaseEndSignals()
{
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &g_previous[i], nullptr);
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

// Turns the end signals into a call of onSignal on the event loop for its life. A
// request kept since the start of the program (CatchEndSignals) is honoured as soon as
// the event loop runs. Signals caught here alone are given back at the end.
class EndSignalBridge
{
public:
    template <class Slot> explicit EndSignalBridge(Slot onSignal)
    {
        m_ownsSignals = !EndSignalsCaught();
        if (!CQV518KNaviApp::CatchEndSignals())
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_signalFds[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
            char buffer[16];
            while (::read(g_signalFds[1], buffer, sizeof buffer) > 0) {
            }
            onSignal();
        });
    }

    ~EndSignalBridge()
    {
        if (!m_notifier)
            return;
        m_notifier.reset();
        if (m_ownsSignals)
            ReleaseEndSignals();
    }

    EndSignalBridge(const EndSignalBridge&) = delete;
    EndSignalBridge& operator=(const EndSignalBridge&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_ownsSignals = false;
};

} // namespace

CQV518KNaviApp::CQV518KNaviApp(NaviHost host) : m_host(std::move(host)) {}

bool CQV518KNaviApp::CatchEndSignals()
{
    if (EndSignalsCaught())
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) {
        g_signalFds[0] = g_signalFds[1] = -1;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &action, &g_previous[i]);
    return true;
}

bool CQV518KNaviApp::InitInstance()
{
    InitNaviResources();
    QCoreApplication::setOrganizationName(QString::fromUtf8(kRegistryKey));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/navigator/%1.png").arg(IDR_MAINFRAME)));

    CQV518KNaviDlg dlg(m_host);
    // A request to end ends every box open over the dialog unanswered, from the top
    // (each box's own loop returns to the button that opened it), then the dialog, as
    // its close box does. Once asked, a box a button's work still opens is ended as it
    // comes, until the dialog's run is over.
    const auto endWindows = [&dlg] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == &dlg)
                break;
            if (auto* box = qobject_cast<QDialog*>(modal))
                box->done(QDialog::Rejected);
            else
                modal->hide();
        }
        dlg.close();
    };
    QTimer ending;
    ending.setInterval(10);
    QObject::connect(&ending, &QTimer::timeout, endWindows);
    const EndSignalBridge bridge([&] {
        endWindows();
        ending.start();
    });
    dlg.exec();
    return false;
}
