// The conversion routes of the ROM machines: the V985 family (type codes 101 to 109),
// the zigzag machine (120) and the V355N machine (130). Each puts its program into a
// ROM image, or takes it out, through the work files number + ".all" (the stream) and
// number + ".vrt" (the machine program).
#include "machineio/ConversionRoutes.h"
#include "machineio/dialogs/ConversionDialogs.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/dialogs/V355NOutputDlg.h"
#include "machineio/dialogs/ZigzagDialogs.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/PreviewRecords.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/SRecord.h"
#include "machineio/formats/V355NStream.h"
#include "machineio/formats/V985Stream.h"
#include "machineio/formats/ZigzagStream.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstring>

namespace {

void ShowRouteStatus(short status)
{
    AfxMessageBox(ConvertErrorText(status), MB_OK);
}

// Copies the bytes, so the result stays valid whatever becomes of the QByteArray. The two pointers
// are the start and one past the end; an empty array gives an empty vector.
std::vector<std::uint8_t> RouteBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size()};
}

QByteArray RouteFileBytes(const std::vector<std::uint8_t>& bytes)
{
    // The length is passed explicitly because a program may hold zero bytes, which would end a
    // plain C string early.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Lengths of the zigzag settings in millimetres, as the dialogs show them.
double Millimetres(std::int8_t tenths)
{
    return tenths / 10.0;
}

// A length typed in a dialog back to tenths: the integer part of value x 10, held
// inside the settings' signed byte (the dialog's ranges keep it there).
std::int8_t Tenths(double millimetres)
{
    // The cut is towards zero, not to the nearest tenth: 2.57 mm gives 25.7 and is kept as 25.
    const double tenths = std::trunc(millimetres * 10);
    // The clamp comes before the cast, since a bare cast would wrap: 13.0 mm is 130 tenths and
    // becomes 127, not -126.
    return static_cast<std::int8_t>(tenths < -128 ? -128 : tenths > 127 ? 127 : tenths);
}

// Holds a count at the ends of the signed byte instead of letting it wrap: 200 becomes 127, where
// a plain cast would give -56.
std::int8_t CountByte(int count)
{
    return static_cast<std::int8_t>(count < -128 ? -128 : count > 127 ? 127 : count);
}

// Fills the dialog shown after a read. RunZigzagInputDialog takes nothing back from it, so these
// fields serve for display.
void FillZigzagInput(C301NInputDlg& dialog, const ZigzagSettings& s)
{
    dialog.m_dStitchLength = Millimetres(s[kZigzagStitchLength]);
    dialog.m_dZigzagWidth = Millimetres(s[kZigzagWidth]);
    dialog.m_dCondensedPitch = Millimetres(s[kZigzagCondensedPitch]);
    dialog.m_dStartTackWidth = Millimetres(s[kZigzagStartTackWidth]);
    dialog.m_dEndTackWidth = Millimetres(s[kZigzagEndTackWidth]);
    dialog.m_nFixedStitches = s[kZigzagFixedStitches];
    dialog.m_nStartTackStitches = s[kZigzagStartTackStitches];
    dialog.m_nEndTackStitches = s[kZigzagEndTackStitches];
    // The mode is shown as text here, while the output dialog takes the number. A mode other than
    // 0 or 1 leaves the text empty.
    const int mode = s[kZigzagSewingMode];
    dialog.m_strSewingMode = mode == 0   ? QStringLiteral("NORMAL")
                             : mode == 1 ? QStringLiteral("AUTO")
                                         : QString();
}

} // namespace

