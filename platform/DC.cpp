/*
 * Implements a device context that draws with the selected pen, brush, font, raster operation,
 * mapping and clip onto a QImage, a QPainter or a paged device. Figures are mapped by ToDevice
 * first. On raster targets they become pixels or spans that are written with the raster operation,
 * and on paged devices BeginVector prepares the painter and they are drawn as vectors. Text, icons
 * and images go through WithPainter instead. Selecting a pen, changing the clip or restoring a
 * state raises m_stateSerial, which marks the cached vector pen and the applied clip as stale.
 * Touched device pixels gather in m_dirty until TakeDirtyRect hands them over.
 */
#include "platform/DC.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <stdexcept>

namespace {

// Device coordinates are kept within 27 bits, as the system's own drawing does, so
// every product in the pixel arithmetic fits in 64 bits.
constexpr std::int64_t kDeviceLimit = std::int64_t(1) << 27;

// Rounds halves away from zero. The quotient is truncated first, then moved one step when twice
// the remainder reaches the divisor: 5 * 1 / 2 gives q 2 and r 1, so 3. The direction comes from
// the signs of p and den and not from q, which may be 0: -1 * 1 / 2 has q 0 and must become -1.
// den must not be zero, which is why the extent setters refuse zero.
std::int64_t MulDivRound(std::int64_t a, std::int64_t num, std::int64_t den)
{
    const std::int64_t p = a * num;
    std::int64_t q = p / den;
    const std::int64_t r = p % den;
    if (2 * std::abs(r) >= std::abs(den))
        q += ((p < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// limit must itself fit in an int or the cast would wrap. The range is symmetric, so the lowest
// int comes back as one more than itself and can be negated without overflow.
int ClampToInt(std::int64_t v, std::int64_t limit)
{
    return static_cast<int>(std::clamp(v, -limit, limit));
}

int LogicalLimit()
{
    return std::numeric_limits<int>::max();
}

// COLORREF keeps red in its lowest byte and QRgb keeps it in bits 16 to 23, so the channels change
// places. qRgb also sets alpha to 255, which is why callers mask with 0x00FFFFFF before they
// combine bits.
QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromRgb(QRgb p)
{
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Truth table of the operation: bit 3 for pen 1 over pixel 1, bit 2 for 1 over 0,
// bit 1 for 0 over 1, bit 0 for 0 over 0.
std::uint32_t Mix(int rop, std::uint32_t pen, std::uint32_t dst)
{
    // The operations are numbered from 1 to 16, so one less is the truth table itself. R2_COPYPEN
    // is 13: code 12 has bits 3 and 2, and (pen & dst) | (pen & ~dst) is the pen. R2_XORPEN is 7:
    // code 6 has bits 2 and 1, which keeps the bits where the two differ.
    const int code = rop - 1;
    std::uint32_t r = 0;
    if (code & 8)
        r |= pen & dst;
    if (code & 4)
        r |= pen & ~dst;
    if (code & 2)
        r |= ~pen & dst;
    if (code & 1)
        r |= ~pen & ~dst;
    // The complements set the top byte as well, so it is cleared here and the callers put their
    // own alpha on.
    return r & 0x00FFFFFF;
}

QPainter::CompositionMode CompositionFor(int rop)
{
    switch (rop) {
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
        return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    // R2_COPYPEN ends here, and so do R2_BLACK and R2_WHITE, for which PaintSpans replaces the
    // fill colour. R2_NOP would wrongly become a copy, so it has to be turned away before this is
    // called.
    default:
        return QPainter::CompositionMode_Source;
    }
}

// Formats whose rows can be read and written as QRgb words. The direct writers set alpha to 0xFF,
// where premultiplied and plain colours have the same value, so one code path serves the three
// formats.
bool IsDirect32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Paints distinct pixels of a 32-bit image with the raster operation.
void PaintPixelsDirect(QImage& image, const std::vector<QPoint>& pixels, COLORREF color, int rop)
{
    // The points must be distinct because an exclusive-or applied twice restores the old pixel,
    // and they must lie inside the image because no bounds are tested here. R2_NOP leaves early,
    // since the loop below would still overwrite the alpha byte.
    if (rop == R2_NOP || pixels.empty())
        return;
    const std::uint32_t pen = ToRgb(color) & 0x00FFFFFF;
    // Fetched once before the loops: bits() detaches an image that shares its data, and the
    // address then holds for the pixels that follow.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [&](QPoint p) { return reinterpret_cast<QRgb*>(bits + p.y() * stride) + p.x(); };
    if (rop == R2_COPYPEN) {
        for (QPoint p : pixels)
            *at(p) = 0xFF000000u | pen;
        return;
    }
    for (QPoint p : pixels) {
        QRgb* px = at(p);
        *px = 0xFF000000u | Mix(rop, pen, *px & 0x00FFFFFF);
    }
}

// A logical rectangle's corners as a normalised device box of inclusive bounds
// (left..right-1, top..bottom-1); empty when it has no area.
QRect DeviceBox(QPoint a, QPoint b)
{
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), btm = std::max(a.y(), b.y());
    if (r == l || btm == t)
        return {};
    // The far edges are left out. Corners (10, 5) and (4, 9) give columns 4 to 9 and rows 5 to 8,
    // a box of 6 x 4 pixels, whichever corner was passed first.
    return QRect(QPoint(l, t), QPoint(r - 1, btm - 1));
}

// The colour an operation gives over white paper: what a paged device draws.
COLORREF PaperColor(int rop, COLORREF color)
{
    // A copy keeps the colour, while R2_XORPEN gives its complement, so a red pen comes out cyan.
    // The page's real content plays no part: a figure over an earlier one is combined with white
    // all the same.
    return FromRgb(Mix(rop, ToRgb(color) & 0x00FFFFFF, 0x00FFFFFF));
}

// The text a line shows when "&x" marks x as its mnemonic and "&&" stands for "&".
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops the marker and keeps the character after it, so "&File" gives "File" and "A&&B"
        // gives "A&B". An ampersand at the very end has nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.push_back(text[i]);
    }
    return shown;
}

// The device pixels a line of text may change when drawn with its box's top-left
// corner at the top-left of box: the box (its background) and the ink of its glyphs,
// which may overhang the box (italics), taken a pixel wider than the font reports.
QRect TextBounds(const QFontMetrics& metrics, const QRect& box, const QString& text)
{
    const QRect ink = metrics.boundingRect(text).translated(box.left(), box.top() + metrics.ascent());
    return box.united(ink.adjusted(-1, -1, 1, 1));
}

// The centre of a device pixel: figures on a paged device run through the same pixel
// positions as on a raster device.
QPointF Centre(QPoint p)
{
    return {p.x() + 0.5, p.y() + 0.5};
}

// Steps along the major axis of each segment: how far a dash pattern advances.
long long PathSteps(std::span<const QPoint> path)
{
    // The points (0, 0), (5, 2), (5, 9) give 5 + 7 = 12 steps. A single point or an empty path
    // gives 0.
    long long steps = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        steps += std::max(std::abs(std::int64_t(path[i].x()) - path[i - 1].x()),
                          std::abs(std::int64_t(path[i].y()) - path[i - 1].y()));
    return steps;
}

bool IsPagedDevice(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device)
        return false;
    if (device->devType() == QInternal::Printer || dynamic_cast<QPagedPaintDevice*>(device) != nullptr)
        return true;
    // Catches a device that is neither a printer nor a QPagedPaintDevice by type but still paints
    // through the PDF engine.
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

// Drawing calls left before ScopedDrawingFault makes them throw; negative while none
// lives.
long long g_drawingFaultIn = -1;

// Drawing calls under way: one that calls another counts once.
int g_drawingCallDepth = 0;

// Marks a drawing call for ScopedDrawingFault; without one, a test of one value.
class DrawingCall
{
public:
    // A negative count means no fault scope is alive, and the call is not counted at all.
    // Otherwise the outermost call uses up one of the passing calls: with 2 left, two calls
    // succeed and the third throws. The throw comes before the depth is raised, because the
    // destructor does not run for an object whose constructor threw.
    DrawingCall()
    {
        if (g_drawingFaultIn < 0)
            return;
        if (g_drawingCallDepth == 0) {
            if (g_drawingFaultIn == 0)
                throw std::out_of_range("drawing fault injected by a test");
            --g_drawingFaultIn;
        }
        ++g_drawingCallDepth;
        m_counted = true;
    }
    ~DrawingCall()
    {
        // Lowers the depth only if this object raised it, so a fault scope that begins or ends
        // while a call is under way leaves the depth balanced.
        if (m_counted)
            --g_drawingCallDepth;
    }
    DrawingCall(const DrawingCall&) = delete;
    DrawingCall& operator=(const DrawingCall&) = delete;

private:
    bool m_counted = false;
};

} // namespace

// Keeps a pointer, so the image must outlive the context. Palette formats are converted in place,
// in the caller's own image, because QImage::setPixel takes a palette index for them and not the
// colour that PaintSpans computes.
CDC::CDC(QImage& image) : m_image(&image)
{
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
        image.format() == QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_RGB32);
    m_deviceRect = QRect(0, 0, image.width(), image.height());
}

