/*
 * Finds a window's frame margins and its screen's work area, and shifts a rectangle into such an
 * area.
 */
#include "platform/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QMargins FrameMarginsOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect WorkAreaOf(const QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect KeptInside(QRect r, const QRect& area)
{
    // WorkAreaOf gives an empty area when there is no screen.
    if (area.isEmpty())
        return r;
    // In an area from 0 to 1919, a rectangle 400 wide at 1800 ends at 2199 and moves back to 1520.
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

} // namespace platform
