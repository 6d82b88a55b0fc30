#pragma once

#include "platform/DrawingGuard.h"
#include <QSlider>

// The Sequence window's image size slider: a horizontal slider with a grey mark over the
// middle of its channel, the 100 % point.
class CSizeSliderCtrl : public QSlider
{
public:
    explicit CSizeSliderCtrl(QWidget* parent = nullptr);
    ~CSizeSliderCtrl() override;

    // The channel (groove) rectangle and the mark over its middle: (m - 1, top - 7,
    // m + 1, bottom + 7), m the channel's centre.
    QRect ChannelRect() const;
    QRect MarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A fault in painting ends that paint only.
    CDrawingGuard m_DrawingGuard;
};