CDC::CDC(QPainter& painter) : m_painter(&painter)
{
    if (QPaintDevice* device = painter.device()) {
        m_deviceRect = QRect(0, 0, device->width(), device->height());
        // Drawing still goes through the painter. The image is remembered so that GetPixel and
        // BitBlt can read pixels and GetDeviceCaps can report their depth.
        if (device->devType() == QInternal::Image)
            m_image = static_cast<QImage*>(device);
        m_paged = IsPagedDevice(painter);
        // A printer whose pages are recorded as pictures is a print preview.
        const QPaintEngine* engine = painter.paintEngine();
        m_preview = m_paged && engine && engine->type() == QPaintEngine::Picture;
    }
}

// ApplyVectorClip keeps one save() outstanding for as long as m_appliedClip is set, so a single
// restore() gives the painter back as the caller left it.
CDC::~CDC()
{
    // The painter's own state was saved when the context first put its clip on it.
    if (m_paged && m_appliedClip && m_painter->isActive())
        m_painter->restore();
}

QImage* CDC::GetImage() const
{
    return m_image;
}

CSize CDC::GetDeviceSize() const
{
    return {m_deviceRect.width(), m_deviceRect.height()};
}

int CDC::GetDeviceCaps(int nIndex) const
{
    const QPaintDevice* device = m_painter ? m_painter->device() : m_image;
    if (!device)
        return 0;
    switch (nIndex) {
    case HORZRES:
        return m_deviceRect.width();
    case VERTRES:
        return m_deviceRect.height();
    case HORZSIZE:
        return device->widthMM();
    case VERTSIZE:
        return device->heightMM();
    case BITSPIXEL:
        return m_image ? m_image->depth() : device->depth();
    case LOGPIXELSX:
        return device->logicalDpiX();
    case LOGPIXELSY:
        return device->logicalDpiY();
    default:
        return 0;
    }
}

bool CDC::IsPrinting() const
{
    return m_paged;
}

// --- repainting ---

CRect CDC::TakeDirtyRect()
{
    // QRect bounds are inclusive and CRect's right and bottom are exclusive, hence the + 1:
    // columns 3 to 7 come back as 3 and 8. Reading also resets the area, so a change is reported
    // once; with nothing touched the result is an empty rectangle.
    CRect rect;
    if (!m_dirty.isEmpty())
        rect = CRect(m_dirty.left(), m_dirty.top(), m_dirty.right() + 1, m_dirty.bottom() + 1);
    m_dirty = QRect();
    return rect;
}

// Takes device pixels and cuts them to the clip, so a caller may pass more than it really painted.
// The area grows as one bounding box, so two distant changes also cover what lies between them.
void CDC::MarkDirty(const QRect& deviceRect)
{
    const QRect touched = deviceRect.intersected(DeviceClip());
    if (!touched.isEmpty())
        m_dirty = m_dirty.isNull() ? touched : m_dirty.united(touched);
}

// --- mapping ---

int CDC::SetMapMode(int nMapMode)
{
    if (nMapMode != MM_TEXT && nMapMode != MM_ISOTROPIC && nMapMode != MM_ANISOTROPIC)
        return 0;
    const int previous = m_state.mapMode;
    m_state.mapMode = nMapMode;
    // One logical unit is one pixel in this mode, and the extent setters leave the extents alone
    // while it lasts. The origins are kept.
    if (nMapMode == MM_TEXT) {
        m_state.windowExt = {1, 1};
        m_state.viewportExt = {1, 1};
    }
    // Passing the current extent through the setter makes its one-scale rule hold at once, without
    // waiting for the next change of extents.
    if (nMapMode == MM_ISOTROPIC)
        SetViewportExt(m_state.viewportExt);
    return previous;
}

int CDC::GetMapMode() const
{
    return m_state.mapMode;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint previous = m_state.windowOrg;
    m_state.windowOrg = {x, y};
    return previous;
}

CPoint CDC::GetWindowOrg() const
{
    return m_state.windowOrg;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    return SetWindowOrg(m_state.windowOrg.x + dx, m_state.windowOrg.y + dy);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint previous = m_state.viewportOrg;
    m_state.viewportOrg = {x, y};
    return previous;
}

