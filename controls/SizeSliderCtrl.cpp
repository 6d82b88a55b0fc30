/*
 * Draws a two-pixel grey line at the centre of a horizontal slider's groove; each paint derives it
 * afresh from the style's groove rectangle, so it follows the widget's size.
 */
#include "controls/SizeSliderCtrl.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

CSizeSliderCtrl::CSizeSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

CSizeSliderCtrl::~CSizeSliderCtrl() = default;

QRect CSizeSliderCtrl::ChannelRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect CSizeSliderCtrl::MarkRect() const
{
    const QRect c = ChannelRect();
    // Right and bottom outside: left + width, top + height.
    const int left = c.left();
    const int right = c.left() + c.width();
    // A groove at left 10 and width 101 gives right 111 and m 60: the mark covers columns 59 and
    // 60.
    const int m = (left + right) / 2;
    const int top = c.top() - 7;
    const int bottom = c.top() + c.height() + 7;
    return QRect(m - 1, top, 2, bottom - top);
}

void CSizeSliderCtrl::paintEvent(QPaintEvent* event)
{
    m_DrawingGuard.Run([&] {
        // The slider goes first, or its groove would cover the mark.
        QSlider::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(MarkRect(), QColor(0xA0, 0xA0, 0xA0));
    });
}
