// The UTP machines' programs (type codes 41 and 42): ".SEW" files read and written
// straight from the stitch records; the zigzag type shows its confirmation and
// parameter dialogs with a preview drawn from "tmp.vrt".
#include "machineio/ConversionRoutes.h"
#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/dialogs/ZigzagDialogs.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/ZigzagStream.h"
#include "platform/ByteBuffer.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kUtpTmpAll = "tmp.all";
constexpr const char* kUtpTmpVrt = "tmp.vrt";

void ShowUtpMessage(UINT id)
{
    AfxMessageBox(LoadImportExportString(id), MB_OK);
}

// Turns millimetres into tenths, dropping the fraction towards zero and holding the result to a
// signed byte: 2.55 gives 25, and 13.0 gives 127 instead of 130. The limit comes before the cast
// because casting an out-of-range double is undefined.
std::int8_t UtpTenths(double millimetres)
{
    const double tenths = std::trunc(millimetres * 10);
    return static_cast<std::int8_t>(tenths < -128 ? -128 : tenths > 127 ? 127 : tenths);
}

// Holds a count to a signed byte, so 200 is stored as 127 and does not wrap to -56.
std::int8_t UtpCount(int count)
{
    return static_cast<std::int8_t>(count < -128 ? -128 : count > 127 ? 127 : count);
}