CPoint CDC::GetViewportOrg() const
{
    return m_state.viewportOrg;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

// A zero extent is refused with {0, 0}, since the window extent is the divisor in LPtoDP. A
// negative one is accepted and turns the axis round. In MM_TEXT nothing changes and the current
// extent is returned.
CSize CDC::SetWindowExt(int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return {0, 0};
    const CSize previous = m_state.windowExt;
    if (m_state.mapMode == MM_TEXT)
        return previous;
    m_state.windowExt = {cx, cy};
    // Fits the viewport again to the new window shape. The fit starts from the present viewport
    // extent and can shrink it but not enlarge it, so in this mode set the window extent before
    // the viewport extent.
    if (m_state.mapMode == MM_ISOTROPIC)
        SetViewportExt(m_state.viewportExt);
    return previous;
}

CSize CDC::GetWindowExt() const
{
    return m_state.windowExt;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return {0, 0};
    const CSize previous = m_state.viewportExt;
    if (m_state.mapMode == MM_TEXT)
        return previous;
    if (m_state.mapMode == MM_ISOTROPIC) {
        // One scale on both axes: the axis with the larger scale gives way.
        const std::int64_t wx = std::abs(std::int64_t(m_state.windowExt.cx));
        const std::int64_t wy = std::abs(std::int64_t(m_state.windowExt.cy));
        const std::int64_t vx = std::abs(std::int64_t(cx)), vy = std::abs(std::int64_t(cy));
        // Compares vx / wx with vy / wy by cross-multiplying. A 100 x 100 window with a 300 x 200
        // viewport gives 30000 > 20000, so cx becomes 200 * 100 / 100 = 200. The sign is kept so a
        // flipped axis stays flipped, and the floor of 1 keeps the extent from becoming a zero
        // divisor in DPtoLP.
        if (vx * wy > vy * wx)
            cx = (cx < 0 ? -1 : 1) * std::max<int>(1, ClampToInt(MulDivRound(vy, wx, wy), LogicalLimit()));
        else
            cy = (cy < 0 ? -1 : 1) * std::max<int>(1, ClampToInt(MulDivRound(vx, wy, wx), LogicalLimit()));
    }
    m_state.viewportExt = {cx, cy};
    return previous;
}

CSize CDC::GetViewportExt() const
{
    return m_state.viewportExt;
}

// Each axis is (logical - window origin) * viewport extent / window extent + viewport origin. With
// window origin 100, window extent 1000, viewport extent 250 and viewport origin 10, x = 500 gives
// 400 * 250 / 1000 + 10 = 110. The subtraction is done in 64 bits so that distant values do not
// overflow.
void CDC::LPtoDP(CPoint* lpPoints, int nCount) const
{
    const State& s = m_state;
    for (int i = 0; i < nCount; ++i) {
        CPoint& p = lpPoints[i];
        p.x = ClampToInt(MulDivRound(std::int64_t(p.x) - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) +
                             s.viewportOrg.x,
                         LogicalLimit());
        p.y = ClampToInt(MulDivRound(std::int64_t(p.y) - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) +
                             s.viewportOrg.y,
                         LogicalLimit());
    }
}

// The corners are mapped separately, so a negative extent can return a rectangle with left beyond
// right. Callers that need order normalise it, as DrawText does.
void CDC::LPtoDP(RECT* lpRect) const
{
    CPoint corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    LPtoDP(corners, 2);
    *lpRect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A size has no position, so the origins are left out, and the absolute extents keep its sign on a
// flipped axis. PenDeviceWidth and DeviceFont depend on that to get positive lengths.
void CDC::LPtoDP(CSize* lpSize) const
{
    const State& s = m_state;
    lpSize->cx = ClampToInt(MulDivRound(lpSize->cx, std::abs(std::int64_t(s.viewportExt.cx)),
                                        std::abs(std::int64_t(s.windowExt.cx))),
                            LogicalLimit());
    lpSize->cy = ClampToInt(MulDivRound(lpSize->cy, std::abs(std::int64_t(s.viewportExt.cy)),
                                        std::abs(std::int64_t(s.windowExt.cy))),
                            LogicalLimit());
}

// The inverse of LPtoDP up to rounding, with the two extents and the two origins exchanged. When
// one logical unit covers several pixels, those pixels come back as the same logical point, so a
// round trip need not return the starting pixel.
void CDC::DPtoLP(CPoint* lpPoints, int nCount) const
{
    const State& s = m_state;
    for (int i = 0; i < nCount; ++i) {
        CPoint& p = lpPoints[i];
        p.x = ClampToInt(MulDivRound(std::int64_t(p.x) - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) +
                             s.windowOrg.x,
                         LogicalLimit());
        p.y = ClampToInt(MulDivRound(std::int64_t(p.y) - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) +
                             s.windowOrg.y,
                         LogicalLimit());
    }
}

void CDC::DPtoLP(RECT* lpRect) const
{
    CPoint corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    DPtoLP(corners, 2);
    *lpRect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::DPtoLP(CSize* lpSize) const
{
    const State& s = m_state;
    lpSize->cx = ClampToInt(MulDivRound(lpSize->cx, std::abs(std::int64_t(s.windowExt.cx)),
                                        std::abs(std::int64_t(s.viewportExt.cx))),
                            LogicalLimit());
    lpSize->cy = ClampToInt(MulDivRound(lpSize->cy, std::abs(std::int64_t(s.windowExt.cy)),
                                        std::abs(std::int64_t(s.viewportExt.cy))),
                            LogicalLimit());
}

// Same mapping as LPtoDP but held to kDeviceLimit, because the pixel arithmetic multiplies these
// values with each other. Coordinates meant for drawing lines and figures belong here and not in
// LPtoDP, whose results may use the whole int range.
QPoint CDC::ToDevice(int x, int y) const
{
    const State& s = m_state;
    const std::int64_t dx =
        MulDivRound(std::int64_t(x) - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x;
    const std::int64_t dy =
        MulDivRound(std::int64_t(y) - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y;
    return {ClampToInt(dx, kDeviceLimit), ClampToInt(dy, kDeviceLimit)};
}

// --- saved states ---

int CDC::SaveDC()
{
    // The returned depth is the number to hand to RestoreDC to come back to this state; the first
    // save returns 1.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int nSavedDC)
{
    const int depth = static_cast<int>(m_saved.size());
    // A negative number counts back from the latest save: with three saved, -1 means level 3 and
    // -3 means level 1. A positive number is what SaveDC returned. Restoring a level also discards
    // it and the levels saved after it.
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > depth)
        return false;
    // Moved, not copied, and the saved states after it dropped: nothing here allocates, so
    // a scope that restores in its destructor cannot throw there.
    m_state = std::move(m_saved[static_cast<std::size_t>(level) - 1]);
    // The restored state may hold another pen or clip. The serial is kept outside State, so it
    // goes on rising and cannot return to a value that a stale cache still carries.
    ++m_stateSerial;
    m_saved.erase(m_saved.begin() + (level - 1), m_saved.end());
    return true;
}

// --- objects ---

CPen CDC::SelectObject(const CPen& pen)
{
    // An uncreated pen is refused with an empty pen as the result, and the current one stays. An
    // accepted pen starts its dash pattern from the beginning, and the new serial makes VectorPen
    // build its QPen again.
    if (!pen.IsCreated())
        return CPen();
    CPen previous = m_state.pen;
    m_state.pen = pen;
    ++m_stateSerial;
    m_state.patternPosition = 0;
    return previous;
}

CBrush CDC::SelectObject(const CBrush& brush)
{
    // No new serial is needed for a brush: BeginVector and PaintFigure read the selected one
    // afresh for each figure they fill.
    if (!brush.IsCreated())
        return CBrush();
    CBrush previous = m_state.brush;
    m_state.brush = brush;
    return previous;
}

CFont CDC::SelectObject(const CFont& font)
{
    if (!font.IsCreated())
        return CFont();
    CFont previous = m_state.font;
    m_state.font = font;
    return previous;
}

CGdiObject CDC::SelectObject(const CGdiObject& object)
{
    // Calls the overload for the type the variant holds and wraps the previous object of that same
    // type, so the result can be passed back here to undo the selection.
    return std::visit([this](const auto& o) -> CGdiObject { return SelectObject(o); }, object);
}

CGdiObject CDC::SelectStockObject(int nIndex)
{
    return SelectObject(GetStockObject(nIndex));
}

const CPen& CDC::GetCurrentPen() const
{
    return m_state.pen;
}

const CBrush& CDC::GetCurrentBrush() const
{
    return m_state.brush;
}

const CFont& CDC::GetCurrentFont() const
{
    return m_state.font;
}

// --- attributes ---

int CDC::SetROP2(int nDrawMode)
{
    // Returns 0 for a value out of range, which is not an operation, and keeps the current one.
    // VectorPen compares the operation itself, so the serial is left alone.
    if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    const int previous = m_state.rop2;
    m_state.rop2 = nDrawMode;
    return previous;
}

int CDC::GetROP2() const
{
    return m_state.rop2;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF previous = m_state.textColor;
    m_state.textColor = crColor & 0x00FFFFFF;
    return previous;
}

COLORREF CDC::GetTextColor() const
{
    return m_state.textColor;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = crColor & 0x00FFFFFF;
    return previous;
}

COLORREF CDC::GetBkColor() const
{
    return m_state.bkColor;
}

int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    const int previous = m_state.bkMode;
    m_state.bkMode = nBkMode;
    return previous;
}

int CDC::GetBkMode() const
{
    return m_state.bkMode;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    const UINT previous = m_state.textAlign;
    m_state.textAlign = nFlags;
    return previous;
}

UINT CDC::GetTextAlign() const
{
    return m_state.textAlign;
}

int CDC::SetArcDirection(int nArcDirection)
{
    if (nArcDirection != AD_COUNTERCLOCKWISE && nArcDirection != AD_CLOCKWISE)
        return 0;
    const int previous = m_state.arcDirection;
    m_state.arcDirection = nArcDirection;
    return previous;
}

int CDC::GetArcDirection() const
{
    return m_state.arcDirection;
}

// --- clipping ---

QRect CDC::DeviceClip() const
{
    // The clip is held in device pixels and the device rectangle bounds it, so what is clipped to
    // this result stays inside the image and can be written without further tests.
    return m_state.clip ? m_deviceRect.intersected(*m_state.clip) : m_deviceRect;
}

// Later changes of the mapping do not move this clip, as it is stored in device pixels. Each call
// can only narrow it. An empty result is kept as a clip that lets nothing through, until
// SelectClipRgn(nullptr) or RestoreDC replaces it.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    const QRect box = DeviceBox(ToDevice(x1, y1), ToDevice(x2, y2));
    m_state.clip = DeviceClip().intersected(box);
    ++m_stateSerial;
    return m_state.clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::SelectClipRgn(std::nullptr_t)
{
    m_state.clip.reset();
    ++m_stateSerial;
    return m_deviceRect.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(RECT* lpRect) const
{
    const QRect clip = DeviceClip();
    if (clip.isEmpty()) {
        *lpRect = RECT{};
        return NULLREGION;
    }
    *lpRect = RECT{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    DPtoLP(lpRect);
    // A negative extent swaps the edges during the mapping, so they are put in order before the
    // caller sees them.
    CRect r(*lpRect);
    r.NormalizeRect();
    *lpRect = r;
    return SIMPLEREGION;
}

// --- painting pixels ---

void CDC::PaintSpans(const std::vector<raster::Span>& spans, COLORREF color, int rop)
{
    // Spans have inclusive ends, must not overlap and must already lie inside DeviceClip(). An
    // overlap would apply an inverting operation twice, and the image branch writes its rows
    // without a bounds test. The three targets follow in turn: a paged device, a bare image, and a
    // painter on anything else.
    if (rop == R2_NOP || spans.empty())
        return;
    QRect bounds(QPoint(spans.front().x0, spans.front().y), QPoint(spans.front().x1, spans.front().y));
    for (const raster::Span& s : spans)
        bounds |= QRect(QPoint(s.x0, s.y), QPoint(s.x1, s.y));
    if (m_paged) {
        if (!ApplyVectorClip())
            return;
        const QColor paper = QColor::fromRgb(ToRgb(PaperColor(rop, color)));
        for (const raster::Span& s : spans)
            m_painter->fillRect(QRect(s.x0, s.y, s.x1 - s.x0 + 1, 1), paper);
        MarkDirty(bounds);
        return;
    }
    MarkDirty(bounds);
    // Pixels are written directly only when the context was made from an image. A context made
    // from a painter goes through that painter even when it paints on an image, so the caller's
    // own clip still applies.
    if (m_image && !m_painter) {
        const std::uint32_t pen = ToRgb(color) & 0x00FFFFFF;
        const bool direct = IsDirect32(*m_image);
        for (const raster::Span& s : spans) {
            if (direct) {
                auto* line = reinterpret_cast<QRgb*>(m_image->scanLine(s.y));
                // A copy needs no read of the pixel: whole rows (the view's background)
                // are filled at memory speed.
                if (rop == R2_COPYPEN)
                    std::fill(line + s.x0, line + s.x1 + 1, 0xFF000000u | pen);
                else
                    for (int x = s.x0; x <= s.x1; ++x)
                        line[x] = 0xFF000000u | Mix(rop, pen, line[x] & 0x00FFFFFF);
            } else {
                // pixel() and setPixel() convert from and to the image's own format, which serves
                // the formats whose rows are not made of QRgb words.
                for (int x = s.x0; x <= s.x1; ++x)
                    m_image->setPixel(x, s.y,
                                      0xFF000000u | Mix(rop, pen, m_image->pixel(x, s.y) & 0x00FFFFFF));
            }
        }
        return;
    }
    if (!m_painter || !m_painter->isActive())
        return;
    QColor fill = QColor::fromRgb(ToRgb(color));
    // These two ignore the pen's colour. CompositionFor gives them a plain copy, so the result has
    // to come from the fill.
    if (rop == R2_BLACK)
        fill = Qt::black;
    else if (rop == R2_WHITE)
        fill = Qt::white;
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setCompositionMode(CompositionFor(rop));
    for (const raster::Span& s : spans)
        m_painter->fillRect(QRect(s.x0, s.y, s.x1 - s.x0 + 1, 1), fill);
    m_painter->restore();
}

// The outline's pixels are taken out of the fill, so no pixel is painted by both. Otherwise the
// border of an exclusive-or figure would mix brush and pen. A hollow brush leaves just the
// outline, and an empty outline leaves just the fill.
void CDC::PaintFigure(const std::vector<raster::Span>& fill, std::vector<QPoint>& outline)
{
    const std::vector<raster::Span> outlineSpans = raster::ToSpans(outline);
    if (!m_state.brush.IsHollow() && !fill.empty())
        PaintSpans(raster::Subtract(fill, outline), m_state.brush.GetColor(), m_state.rop2);
    PaintSpans(outlineSpans, m_state.pen.GetColor(), m_state.rop2);
}

// Copies the colour whatever operation SetROP2 selected; FillRect, FillSolidRect and their callers
// rely on that.
void CDC::CopyFill(const QRect& deviceRect, COLORREF color)
{
    const QRect r = deviceRect.intersected(DeviceClip());
    if (m_paged) {
        // One rectangle, not a row of pixels at a time.
        if (!r.isEmpty() && ApplyVectorClip()) {
            m_painter->fillRect(r, QColor::fromRgb(ToRgb(color)));
            MarkDirty(r);
        }
        return;
    }
    std::vector<raster::Span> spans;
    for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y)
        spans.push_back({y, r.left(), r.right()});
    PaintSpans(spans, color, R2_COPYPEN);
}

// Widths of 0 and 1 stay one pixel at every scale. Wider pens scale with the x axis alone: width
// 20 with extents 250 over 1000 gives 5. A pen that would vanish is kept at 1.
int CDC::PenDeviceWidth() const
{
    if (m_state.pen.GetWidth() <= 1)
        return 1;
    CSize width(m_state.pen.GetWidth(), 0);
    LPtoDP(&width);
    return std::max(1, width.cx);
}

std::vector<int> CDC::PenDevicePattern() const
{
    std::vector<int> pattern = m_state.pen.GetPattern();
    const int width = PenDeviceWidth();
    // The built-in styles count their dashes in pen widths, so a length of 3 becomes 15 for a pen
    // 5 pixels wide. The lengths of a PS_USERSTYLE pen are taken as device steps and stay as they
    // are. An empty pattern is a solid line.
    if (width > 1 && m_state.pen.GetStyle() != PS_USERSTYLE) {
        for (int& len : pattern)
            len *= width;
    }
    return pattern;
}

// Appends the pixels of a device path to out and returns where the dash pattern stopped, so that a
// following line can go on from there. One Pattern object serves the whole path, which carries the
// dashes round the corners. Segments may share pixels, so callers pass the result through
// raster::ToSpans before painting.
long long CDC::AddPenPath(const std::vector<QPoint>& path, long long position, std::vector<QPoint>& out) const
{
    if (m_state.pen.GetStyle() == PS_NULL)
        return position;
    raster::Pattern pattern(PenDevicePattern(), position);
    const int width = PenDeviceWidth();
    const QRect clip = DeviceClip();
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (width > 1)
            raster::AddWideLine(path[i - 1], path[i], width, clip, pattern, out);
        else
            raster::AddLine(path[i - 1], path[i], clip, pattern, out);
    }
    return pattern.Position();
}

// Runs draw with device coordinates and the context's clip, then undoes what it changed on a
// painter it was given. With an empty clip or an inactive painter draw is not called at all, which
// is why DrawIcon, DrawImage and BitBlt set a flag inside their callback before they mark anything
// dirty.
template <typename Draw> void CDC::WithPainter(Draw&& draw)
{
    const QRect clip = DeviceClip();
    if (clip.isEmpty())
        return;
    const auto setUp = [&](QPainter& p) {
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A clip that the caller already put on the painter is narrowed, not replaced, so drawing
        // cannot escape from it.
        p.setClipRect(clip, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    };
    if (m_paged) {
        if (!ApplyVectorClip())
            return;
        m_painter->save();
        draw(*m_painter);
        m_painter->restore();
    } else if (m_painter) {
        if (!m_painter->isActive())
            return;
        m_painter->save();
        setUp(*m_painter);
        draw(*m_painter);
        m_painter->restore();
    } else if (m_image) {
        // Lives for this one call, so no painter is open on the image when PaintSpans next writes
        // to its rows.
        QPainter p(m_image);
        setUp(p);
        draw(p);
    }
}

// --- paged devices ---

const QPen& CDC::VectorPen(long long patternPosition)
{
    // Built again only when the pen, the operation or the scale along x (which gives
    // a wide pen's device width) changes, so a run of lines costs no more than the
    // lines.
    VectorPenCache& cache = m_vectorPen;
    // The serial stands for the pen, the clip and restored states. The operation and the x extents
    // are compared one by one because their setters do not raise it.
    if (!cache.valid || cache.serial != m_stateSerial || cache.rop != m_state.rop2 ||
        cache.windowExtX != m_state.windowExt.cx || cache.viewportExtX != m_state.viewportExt.cx) {
        // Width 0 stands for a null pen: the cache then holds Qt::NoPen with no pattern, and
        // MarkVector adds no margin.
        const int width = m_state.pen.GetStyle() == PS_NULL ? 0 : PenDeviceWidth();
        cache = VectorPenCache{
            true, m_stateSerial,  m_state.rop2, m_state.windowExt.cx, m_state.viewportExt.cx, width,
            0,    QPen(Qt::NoPen)};
        if (width > 0) {
            QPen pen(QColor::fromRgb(ToRgb(PaperColor(m_state.rop2, m_state.pen.GetColor()))), width);
            // A one-pixel pen covers its path and no more; wider pens have round ends
            // and joins.
            pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
            pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
            // A preview shows the page at a fraction of its size, where a printer's dot
            // is a sliver of a screen pixel: a one-pixel pen shows one screen pixel wide.
            pen.setCosmetic(m_preview && width == 1);
            std::vector<int> pattern = PenDevicePattern();
            // An odd count of lengths repeats on and off in the same places every
            // period, as the raster pattern does; QPainter wants pairs.
            if (pattern.size() % 2 != 0)
                pattern.push_back(0);
            QList<qreal> dashes;
            for (int len : pattern) {
                // QPen counts dashes in pen widths and the pattern is in device pixels, so each
                // length is divided: 15 and 5 for a pen of width 5 become 3 and 1. The period
                // stays in pixels, here 20.
                dashes.push_back(std::max(len, 0) / double(width));
                cache.period += std::max(len, 0);
            }
            // Lengths that add up to nothing leave the pen solid, and the same test keeps the
            // remainder below from dividing by zero.
            if (cache.period > 0)
                pen.setDashPattern(dashes);
            cache.qpen = pen;
        }
    }
    if (cache.period > 0) {
        // Taking the remainder twice brings a negative position into the period as well: with
        // period 20, -3 gives -3, then 17. For a pen 5 pixels wide that is an offset of 3.4 pen
        // widths.
        const double offset =
            double(((patternPosition % cache.period) + cache.period) % cache.period) / cache.width;
        if (cache.qpen.dashOffset() != offset)
            cache.qpen.setDashOffset(offset);
    }
    return cache.qpen;
}

// Returns whether anything can be drawn. An unchanged serial answers at once. After a mere change
// of pen the clip is worked out again but found equal, and the painter is left untouched.
bool CDC::ApplyVectorClip()
{
    if (!m_painter->isActive())
        return false;
    if (m_appliedClip && m_appliedSerial == m_stateSerial)
        return !m_clipEmpty;
    const QRect clip = DeviceClip();
    m_clipEmpty = clip.isEmpty();
    // m_appliedSerial is not updated here, and the earlier clip stays on the painter. If that same
    // clip becomes current again, the comparison below accepts it without another save and
    // restore.
    if (m_clipEmpty)
        return false; // nothing to put on the painter; worked out again next time
    m_appliedSerial = m_stateSerial;
    if (m_appliedClip == clip)
        return true;
    // The caller's state is saved under the context's; a new clip goes back to it first.
    if (m_appliedClip)
        m_painter->restore();
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Without the restore above, each new clip could only narrow the one before it. A clip that
    // equals the whole device sets nothing and leaves the caller's own clip in force.
    if (clip != m_deviceRect)
        m_painter->setClipRect(clip, m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_appliedClip = clip;
    return true;
}

// False means that nothing is to be drawn: the operation is R2_NOP, the clip is empty or the
// painter is inactive. Callers count that as success, not as an error.
bool CDC::BeginVector(const QPen& pen, VectorFill fill)
{
    if (m_state.rop2 == R2_NOP || !ApplyVectorClip())
        return false;
    // The pen and brush go on after ApplyVectorClip, because its restore() would bring back older
    // ones.
    m_painter->setPen(pen);
    if (fill == VectorFill::Untouched)
        return true;
    if (fill == VectorFill::Brush && !m_state.brush.IsHollow())
        m_painter->setBrush(QColor::fromRgb(ToRgb(PaperColor(m_state.rop2, m_state.brush.GetColor()))));
    else
        m_painter->setBrush(Qt::NoBrush);
    return true;
}

void CDC::MarkVector(std::span<const QPoint> points, bool withPen)
{
    if (points.empty())
        return;
    int left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (QPoint p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Half the pen's width plus one pixel covers what lies beside the path: width 5 gives 2 + 1 =
    // 3. The width is the one cached by VectorPen, which must therefore have run for this figure
    // first.
    const int reach = withPen && m_vectorPen.width > 0 ? m_vectorPen.width / 2 + 1 : 0;
    // Called after BeginVector, so the clip on the painter is the device clip.
    const QRect touched =
        QRect(QPoint(left - reach, top - reach), QPoint(right + reach, bottom + reach)) & *m_appliedClip;
    if (!touched.isEmpty())
        m_dirty = m_dirty.isNull() ? touched : m_dirty | touched;
}

long long CDC::StrokeVector(std::span<const QPoint> path, long long patternPosition)
{
    if (m_state.pen.GetStyle() == PS_NULL || path.size() < 2)
        return patternPosition;
    const long long steps = PathSteps(path);
    // VectorPen refills m_vectorPen, so the period and width read below belong to this pen only
    // after the call.
    const QPen& pen = VectorPen(patternPosition);
    const long long period = m_vectorPen.period;
    // The pattern advances along the major axis, as on a raster device.
    const long long end = period > 0 ? (patternPosition + steps) % period : 0;
    // A one-pixel pen on a path of no length covers no pixel.
    if (steps == 0 && m_vectorPen.width == 1)
        return end;
    // QPainter neither fills a line nor a polyline.
    if (!BeginVector(pen, VectorFill::Untouched))
        return end;
    if (path.size() == 2) {
        m_painter->drawLine(QLineF(Centre(path[0]), Centre(path[1])));
    } else {
        QPolygonF polyline;
        polyline.reserve(static_cast<qsizetype>(path.size()));
        for (QPoint p : path)
            polyline.push_back(Centre(p));
        m_painter->drawPolyline(polyline);
    }
    MarkVector(path, true);
    return end;
}

// --- lines and figures ---

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint previous = m_state.position;
    m_state.position = {x, y};
    // Moving starts the dash pattern afresh, while consecutive LineTo calls carry it on from line
    // to line.
    m_state.patternPosition = 0;
    return previous;
}

CPoint CDC::GetCurrentPosition() const
{
    return m_state.position;
}

bool CDC::LineTo(int x, int y)
{
    const DrawingCall call;
    // The start is kept in logical units and mapped only now, so a change of mapping between two
    // calls moves it along with the new end.
    const QPoint from = ToDevice(m_state.position.x, m_state.position.y), to = ToDevice(x, y);
    if (m_paged) {
        const QPoint path[2] = {from, to};
        m_state.patternPosition = StrokeVector(path, m_state.patternPosition);
        m_state.position = {x, y};
        return true;
    }
    // The position moves before the null pen is tested, because an invisible line still sets the
    // start of the next one.
    m_state.position = {x, y};
    if (m_state.pen.GetStyle() == PS_NULL)
        return true;
    // Stitches are drawn a line at a time, so the one-pixel line is kept free of
    // allocations and sorting: it touches each pixel once by construction.
    thread_local std::vector<QPoint> pixels;
    pixels.clear();
    if (PenDeviceWidth() == 1) {
        raster::Pattern pattern(PenDevicePattern(), m_state.patternPosition);
        raster::AddLine(from, to, DeviceClip(), pattern, pixels);
        m_state.patternPosition = pattern.Position();
        // Other targets fall through with the same pixels and are painted as spans below.
        if (m_image && !m_painter && IsDirect32(*m_image)) {
            if (m_state.rop2 != R2_NOP && !pixels.empty()) {
                // A line runs monotonically along both axes: its ends bound it. Its
                // pixels lie inside the clip already, so the box joins the dirty
                // rectangle as it is, without clipping it again.
                const QPoint a = pixels.front(), b = pixels.back();
                const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
                const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
                m_dirty =
                    m_dirty.isNull()
                        ? QRect(QPoint(left, top), QPoint(right, bottom))
                        : QRect(QPoint(std::min(left, m_dirty.left()), std::min(top, m_dirty.top())),
                                QPoint(std::max(right, m_dirty.right()), std::max(bottom, m_dirty.bottom())));
                PaintPixelsDirect(*m_image, pixels, m_state.pen.GetColor(), m_state.rop2);
            }
            return true;
        }
    } else {
        m_state.patternPosition = AddPenPath({from, to}, m_state.patternPosition, pixels);
    }
    PaintSpans(raster::ToSpans(pixels), m_state.pen.GetColor(), m_state.rop2);
    return true;
}

// Takes device points. Unlike LineTo it starts the dashes at 0 and leaves the current position and
// its pattern position as they were.
bool CDC::DrawPolyline(std::vector<QPoint> path)
{
    if (m_paged) {
        StrokeVector(path, 0);
        return true;
    }
    std::vector<QPoint> pixels;
    AddPenPath(path, 0, pixels);
    PaintSpans(raster::ToSpans(pixels), m_state.pen.GetColor(), m_state.rop2);
    return true;
}

bool CDC::Polyline(const CPoint* lpPoints, int nCount)
{
    const DrawingCall call;
    if (!lpPoints || nCount < 2)
        return false;
    std::vector<QPoint> path;
    path.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        path.push_back(ToDevice(lpPoints[i].x, lpPoints[i].y));
    return DrawPolyline(std::move(path));
}

bool CDC::Polyline(const std::vector<CPoint>& points)
{
    return Polyline(points.data(), static_cast<int>(points.size()));
}

bool CDC::PolyBezier(const CPoint* lpPoints, int nCount)
{
    const DrawingCall call;
    // One starting point and three more for each curve: 4, 7 or 10 points are accepted, while 8 is
    // refused because 7 % 3 is 1.
    if (!lpPoints || nCount < 4 || (nCount - 1) % 3 != 0)
        return false;
    std::vector<QPoint> path{ToDevice(lpPoints[0].x, lpPoints[0].y)};
    if (m_paged) {
        // The curves themselves, not their flattened points.
        for (int i = 1; i < nCount; ++i)
            path.push_back(ToDevice(lpPoints[i].x, lpPoints[i].y));
        // The brush is cleared because drawPath would fill the open curve with one left from an
        // earlier figure.
        if (m_state.pen.GetStyle() == PS_NULL || !BeginVector(VectorPen(0), VectorFill::None))
            return true;
        QPainterPath curve(Centre(path[0]));
        for (std::size_t i = 1; i + 2 < path.size(); i += 3)
            curve.cubicTo(Centre(path[i]), Centre(path[i + 1]), Centre(path[i + 2]));
        m_painter->drawPath(curve);
        // A cubic lies within the hull of its controls.
        MarkVector(path, true);
        return true;
    }
    for (int i = 1; i + 2 < nCount; i += 3) {
        const std::vector<QPoint> piece = raster::FlattenBezier(
            path.back(), ToDevice(lpPoints[i].x, lpPoints[i].y),
            ToDevice(lpPoints[i + 1].x, lpPoints[i + 1].y), ToDevice(lpPoints[i + 2].x, lpPoints[i + 2].y));
        // A piece begins with the point where the one before it ended, so its first point is
        // skipped and the joint appears once in the path.
        path.insert(path.end(), piece.begin() + 1, piece.end());
    }
    return DrawPolyline(std::move(path));
}

bool CDC::PolyBezier(const std::vector<CPoint>& points)
{
    return PolyBezier(points.data(), static_cast<int>(points.size()));
}

bool CDC::Polygon(const CPoint* lpPoints, int nCount)
{
    const DrawingCall call;
    if (!lpPoints || nCount < 2)
        return false;
    std::vector<QPoint> path;
    path.reserve(nCount + 1);
    for (int i = 0; i < nCount; ++i)
        path.push_back(ToDevice(lpPoints[i].x, lpPoints[i].y));
    if (m_paged) {
        // With neither pen nor brush the call succeeds and leaves the painter alone.
        if ((m_state.pen.GetStyle() == PS_NULL && m_state.brush.IsHollow()) ||
            !BeginVector(VectorPen(0), VectorFill::Brush))
            return true;
        // With a pen the outline runs through pixel centres; a fill alone covers the
        // pixels whose centres lie inside, so its corners stay on pixel corners.
        const bool pen = m_state.pen.GetStyle() != PS_NULL;
        QPolygonF polygon;
        polygon.reserve(nCount);
        for (QPoint p : path)
            polygon.push_back(pen ? Centre(p) : QPointF(p));
        // With the odd-even rule an area enclosed twice stays empty, such as the middle of a
        // five-pointed star drawn in one stroke.
        m_painter->drawPolygon(polygon, Qt::OddEvenFill);
        MarkVector(path, true);
        return true;
    }
    const std::vector<raster::Span> fill = raster::PolygonFill(path, DeviceClip());
    // The first point is repeated so that the outline runs back from the last corner. The fill
    // above is taken from the points as given.
    path.push_back(path.front());
    std::vector<QPoint> outline;
    AddPenPath(path, 0, outline);
    PaintFigure(fill, outline);
    return true;
}

bool CDC::Polygon(const std::vector<CPoint>& points)
{
    return Polygon(points.data(), static_cast<int>(points.size()));
}

bool CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    const DrawingCall call;
    const QRect box = DeviceBox(ToDevice(x1, y1), ToDevice(x2, y2));
    if (box.isEmpty())
        return true;
    if (m_paged) {
        if (!BeginVector(VectorPen(0), VectorFill::Brush))
            return true;
        if (m_state.pen.GetStyle() != PS_NULL) {
            // The pen runs through the centres of the corner pixels: columns 4 to 9 are stroked
            // from 4.5 to 9.5, so a one-pixel border covers just those columns at its ends.
            m_painter->drawRect(QRectF(Centre(box.topLeft()), Centre(box.bottomRight())));
            MarkVector(std::array{box.topLeft(), box.bottomRight()}, true);
        } else if (box.width() > 1 && box.height() > 1 && !m_state.brush.IsHollow()) {
            // Without a pen the fill stops one pixel short of right and bottom.
            m_painter->drawRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1));
            MarkDirty(box.adjusted(0, 0, -1, -1));
        }
        return true;
    }
    const QRect clip = DeviceClip();
    std::vector<QPoint> outline;
    // The area within a one-pixel border. A wider pen reaches further in, and PaintFigure then
    // takes its pixels out of the fill.
    QRect inside = box.adjusted(1, 1, -1, -1);
    const int style = m_state.pen.GetStyle();
    if (style == PS_NULL) {
        // Without a pen the fill covers what the border would have, less the right and
        // bottom edges.
        inside = box.adjusted(0, 0, -1, -1);
    } else if (PenDeviceWidth() == 1 && m_state.pen.GetPattern().empty()) {
        raster::AddRectBorder(box, clip, outline);
    } else {
        // The closed path runs clockwise from the top-left corner, so the dashes start there and
        // continue round the corners.
        const std::vector<QPoint> path{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(),
                                       box.topLeft()};
        AddPenPath(path, 0, outline);
    }
    std::vector<raster::Span> fill;
    const QRect visible = inside.intersected(clip);
    for (int y = visible.top(); y <= visible.bottom() && !visible.isEmpty(); ++y)
        fill.push_back({y, visible.left(), visible.right()});
    PaintFigure(fill, outline);
    return true;
}

// Serves Ellipse when arcRays is null and Arc when it holds two points, the start ray and the end
// ray. Those points need not lie on the ellipse, as only their angle about the box is used. A box
// without area draws nothing and still succeeds.
bool CDC::DrawElliptic(int x1, int y1, int x2, int y2, const CPoint* arcRays)
{
    const QRect box = DeviceBox(ToDevice(x1, y1), ToDevice(x2, y2));
    if (box.isEmpty())
        return true;
    const bool arc = arcRays != nullptr;
    if (m_paged)
        return DrawVectorElliptic(box, arcRays);
    const QRect clip = DeviceClip();
    const int style = m_state.pen.GetStyle();
    const int width = PenDeviceWidth();
    const std::vector<int> dashes = PenDevicePattern();
    // A dashed outline needs every pixel in order around the ellipse, clipped or not;
    // beyond any size a view shows whole, the pattern starts where the clip cuts it.
    const bool whole = !dashes.empty() && std::int64_t(box.width()) + box.height() <= 65536;
    // The box is grown by the pen's width so that a ring reaching past it is not cut. The pixels
    // outside the clip are then dropped one at a time in the dash loop.
    const QRect work = whole ? box.adjusted(-width, -width, width, width) : clip;
    raster::EllipsePixels pixels =
        width > 1 ? raster::EllipseRing(box, width, work) : raster::Ellipse(box, work);

    double start = 0.0, sweep = 2 * std::numbers::pi;
    const bool counterClockwise = m_state.arcDirection == AD_COUNTERCLOCKWISE;
    if (arc) {
        const QPoint s = ToDevice(arcRays[0].x, arcRays[0].y), e = ToDevice(arcRays[1].x, arcRays[1].y);
        start = raster::AngleAbout(box, s);
        const double end = raster::AngleAbout(box, e);
        sweep = counterClockwise ? end - start : start - end;
        // The sweep is kept above zero and at most one turn. Counter-clockwise from 350 to 10
        // degrees gives -340, and a full turn added makes it 20. Two equal rays give 0 and so
        // become the whole ellipse.
        if (sweep <= 0)
            sweep += 2 * std::numbers::pi;
    }
    // Angle of a pixel from the start, in the drawing direction.
    const auto fromStart = [&](QPoint p) {
        // The angle is turned round for clockwise drawing and brought into one turn, so it grows
        // along the stroke. A pixel 30 degrees counter-clockwise of the start is the 330 degree
        // mark of a clockwise arc.
        double a = raster::AngleAbout(box, p) - start;
        if (!counterClockwise)
            a = -a;
        return a < 0 ? a + 2 * std::numbers::pi : a;
    };
    std::vector<QPoint> outline;
    if (style != PS_NULL) {
        outline.reserve(pixels.outline.size());
        for (QPoint p : pixels.outline) {
            if (!arc || fromStart(p) <= sweep)
                outline.push_back(p);
        }
        if (!dashes.empty()) {
            // The pixels must follow one another along the curve before the dashes are laid on
            // them, as each pixel counts for one step of the pattern.
            std::sort(outline.begin(), outline.end(),
                      [&](QPoint l, QPoint r) { return fromStart(l) < fromStart(r); });
            raster::Pattern pattern(dashes);
            std::vector<QPoint> dashed;
            for (QPoint p : outline) {
                if (pattern.IsOn() && clip.contains(p))
                    dashed.push_back(p);
                // Advances for hidden pixels too; otherwise the dashes would slide along the curve
                // whenever the clip moved.
                pattern.Advance(1);
            }
            outline.swap(dashed);
        }
    }
    // An arc has no inside, so it ends here and the brush is not used.
    if (arc) {
        PaintSpans(raster::ToSpans(outline), m_state.pen.GetColor(), m_state.rop2);
        return true;
    }
    std::vector<raster::Span> fill;
    for (const raster::Span& s : pixels.interior) {
        if (s.y >= clip.top() && s.y <= clip.bottom())
            fill.push_back({s.y, std::max(s.x0, clip.left()), std::min(s.x1, clip.right())});
    }
    if (style == PS_NULL) {
        // Without a pen the brush covers the whole region.
        std::vector<QPoint> edge;
        for (QPoint p : pixels.outline) {
            if (clip.contains(p))
                edge.push_back(p);
        }
        const std::vector<raster::Span> edgeSpans = raster::ToSpans(edge);
        fill.insert(fill.end(), edgeSpans.begin(), edgeSpans.end());
    }
    // Cutting to the clip leaves x0 beyond x1 for a span that lies wholly to one side. Such a span
    // must go, because std::fill in PaintSpans needs its ends in order.
    std::erase_if(fill, [](const raster::Span& s) { return s.x0 > s.x1; });
    PaintFigure(fill, outline);
    return true;
}

bool CDC::DrawVectorElliptic(const QRect& box, const CPoint* arcRays)
{
    const bool pen = m_state.pen.GetStyle() != PS_NULL;
    // An arc is nothing but its stroke, and an ellipse without a pen needs a brush, so in these
    // cases there is nothing to draw.
    if (!pen && (arcRays || m_state.brush.IsHollow()))
        return true;
    if (!BeginVector(VectorPen(0), arcRays ? VectorFill::None : VectorFill::Brush))
        return true;
    if (!arcRays) {
        if (pen) {
            m_painter->drawEllipse(QRectF(Centre(box.topLeft()), Centre(box.bottomRight())));
        } else {
            // Without a pen the brush covers every pixel whose centre is inside.
            m_painter->drawEllipse(QRectF(box.left(), box.top(), box.width(), box.height()));
        }
        MarkVector(std::array{box.topLeft(), box.bottomRight()}, true);
        return true;
    }
    // QPainter measures an arc's angles on the ellipse's own parameter, so each ray's
    // angle becomes the parameter of the point where it meets the ellipse.
    const QRectF oval(Centre(box.topLeft()), Centre(box.bottomRight()));
    const double a = oval.width() / 2, b = oval.height() / 2;
    const auto parameter = [&](CPoint ray) {
        const QPoint p = ToDevice(ray.x, ray.y);
        const double dx = Centre(p).x() - oval.center().x(), dy = Centre(p).y() - oval.center().y();
        // dy is negated because device y grows downwards and the angle counts counter-clockwise.
        // On an oval with half-axes 100 and 50, a ray through the offset (50, -50) lies at 45
        // degrees, but its parameter is atan2(1, 0.5), about 63.4 degrees. A box one pixel wide or
        // high has a half-axis of 0, and the tests avoid dividing by it.
        double t = std::atan2(b > 0 ? -dy / b : 0.0, a > 0 ? dx / a : 0.0);
        return t < 0 ? t + 2 * std::numbers::pi : t;
    };
    const double start = parameter(arcRays[0]), end = parameter(arcRays[1]);
    const bool counterClockwise = m_state.arcDirection == AD_COUNTERCLOCKWISE;
    double sweep = counterClockwise ? end - start : start - end;
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    const double toDegrees = 180 / std::numbers::pi;
    QPainterPath path;
    path.arcMoveTo(oval, start * toDegrees);
    // arcTo sweeps counter-clockwise for positive angles, so a clockwise arc passes a negative
    // one.
    path.arcTo(oval, start * toDegrees, (counterClockwise ? sweep : -sweep) * toDegrees);
    m_painter->drawPath(path);
    MarkVector(std::array{box.topLeft(), box.bottomRight()}, true);
    return true;
}

bool CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    const DrawingCall call;
    return DrawElliptic(x1, y1, x2, y2, nullptr);
}

bool CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const DrawingCall call;
    const CPoint rays[2] = {{x3, y3}, {x4, y4}};
    return DrawElliptic(x1, y1, x2, y2, rays);
}

bool CDC::Arc(const RECT& rect, CPoint ptStart, CPoint ptEnd)
{
    return Arc(rect.left, rect.top, rect.right, rect.bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

// --- pixels and fills ---

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    const DrawingCall call;
    const QPoint p = ToDevice(x, y);
    if (!DeviceClip().contains(p))
        return CLR_INVALID;
    // Copied whatever the current operation is. The test above also keeps the span inside the
    // image, as PaintSpans requires.
    PaintSpans({{p.y(), p.x(), p.x()}}, crColor, R2_COPYPEN);
    return crColor & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QPoint p = ToDevice(x, y);
    // A context without an image has no pixels to read and reports CLR_INVALID, as it does for a
    // point outside the clip.
    if (!m_image || !DeviceClip().contains(p))
        return CLR_INVALID;
    return FromRgb(m_image->pixel(p));
}

void CDC::FillSolidRect(const RECT& rect, COLORREF crColor)
{
    const DrawingCall call;
    // The new background colour stays selected after the call, even when the rectangle turns out
    // empty, and later opaque text is drawn on it.
    SetBkColor(crColor);
    const QRect box = DeviceBox(ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.bottom));
    if (!box.isEmpty())
        CopyFill(box, crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    const DrawingCall call;
    // The far corner in 64 bits: a width near the int range must not wrap.
    const auto corner = [](int at, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(
            std::int64_t(at) + size, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // For example x = 2147483000 with a width of 1000 ends at 2147483647 and does not wrap to a
    // negative column.
    FillSolidRect(RECT{x, y, corner(x, cx), corner(y, cy)}, crColor);
}

void CDC::FillRect(const RECT& rect, const CBrush& brush)
{
    const DrawingCall call;
    if (!brush.IsCreated() || brush.IsHollow())
        return;
    const QRect box = DeviceBox(ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.bottom));
    if (!box.isEmpty())
        CopyFill(box, brush.GetColor());
}

// --- text ---

QFont CDC::DeviceFont() const
{
    // Built again for each call from the selected font, so the size follows the mapping in force
    // at that moment.
    const LOGFONT& lf = m_state.font.GetLogFont();
    QFont font = lf.lfFaceName.isEmpty() ? QGuiApplication::font() : QFont(lf.lfFaceName);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // The lowest LONG has no positive counterpart, so its absolute value is replaced by the
    // highest one.
    CSize height(0, lf.lfHeight == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max()
                                                                    : std::abs(lf.lfHeight));
    static const CFont systemFont = CFont::Stock(SYSTEM_FONT);
    if (m_state.font == systemFont) {
        // A fixed size, whatever the mapping: its cell in pixels of a 96-dpi screen,
        // on a page as many of the device's pixels as cover the same length.
        const int dpi = GetDeviceCaps(LOGPIXELSY);
        // A height of 16 on a 600-dpi page becomes 16 * 600 / 96 = 100 pixels.
        if (m_paged && dpi > 0)
            height.cy = static_cast<LONG>(std::lround(double(height.cy) * dpi / 96.0));
    } else {
        LPtoDP(&height);
    }
    // Beyond a few thousand pixels no text is readable, and the font engine slows down.
    height.cy = std::clamp(height.cy, 1, 4096);
    // A negative height is the em size and is used directly; zero and positive heights are cell
    // heights.
    if (lf.lfHeight < 0) {
        font.setPixelSize(height.cy);
    } else {
        // A cell height: choose the em size whose ascent plus descent comes to it.
        const int cell = lf.lfHeight == 0 ? 16 : height.cy;
        font.setPixelSize(cell);
        const int measured = QFontMetrics(font).height();
        // If a font set to 20 pixels measures 25 from ascent to descent, 20 * 20 / 25 = 16 is the
        // size whose cell comes close to 20.
        if (measured > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured))));
    }
    return font;
}

