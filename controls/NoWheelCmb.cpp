/*
 * Accepts the wheel event without calling QComboBox, whose handler could change the selection.
 */
#include "controls/NoWheelCmb.h"

#include <QWheelEvent>

CNoWheelCmb::CNoWheelCmb(QWidget* parent) : QComboBox(parent) {}

CNoWheelCmb::~CNoWheelCmb() = default;

void CNoWheelCmb::wheelEvent(QWheelEvent* event)
{
    event->accept();
}