// Counterpart of TakeZigzagOutput, which compares the dialog's fields with the settings to find
// what the user changed. Both must be given the same settings, with no change to them in between.
void FillZigzagOutputDialog(C301NOutputDlg& dialog, const ZigzagSettings& s)
{
    dialog.m_dStitchLength = Millimetres(s[kZigzagStitchLength]);
    dialog.m_dZigzagWidth = Millimetres(s[kZigzagWidth]);
    dialog.m_dCondensedPitch = Millimetres(s[kZigzagCondensedPitch]);
    dialog.m_dStartTackWidth = Millimetres(s[kZigzagStartTackWidth]);
    dialog.m_dEndTackWidth = Millimetres(s[kZigzagEndTackWidth]);
    dialog.m_nFixedStitches = s[kZigzagFixedStitches];
    dialog.m_nStartTackStitches = s[kZigzagStartTackStitches];
    dialog.m_nEndTackStitches = s[kZigzagEndTackStitches];
    dialog.m_nSewingMode = s[kZigzagSewingMode];
    // The whole settings go along beside the single fields, but TakeZigzagOutput reads back the
    // single fields alone.
    dialog.m_settings = s;
}

// Draws the machine program into the draw-data file that SetZigzagPreview names to the dialog, so
// it has to run before the dialog does. If the draw-data file cannot be opened it returns without
// a message; if the program cannot be read, nothing is drawn and the file is just closed.
void DrawZigzagPreviewFile(const QString& workFolder, const QString& programPath,
                           const ZigzagSettings& settings)
{
    CDrawpattern drawing;
    if (!drawing.Open(workFolder + kDrawDataFileName))
        return;
    if (const std::optional<QByteArray> program = ReadRegularFile(programPath))
        drawing.DrawZigzagPreview(RouteBytes(*program), settings, -64, -200, 64, 200);
    drawing.Close();
}

// Points the preview at the file and sets its sizes, drawing nothing itself. The area equals the
// control here, whereas the V355N route makes the area twice as high.
void SetZigzagPreview(CPreICON& preview, const QString& workFolder)
{
    preview.m_strFileName = workFolder + kDrawDataFileName;
    preview.m_nCtrlWidth = kZigzagPreviewWidth;
    preview.m_nCtrlHeight = kZigzagPreviewHeight;
    preview.m_nAreaWidth = kZigzagPreviewWidth;
    preview.m_nAreaHeight = kZigzagPreviewHeight;
}

// Moves the accepted fields into the settings and tells whether one differed, so that the caller
// writes the settings out only when needed. Call it after OK; a cancelled dialog must leave the
// settings alone.
bool TakeZigzagOutput(const C301NOutputDlg& dialog, ZigzagSettings& s)
{
    bool changed = false;
    const auto length = [&](int index, double value) {
        // The stored tenths go through the same division that filled the dialog, so an untouched
        // field compares exactly equal and keeps its byte: 25 is shown as 2.5 and compared with
        // 2.5. A typed 2.57 counts as a change although it is stored as 25 again.
        if (value != Millimetres(s[index])) {
            s[index] = Tenths(value);
            changed = true;
        }
    };
    const auto count = [&](int index, int value) {
        if (value != s[index]) {
            s[index] = CountByte(value);
            changed = true;
        }
    };
    length(kZigzagStitchLength, dialog.m_dStitchLength);
    length(kZigzagWidth, dialog.m_dZigzagWidth);
    length(kZigzagCondensedPitch, dialog.m_dCondensedPitch);
    length(kZigzagStartTackWidth, dialog.m_dStartTackWidth);
    length(kZigzagEndTackWidth, dialog.m_dEndTackWidth);
    count(kZigzagFixedStitches, dialog.m_nFixedStitches);
    count(kZigzagStartTackStitches, dialog.m_nStartTackStitches);
    count(kZigzagEndTackStitches, dialog.m_nEndTackStitches);
    count(kZigzagSewingMode, dialog.m_nSewingMode);
    return changed;
}

// Shows the settings of a program just read and returns the dialog's result. The settings are
// const and the dialog is local, so edits made in it are dropped.
int RunZigzagInputDialog(CIptEptCommonFun& common, const ZigzagSettings& settings)
{
    C301NInputDlg dialog;
    FillZigzagInput(dialog, settings);
    SetZigzagPreview(dialog.Preview(), common.m_strWorkFolder);
    return ConversionDialogRunner().Run(dialog);
}