bool CDC::TextOut(int x, int y, const QString& text)
{
    const DrawingCall call;
    const QFont font = DeviceFont();
    const QFontMetrics metrics(font);
    const QPoint reference = ToDevice(x, y);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    // The alignment values share bits: TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE
    // that of TA_BOTTOM. The larger value therefore serves as the mask, and the whole field is
    // compared instead of single bits.
    const UINT horizontal = m_state.textAlign & TA_CENTER;
    const UINT vertical = m_state.textAlign & TA_BASELINE;
    // The box in the text's own frame, its reference point at the origin.
    QPoint at(0, 0);
    if (horizontal == TA_CENTER)
        at.rx() -= width / 2;
    else if (horizontal == TA_RIGHT)
        at.rx() -= width;
    if (vertical == TA_BASELINE)
        at.ry() -= metrics.ascent();
    else if (vertical == TA_BOTTOM)
        at.ry() -= height;
    const QRect box(at.x(), at.y(), width, height);
    // The escapement turns the whole line, alignment included, counter-clockwise on the
    // device about the reference point, in tenths of a degree.
    const int tenths = static_cast<int>(m_state.font.GetLogFont().lfEscapement % 3600);
    QTransform turn;
    turn.translate(reference.x(), reference.y());
    // Positive angles turn clockwise in Qt, hence the minus: an escapement of 900 gives -90
    // degrees, and the text runs upwards.
    if (tenths != 0)
        turn.rotate(-tenths / 10.0);
    WithPainter([&](QPainter& p) {
        p.setTransform(turn, true);
        if (m_state.bkMode == OPAQUE)
            p.fillRect(box, QColor::fromRgb(ToRgb(m_state.bkColor)));
        p.setFont(font);
        p.setPen(QColor::fromRgb(ToRgb(m_state.textColor)));
        // drawText takes the baseline, which lies one ascent below the top of the box.
        p.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    });
    if (!text.isEmpty()) {
        const QRect bounds = TextBounds(metrics, box, text);
        // A turned box is replaced by the upright rectangle around it, one pixel larger on each
        // side to cover rounding.
        MarkDirty(tenths == 0 ? bounds.translated(reference) : turn.mapRect(bounds).adjusted(-1, -1, 1, 1));
    }
    return true;
}

