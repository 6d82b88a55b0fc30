#include "platform/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

namespace dialogunits {

QSize BaseUnits()
{
    // Measured once per face: every control of a dialog asks.
    static QString measuredFace;
    static QSize units;
    const QFont font = QApplication::font();
    const QString face = font.toString();
    if (face != measuredFace) {
        const QFontMetrics metrics(font);
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // Rounded as the system rounds its own: half the letters' width per 26, halved up.
        units = QSize(std::max(6, (letters / 26 + 1) / 2), std::max(13, metrics.height()));
        measuredFace = face;
    }
    return units;
}

QRect ToPixels(int x, int y, int w, int h)
{
    const QSize base = BaseUnits();
    const auto cx = [&](int v) { return v * base.width() / 4; };
    const auto cy = [&](int v) { return v * base.height() / 8; };
    return {cx(x), cy(y), cx(x + w) - cx(x), cy(y + h) - cy(y)};
}

int TextUnits(std::initializer_list<QString> texts, int least, int padding)
{
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    const QFontMetrics metrics(QApplication::font());
    const int base = BaseUnits().width();
    int widest = 0;
    for (QString text : texts) {
        text.replace(mnemonic, QStringLiteral("\\1"));
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // Pixels to units, rounded up.
    return std::max(least, (widest * 4 + base - 1) / base + padding);
}

int TitleBarWidth(const QString& title)
{
    // X desktops' window managers draw titles in a 12-point bold face by default (IceWM,
    // Xfwm), larger than the interface's.
    QFont bold = QApplication::font();
    bold.setBold(true);
    if (bold.pointSizeF() < 12.0)
        bold.setPointSizeF(12.0);
    const QFontMetrics metrics(bold);
    const int button = metrics.height() + 4;
    return metrics.horizontalAdvance(title) + 4 * button + 2 * BaseUnits().width();
}

} // namespace dialogunits
