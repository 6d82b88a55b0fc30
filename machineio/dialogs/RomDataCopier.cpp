/*
 * Builds a new ROM image by appending the programs of a source image to a destination image, or by
 * putting them in place of the destination's own. AddOrOverwriteData leads the conversation
 * through the host: it settles source and destination, checks their models, asks where to store,
 * and hands the paths to MergeRomImages, which does the work in memory and then writes the files.
 * Images travel between the steps as base paths without extension, and ImageOf turns these into
 * file names. The context's m_head and m_prom are shared state: LoadRomModelParameters has to run
 * for the right model before RomParamsOf reads them.
 */
#include "machineio/dialogs/RomDataCopier.h"

#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The base of a path: cut at ".BIN" (any case) within its file name.
QString BaseOf(QString path)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0. Searching only from here
    // keeps a folder called "OLD.BIN" whole: "D:/OLD.BIN/ab.bin.bin" has its name at 11 and the
    // first match at 2 within it, and is cut to 13 characters, "D:/OLD.BIN/ab".
    const qsizetype name = path.lastIndexOf('/') + 1;
    const qsizetype bin = path.mid(name).toUpper().indexOf(QLatin1String(".BIN"));
    if (bin >= 0)
        path.truncate(name + bin);
    return path;
}

// The image of a base: ".BIN", or ".bin" when only that one is there.
QString ImageOf(const QString& base)
{
    const QString upper = base + QStringLiteral(".BIN");
    const QString lower = base + QStringLiteral(".bin");
    // The upper-case name wins when both files exist and also when neither does, so a new output
    // is created as ".BIN".
    return !QFileInfo::exists(upper) && QFileInfo::exists(lower) ? lower : upper;
}

// Gives the program count stored in the image's directory, or -1 when the parameters place the
// directory outside the image. Callers must test for the negative value before using it as a
// count.
int DirectoryCount(const RomImageBytes& image, const RomParams& params)
{
    if (params.directoryOffset < 0 || params.directoryOffset >= static_cast<std::int64_t>(image.size()))
        return -1;
    return image[static_cast<std::size_t>(params.directoryOffset)];
}

void ShowStatus(short status)
{
    AfxMessageBox(ConvertErrorText(status));
}

} // namespace

int CRomCopierHost::AskRomOrFile(const QString& prompt)
{
    CSelDstDlg dialog(Owner());
    dialog.m_strPrompt = prompt;
    return dialog.DoModal();
}

// The caller's folder and name are changed only on OK; a cancelled dialog leaves both as they were
// passed.
bool CRomCopierHost::SelectRomFile(QString& folder, const QString& model, QString& name)
{
    CSelectRomFileDlg dialog(Owner());
    dialog.m_strFolder = folder;
    dialog.m_strModel = model;
    if (dialog.DoModal() != IDOK)
        return false;
    folder = dialog.m_strFolder;
    name = dialog.m_strSelectedName;
    return true;
}

bool CRomCopierHost::AskSaveRomFile(QString& model, QString& folder, QString& name, QString& comment)
{
    CSaveRomFileDlg dialog(Owner());
    dialog.m_strModel = model;
    dialog.m_strSaveFolder = folder;
    dialog.m_strRomName = name;
    dialog.m_strComment = comment;
    if (dialog.DoModal() != IDOK)
        return false;
    model = dialog.m_strModel;
    folder = dialog.m_strSaveFolder;
    name = dialog.m_strRomName;
    comment = dialog.m_strComment;
    return true;
}

// Sets default work paths in the context's temp folder, whose text is joined as it is and so must
// end in a separator. They are bases without ".BIN", which matters for m_strTempRom3:
// MergeRomImages compares it as text with the shortened output path.
CRomCopier::CRomCopier(CIptEptCommonFun& context, CRomCopierHost& host) : m_context(context), m_host(host)
{
    const QString work = m_context.GetTempFolder();
    m_strTempRom1 = work + QStringLiteral("ROM_TEMP1");
    m_strTempRom2 = work + QStringLiteral("ROM_TEMP2");
    m_strTempRom3 = work + QStringLiteral("ROM_TEMP3");
}

