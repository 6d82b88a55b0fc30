#pragma once

#include <QPointer>
#include <QSplashScreen>

class QFont;
class QString;
class QWidget;

// The start-up picture: our own artwork (456 x 342) with "Version 2.57" and the notice
// line, shown centred while the main frame is made. It closes after 6 seconds or at
// the first key or mouse-button press anywhere in the program (an application event
// filter). A press on the splash or on its owner goes no further; one on any other
// window, such as a dialog that opened over the splash, goes on to its target. One at
// a time.
class CSplashWnd : public QSplashScreen
{
public:
    static constexpr int kShowMilliseconds = 6000;

    // Whether ShowSplash shows anything (on unless the start-up says otherwise).
    static void AllowSplash(bool allow);
    // Shows the splash once over owner (the main frame, updated when it closes).
    static void ShowSplash(QWidget* owner);
    // The splash shown now, or null.
    static CSplashWnd* Current();
    // Closes the splash shown now, if any.
    static void CloseSplash();
    // The picture with its texts, as shown.
    static QPixmap Picture();
    // The width of the picture's text box of a notice line, in pixels.
    static constexpr int kNoticeWidth = 420;
    // The face a notice line is drawn in: bold, 16 pixels, smaller where the line would
    // not fit the box otherwise (a longer language's legal line).
    static QFont NoticeFont(const QString& line);

    ~CSplashWnd() override;

    // The window the splash stands over (the main frame), or null.
    QWidget* Owner() const { return m_owner.data(); }

private:
    explicit CSplashWnd(QWidget* owner);
    QPointer<QWidget> m_owner;
};
