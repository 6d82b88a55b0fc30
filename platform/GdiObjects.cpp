/*
 * Fills in pens, brushes and fonts as plain value descriptions; nothing here draws or takes a
 * system resource. Each create method refuses an object that already holds a description, so
 * DeleteObject has to come before a second create. The Stock methods build ready-made objects, and
 * GetStockObject picks among them by index and wraps the result in the variant.
 */
#include "platform/GdiObjects.h"

bool CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // PS_USERSTYLE lies just past this range, since it needs a pattern: such pens come from
    // CreateUserStylePen only.
    if (m_created || nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME || nWidth < 0)
        return false;
    m_created = true;
    m_style = nPenStyle;
    m_width = nWidth;
    // The top byte is dropped, so pens compare equal when just that byte of the colours given
    // differs.
    m_color = crColor & 0x00FFFFFF;
    m_userStyle.clear();
    return true;
}

bool CPen::CreateUserStylePen(int nWidth, COLORREF crColor, std::vector<int> onOff)
{
    if (m_created || nWidth < 0 || onOff.empty())
        return false;
    // Every length is checked before any member is set, so a refused pattern leaves the pen as it
    // was.
    for (int len : onOff) {
        if (len <= 0)
            return false;
    }
    m_created = true;
    m_style = PS_USERSTYLE;
    m_width = nWidth;
    m_color = crColor & 0x00FFFFFF;
    m_userStyle = std::move(onOff);
    return true;
}

std::vector<int> CPen::GetPattern() const
{
    switch (m_style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_USERSTYLE:
        return m_userStyle;
    // Solid, null and inside-frame pens have no pattern, so an empty list does not tell whether
    // the pen draws.
    default:
        return {};
    }
}

CPen CPen::Stock(int nIndex)
{
    switch (nIndex) {
    case WHITE_PEN:
        return CPen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN:
        return CPen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN:
        return CPen(PS_NULL, 0, RGB(0, 0, 0));
    // An unknown index gives a pen that was not created; its style still reads PS_SOLID, so ask
    // IsCreated.
    default:
        return CPen();
    }
}

bool CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_created)
        return false;
    m_created = true;
    m_style = BS_SOLID;
    m_color = crColor & 0x00FFFFFF;
    return true;
}

CBrush CBrush::Stock(int nIndex)
{
    switch (nIndex) {
    case WHITE_BRUSH:
        return CBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return CBrush(RGB(192, 192, 192));
    case GRAY_BRUSH:
        return CBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return CBrush(RGB(64, 64, 64));
    case BLACK_BRUSH:
        return CBrush(RGB(0, 0, 0));
    case NULL_BRUSH: {
        // Set member by member, because CreateSolidBrush makes solid brushes only.
        CBrush hollow;
        hollow.m_created = true;
        hollow.m_style = BS_NULL;
        return hollow;
    }
    default:
        return CBrush();
    }
}

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    if (m_created)
        return false;
    m_created = true;
    m_logFont = lf;
    return true;
}

bool CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, const QString& lpszFacename)
{
    LOGFONT lf;
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    lf.lfFaceName = lpszFacename;
    return CreateFontIndirect(lf);
}

bool CFont::CreatePointFont(int nPointSize, const QString& lpszFaceName)
{
    // For example, 80 (8 points) gives (7680 + 360) / 720 = 11, stored as -11; 90 gives 12.5, cut
    // to 12 by the integer division.
    LOGFONT lf;
    // Tenths of a point at 96 pixels per inch, rounded half up.
    lf.lfHeight = -((nPointSize * 96 + 360) / 720);
    lf.lfFaceName = lpszFaceName;
    return CreateFontIndirect(lf);
}

CFont CFont::Stock(int nIndex)
{
    // Fields not set below keep LOGFONT's defaults, so only SYSTEM_FONT is bold and the face name
    // stays empty.
    LOGFONT lf;
    switch (nIndex) {
    case SYSTEM_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        break;
    case DEFAULT_GUI_FONT:
        lf.lfHeight = -11;
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 12;
        break;
    default:
        return CFont();
    }
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

CGdiObject GetStockObject(int nIndex)
{
    // Brush, pen and font indices do not overlap, so the index alone decides which type the
    // variant holds.
    switch (nIndex) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return CBrush::Stock(nIndex);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return CPen::Stock(nIndex);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return CFont::Stock(nIndex);
    default:
        return CPen();
    }
}
