#pragma once

#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QComboBox>
#include <QString>

class QPaintEvent;

// A drop-down list whose items are colours: each item's text beside a swatch of its
// colour, the colour kept as the item's data. The Property window's Color list (the
// document's sixteen palette colours) is one. Items are drawn by the combo itself: a
// quarter of the item's width holds the swatch, framed in black, the text follows.
class CColourPickerCB : public QComboBox
{
public:
    explicit CColourPickerCB(QWidget* parent = nullptr);
    ~CColourPickerCB() override;

    // Adds an item with the text and keeps the colour as its data.
    void AddColour(const QString& text, COLORREF colour);
    // The colour of an item; 0 for an index that holds none.
    COLORREF ItemColour(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A fault in painting ends that paint only.
    CDrawingGuard m_DrawingGuard;
};
