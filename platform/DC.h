#pragma once

#include "platform/PlatformExport.h"

#include "platform/GdiObjects.h"
#include "platform/Geometry.h"
#include "platform/Icon.h"
#include "platform/Raster.h"
#include "platform/WinTypes.h"

#include <QPen>
#include <QRect>
#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class QFont;
class QImage;
class QPainter;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Background modes of text.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment (reference point of TextOut).
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// DrawText formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Arc directions.
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

// Block transfer operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCINVERT = 0x00660046;

// Device capabilities.
inline constexpr int HORZSIZE = 4;    // width in millimetres
inline constexpr int VERTSIZE = 6;    // height in millimetres
inline constexpr int HORZRES = 8;     // width in pixels
inline constexpr int VERTRES = 10;    // height in pixels
inline constexpr int BITSPIXEL = 12;  // colour bits per pixel
inline constexpr int LOGPIXELSX = 88; // pixels per inch along x
inline constexpr int LOGPIXELSY = 90; // pixels per inch along y

// Clip region results.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

// A device context: the drawing state (mapping, selected pen, brush and font, raster
// operation, colours, current position, clip) and the drawing calls, over a QImage
// (a memory device context, whose pixels can be read back) or over a QPainter on any
// paint device.
//
// Coordinates. Drawing calls take logical coordinates; +x runs right and +y down on
// the device. The device point of a logical point L is
//     D = round((L - windowOrg) * viewportExt / windowExt) + viewportOrg
// per axis, and DPtoLP is the inverse formula; both divide in 64-bit integers and
// round half away from zero (ties go away from zero). In MM_TEXT both extents are 1.
// So a round trip L -> D -> L returns L whenever the viewport extent is at least the
// window extent (zoomed in), and D -> L -> D returns D when it is at most (zoomed out).
//
// Pixels. Device pixel (x, y) is the pixel whose index is x, y; lines run through
// pixel positions. LineTo, Polyline and PolyBezier leave out the final pixel; a
// rectangle covers left..right-1 and top..bottom-1; an ellipse fits the same box.
// Within one call no pixel is touched twice, so drawing any figure twice in an
// exclusive-or mode (R2_XORPEN, R2_NOTXORPEN, R2_NOT) leaves the device as it was.
// Nothing is antialiased. Pen and brush figures obey the raster operation (all sixteen
// ROP2 codes, on an image directly and on a painter's raster device through its
// raster-op composition modes); text, icons, SetPixel, FillSolidRect, FillRect and
// BitBlt copy.
//
// Pens. Width 0 or 1 draws one device pixel at any scale; a wider pen's width is in
// logical units along x and has round ends, so code that wants a width in pixels
// switches to MM_TEXT first. Dashed pens keep their pattern position along
// consecutive LineTo calls and along the segments of one figure; MoveTo and
// selecting a pen start the pattern again.
//
// Repainting. The context keeps the device rectangle that its drawing has touched
// (TakeDirtyRect), so a view that draws feedback into a back-buffer image outside
// painting repaints only that part.
//
// Paged devices (a QPrinter, a QPdfWriter, any QPagedPaintDevice). Figures are drawn
// as QPainter figures, not as pixels: a line as a line, a polyline as one polyline, a
// rectangle, ellipse, arc, Bezier curve or polygon as that figure, with a pen of the
// device width, caps and dash pattern the raster rules give, through the centres of
// the pixels the raster rules would cover; a line reaches its end point, since a
// page has no pixel to leave out for the next line. Raster operations mix with the
// pixels below, which a page has not: each operation draws in copy mode with the
// colour it gives over white paper (R2_XORPEN draws the inverse of the pen colour,
// R2_NOTXORPEN, R2_MASKPEN and R2_COPYPEN the pen colour, R2_NOT black), and R2_NOP
// draws nothing; BitBlt's SRCINVERT likewise draws the inverted block. The painter's
// state is saved before the context first draws and restored when the context goes;
// in between the context keeps its pen, brush and clip on the painter and sets them
// only when they change, so a long run of lines costs what bare QPainter calls cost.
// A print preview (a printer whose pages are recorded and shown on the screen at a
// fraction of their size) gets one-pixel pens as cosmetic pens, one screen pixel wide,
// since one printer dot of a 1200-dpi page is a twentieth of a screen pixel and would
// show almost white.
//
// Fonts. A font's height is in logical units and follows the mapping, except the
// stock system font (SYSTEM_FONT, every context's first font): like the system's own
// it has a fixed size, a cell of 16 pixels of a 96-dpi screen, so text in it stays
// readable under any mapping; on a paged device that is 1/6 inch (12 points) in the
// device's pixels, 50 at 300 dpi.
//
// Device coordinates are held within +-2^27 pixels; anything beyond is clamped.
class QV_PLATFORM_EXPORT CDC
{
public:
    // Draws into image. The image must stay alive and must not have a QPainter open on
    // it while this context draws. An image with a colour table is converted to
    // 32-bit RGB first.
    explicit CDC(QImage& image);
    // Draws through painter on its device (a widget, a pixmap, a printer). The
    // painter's own transform is not used; the device's size is the device area.
    explicit CDC(QPainter& painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The image drawn into, or null for a painter context over another device.
    QImage* GetImage() const;
    // Width and height of the device in pixels.
    CSize GetDeviceSize() const;
    // One of the capabilities above; 0 for another index.
    int GetDeviceCaps(int nIndex) const;
    // True when drawing goes to a paged device: a printer or a PDF writer.
    bool IsPrinting() const;

    // --- repainting ---
    // The device rectangle (right and bottom exclusive) bounding every device pixel
    // that a drawing call touched since the last call, clipped to the device and the
    // clip; empty when nothing was drawn. Taking it starts a new, empty one. Lines,
    // figures, pixels, fills and blocks give exactly the bounds of their pixels (an
    // exclusive-or figure drawn twice still reports what it touched); text gives its
    // box together with the ink of its glyphs, an icon or an image its whole box.
    // Calls that change nothing on the device (R2_NOP, an empty figure, drawing
    // wholly outside the clip) add nothing. On a paged device the figures' bounds in
    // device pixels, pen width included.
    CRect TakeDirtyRect();

    // --- mapping ---
    // Returns the previous mode, or 0 for an unknown mode (nothing changes).
    // Entering MM_TEXT resets both extents to (1, 1).
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(CPoint point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    // Extents take effect only in MM_ANISOTROPIC and MM_ISOTROPIC; a zero extent is
    // refused. Each returns the previous extent, or (0, 0) when it was refused.
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(CSize size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(CSize size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;

    void LPtoDP(CPoint* lpPoints, int nCount = 1) const;
    void LPtoDP(RECT* lpRect) const;
    // Sizes scale by the absolute extents, without origins.
    void LPtoDP(CSize* lpSize) const;
    void DPtoLP(CPoint* lpPoints, int nCount = 1) const;
    void DPtoLP(RECT* lpRect) const;
    void DPtoLP(CSize* lpSize) const;

    // --- saved states ---
    // Pushes the whole state and returns its level (1 for the first).
    int SaveDC();
    // Restores level n (n > 0) or the n-th most recent (n < 0), dropping the levels
    // above it; false for a level that does not exist.
    bool RestoreDC(int nSavedDC);

    // --- objects ---
    // Each returns the object selected before. An object that was never created is
    // refused: nothing changes and an uncreated object is returned.
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    CGdiObject SelectObject(const CGdiObject& object);
    CGdiObject SelectStockObject(int nIndex);
    const CPen& GetCurrentPen() const;
    const CBrush& GetCurrentBrush() const;
    const CFont& GetCurrentFont() const;

    // --- attributes ---
    int SetROP2(int nDrawMode); // previous mode; 0 (nothing changes) outside 1..16
    int GetROP2() const;
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode); // TRANSPARENT or OPAQUE; 0 otherwise
    int GetBkMode() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    int SetArcDirection(int nArcDirection); // AD_COUNTERCLOCKWISE or AD_CLOCKWISE; 0 otherwise
    int GetArcDirection() const;

    // --- clipping (part of the saved state) ---
    // Narrows the clip to a logical rectangle.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(const RECT& rect)
    {
        return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    // Clears the clip back to the whole device.
    int SelectClipRgn(std::nullptr_t);
    // The logical rectangle that bounds the clip.
    int GetClipBox(RECT* lpRect) const;

    // --- lines and figures (pen and brush, raster operation) ---
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    bool LineTo(int x, int y);
    bool LineTo(CPoint point) { return LineTo(point.x, point.y); }
    // Needs at least two points.
    bool Polyline(const CPoint* lpPoints, int nCount);
    bool Polyline(const std::vector<CPoint>& points);
    // Needs 3n + 1 points (n >= 1): a start, then two controls and an end per curve.
    bool PolyBezier(const CPoint* lpPoints, int nCount);
    bool PolyBezier(const std::vector<CPoint>& points);
    // Closed and filled by the alternate (even-odd) rule; needs at least two points.
    bool Polygon(const CPoint* lpPoints, int nCount);
    bool Polygon(const std::vector<CPoint>& points);
    bool Rectangle(int x1, int y1, int x2, int y2);
    bool Rectangle(const RECT& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    bool Ellipse(int x1, int y1, int x2, int y2);
    bool Ellipse(const RECT& rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    // The part of the ellipse in the box from the ray through (x3, y3) to the ray
    // through (x4, y4), counter-clockwise as seen on the device unless the arc
    // direction is clockwise; equal rays draw the whole ellipse.
    bool Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    bool Arc(const RECT& rect, CPoint ptStart, CPoint ptEnd);

    // --- pixels and fills (copy, whatever the raster operation) ---
    // The colour set, or CLR_INVALID outside the device or clip.
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(CPoint point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    bool SetPixelV(int x, int y, COLORREF crColor) { return SetPixel(x, y, crColor) != CLR_INVALID; }
    // CLR_INVALID outside the device, or when the device's pixels cannot be read.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(CPoint point) const { return GetPixel(point.x, point.y); }
    // Fills with the colour and, like the system's own call, leaves it as the
    // background colour.
    void FillSolidRect(const RECT& rect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FillRect(const RECT& rect, const CBrush& brush);

    // --- text (selected font, text colour, background mode and colour) ---
    bool TextOut(int x, int y, const QString& text);
    // Draws text in the logical rectangle; returns the text height in logical units.
    // DT_CALCRECT only measures, setting the rectangle's right and bottom.
    int DrawText(const QString& text, RECT* lpRect, UINT nFormat);
    // Width and height of one line of text in logical units.
    CSize GetTextExtent(const QString& text) const;

    // --- icons and images (copy) ---
    // The icon's top-left corner at the logical point, drawn at its own size in device
    // pixels; false when the icon cannot be loaded (nothing is drawn).
    bool DrawIcon(int x, int y, UINT nIconId);
    bool DrawIcon(CPoint point, UINT nIconId) { return DrawIcon(point.x, point.y, nIconId); }
    bool DrawIcon(int x, int y, const CIcon& icon);
    // The image stretched into the logical rectangle.
    bool DrawImage(const RECT& rect, const QImage& image);
    // Copies (SRCCOPY) or exclusive-ors (SRCINVERT) a block of the source's device
    // pixels to the logical position; the source must be an image context.
    bool BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);

private:
    // Everything SaveDC keeps and RestoreDC brings back.
    struct State
    {
        int mapMode = MM_TEXT;
        CPoint windowOrg;
        CPoint viewportOrg;
        CSize windowExt{1, 1};
        CSize viewportExt{1, 1};
        CPen pen = CPen::Stock(BLACK_PEN);
        CBrush brush = CBrush::Stock(WHITE_BRUSH);
        CFont font = CFont::Stock(SYSTEM_FONT);
        int rop2 = R2_COPYPEN;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int arcDirection = AD_COUNTERCLOCKWISE;
        CPoint position;
        // Where a dashed pen's pattern stands after the last LineTo.
        long long patternPosition = 0;
        // Device clip; none means the whole device.
        std::optional<QRect> clip;
    };

    QRect DeviceClip() const;
    QPoint ToDevice(int x, int y) const;
    int PenDeviceWidth() const;
    std::vector<int> PenDevicePattern() const;
    // Pixels of the selected pen along a device path, continuing the pattern from
    // position; returns where the pattern stands at the end.
    long long AddPenPath(const std::vector<QPoint>& path, long long position, std::vector<QPoint>& out) const;
    void PaintSpans(const std::vector<raster::Span>& spans, COLORREF color, int rop);
    // Fills with the brush, then draws the outline with the pen; pixels of both are
    // painted once, the outline winning.
    void PaintFigure(const std::vector<raster::Span>& fill, std::vector<QPoint>& outline);
    void CopyFill(const QRect& deviceRect, COLORREF color);
    bool DrawElliptic(int x1, int y1, int x2, int y2, const CPoint* arcRays);
    bool DrawVectorElliptic(const QRect& box, const CPoint* arcRays);
    bool DrawPolyline(std::vector<QPoint> path);
    template <typename Draw> void WithPainter(Draw&& draw);
    QFont DeviceFont() const;
    // Adds a device rectangle (inclusive bounds) to the dirty rectangle, clipped.
    void MarkDirty(const QRect& deviceRect);

    // --- paged devices ---
    // The selected pen as a QPainter pen in device pixels, its dashes starting at the
    // pattern position.
    const QPen& VectorPen(long long patternPosition);
    // Puts the clip on the painter when it changed; false when nothing can be drawn.
    bool ApplyVectorClip();
    enum class VectorFill
    {
        Untouched, // the figure is never filled (a line, a polyline)
        None,      // an open path, which QPainter would fill
        Brush      // the selected brush
    };
    // Sets the pen and the fill on the painter; false when nothing can be drawn.
    bool BeginVector(const QPen& pen, VectorFill fill);
    // Marks the bounds of device points, grown by the pen's reach; after BeginVector.
    void MarkVector(std::span<const QPoint> points, bool withPen);
    // Strokes a device path as one line or polyline; returns the pattern position at
    // its end, advanced as on a raster device.
    long long StrokeVector(std::span<const QPoint> path, long long patternPosition);

    QImage* m_image = nullptr;
    QPainter* m_painter = nullptr;
    QRect m_deviceRect;
    // The device is paged: figures go to the painter as vectors.
    bool m_paged = false;
    // The paged device is a print preview, whose pages are shown on the screen.
    bool m_preview = false;
    // The selected pen as last made for a paged device, and what it was made from.
    struct VectorPenCache
    {
        bool valid = false;
        unsigned serial = 0; // of the state it was made from
        int rop = 0;
        int windowExtX = 0;
        int viewportExtX = 0;
        int width = 0;        // device pixels; 0 for no pen
        long long period = 0; // of the dash pattern in device pixels; 0 when solid
        QPen qpen;
    };
    VectorPenCache m_vectorPen;
    // The clip last put on a paged device's painter (none before the first) and the
    // state it was worked out from.
    std::optional<QRect> m_appliedClip;
    unsigned m_appliedSerial = 0;
    bool m_clipEmpty = false;
    // Counts the changes of the selected pen and of the clip, so a paged device's pen
    // and clip are worked out again only after one.
    unsigned m_stateSerial = 0;
    // Touched device pixels (inclusive bounds); null when none.
    QRect m_dirty;
    State m_state;
    std::vector<State> m_saved;
};

namespace platform {

// Test seam: while a scope lives, the drawing calls of every context in the process
// (lines, figures, fills, pixels, text, icons, images, block transfers) throw
// std::out_of_range, as a fault found in the code that draws a design would, once
// `passing` of them have drawn; settings and mapping calls go on. Scopes nest; the
// innermost one holds.
class QV_PLATFORM_EXPORT ScopedDrawingFault
{
public:
    explicit ScopedDrawingFault(long long passing = 0);
    ~ScopedDrawingFault();
    ScopedDrawingFault(const ScopedDrawingFault&) = delete;
    ScopedDrawingFault& operator=(const ScopedDrawingFault&) = delete;

private:
    long long m_previous;
};

} // namespace platform
