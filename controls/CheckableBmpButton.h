#pragma once

#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QAbstractButton>
#include <QImage>

// A toggle shown as one of two pictures: the checked picture while checked or pressed,
// the unchecked one otherwise. Only a mouse release inside it toggles it; the keyboard
// never presses it.
class CCheckableBmpButton : public QAbstractButton
{
public:
    explicit CCheckableBmpButton(QWidget* parent = nullptr);
    ~CCheckableBmpButton() override;

    // Both pictures from the bitmap resources by id; false (and nothing shown) when
    // either is missing. The button takes the unchecked picture's size.
    bool LoadBitmaps(UINT unchecked, UINT checked);
    bool LoadBitmaps(const QImage& unchecked, const QImage& checked);
    void SetCheck(bool checked);
    bool GetCheck() const { return m_bChecked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QImage m_bmpUnchecked;
    QImage m_bmpChecked;
    bool m_bChecked = false;
    // A fault in painting ends that paint only.
    CDrawingGuard m_DrawingGuard;
};
