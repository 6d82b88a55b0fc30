#pragma once

#include <QComboBox>

class QWheelEvent;

// A combo box that ignores the mouse wheel: turning it over the box never changes the
// selection, and the turn is taken (not passed to a scrolling parent).
class CNoWheelCmb : public QComboBox
{
public:
    explicit CNoWheelCmb(QWidget* parent = nullptr);
    ~CNoWheelCmb() override;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
