#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Watches, while a test's call runs, for the floppy-disk unit's transfer window: how
// often it opened and what it showed, whether another window of the program kept
// painting meanwhile, and, when asked, presses its Cancel once it has been open for
// the given time and the other window has painted kPaintsBeforeCancel times since it
// opened (on a loaded machine the time alone may pass in fewer paints than a test
// expects to see). Nothing here blocks: it runs on the events and timers of the
// window's own loop.
class XG855WindowWatcher
{
public:
    static constexpr int kPaintsBeforeCancel = 5;

    // cancelAfterMs < 0: never press Cancel; onlyWindow > 0: press it in that window
    // only (1 the first to open), else in each.
    explicit XG855WindowWatcher(int cancelAfterMs = -1, int onlyWindow = 0)
        : m_cancelAfterMs(cancelAfterMs), m_onlyWindow(onlyWindow), m_filter(*this)
    {
        qApp->installEventFilter(&m_filter);
        m_probe.resize(120, 60);
        m_probe.show();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    ~XG855WindowWatcher() { qApp->removeEventFilter(&m_filter); }
    XG855WindowWatcher(const XG855WindowWatcher&) = delete;
    XG855WindowWatcher& operator=(const XG855WindowWatcher&) = delete;

    int shown = 0; // times the window opened
    // Seen in the window the first time it opened.
    QString title;
    QString text;
    QString cancelText;
    bool cancelEnabled = false;
    // As laid out in the window first seen open: Cancel's caption within the button,
    // the text's lines within its label.
    bool cancelFits = false;
    bool textFits = false;
    // Paints of another window, asked for every 20 ms, while the window was open.
    int probePaintsWhileShown = 0;
    // After Cancel was pressed (the last time).
    int cancelled = 0;
    QString stoppingText;
    bool cancelEnabledAfterPress = true;
    QElapsedTimer sinceCancel;

private:
    // A window of the program that asks to be painted on every tick.
    class Probe final : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };

    // Counts every opening of the window, however short.
    class Filter final : public QObject
    {
    public:
        explicit Filter(XG855WindowWatcher& watcher) : m_watcher(watcher) {}
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Show && object->isWidgetType() &&
                object->objectName() == QLatin1String("XG855Transfer"))
                m_watcher.Opened(static_cast<QWidget*>(object));
            return false;
        }

    private:
        XG855WindowWatcher& m_watcher;
    };

    // Its one text (control 1250) and Cancel (control 2).
    static QLabel* Text(QWidget* window) { return window->findChild<QLabel*>(QStringLiteral("1250")); }
    static QPushButton* Cancel(QWidget* window)
    {
        return window->findChild<QPushButton*>(QStringLiteral("2"));
    }

    void Opened(QWidget* window)
    {
        m_window = window;
        m_open.start();
        m_paintsAtOpen = m_probe.paints;
        m_pressed = false;
        if (shown++ > 0)
            return;
        title = window->windowTitle();
        text = Text(window) ? Text(window)->text() : QString();
        QPushButton* cancel = Cancel(window);
        cancelEnabled = cancel && cancel->isEnabled() && !cancel->isHidden();
        cancelText = cancel ? cancel->text() : QString();
    }

    void Tick()
    {
        m_probe.update();
        if (!m_window || !m_window->isVisible())
            return;
        probePaintsWhileShown = std::max(probePaintsWhileShown, m_probe.paints - m_paintsAtOpen);
        QPushButton* cancel = Cancel(m_window);
        QLabel* label = Text(m_window);
        if (shown == 1 && !m_measured && cancel && label) {
            m_measured = true;
            cancelFits = cancel->fontMetrics().horizontalAdvance(cancel->text()) < cancel->width();
            textFits = label->heightForWidth(label->width()) <= label->height() &&
                       label->geometry().right() < m_window->width();
        }
        const bool chosen = m_onlyWindow <= 0 || m_onlyWindow == shown;
        const bool painted = m_probe.paints - m_paintsAtOpen >= kPaintsBeforeCancel;
        if (m_cancelAfterMs >= 0 && chosen && !m_pressed && cancel && m_open.elapsed() >= m_cancelAfterMs &&
            painted) {
            m_pressed = true;
            ++cancelled;
            cancel->click();
            sinceCancel.start();
            stoppingText = Text(m_window) ? Text(m_window)->text() : QString();
            cancelEnabledAfterPress = cancel->isEnabled();
        }
    }

    int m_cancelAfterMs;
    int m_onlyWindow;
    Filter m_filter;
    Probe m_probe;
    QTimer m_timer;
    QPointer<QWidget> m_window;
    QElapsedTimer m_open;
    int m_paintsAtOpen = 0;
    bool m_pressed = false;
    bool m_measured = false;
};
