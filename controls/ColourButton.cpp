/*
 * Paints the whole button by hand in paintEvent instead of leaving it to the Qt style. The
 * constructor takes its colours from the palette as COLORREF values, SetColours replaces the text
 * and face, and painting turns them back into QColor. A paint works inwards: the face is filled
 * first, the frame rings follow from the outside in, and the text goes into the rectangle they
 * leave.
 */
#include "controls/ColourButton.h"

#include <QPainter>
#include <QPalette>

namespace colourbutton_detail {

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace colourbutton_detail

using namespace colourbutton_detail;

CClrButton::CClrButton(QWidget* parent) : QPushButton(parent)
{
    const QPalette p = palette();
    m_clrText = ToColorRef(p.color(QPalette::ButtonText));
    m_clrFace = ToColorRef(p.color(QPalette::Button));
    m_clrDisabledFace = m_clrFace;
    m_clrLight = ToColorRef(p.color(QPalette::Midlight));
    m_clrHighlight = ToColorRef(p.color(QPalette::Light));
    m_clrShadow = ToColorRef(p.color(QPalette::Mid));
    m_clrDarkShadow = ToColorRef(p.color(QPalette::Shadow));
}

CClrButton::~CClrButton() = default;

void CClrButton::SetColours(COLORREF text, COLORREF face)
{
    m_clrText = text;
    m_clrFace = face;
    // Read again here, so a disabled button shows the palette's button colour as it is now, not
    // the chosen face.
    m_clrDisabledFace = ToColorRef(palette().color(QPalette::Button));
    update();
}

void CClrButton::paintEvent(QPaintEvent* /*event*/)
{
    m_DrawingGuard.Run([&] {
        QPainter painter(this);
        // Right and bottom edges lie outside, as the platform's rectangles do.
        int left = 0;
        int top = 0;
        int right = width();
        int bottom = height();
        painter.fillRect(rect(), ToQColor(isEnabled() ? m_clrFace : m_clrDisabledFace));

        // Draws a ring one pixel wide, then shrinks the bounds so that the next call lands just
        // inside it. At width 80 the first ring uses columns 0 and 79, the second 1 and 78.
        const auto edges = [&](COLORREF topLeft, COLORREF bottomRight) {
            painter.setPen(ToQColor(topLeft));
            painter.drawLine(left, top, right - 1, top);
            painter.drawLine(left, top, left, bottom - 1);
            painter.setPen(ToQColor(bottomRight));
            painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
            painter.drawLine(right - 1, top, right - 1, bottom - 1);
            ++left;
            ++top;
            --right;
            --bottom;
        };
        const bool pressed = isDown();
        const bool focused = hasFocus() || isDefault();
        if (!pressed && focused)
            edges(RGB(0, 0, 0), RGB(0, 0, 0));
        if (pressed) {
            edges(m_clrDarkShadow, m_clrDarkShadow);
            edges(m_clrShadow, m_clrShadow);
        } else {
            edges(m_clrHighlight, m_clrDarkShadow);
            edges(m_clrLight, m_clrShadow);
        }

        const QRect textRect(left, top, right - left, bottom - top);
        if (!isEnabled()) {
            painter.setPen(QColor(255, 255, 255));
            painter.drawText(textRect, Qt::AlignCenter, text());
            painter.setPen(QColor(128, 128, 128));
            painter.drawText(textRect.translated(-1, -1), Qt::AlignCenter, text());
        } else {
            painter.setPen(ToQColor(m_clrText));
            // The rings are symmetric, so dropping the offset moves the text one pixel down and
            // right while pressed.
            painter.drawText(pressed ? textRect : textRect.translated(-1, -1), Qt::AlignCenter, text());
        }
        if (hasFocus()) {
            painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
            // drawRect covers one pixel more than the given size: at width 80 it spans columns 4
            // to 75, leaving four on each side.
            painter.drawRect(QRect(4, 4, width() - 9, height() - 9));
        }
    });
}