// Last step of the three write routes. The index is the program number less headWord14, worked out
// in ConvertMachineData: with a headWord14 of 200, number 205 has index 5. On false, ExportData
// stops and leaves the stream file in the work folder; an S-record copy that fails still gives
// true, with the warning set.
bool CIptEptCommonFun::WriteRomProgram(const QString& imagePath, int index, QByteArray& program,
                                       const RomParams& params, int* warning)
{
    const short transferred = TransferRomProgram(kRomWrite, imagePath, index, program, params);
    // A link has a message of its own that names the image; the other statuses go through the
    // common error text.
    if (transferred == kRomImageIsLink) {
        AfxMessageBox(RomTransferErrorText(transferred, imagePath), MB_OK);
        return false;
    }
    if (transferred != 0) {
        ShowRouteStatus(transferred);
        return false;
    }
    // Runs only once the image holds the program, because the information file and the S-record
    // copy describe the image as it now is.
    RomFollowUp(imagePath, warning);
    return true;
}

void CIptEptCommonFun::RomFollowUp(const QString& imagePath, int* warning)
{
    const RomParams params = RomParamsOf(m_head, m_prom);
    // Read before the file is written anew, so that the comment already in it is carried over.
    // Without a readable file the comment is empty.
    const std::optional<stRomInfo> info = ReadRomInfoFile(imagePath);
    // The length is bounded because a name filling all 12 bytes has no closing zero to stop at.
    const QString model = QString::fromLatin1(m_head.name, static_cast<qsizetype>(strnlen(m_head.name, 12)));
    WriteRomInfoFile(imagePath, model, m_prom.sizeCode, info ? info->comment : QString(), params);
    // The conversion runs inside this condition, and only when the export asks for the S-record
    // copy. Going past this line means it was asked for and not written.
    if (!m_param.m_bExportMot || ConvertBinToMot(imagePath, m_prom.sizeCode) == kMotWritten)
        return;
    // The program is in the image, but an S-record file there describes the image as it
    // was: said, and the export's own success box does not follow.
    const QString motPath = MotPathOf(imagePath);
    // When MotPathOf gives an empty path, the message names the image instead.
    AfxMessageBox(LoadImportExportString(kStrMotCopyNotWritten).arg(motPath.isEmpty() ? imagePath : motPath),
                  MB_OK);
    *warning = 1;
}

// The read half answers true even where it stops early. ImportData has removed any older stream
// beforehand, so it finds none and ends the import itself.
bool CIptEptCommonFun::ConvertRomV985(bool read, const QString& imagePath, int index, const QString& allPath,
                                      const QString& programPath, int* warning)
{
    const RomParams params = RomParamsOf(m_head, m_prom);
    if (read) {
        // Saving an empty program first shows that the work folder takes the file before the image
        // is read, and replaces a program left there under the same number.
        if (!SaveFileAtomically(programPath, QByteArray()))
            return true;
        QByteArray program;
        const short transferred = TransferRomProgram(kRomRead, imagePath, index, program, params);
        if (transferred != 0) {
            ShowRouteStatus(transferred);
            return true;
        }
        if (!SaveFileAtomically(programPath, program))
            return true;
        std::vector<std::uint8_t> all;
        const short converted = ConvertV985ToAll(RouteBytes(program), all, m_head, m_param.m_dScale, 0);
        // The stream is saved before the status is looked at, so what the converter put out
        // reaches ImportData together with the warning.
        if (!SaveFileAtomically(allPath, RouteFileBytes(all)))
            return true;
        if (converted != 0) {
            ShowRouteStatus(converted);
            *warning = 1;
        } else {
            // Needs the stream on disk, since it reads the header from the file. ImportData then
            // turns the index into the editor's code: 2 becomes 113.
            ReadEndCode(allPath);
        }
        return true;
    }

    const std::optional<QByteArray> all = ReadRegularFile(allPath);
    if (!all || !SaveFileAtomically(programPath, QByteArray()))
        return true;
    std::vector<std::uint8_t> program;
    const short converted = ConvertAllToV985(RouteBytes(*all), program, m_head);
    // A refused conversion ends here, before the image is touched.
    if (converted != 0) {
        ShowRouteStatus(converted);
        return false;
    }
    QByteArray bytes = RouteFileBytes(program);
    if (!SaveFileAtomically(programPath, bytes))
        return true;
    return WriteRomProgram(imagePath, index, bytes, params, warning);
}

