#pragma once

#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QPushButton>

class QPaintEvent;

// A push button painted in a chosen colour: its face filled with the face colour, a
// raised frame (sunken while pressed, a black border when focused or default) and its
// text centred in the text colour. The Gridline Setting dialog shows the grid colour on
// it. Both colours start as the palette's button colours.
class CClrButton : public QPushButton
{
public:
    explicit CClrButton(QWidget* parent = nullptr);
    ~CClrButton() override;

    // The text and face colours; the button repaints.
    void SetColours(COLORREF text, COLORREF face);
    COLORREF TextColour() const { return m_clrText; }
    COLORREF FaceColour() const { return m_clrFace; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_clrText;
    COLORREF m_clrFace;
    COLORREF m_clrDisabledFace;
    COLORREF m_clrLight;
    COLORREF m_clrHighlight;
    COLORREF m_clrShadow;
    COLORREF m_clrDarkShadow;
    // A fault in painting ends that paint only.
    CDrawingGuard m_DrawingGuard;
};
