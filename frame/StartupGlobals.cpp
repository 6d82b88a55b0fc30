/*
 * Holds the primary screen's logical pixels per inch as whole numbers; without a screen, both
 * readers leave the values unchanged.
 */
#include "frame/StartupGlobals.h"

#include <QGuiApplication>
#include <QScreen>

int g_LogPixelsX = 96;
int g_ScreenDpiX = 96;
int g_ScreenDpiY = 96;

void ReadStartupPixelsPerInch()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        g_LogPixelsX = static_cast<int>(screen->logicalDotsPerInchX());
}

void ReadScreenDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The cast drops the fraction: 120.9 becomes 120.
        g_ScreenDpiX = static_cast<int>(screen->logicalDotsPerInchX());
        g_ScreenDpiY = static_cast<int>(screen->logicalDotsPerInchY());
    }
}
