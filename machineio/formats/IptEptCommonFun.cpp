/*
 * Carries the editor's parameter record into and out of the import/export context and supplies
 * small conversions for end codes, status texts and cut commands. SetParam stores the record and
 * completes its media path; GetParam later overlays the context's results on a record the caller
 * passes.
 */
#include "machineio/formats/IptEptCommonFun.h"

#include "machineio/formats/ImportExportStrings.h"
#include "model/ProgramFolders.h"

CIptEptCommonFun::CIptEptCommonFun()
{
    RegisterImportExportStrings();
}

void CIptEptCommonFun::SetParam(stImportExportParam param)
{
    // Saved first, because the assignment below replaces the whole record.
    const QString result = m_param.m_strResult;
    const WORD mode = m_param.m_wMode;
    m_param = std::move(param);
    m_param.m_strResult = result;
    m_param.m_wMode = mode;

    QString& media = m_param.m_strMedia;
    if (media.contains(u'/')) {
        // A folder of this system: case matters, and it only needs its separator.
        if (!media.endsWith(u'/'))
            media += u'/';
        return;
    }
    // A drive as the editor stores it ("a", "E:", "C:\DATA"): upper-cased, with the
    // colon and the backslash it lacks.
    media = media.toUpper();
    // The colon goes on before the backslash: "a" becomes "A", "A:", then "A:\".
    if (!media.contains(u':'))
        media += u':';
    if (!media.contains(u'\\'))
        media += u'\\';
}

// Fields not set here, such as extents and mode, return as passed in.
stImportExportParam CIptEptCommonFun::GetParam(stImportExportParam param) const
{
    param.m_strModel = m_strHeadName;
    param.m_strResult = m_param.m_strResult;
    param.m_dScale = m_param.m_dScale;
    param.m_hoop = m_param.m_hoop;
    param.m_ptStart = m_param.m_ptStart;
    param.m_strComment = m_param.m_strComment;
    param.m_wEndCode = m_param.m_wEndCode;
    return param;
}

QString CIptEptCommonFun::GetTempFolder()
{
    m_strWorkFolder = GetDataFolder();
    return m_strWorkFolder;
}

QString CIptEptCommonFun::GetEndCodeText(WORD index, bool store)
{
    if (store)
        m_wEndCodeIndex = index;
    return index <= 5 ? QString::number(111 + index) : QString();
}

QString CIptEptCommonFun::GetConvertErrorText(short status)
{
    return ConvertErrorText(status);
}

void CIptEptCommonFun::FunctionCodeToCommandBytes(int code, int value, BYTE& first, BYTE& second)
{
    BYTE flag = 0;
    if (code >= 1611 && code <= 1651 && (code - 1611) % 10 == 0)
        flag = 0xC0;
    else if (code >= 1612 && code <= 1652 && (code - 1612) % 10 == 0)
        flag = 0x80;
    // Code 1621 with value 0x25 gives 0x20 | 0xC0 = 0xE0 here, and 0x250 cut to 0x50 below.
    first = static_cast<BYTE>((value & 0x30) | flag);
    second = static_cast<BYTE>((value * 16) & 0xFF);
}