// A read ends with a dialog showing the settings. A write converts twice: first to have a program
// for the preview, then again with the settings the user accepted.
bool CIptEptCommonFun::ConvertZigzag(bool read, const QString& imagePath, int index, const QString& allPath,
                                     const QString& programPath, int* warning)
{
    const RomParams params = RomParamsOf(m_head, m_prom);
    if (read) {
        if (SaveFileAtomically(programPath, QByteArray())) {
            QByteArray program;
            // The checks run in this order, and the first that fails skips the rest. After a
            // failed transfer the program file stays empty, no stream is written, and the preview
            // and dialog still follow.
            if (TransferRomProgram(kRomRead, imagePath, index, program, params) == 0 &&
                SaveFileAtomically(programPath, program)) {
                std::vector<std::uint8_t> all;
                const short converted =
                    ConvertV301ToAll(RouteBytes(program), all, m_param.m_dScale, m_zigzagSettings, 0);
                if (SaveFileAtomically(allPath, RouteFileBytes(all)) && converted != 0) {
                    ShowRouteStatus(converted);
                    *warning = 1;
                }
            }
        }
        DrawZigzagPreviewFile(m_strWorkFolder, programPath, m_zigzagSettings);
        // Cancelling asks for a retry and answers false, upon which ImportData sets its warning
        // and adds no records.
        if (RunZigzagInputDialog(*this, m_zigzagSettings) != IDOK) {
            m_bRetry = true;
            return false;
        }
        WriteOutputSettings();
        return true;
    }

    // This pass only serves the preview. A stream that cannot be read is passed over here and
    // reported after the dialog, where it is read again.
    if (const std::optional<QByteArray> all = ReadRegularFile(allPath)) {
        std::vector<std::uint8_t> program;
        const short converted = ConvertAllToV301(RouteBytes(*all), program, m_zigzagSettings, m_head);
        if (converted != 0) {
            ShowRouteStatus(converted);
            return false;
        }
        SaveFileAtomically(programPath, RouteFileBytes(program));
    }
    ReadOutputSettings();
    DrawZigzagPreviewFile(m_strWorkFolder, programPath, m_zigzagSettings);
    {
        C301NOutputDlg dialog;
        FillZigzagOutputDialog(dialog, m_zigzagSettings);
        SetZigzagPreview(dialog.Preview(), m_strWorkFolder);
        dialog.m_strProgramFile = programPath;
        // Cancelling leaves before the settings are taken over and before the image is opened for
        // writing.
        if (ConversionDialogRunner().Run(dialog) != IDOK)
            return false;
        if (TakeZigzagOutput(dialog, m_zigzagSettings))
            WriteOutputSettings();
    }
    const std::optional<QByteArray> all = ReadRegularFile(allPath);
    if (!all) {
        AfxMessageBox(LoadImportExportString(kStrFileOpenError), MB_OK);
        return false;
    }
    if (!SaveFileAtomically(programPath, QByteArray()))
        return true;
    std::vector<std::uint8_t> program;
    // The program made for the preview cannot be reused, because the dialog may have changed the
    // settings that go into the conversion.
    const short converted = ConvertAllToV301(RouteBytes(*all), program, m_zigzagSettings, m_head);
    if (converted != 0) {
        ShowRouteStatus(converted);
        return false;
    }
    QByteArray bytes = RouteFileBytes(program);
    SaveFileAtomically(programPath, bytes);
    return WriteRomProgram(imagePath, index, bytes, params, warning);
}

