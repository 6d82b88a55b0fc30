#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

class CDrawingGuard;
class CQV518KView;
class QCheckBox;
class QCloseEvent;
class QWidget;

// The Reference tool window (183, "Reference"): an overview of the whole design, every
// outline with its stitches fitted into a frame (1023), with the chosen machine's sewing
// area in light grey. "Fit Sewing Area" (1024, on at first) fits the sewing area too;
// off, the design alone fills the frame and the area is clipped. No editing. Closing it
// asks the view to hide it (the frame saves its place).
class CReferenceDlg : public QDialog
{
public:
    static constexpr int IDC_FIT_SEWING_AREA = 1024;
    static constexpr int IDC_FRAME = 1023;
    // The sewing area's colour.
    static constexpr COLORREF kSewingAreaColour = 0xC8C8C8;

    explicit CReferenceDlg(QWidget* parent);
    ~CReferenceDlg() override;

    void SetView(CQV518KView* view) { m_pView = view; }
    CQV518KView* View() const { return m_pView; }
    // Draws the overview again (the frame repaints).
    void DrawReference();
    // The frame's picture for a client size: white, the sewing area, then every outline
    // in document order, within the client rectangle shrunk by 2 pixels. Without a view
    // the picture is white.
    QImage RenderReference(QSize size) const;
    // The same through a guard: a fault in the drawing leaves the picture as far as it
    // came (CDrawingGuard).
    QImage RenderReference(QSize size, CDrawingGuard& guard) const;
    // What the overview maps from (view units) and into (the frame's pixels).
    CRect SourceRect() const;
    static CRect TargetRect(QSize size);
    QCheckBox* FitSewingArea() const { return m_FitSewingArea; }
    QWidget* Frame() const { return m_Frame; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void DrawReferenceInto(QImage& image) const;

    QPointer<CQV518KView> m_pView;
    QCheckBox* m_FitSewingArea = nullptr;
    QWidget* m_Frame = nullptr;
};