// Equal names match before any family is looked at, so a model outside both families is still
// compatible with itself. "V301N" with "YN3035" passes through the last test.
bool CRomCopier::IsCompatibleModel(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (IsV985Model(a) && IsV985Model(b))
        return true;
    const auto zigzag = [](const QString& m) {
        return m == QLatin1String("V301N") || m == QLatin1String("YN301R") || m == QLatin1String("YN3035");
    };
    return zigzag(a) && zigzag(b);
}

bool CRomCopier::CheckCopyModels(const QString& sourceModel, const QString& destinationModel) const
{
    // The models are read from the images' information files: a name that is no file
    // name of the Machine folder names no model there. A family name stands for its
    // member's file, as in the listing.
    const QString machines = m_context.GetProgramFolder() + QStringLiteral("Machine/");
    const auto supported = [&](const QString& model) {
        return IsUsableRomFileName(model) &&
               m_context.IsModelSupported(machines + RomParameterModelName(m_context, model) +
                                          QStringLiteral(".PRM"));
    };
    // Support is tested before compatibility, so two equal names without a usable parameter file
    // are still refused, with the message about the unsupported model.
    if (!supported(sourceModel) || !supported(destinationModel)) {
        AfxMessageBox(LoadImportExportString(kStrModelNotSupported));
        return false;
    }
    if (IsCompatibleModel(sourceModel, destinationModel))
        return true;
    AfxMessageBox(LoadImportExportString(kStrCopyModelMismatch));
    return false;
}

// Checks and reads everything first, changes only a copy in memory, then stores the image followed
// by its information file. The paths are taken by value because they are cut to their bases here,
// which lets output be compared with destination and with the chip work image whichever way the
// extension was given.
int CRomCopier::MergeRomImages(QString source, QString destination, QString output, const QString& model)
{
    source = BaseOf(source);
    destination = BaseOf(destination);
    output = BaseOf(output);
    const QString outputImage = ImageOf(output);
    // The result replaces the output where it lies, never through a link.
    if (RefuseRomImageLink(outputImage))
        return -1;

    // Only the chip's work image and the destination itself are replaced unasked.
    if (output != m_strTempRom3 && output != destination && QFileInfo::exists(outputImage) &&
        AfxMessageBox(LoadImportExportString(kStrFileAlreadyExists), MB_OKCANCEL) != IDOK)
        return -1;

    // The result is the destination changed: an image too long to change is refused
    // before anything is read or written, one cut short once its model is known.
    const QFileInfo destinationFile(ImageOf(destination));
    if (destinationFile.isFile() && destinationFile.size() > kLargestChangeableRomImage) {
        ShowStatus(kRomWrongImageSize);
        return -1;
    }
    const std::optional<QByteArray> sourceBytes = ReadRegularFile(ImageOf(source), kRomImageFileLimit);
    const std::optional<QByteArray> destinationBytes =
        ReadRegularFile(ImageOf(destination), kRomImageFileLimit);
    if (!sourceBytes || !destinationBytes) {
        AfxMessageBox(LoadImportExportString(kStrFileOpenError));
        return -1;
    }
    // Read before anything is written, because the output may be the destination itself. An empty
    // result is remembered too and decides below what happens to the output's information file.
    const std::optional<stRomInfo> destinationInfo = ReadRomInfoFile(ImageOf(destination));

    if (!LoadRomModelParameters(m_context, model)) {
        AfxMessageBox(LoadImportExportString(kStrFileOpenError));
        return -1;
    }
    const RomParams params = RomParamsOf(m_context.m_head, m_context.m_prom);
    if (!RomImageSizeFits(destinationBytes->size(), params)) {
        ShowStatus(kRomWrongImageSize);
        return -1;
    }

    const RomImageBytes from(sourceBytes->begin(), sourceBytes->end());
    RomImageBytes result(destinationBytes->begin(), destinationBytes->end());
    // The directories count, not the information files: those may lag behind an image.
    if (m_bAddData == 0) {
        // Deleting from the last program down keeps the remaining indexes valid: with three
        // programs k runs 2, 1, 0. A count of -1 starts k at -2, so the loop is skipped and the
        // check after it reports the error.
        for (int k = DirectoryCount(result, params) - 1; k >= 0; --k)
            if (const short status = DeleteRomProgram(result, params, k); status != kRomDone) {
                ShowStatus(status);
                return -1;
            }
    }
    // Counted after the deletions, so that an overwrite has the emptied slots available for the
    // source's programs.
    const int sourceCount = DirectoryCount(from, params);
    const int outputCount = DirectoryCount(result, params);
    if (sourceCount < 0 || outputCount < 0) {
        ShowStatus(kRomDataError);
        return -1;
    }
    // Programs beyond the free slots are left out. With 100 slots, 80 of them used, and 30 source
    // programs, min(30, 20) copies the first 20; a full destination gives 0 and the loop does
    // nothing.
    const int copied = std::min(sourceCount, params.maxPrograms - outputCount);
    for (int k = 0; k < copied; ++k) {
        QByteArray program;
        short status = ReadRomProgram(from, params, k, program);
        if (status == kRomDone)
            status = AddRomProgram(result, params, program);
        // A failed read skips the add and ends up here as well. The half-built result is simply
        // dropped, since it exists only in memory.
        if (status != kRomDone) {
            ShowStatus(status);
            return -1;
        }
    }

    // The first write of the merge; all reading, deleting and adding is finished by now, so an
    // output that is also the source or destination can be replaced.
    if (!SaveFileAtomically(outputImage, QByteArray(reinterpret_cast<const char*>(result.data()),
                                                    static_cast<qsizetype>(result.size())))) {
        AfxMessageBox(LoadImportExportString(kStrFileWriteError));
        return -1;
    }
    // The result's information file is the destination's, counted afresh; without one
    // an old file beside the output would describe another image.
    bool infoWritten = true;
    // When there is no information and the output is the destination, neither branch runs and
    // infoWritten stays true, as there is nothing to carry over or remove.
    if (destinationInfo)
        infoWritten = WriteRomInfoFile(outputImage, destinationInfo->modelName, destinationInfo->romTypeCode,
                                       destinationInfo->comment, params);
    else if (output != destination)
        infoWritten = RemoveWorkFile(RomInfoPathOf(outputImage));
    if (!infoWritten) {
        AfxMessageBox(LoadImportExportString(kStrFileWriteError));
        return -1;
    }
    return copied;
}

