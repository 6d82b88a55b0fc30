#include "frame/Splash.h"

#include "frame/AppStartup.h"
#include "frame/EditorTexts.h"
#include "frame/QV518KApp.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

bool g_allowed = true;
CSplashWnd* g_current = nullptr;

// The top-level window an event for watched is delivered in: the widget's window, or
// the window itself where the event is still at the window's level. Null for anything
// else.
QWindow* TopLevelWindowOf(QObject* watched)
{
    QWindow* window = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        window = widget->window()->windowHandle();
    else
        window = qobject_cast<QWindow*>(watched);
    while (window != nullptr && window->parent() != nullptr)
        window = window->parent();
    return window;
}

// Closes the splash at the first key or mouse-button press anywhere in the program. A
// press on the splash or on the window it stands over goes no further; one on any other
// window (a box or dialog that opened over the splash meanwhile, modal or not) goes on
// to its target, so the user's first click in it counts.
class CSplashFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (g_current == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (IsAbove(watched)) {
                CSplashWnd::CloseSplash();
                return false;
            }
            // Taken here so that no shortcut runs: the key press that follows closes.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            const bool above = IsAbove(watched);
            CSplashWnd::CloseSplash();
            return !above;
        }
        default:
            return false;
        }
    }

private:
    // Whether the event is for a window other than the splash and the one it stands
    // over (the main window).
    static bool IsAbove(QObject* watched)
    {
        const QWindow* target = TopLevelWindowOf(watched);
        if (target == nullptr)
            return false;
        const QWidget* owner = g_current->Owner();
        return target != TopLevelWindowOf(g_current) &&
               (owner == nullptr || target != TopLevelWindowOf(owner->window()));
    }
};

// Our own artwork: a dark blue field with a run of stitches across a curve.
QPixmap Artwork()
{
    QPixmap picture(456, 342);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 342);
    sky.setColorAt(0.0, QColor(24, 52, 104));
    sky.setColorAt(1.0, QColor(8, 20, 48));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    curve.moveTo(20, 230);
    curve.cubicTo(140, 120, 300, 320, 436, 170);
    QPen thread(QColor(250, 200, 60), 3);
    thread.setDashPattern({4.0, 2.0});
    p.setPen(thread);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    // The stitches at 25 even steps of the curve's parameter, from the control points
    // (the same points as pointAtPercent gives, which measures the curve's length at
    // every call: a millisecond before the splash can show).
    const QPointF from(20, 230), c1(140, 120), c2(300, 320), to(436, 170);
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        const double s = 1 - t;
        p.drawEllipse(s * s * s * from + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * to, 2.5, 2.5);
    }
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(20, 40, 416, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QV-518K"));
    return picture;
}

} // namespace

void CSplashWnd::AllowSplash(bool allow)
{
    g_allowed = allow;
}

CSplashWnd* CSplashWnd::Current()
{
    return g_current;
}

QFont CSplashWnd::NoticeFont(const QString& line)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    for (int size = 16;; --size) {
        font.setPixelSize(size);
        if (size <= 9 || QFontMetrics(font).horizontalAdvance(line) <= kNoticeWidth)
            return font;
    }
}

QPixmap CSplashWnd::Picture()
{
    QPixmap picture = Artwork();
    QPainter p(&picture);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    // The version in black on an opaque white ground, the notice lines in white.
    const QString version = LoadFrameString(kIdsSplashVersion) + CQV518KApp::GetVersionText();
    const QFontMetrics metrics(font);
    const QRect box(240, 115, metrics.horizontalAdvance(version), metrics.height());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, version);
    p.setPen(Qt::white);
    const unsigned lines[] = {startup::kIdsSplashNotice, startup::kIdsSplashNotice2,
                              startup::kIdsSplashNotice3};
    for (int i = 0; i < 3; ++i) {
        const QString line = startup::LoadStartupString(lines[i]);
        p.setFont(NoticeFont(line));
        p.drawText(QRect(25, 270 + 20 * i, kNoticeWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                   line);
    }
    return picture;
}

CSplashWnd::CSplashWnd(QWidget* owner) : QSplashScreen(Picture()), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture covers the whole window: no background fill under it first, which
    // would cost as much as the picture (the window's first paint is synchronous).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("108"));
}

CSplashWnd::~CSplashWnd()
{
    if (g_current == this)
        g_current = nullptr;
}

void CSplashWnd::ShowSplash(QWidget* owner)
{
    if (!g_allowed || g_current != nullptr)
        return;
    // One filter for the application's life, owned by it.
    static CSplashFilter* filter = [] {
        auto* f = new CSplashFilter;
        f->setParent(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
    g_current = new CSplashWnd(owner);
    if (QScreen* screen = g_current->screen())
        g_current->move(screen->geometry().center() - g_current->rect().center());
    g_current->show();
    g_current->repaint();
    QPointer<CSplashWnd> splash = g_current;
    QTimer::singleShot(kShowMilliseconds, g_current, [splash] {
        if (splash && g_current == splash)
            CloseSplash();
    });
}

void CSplashWnd::CloseSplash()
{
    CSplashWnd* splash = g_current;
    if (splash == nullptr)
        return;
    g_current = nullptr;
    QPointer<QWidget> owner = splash->m_owner;
    splash->close();
    if (owner)
        owner->update();
}
