#pragma once

#include "platform/PlatformExport.h"

#include "platform/WinTypes.h"

#include <QString>
#include <variant>
#include <vector>

// Drawing constants with the values the stored data and the drawing code use.

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;       // 18 pixels on, 6 off
inline constexpr int PS_DOT = 2;        // 3 on, 3 off
inline constexpr int PS_DASHDOT = 3;    // 9 on, 6 off, 3 on, 6 off
inline constexpr int PS_DASHDOTDOT = 4; // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6; // drawn like PS_SOLID
inline constexpr int PS_USERSTYLE = 7;   // the on/off lengths given at creation

// Brush styles.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = BS_NULL;

// Binary raster operations: how the pen or brush colour P mixes with the pixel D.
inline constexpr int R2_BLACK = 1;        // 0
inline constexpr int R2_NOTMERGEPEN = 2;  // ~(P | D)
inline constexpr int R2_MASKNOTPEN = 3;   // ~P & D
inline constexpr int R2_NOTCOPYPEN = 4;   // ~P
inline constexpr int R2_MASKPENNOT = 5;   // P & ~D
inline constexpr int R2_NOT = 6;          // ~D
inline constexpr int R2_XORPEN = 7;       // P ^ D
inline constexpr int R2_NOTMASKPEN = 8;   // ~(P & D)
inline constexpr int R2_MASKPEN = 9;      // P & D
inline constexpr int R2_NOTXORPEN = 10;   // ~(P ^ D)
inline constexpr int R2_NOP = 11;         // D
inline constexpr int R2_MERGENOTPEN = 12; // ~P | D
inline constexpr int R2_COPYPEN = 13;     // P
inline constexpr int R2_MERGEPENNOT = 14; // P | ~D
inline constexpr int R2_MERGEPEN = 15;    // P | D
inline constexpr int R2_WHITE = 16;       // 1

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Font weights.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// A colour result meaning "no pixel there".
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A logical pen: style, width and colour. Width 0 or 1 is a cosmetic pen of one
// device pixel at every scale; a wider pen is geometric and its width is in logical
// units along x. It owns no system resource, so it copies like a value; creating
// and deleting are kept for the callers that manage pens explicitly.
class QV_PLATFORM_EXPORT CPen
{
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

    // False when the pen already holds a description (delete it first).
    bool CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    // A pen with its own on/off pattern (lengths in device pixels, first one on);
    // false for an empty pattern or a non-positive length.
    bool CreateUserStylePen(int nWidth, COLORREF crColor, std::vector<int> onOff);
    void DeleteObject() { *this = CPen(); }

    bool IsCreated() const { return m_created; }
    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }
    // The on/off lengths of the style in pixels of a cosmetic pen; empty for a solid
    // or null pen.
    std::vector<int> GetPattern() const;

    static CPen Stock(int nIndex);

    friend bool operator==(const CPen&, const CPen&) = default;

private:
    bool m_created = false;
    int m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = 0;
    std::vector<int> m_userStyle;
};

// A logical brush: solid in a colour, or hollow (fills nothing).
class QV_PLATFORM_EXPORT CBrush
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

    bool CreateSolidBrush(COLORREF crColor);
    void DeleteObject() { *this = CBrush(); }

    bool IsCreated() const { return m_created; }
    int GetStyle() const { return m_style; }
    COLORREF GetColor() const { return m_color; }
    bool IsHollow() const { return m_style == BS_NULL; }

    static CBrush Stock(int nIndex);

    friend bool operator==(const CBrush&, const CBrush&) = default;

private:
    bool m_created = false;
    int m_style = BS_SOLID;
    COLORREF m_color = 0;
};

// The logical description of a font. Height in logical units: negative gives the
// character (em) height, positive the cell height, zero the default size.
struct QV_PLATFORM_EXPORT LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    QString lfFaceName;
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

class QV_PLATFORM_EXPORT CFont
{
public:
    CFont() = default;

    bool CreateFontIndirect(const LOGFONT& lf);
    bool CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, const QString& lpszFacename);
    // Size in tenths of a point at 96 pixels per inch, as a negative character height.
    bool CreatePointFont(int nPointSize, const QString& lpszFaceName);
    void DeleteObject() { *this = CFont(); }

    bool IsCreated() const { return m_created; }
    const LOGFONT& GetLogFont() const { return m_logFont; }

    static CFont Stock(int nIndex);

    friend bool operator==(const CFont&, const CFont&) = default;

private:
    bool m_created = false;
    LOGFONT m_logFont;
};

// Any object a device context can select; what a stock object is.
using CGdiObject = std::variant<CPen, CBrush, CFont>;

// The stock object of that index; a null pen for an unknown index.
QV_PLATFORM_EXPORT CGdiObject GetStockObject(int nIndex);