// Each question can end the run with false, and the models are compared before the user is asked
// where to store. The final report and the call to OnSelchangeModel are reached only once the
// result has been stored.
bool CRomCopier::AddOrOverwriteData()
{
    // Reads the chip into base, asking for it first and again after each failure.
    const auto readChip = [this](const QString& base) {
        if (AfxMessageBox(LoadImportExportString(kStrInsertSourceRom), MB_OKCANCEL) != IDOK)
            return false;
        while (!m_host.ReadRomForCopy(base))
            if (AfxMessageBox(LoadImportExportString(kStrInsertSourceRom), MB_OKCANCEL) != IDOK)
                return false;
        return true;
    };

    QString source, sourceModel, sourceLabel;
    switch (m_host.AskRomOrFile(LoadImportExportString(kStrWhereFrom))) {
    case CSelDstDlg::kSelRom:
        if (!readChip(m_strTempRom1))
            return false;
        source = m_strTempRom1;
        sourceModel = GetRomInfoModel(m_context, ImageOf(source));
        sourceLabel = QStringLiteral("ROM  ");
        break;
    case CSelDstDlg::kSelFile: {
        // A copy, so the folder chosen in the dialog does not alter m_strRomFolder, which also
        // presets the destination question.
        QString folder = m_strRomFolder, name;
        if (!m_host.SelectRomFile(folder, m_strModel, name))
            return false;
        source = folder + name;
        if (source.isEmpty())
            return false;
        sourceModel = GetRomInfoModel(m_context, ImageOf(source));
        sourceLabel = name;
        break;
    }
    default:
        return false;
    }

    QString destination, destinationModel, destinationLabel, destinationFolder, destinationName;
    switch (m_host.AskRomOrFile(LoadImportExportString(kStrWhereTo))) {
    case CSelDstDlg::kSelRom:
        // Uses a second work base so that reading the destination chip does not overwrite the
        // source image when both come from chips.
        if (!readChip(m_strTempRom2))
            return false;
        destination = m_strTempRom2;
        destinationModel = GetRomInfoModel(m_context, ImageOf(destination));
        destinationLabel = QStringLiteral("ROM");
        break;
    case CSelDstDlg::kSelFile: {
        QString folder = m_strRomFolder, name;
        // Preset with the source's model rather than the dialog's, since the destination has to be
        // compatible with the source.
        if (!m_host.SelectRomFile(folder, sourceModel, name))
            return false;
        destination = folder + name;
        if (destination.isEmpty())
            return false;
        destinationModel = GetRomInfoModel(m_context, ImageOf(destination));
        destinationFolder = folder;
        destinationName = name;
        destinationLabel = name;
        break;
    }
    default:
        return false;
    }

    if (!CheckCopyModels(sourceModel, destinationModel))
        return false;

    QString outputLabel;
    int copied = 0;
    switch (m_host.AskRomOrFile(LoadImportExportString(kStrWhereToStore))) {
    case CSelDstDlg::kSelRom:
        outputLabel = QStringLiteral("ROM");
        // The merge comes before the request for a blank chip, and writing to the work image
        // avoids the question about replacing an existing file.
        copied = MergeRomImages(source, destination, m_strTempRom3, destinationModel);
        // A failed merge has been shown; nothing is burnt.
        if (copied == -1)
            return false;
        if (AfxMessageBox(LoadImportExportString(kStrInsertBlankRom), MB_OKCANCEL) != IDOK)
            return false;
        // A retry only burns again: the merged image stays in the work file and is not rebuilt.
        while (!m_host.WriteRomCopy(m_strTempRom3))
            if (AfxMessageBox(LoadImportExportString(kStrInsertBlankRom), MB_OKCANCEL) != IDOK)
                return false;
        break;
    case CSelDstDlg::kSelFile: {
        // The result is not tested here because MergeRomImages loads the parameters again, for the
        // model returned by the save dialog, and shows a failure itself.
        LoadRomModelParameters(m_context, destinationModel);
        QString version, count, model, date, comment;
        GetRomImageInfo(m_context, ImageOf(BaseOf(destination)), version, count, model, date, comment);
        QString folder, name;
        // For a destination read from a chip, folder and name stay empty instead of offering the
        // work path.
        if (destinationLabel != QLatin1String("ROM")) {
            folder = destinationFolder;
            name = destinationName;
        }
        if (!m_host.AskSaveRomFile(model, folder, name, comment))
            return false;
        const QString output = folder + name;
        copied = MergeRomImages(source, destination, output, model);
        if (copied == -1)
            return false;
        outputLabel = name;
        const QString outputImage = ImageOf(BaseOf(output));
        // The merge has stored the destination's old comment, so the file is rewritten only if the
        // user edited it. The context still holds the parameters the merge loaded for this model.
        // A failure is shown but does not end the run, as the image is already stored.
        if (const auto info = ReadRomInfoFile(outputImage); info && info->comment != comment)
            if (!WriteRomInfoFile(outputImage, model, info->romTypeCode, comment,
                                  RomParamsOf(m_context.m_head, m_context.m_prom)))
                AfxMessageBox(LoadImportExportString(kStrFileWriteError));
        break;
    }
    default:
        return false;
    }

    // With a source chip, destination "AB", output "C" and 5 programs copied for "V301N", the
    // first line reads "V301N   :   ROM     +   AB   =   C" and the second begins with "5 ". A
    // count of 0 is reported the same way.
    AfxMessageBox(destinationModel + QStringLiteral("   :   ") + sourceLabel + QStringLiteral("   +   ") +
                      destinationLabel + QStringLiteral("   =   ") + outputLabel + '\n' +
                      QString::asprintf("%d ", copied) +
                      LoadImportExportString(m_bAddData == 1 ? kStrDataAdded : kStrDataOverwritten),
                  MB_OK);
    m_host.OnSelchangeModel();
    return true;
}
