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

#include <cmath>

namespace {

bool g_allowed = true;
CSplashWnd* g_current = nullptr;

// Closes the splash at the first key or mouse-button press anywhere in the program and
// keeps that press from its target.
class CSplashFilter : public QObject
{
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (g_current == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken here so that no shortcut runs: the key press that follows closes.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            CSplashWnd::CloseSplash();
            return true;
        default:
            return false;
        }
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