int CDC::DrawText(const QString& text, RECT* lpRect, UINT nFormat)
{
    const DrawingCall call;
    if (!lpRect)
        return 0;
    const QFont font = DeviceFont();
    const QFontMetrics metrics(font);
    const bool prefix = !(nFormat & DT_NOPREFIX);
    const int mnemonic = prefix ? int(Qt::TextShowMnemonic) : 0;
    // Each line measured as TextOut would, "&x" counting as the underlined x.
    const QStringList lines = (nFormat & DT_SINGLELINE)
                                  ? QStringList{QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))}
                                  : text.split(QLatin1Char('\n'));
    std::vector<int> widths;
    int width = 0;
    for (const QString& line : lines) {
        widths.push_back(metrics.size(Qt::TextSingleLine | mnemonic, line).width());
        width = std::max(width, widths.back());
    }
    const int lineHeight = metrics.height();
    const int height = lineHeight * static_cast<int>(lines.size());
    CSize size(width, height);
    DPtoLP(&size);
    // Measures without drawing: only right and bottom are set, in logical units, from the widest
    // line and the height of the lines together.
    if (nFormat & DT_CALCRECT) {
        lpRect->right = lpRect->left + size.cx;
        lpRect->bottom = lpRect->top + size.cy;
        return size.cy;
    }
    RECT deviceRect = *lpRect;
    LPtoDP(&deviceRect);
    CRect box(deviceRect);
    // A flipped axis swaps the edges, and the lines below are laid out downwards from the smaller
    // y.
    box.NormalizeRect();
    int y = box.top;
    // Vertical placement applies to single-line text alone. A box 40 pixels high with a line of 16
    // starts it 12 pixels down; several lines start at the top.
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            y = box.top + (box.Height() - height) / 2;
        else if (nFormat & DT_BOTTOM)
            y = box.bottom - height;
    }
    WithPainter([&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColor::fromRgb(ToRgb(m_state.textColor)));
        // y is advanced outside the callback's own scope, which works because WithPainter runs the
        // callback at most once.
        for (qsizetype i = 0; i < lines.size(); ++i, y += lineHeight) {
            const int w = widths[i];
            int x = box.left;
            if (nFormat & DT_CENTER)
                x = box.left + (box.Width() - w) / 2;
            else if (nFormat & DT_RIGHT)
                x = box.right - w;
            const QRect lineBox(x, y, w, lineHeight);
            if (m_state.bkMode == OPAQUE)
                p.fillRect(lineBox, QColor::fromRgb(ToRgb(m_state.bkColor)));
            p.drawText(lineBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | mnemonic, lines[i]);
            // Glyph bounds are measured on the text as shown, since the markers are not drawn and
            // would widen the area.
            if (!lines[i].isEmpty())
                MarkDirty(TextBounds(metrics, lineBox, prefix ? WithoutMnemonics(lines[i]) : lines[i]));
        }
    });
    return size.cy;
}

