#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

// A modal mouse loop (dragging a tracker handle, rubber-banding, measuring): a local
// event loop with the mouse and keyboard grabbed by the view, so every mouse event
// reaches the loop until it ends. It ends by the left button's release (finished) or
// through the one abort path: Escape, the right button, the view losing focus or being
// hidden, or Abort() from the caller. Both grabs are released on every way out. The
// widget is watched, not owned: when it is destroyed while the loop runs (its document
// closed), the loop ends as aborted and touches it no more.
class CMouseLoop : public QObject
{
    Q_OBJECT

public:
    explicit CMouseLoop(QWidget* view);
    ~CMouseLoop() override;

    // Runs the loop; onMove gets each mouse position (view pixels). True when the left
    // button was released (the release position in ReleasePoint()), false when aborted.
    bool Run(const std::function<void(QPoint)>& onMove);
    void Abort();
    QPoint ReleasePoint() const { return m_Release; }
    bool IsRunning() const { return m_Loop.isRunning(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_View;
    QEventLoop m_Loop;
    std::function<void(QPoint)> m_OnMove;
    QPoint m_Release;
};
