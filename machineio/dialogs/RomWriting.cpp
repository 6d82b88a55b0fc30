#include "machineio/devices/RomWriter.h"
#include "machineio/dialogs/RomDialogBase.h"
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/SRecord.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QFile>

namespace {

// A box of the writer's steps; a success (Completed!) names the information icon, the
// others take the framework's exclamation.
int WriterBox(UINT id, UINT type = MB_OK)
{
    return AfxMessageBox(LoadImportExportString(id), type);
}

bool CanReadFile(const QString& path)
{
    QFile file;
    return platform::OpenRegularFileForReading(path, file);
}

// The type word recorded in an information file; 0 when it cannot be read.
WORD RecordedRomType(const QString& imagePath)
{
    const auto info = ReadRomInfoFile(imagePath);
    return info ? static_cast<WORD>(info->romTypeCode) : WORD{0};
}

} // namespace

bool CWriteToROMDlg::IdentifyChip(CHFZ_6& driver)
{
    const short port = m_common.m_param.m_nWriterPort;
    const std::int32_t baud = m_common.m_param.m_lWriterBaud;
    bool ok = driver.GetType(port, baud);
    if (!ok && driver.GetError() == CHFZ_6::kComPortError)
        ok = driver.GetType(port, CHFZ_6::kRetryBaud);
    if (!ok)
        AfxMessageBox(m_common.GetWriterErrorText(driver.GetError()), MB_OK);
    return ok;
}

void CWriteToROMDlg::OnOK()
{
    if (m_nRomFileRow < 0 || IsDrawingAll())
        return;
    const QString image = ImagePathOf(m_strRomFileName);
    if (!CanGiveWriterPath(image))
        return;
    CHFZ_6 driver;
    {
        const platform::CScopedWaitCursor wait;
        if (!IdentifyChip(driver))
            return;
    }
    if (driver.GetRomType() != m_nRomFileType) {
        WriterBox(kStrRomTypeError);
        return;
    }
    {
        const platform::CScopedWaitCursor wait;
        if (!driver.Blank()) {
            WriterBox(kStrBlankCheckError);
            return;
        }
    }
    if (!CanReadFile(image)) {
        WriterBox(kStrCannotReadRomFile);
        return;
    }
    {
        const platform::CScopedWaitCursor wait;
        if (!driver.Write(image)) {
            AfxMessageBox(m_common.GetWriterErrorText(driver.GetError()), MB_OK);
            return;
        }
    }
    m_strCheckSum = QString::asprintf("%04X", static_cast<unsigned>(driver.GetCheckSum()));
    UpdateData();
    WriterBox(kStrCompleted, MB_OK | MB_ICONINFORMATION);
}

bool CWriteToROMDlg::ReadRomForCopy(const QString& base)
{
    const QString image = base + QLatin1String(".BIN");
    if (!CanGiveWriterPath(image))
        return false;
    CHFZ_6 driver;
    const platform::CScopedWaitCursor wait;
    if (!IdentifyChip(driver))
        return false;
    // The work files of an earlier chip go first: a read that makes no image (a chip of
    // no known size) then fails instead of passing that chip on.
    platform::RemoveWorkFile(base + QLatin1String(".ROM"));
    if (!driver.ReadNewImage(image)) {
        AfxMessageBox(m_common.GetWriterErrorText(driver.GetError()), MB_OK);
        return false;
    }
    CreateRomInfoFile(m_common, image);
    // A chip of no known model takes the type the writer found, not that of whatever
    // model was loaded last: the blank chip it goes to must be of its own size.
    const auto info = ReadRomInfoFile(image);
    if (info && info->modelName == QLatin1String(kRomOtherModel))
        WriteRomInfoFile(image, info->modelName, driver.GetRomType(), info->comment,
                         RomParamsOfContext(m_common));
    RestoreLoadedParams();
    return true;
}

bool CWriteToROMDlg::WriteRomCopy(const QString& base)
{
    const QString image = base + QLatin1String(".BIN");
    if (!CanGiveWriterPath(image))
        return false;
    CHFZ_6 driver;
    {
        const platform::CScopedWaitCursor wait;
        if (!IdentifyChip(driver))
            return false;
    }
    if (driver.GetRomType() != RecordedRomType(image)) {
        WriterBox(kStrRomTypeError);
        return false;
    }
    {
        const platform::CScopedWaitCursor wait;
        if (!driver.Blank()) {
            WriterBox(kStrBlankCheckError);
            WriterBox(kStrInsertBlankRom);
            return false;
        }
    }
    if (!CanReadFile(image)) {
        WriterBox(kStrCannotReadRomFile);
        return false;
    }
    const platform::CScopedWaitCursor wait;
    if (!driver.Write(image)) {
        AfxMessageBox(m_common.GetWriterErrorText(driver.GetError()), MB_OK);
        return false;
    }
    return true;
}

void CWriteToROMDlg::OnDuplicateRom()
{
    if (IsDrawingAll())
        return;
    if (WriterBox(kStrInsertSourceRom, MB_OKCANCEL) != IDOK)
        return;
    while (!ReadRomForCopy(TempRom(1)))
        if (WriterBox(kStrInsertSourceRom, MB_OKCANCEL) != IDOK)
            return;
    do {
        if (WriterBox(kStrInsertBlankRom, MB_OKCANCEL) != IDOK)
            return;
    } while (!WriteRomCopy(TempRom(1)));
}

void CWriteToROMDlg::OnWriteToMotFile()
{
    if (m_nRomFileRow < 0 || IsDrawingAll())
        return;
    const QString image = ImagePathOf(m_strRomFileName);
    // The S-record file is named from the image's own extension, as the converter
    // names it.
    const QString mot = MotPathOf(image);
    if (!mot.isEmpty() && CanReadFile(mot) && WriterBox(kStrFileAlreadyExists, MB_YESNO) != IDYES)
        return;
    const int result = ConvertBinToMot(image, m_modelParams.prom.sizeCode);
    if (result == kMotWritten)
        WriterBox(kStrCompleted, MB_OK | MB_ICONINFORMATION);
    else
        WriterBox(kStrMotConversionFailed);
}