CSize CDC::GetTextExtent(const QString& text) const
{
    // Counts an ampersand as an ordinary character, as TextOut draws it and unlike DrawText with
    // prefixes.
    const QFontMetrics metrics(DeviceFont());
    CSize size(metrics.horizontalAdvance(text), metrics.height());
    DPtoLP(&size);
    return size;
}

// --- icons and images ---

bool CDC::DrawIcon(int x, int y, UINT nIconId)
{
    return DrawIcon(x, y, CIcon::Load(nIconId));
}

bool CDC::DrawIcon(int x, int y, const CIcon& icon)
{
    const DrawingCall call;
    if (icon.IsNull())
        return false;
    const QPoint at = ToDevice(x, y);
    bool drawn = false;
    WithPainter([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Only the corner follows the mapping; the icon keeps its own size in device pixels.
        p.drawImage(at, icon.GetImage());
        drawn = true;
    });
    if (drawn)
        MarkDirty(QRect(at, icon.GetImage().size()));
    return true;
}

bool CDC::DrawImage(const RECT& rect, const QImage& image)
{
    const DrawingCall call;
    if (image.isNull())
        return false;
    const QRect box = DeviceBox(ToDevice(rect.left, rect.top), ToDevice(rect.right, rect.bottom));
    if (box.isEmpty())
        return true;
    bool drawn = false;
    WithPainter([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The image is stretched to the box. DeviceBox has put the corners in order, so a flipped
        // axis does not mirror it.
        p.drawImage(box, image);
        drawn = true;
    });
    if (drawn)
        MarkDirty(box);
    return true;
}

