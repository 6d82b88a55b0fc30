#pragma once

#include "platform/DrawingGuard.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "view/RulerUpdate.h"

#include <QImage>
#include <QWidget>

class CDC;
class CZoomView;
class QGridLayout;

// One ruler beside the editor view: millimetres of the design at the view's zoom and
// scroll position, and a small arrow that follows the cursor. The horizontal ruler
// (type 1) lies above the view, the vertical one (type 0) left of it; both are 16 pixels
// thick. Model millimetre 0 is view unit 16384.
//
// The ruler draws through CDC into an image of its own that its paint event shows: a
// full repaint (OnDraw) draws the ticks and labels and leaves no cursor mark; the mark
// is drawn into the image by exclusive-or, so drawing it again removes it.
//
// The ruler never keeps the keyboard focus: it hands it back to the view.
class CRulerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThickness = 16;
    static constexpr COLORREF kBackground = RGB(210, 210, 210);
    static constexpr COLORREF kMarkColor = RGB(0, 255, 255);
    // The face of the labels: the free, metric-compatible twin of "Times New Roman".
    static constexpr const char* kLabelFace = "Liberation Serif";

    explicit CRulerView(int type, QWidget* parent = nullptr);

    // Stores the scroll position, extent, zoom and scale; what 3 moves the cursor mark
    // only. What 2 repaints the horizontal ruler at once and the vertical one later;
    // what 1 the other way round.
    void UpdateRuler(const SRulerUpdate& update);
    // A full repaint: the background, the ticks and labels for the scale and zoom; the
    // mark positions become -10 (off the ruler).
    void OnDraw(CDC* dc);
    // Removes the mark from where it was and draws it at the client point (x for the
    // horizontal ruler, y for the vertical one). Nothing happens for a point beyond the
    // zoomed extent.
    void MoveCursorMark(int x, int y);
    // Ticks every step millimetres on both sides of model 0 from offset pixels into the
    // ruler, labelled with their millimetres when labels is set.
    void DrawTicks(CDC* dc, const CRect& ruler, int step, int offset, bool labels);
    // Unlabelled ticks every step tenths of a millimetre.
    void DrawFineTicks(CDC* dc, const CRect& ruler, int step, int offset);

    // The base step in millimetres for a document scale: 1, 10 above 0.25, 100 above 2.5.
    static int BaseStep(double scale);

    // Where the view's client area starts along the ruler, in the ruler's pixels.
    void SetOrigin(int origin);
    // The ruler's pixels as shown, brought up to date first.
    const QImage& Image();
    // The labels of the last full repaint: each text with the device position of its
    // tick along the ruler.
    struct SLabel
    {
        QString text;
        int at = 0;
    };
    const std::vector<SLabel>& Labels() const { return m_Labels; }

    int m_nType = 1;
    CPoint m_ptScroll;
    CPoint m_ptMark{-10, -10};
    CSize m_sizeDoc{32767, 32767};
    float m_fZoom = 1.0f;
    double m_dDocScale = 0.025;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Redraw();
    void DrawMark(CDC* dc, int at);
    // The tick's position along the ruler for r view units from model 0.
    int TickPosition(int r) const;
    void DrawTick(CDC* dc, const CRect& ruler, int at, int offset);

    QImage m_Image;
    bool m_Dirty = true;
    int m_Origin = 0;
    std::vector<SLabel> m_Labels;
    CDrawingGuard m_DrawingGuard;
};

// The corner piece where the two rulers meet: the menu colour, nothing drawn.
class CRulerCornerView : public QWidget
{
    Q_OBJECT

public:
    explicit CRulerCornerView(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The two rulers, their corner and the editor view in a 2 x 2 grid: the corner top left,
// the horizontal ruler top right, the vertical ruler bottom left, the view bottom right.
// The rulers start hidden and show with the first update.
class CRulerSplitterWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CRulerSplitterWnd(QWidget* parent = nullptr);

    // Places the view in the lower right pane (the splitter takes it as a child).
    void CreateRulers(CZoomView* view);
    // Rulers 16 pixels thick and gaps of 3 pixels when shown, none and 1 pixel when
    // hidden; bRemember keeps bShow as m_bShowRulers.
    void ShowRulers(bool bShow, bool bRemember);
    // Passes the update to the horizontal, then the vertical ruler, and shows them.
    void UpdateRulers(const SRulerUpdate& update);

    CRulerView* HorizontalRuler() const { return m_Horizontal; }
    CRulerView* VerticalRuler() const { return m_Vertical; }
    CRulerCornerView* Corner() const { return m_Corner; }
    CZoomView* View() const { return m_View; }
    bool m_bShowRulers = false;

private:
    void PlaceOrigins();

    QGridLayout* m_Grid = nullptr;
    CRulerCornerView* m_Corner = nullptr;
    CRulerView* m_Horizontal = nullptr;
    CRulerView* m_Vertical = nullptr;
    CZoomView* m_View = nullptr;
};