// On a write the dialog comes before the one conversion, since the cutter size chosen there goes
// into it.
bool CIptEptCommonFun::ConvertV355N(bool read, const QString& imagePath, int index, const QString& allPath,
                                    const QString& programPath, int* warning)
{
    const RomParams params = RomParamsOf(m_head, m_prom);
    if (read) {
        if (!SaveFileAtomically(programPath, QByteArray()))
            return true;
        QByteArray program;
        // No status is shown here. The missing stream makes ImportData end without records.
        if (TransferRomProgram(kRomRead, imagePath, index, program, params) != 0)
            return true;
        if (!SaveFileAtomically(programPath, program))
            return true;
        std::vector<std::uint8_t> all;
        const short converted = ConvertV355NToAll(RouteBytes(program), all, m_head, m_param.m_dScale, 0);
        if (!SaveFileAtomically(allPath, RouteFileBytes(all)))
            return true;
        if (converted != 0) {
            ShowRouteStatus(converted);
            *warning = 1;
        }
        // Read whether or not the conversion gave a status, unlike the V985 route; the stream was
        // saved just above in both cases.
        ReadEndCode(allPath);
        return true;
    }

    // The settings have to be read before the dialog is filled from them.
    ReadOutputSettings();
    {
        V355NOutputDlg dialog;
        // Defaults go in first and the stored plate and clamp over them; in the other order the
        // defaults could overwrite the stored values.
        SetDefaultOutputSettings(dialog.m_param);
        dialog.m_param.needlePlate = m_v355nSettings.needlePlate;
        dialog.m_param.workClamp = m_v355nSettings.workClamp;
        // Plate and clamp are handed over twice, in m_param and in fields of their own. The code
        // after the dialog compares and takes back the latter.
        dialog.m_nNeedlePlate = m_v355nSettings.needlePlate;
        dialog.m_nWorkClamp = m_v355nSettings.workClamp;
        dialog.m_dCutterSize = m_v355nSettings.cutterSize;
        dialog.Preview().m_strFileName = m_strWorkFolder + kDrawDataFileName;
        dialog.Preview().m_nCtrlWidth = kV355NPreviewWidth;
        dialog.Preview().m_nCtrlHeight = kV355NPreviewHeight;
        dialog.Preview().m_nAreaWidth = kV355NPreviewWidth;
        dialog.Preview().m_nAreaHeight = 2 * kV355NPreviewHeight;
        // The dialog is given the stream, not a machine program, as none has been converted yet.
        dialog.m_strAllPath = allPath;
        if (ConversionDialogRunner().Run(dialog) != IDOK)
            return false;
        bool changed = false;
        // Each setting is taken over only if it differs, and a single difference is enough to have
        // the settings written.
        if (dialog.m_dCutterSize != m_v355nSettings.cutterSize) {
            m_v355nSettings.cutterSize = dialog.m_dCutterSize;
            changed = true;
        }
        if (dialog.m_nNeedlePlate != m_v355nSettings.needlePlate) {
            m_v355nSettings.needlePlate = CountByte(dialog.m_nNeedlePlate);
            changed = true;
        }
        if (dialog.m_nWorkClamp != m_v355nSettings.workClamp) {
            m_v355nSettings.workClamp = CountByte(dialog.m_nWorkClamp);
            changed = true;
        }
        if (changed)
            WriteOutputSettings();
    }
    const std::optional<QByteArray> all = ReadRegularFile(allPath);
    if (!all || !SaveFileAtomically(programPath, QByteArray()))
        return true;
    std::vector<std::uint8_t> program;
    // Uses the cutter size as accepted above, so this has to stay after the dialog.
    const short converted = ConvertAllToV355N(RouteBytes(*all), program, m_head, m_v355nSettings.cutterSize);
    if (converted != 0) {
        ShowRouteStatus(converted);
        return false;
    }
    QByteArray bytes = RouteFileBytes(program);
    SaveFileAtomically(programPath, bytes);
    // The image receives the program from memory, not from the work file.
    return WriteRomProgram(imagePath, index, bytes, params, warning);
}