bool CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    const DrawingCall call;
    if (!pSrcDC || !pSrcDC->m_image || (dwRop != SRCCOPY && dwRop != SRCINVERT))
        return false;
    CSize size(nWidth, nHeight);
    // The block's size is measured with this context's mapping and its origin with the source's.
    // The pixels are then copied one for one, without stretching.
    LPtoDP(&size);
    CPoint from(xSrc, ySrc);
    pSrcDC->LPtoDP(&from);
    // A copy, so a block may move within its own image.
    QImage source = pSrcDC->m_image->copy(from.x, from.y, size.cx, size.cy);
    const QPoint at = ToDevice(x, y);
    if (m_paged && dwRop == SRCINVERT)
        source.invertPixels(); // the block exclusive-ored onto white paper
    bool drawn = false;
    WithPainter([&](QPainter& p) {
        if (m_paged)
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        else
            p.setCompositionMode(dwRop == SRCCOPY ? QPainter::CompositionMode_Source
                                                  : QPainter::RasterOp_SourceXorDestination);
        p.drawImage(at, source);
        drawn = true;
    });
    if (drawn)
        MarkDirty(QRect(at, source.size()));
    return true;
}

namespace platform {

ScopedDrawingFault::ScopedDrawingFault(long long passing) : m_previous(g_drawingFaultIn)
{
    // The next passing outermost calls succeed, and those after them throw for as long as the
    // scope lives, since the count stays at 0. A negative argument is raised to 0 because a
    // negative count would switch the fault off.
    g_drawingFaultIn = std::max(passing, 0LL);
}

ScopedDrawingFault::~ScopedDrawingFault()
{
    // Scopes may nest: the outer count comes back as it was, without the calls made in the inner
    // scope.
    g_drawingFaultIn = m_previous;
}

} // namespace platform