// Takes 64 bits so that the range is tested before the value is narrowed.
bool FitsShort(std::int64_t v)
{
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

// Direction 1 reads; any other value writes. The number text goes into the name as given, without
// padding: "12" gives "UTPS012.SEW". Writing joins folder and name directly, so mediaFolder must
// end with a separator.
bool CIptEptCommonFun::WriteUtpProgram(int direction, const QString& numberText, const QString& mediaFolder,
                                       CStitchDataArray* records)
{
    const QString name = "UTPS0" + numberText + ".SEW";
    if (direction == 1) {
        if (!records)
            return false;
        return ReadUtpFile(FindMediaFile(mediaFolder, name), records);
    }
    return records && WriteUtpFile(mediaFolder + name, *records);
}

// Fills m_param from the file before the zigzag confirmation, so a cancelled read leaves the
// context changed. The caller's records are touched only at the end, and RunImportFromMachine
// copies the context back only on success.
bool CIptEptCommonFun::ReadUtpFile(const QString& path, CStitchDataArray* records)
{
    CUTPFile file;
    if (const int status = file.ReadFile(GetTypeCode(), path); status != 0) {
        // A file no machine could hold is named as such; other failures stay silent.
        if (status == kUtpTooLarge)
            ShowUtpMessage(kStrUtpFileTooLarge);
        return false;
    }
    double pitchX = 0.0, pitchY = 0.0;
    file.GetPitch(pitchX, pitchY);
    // The record has a single scale, so the X pitch stands for both axes; WriteUtpFile likewise
    // writes one scale as both pitches.
    m_param.m_dScale = pitchX;
    CUTPFileAttribute attribute;
    // A file without an attribute gets a default one with an empty extent; its start point and end
    // code are the type's defaults.
    if (!file.GetAttribute(attribute)) {
        attribute = CUTPFileAttribute();
        attribute.m_left = attribute.m_top = attribute.m_right = attribute.m_bottom = 0;
    }
    m_param.m_ptStart = CPoint(attribute.m_startX, attribute.m_startY);
    m_param.m_rcExtent = CRect(attribute.m_left, attribute.m_top, attribute.m_right, attribute.m_bottom);
    m_param.m_wEndCode = attribute.m_endCode;
    QString comment;
    file.GetComment(comment);
    m_param.m_strComment = comment;
    // Collected apart from the caller's array, so that a refused zigzag import appends nothing.
    CStitchDataArray read;
    file.GetStitchData(read);

    if (GetTypeCode() == kUtpTypeZigzag) {
        if (m_strWorkFolder.isEmpty())
            GetTempFolder();
        ReadOutputSettings();
        // Starts from the context's settings and lets the file's own parameters, if present,
        // replace them. As this is a copy, m_zigzagSettings changes only once ImportUtpData has
        // its confirmation.
        ZigzagSettings settings = m_zigzagSettings;
        CUTPFileChidoriParameter parameter;
        if (file.GetChidoriParameter(parameter))
            parameter.PackZigzagParameterBytes(settings);
        if (!ImportUtpData(settings, read))
            return false;
    }
    records->insert(records->end(), read.begin(), read.end());
    return true;
}

// Fills the file object in memory first. The folder is created and the file written only after the
// range check and, for the zigzag type, the parameter dialog have passed.
bool CIptEptCommonFun::WriteUtpFile(const QString& path, const CStitchDataArray& records)
{
    CUTPFile file;
    file.SetPitch(m_param.m_dScale, m_param.m_dScale);
    const CHoop& hoop = m_param.m_hoop;
    // Stores the start point relative to the hoop's centre: with edges at 100 and 300 the centre
    // is 200, so a start of 250 becomes 50. The sum is made in 64 bits because two large edges
    // could overflow before the division.
    const std::int64_t startX = static_cast<std::int64_t>(m_param.m_ptStart.x) -
                                (static_cast<std::int64_t>(hoop.m_Left) + hoop.m_Right) / 2;
    const std::int64_t startY = static_cast<std::int64_t>(m_param.m_ptStart.y) -
                                (static_cast<std::int64_t>(hoop.m_Top) + hoop.m_Bottom) / 2;
    if (!FitsShort(startX) || !FitsShort(startY)) {
        // The attribute's start point is 16 bits wide; it is never stored wrapped.
        ShowUtpMessage(kStrCannotEncodeProgram);
        return false;
    }
    CUTPFileAttribute attribute;
    attribute.m_checkValue = 0;
    attribute.m_startX = static_cast<std::int16_t>(startX);
    attribute.m_startY = static_cast<std::int16_t>(startY);
    // Index 0 gives end code 111 and index 2 gives 113. The code also goes into m_param, from
    // where the runner returns it to the caller.
    m_param.m_wEndCode = static_cast<WORD>(111 + m_wEndCodeIndex);
    attribute.m_endCode = m_param.m_wEndCode;
    attribute.m_reserved = -1;
    file.SetAttribute(attribute);
    // RunExportToMachine empties the record's comment before the context receives it, so the
    // alternate text is used unless a comment has been set since.
    file.SetComment(m_param.m_strComment.isEmpty() ? m_strAltComment : m_param.m_strComment);
    file.SetStitchData(records);

    if (GetTypeCode() == kUtpTypeZigzag) {
        // Both a cancelled dialog (1) and a reported failure (-1) stop here. The parameters must
        // be attached after this call, since it puts the dialog's values into m_zigzagSettings.
        if (ExportUtpData(records) != 0)
            return false;
        file.SetChidoriParameter(CUTPFileChidoriParameter(m_zigzagSettings));
    }

    const platform::PathParts parts = platform::SplitPathParts(path);
    CreateFolderTree(path);
    const int result = file.WriteFile(GetTypeCode(), static_cast<std::uint32_t>(m_head.headValue24),
                                      parts.folder, parts.title);
    switch (result) {
    case kUtpOk:
        // The medium ignores case: the file written replaces its copies of other case.
        RemoveOtherCaseCopies(parts.folder, parts.title + ".sew");
        return true;
    case kUtpSizeOver:
        ShowUtpMessage(kStrSizeOver);
        return false;
    case kUtpWriteFailed:
        ShowUtpMessage(kStrMediaWriteError);
        return false;
    case kUtpCannotEncode:
        ShowUtpMessage(kStrCannotEncodeProgram);
        return false;
    default:
        return false;
    }
}

// Rebuilds the records as a zigzag program just to show it: records to an ALL stream, stream to a
// program, program to the preview drawing. The settings are const here because the dialog confirms
// them and does not edit them.
bool CIptEptCommonFun::ImportUtpData(const ZigzagSettings& settings, const CStitchDataArray& records)
{
    if (m_strWorkFolder.isEmpty())
        GetTempFolder();
    const QString allPath = m_strWorkFolder + kUtpTmpAll;
    const QString programPath = m_strWorkFolder + kUtpTmpVrt;
    const auto cleanUp = [&] {
        RemoveWorkFile(allPath);
        RemoveWorkFile(programPath);
    };
    ByteWriter out;
    WriteAllStartHeader(out);
    WriteAllFile(out, records);
    const std::vector<std::uint8_t> all = out.Take();
    // The folder is tested first, so without one the short circuit keeps both files from being
    // written to a relative path. Saving an empty program file shows a folder that cannot be
    // written before any conversion is done.
    if (m_strWorkFolder.isEmpty() ||
        !SaveFileAtomically(allPath, QByteArray(reinterpret_cast<const char*>(all.data()),
                                                static_cast<qsizetype>(all.size()))) ||
        !SaveFileAtomically(programPath, QByteArray())) {
        ShowUtpMessage(kStrFileOpenError);
        cleanUp();
        return false;
    }
    std::vector<std::uint8_t> program;
    const short converted = ConvertAllToV301(all, program, settings, m_head);
    if (converted != 0) {
        AfxMessageBox(ConvertErrorText(converted), MB_OK);
        cleanUp();
        return false;
    }
    if (!SaveFileAtomically(programPath, QByteArray(reinterpret_cast<const char*>(program.data()),
                                                    static_cast<qsizetype>(program.size())))) {
        ShowUtpMessage(kStrFileOpenError);
        cleanUp();
        return false;
    }
    DrawZigzagPreviewFile(m_strWorkFolder, programPath, settings);
    const int answer = RunZigzagInputDialog(*this, settings);
    // Done before the answer is looked at, so the work files go after OK and Cancel alike.
    cleanUp();
    if (answer != IDOK) {
        // Marks a cancelled preview, as opposed to a failure, so that RunImportFromMachine offers
        // the media dialog again.
        m_bRetry = true;
        return false;
    }
    m_zigzagSettings = settings;
    WriteOutputSettings();
    return true;
}

// Lets the user see and edit the zigzag settings before the file is written. Returns 0 when
// confirmed, 1 when cancelled and -1 after a failure it has already shown.
int CIptEptCommonFun::ExportUtpData(const CStitchDataArray& records)
{
    if (m_strWorkFolder.isEmpty())
        GetTempFolder();
    const QString allPath = m_strWorkFolder + kUtpTmpAll;
    const QString programPath = m_strWorkFolder + kUtpTmpVrt;
    const auto cleanUp = [&] {
        RemoveWorkFile(allPath);
        RemoveWorkFile(programPath);
    };
    ByteWriter out;
    WriteAllStartHeader(out);
    WriteAllFile(out, records);
    const std::vector<std::uint8_t> all = out.Take();
    if (m_strWorkFolder.isEmpty() ||
        !SaveFileAtomically(allPath, QByteArray(reinterpret_cast<const char*>(all.data()),
                                                static_cast<qsizetype>(all.size()))) ||
        !SaveFileAtomically(programPath, QByteArray())) {
        ShowUtpMessage(kStrFileOpenError);
        cleanUp();
        return -1;
    }
    // Must come before the conversion, which works with m_zigzagSettings.
    ReadOutputSettings();
    std::vector<std::uint8_t> program;
    const short converted = ConvertAllToV301(all, program, m_zigzagSettings, m_head);
    if (converted != 0) {
        AfxMessageBox(ConvertErrorText(converted), MB_OK);
        cleanUp();
        return -1;
    }
    if (!SaveFileAtomically(programPath, QByteArray(reinterpret_cast<const char*>(program.data()),
                                                    static_cast<qsizetype>(program.size())))) {
        ShowUtpMessage(kStrFileOpenError);
        cleanUp();
        return -1;
    }
    DrawZigzagPreviewFile(m_strWorkFolder, programPath, m_zigzagSettings);

    C301NOutputDlg dialog;
    FillZigzagOutputDialog(dialog, m_zigzagSettings);
    SetZigzagPreview(dialog.Preview(), m_strWorkFolder);
    // The dialog is given the path of the program file, so the clean-up has to wait until the
    // dialog has closed.
    dialog.m_strProgramFile = programPath;
    if (ConversionDialogRunner().Run(dialog) != IDOK)
        return 1; // the work files stay for the next attempt
    // The dialog works in millimetres and the settings in tenths. The program is not converted
    // again: "tmp.vrt" served the preview, while WriteUtpFile stores the original records together
    // with these new settings.
    m_zigzagSettings[kZigzagStitchLength] = UtpTenths(dialog.m_dStitchLength);
    m_zigzagSettings[kZigzagWidth] = UtpTenths(dialog.m_dZigzagWidth);
    m_zigzagSettings[kZigzagCondensedPitch] = UtpTenths(dialog.m_dCondensedPitch);
    m_zigzagSettings[kZigzagStartTackWidth] = UtpTenths(dialog.m_dStartTackWidth);
    m_zigzagSettings[kZigzagEndTackWidth] = UtpTenths(dialog.m_dEndTackWidth);
    m_zigzagSettings[kZigzagFixedStitches] = UtpCount(dialog.m_nFixedStitches);
    m_zigzagSettings[kZigzagStartTackStitches] = UtpCount(dialog.m_nStartTackStitches);
    m_zigzagSettings[kZigzagEndTackStitches] = UtpCount(dialog.m_nEndTackStitches);
    m_zigzagSettings[kZigzagSewingMode] = UtpCount(dialog.m_nSewingMode);
    WriteOutputSettings();
    cleanUp();
    return 0;
}
