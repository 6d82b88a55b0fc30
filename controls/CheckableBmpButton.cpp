/*
 * Paints one of two images according to a checked state held in m_bChecked, apart from
 * QAbstractButton's own checkable state. The mouse handlers flip that state, while SetCheck sets
 * it and repaints without emitting a signal. Until both pictures are loaded, painting draws
 * nothing.
 */
#include "controls/CheckableBmpButton.h"

#include "platform/Icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CCheckableBmpButton::CCheckableBmpButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

CCheckableBmpButton::~CCheckableBmpButton() = default;

bool CCheckableBmpButton::LoadBitmaps(UINT unchecked, UINT checked)
{
    return LoadBitmaps(LoadBitmapResource(unchecked), LoadBitmapResource(checked));
}

bool CCheckableBmpButton::LoadBitmaps(const QImage& unchecked, const QImage& checked)
{
    // Cleared before the test, so a failed load also drops the earlier pictures; the earlier fixed
    // size stays.
    m_bmpUnchecked = QImage();
    m_bmpChecked = QImage();
    if (unchecked.isNull() || checked.isNull())
        return false;
    m_bmpUnchecked = unchecked;
    m_bmpChecked = checked;
    setFixedSize(unchecked.size());
    return true;
}

void CCheckableBmpButton::SetCheck(bool checked)
{
    m_bChecked = checked;
    update();
}

void CCheckableBmpButton::paintEvent(QPaintEvent* /*event*/)
{
    m_DrawingGuard.Run([&] {
        QPainter painter(this);
        const QImage& picture = m_bChecked || isDown() ? m_bmpChecked : m_bmpUnchecked;
        if (!picture.isNull())
            painter.drawImage(QPoint(0, 0), picture);
    });
}

void CCheckableBmpButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Flipped before the base class handles the release, because that emits clicked() and a slot
    // calling GetCheck must see the new state.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_bChecked = !m_bChecked;
    QAbstractButton::mouseReleaseEvent(event);
}

void CCheckableBmpButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second release: it toggles again.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_bChecked = !m_bChecked;
    update();
    event->accept();
}

void CCheckableBmpButton::keyPressEvent(QKeyEvent* event)
{
    // Not passed to the base class, so Space cannot press the button, and accepted so the key does
    // not go on to the parent.
    event->accept();
}

void CCheckableBmpButton::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}
