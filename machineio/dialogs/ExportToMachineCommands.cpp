// The write dialog's output and program-slot commands: Output, Output As New File,
// double click, DELETE, COMMENT and Edit Comment.
#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr UINT kStrFileExists = 2005;       // "This file has already been existed."
constexpr UINT kStrAskDelete = 2012;        // "Do you sure you want to delete the selected data?"
constexpr UINT kStrModelMismatch = 41460;   // "Machine model mismatch, ..."
constexpr UINT kStrAskOverwrite = 41461;    // "Do you really want to overwrite the data?"
constexpr UINT kStrInputNewRomName = 41462; // "Please input a new ROM file name."
constexpr UINT kStrSelectProgram = 41471;   // "Please select a program number."

// A new image's name is a plain file title: no folder part, nothing that climbs out
// of the folder.
bool IsPlainRomName(const QString& name)
{
    // Two dots in a row fail wherever they stand: "../x" and "a..b" are both refused, while "a.b"
    // passes.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QLatin1String(".."));
}

// Copies a file whole, replacing the target; the copy is writable whatever the
// source's permissions.
bool CopyMediaFile(const QString& from, const QString& to)
{
    // The source is read whole before the target is touched, so a source that cannot be read
    // leaves an existing target as it was.
    const std::optional<QByteArray> bytes = ReadRegularFile(from);
    if (!bytes || !SaveFileAtomically(to, *bytes))
        return false;
    // The owner's write bit is added to the permissions the new file already has. If that fails
    // the copy counts as failed, although its bytes are in place, because the caller goes on to
    // update the copied files.
    QFile copy(to);
    return copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner);
}

} // namespace

// The comment goes in as the preset and is replaced only on OK; after Cancel the caller's text is
// unchanged.
bool CExportToMachineDlg::AskComment(QString& comment)
{
    CEditCommentDlg dialog(this);
    dialog.m_strComment = comment;
    if (dialog.DoModal() != IDOK)
        return false;
    comment = dialog.m_strComment;
    return true;
}

// The name is output only, whereas the comment also presets the dialog. Cancel leaves both as the
// caller passed them.
bool CExportToMachineDlg::AskNewRomName(QString& name, QString& comment)
{
    CNewRomNameDlg dialog(this);
    dialog.m_strComment = comment;
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_strRomName;
    comment = dialog.m_strComment;
    return true;
}

// Passes only when an image row is selected, its name is known and the model read for the image
// matches the dialog's model. A missing selection gives the same mismatch message as a wrong
// model, so callers just return on false.
bool CExportToMachineDlg::CheckRomModel()
{
    if (m_nRomRow >= 0 && !m_strRomName.isEmpty() &&
        RomModelMatches(RomInfoModel(RomImagePath()), m_strModel))
        return true;
    AfxMessageBox(LoadImportExportString(kStrModelMismatch), MB_OK);
    return false;
}

// Writes the information file of the named image anew, taking the comment from m_strRomComment,
// which callers therefore set first. The name may be the selected image or a copy just made from
// it.
void CExportToMachineDlg::RefreshRomInfo(const QString& name)
{
    const QString image = RomImagePath(name);
    // The image keeps the model and size code its information file records: with
    // "Display all" on, the dialog's model is not the image's, and writing it would
    // let another machine's image pass that machine's model check.
    const std::optional<stRomInfo> info =
        ReadRomInfoFile(FindMediaFile(m_strFolder, name + QLatin1String(".ROM")));
    // The two fallbacks are independent. A file that records size code 3 but no model name gives
    // the dialog's model with size code 3; only when no information could be read does the size
    // code come from m_prom.
    const QString model = info && !info->modelName.isEmpty() ? info->modelName : m_strModel;
    const int sizeCode = info ? info->romTypeCode : m_prom.sizeCode;
    if (IsFamilyImageOf(model, m_strModel)) {
        // The family's images carry the dialog model's identification bytes.
        CIptEptCommonFun dialogModel = m_Common;
        // The parameters are loaded into a copy because m_Common may be working with the model of
        // the selected image. If they cannot be loaded, the identification bytes are not written,
        // but the information file below still is.
        if (dialogModel.LoadModelParameters(m_Common.GetProgramFolder() + QLatin1String("Machine/") +
                                            m_strModel + QLatin1String(".PRM")))
            WriteRomModelId(dialogModel, image);
    }
    WriteRomInfoFile(image, model, sizeCode, m_strRomComment, RomParamsOf(m_head, m_prom));
}

// For a ROM the image name comes first, so image DEMO and number 03 give a text that starts with
// "DEMO " and ends with " : 03"; other media show the program part alone.
QString CExportToMachineDlg::ResultText(const QString& romName, const QString& number) const
{
    const QString program = LoadImportExportString(kStrProgram) + QLatin1String(" : ") + number;
    return m_nMediaClass == kMediaClassRom ? romName + u' ' + program : program;
}

// Records the choice and closes the dialog with OK; the program itself is not written here. The
// folder and image name saved here are what OnSelchangeModel reads back to preselect the image
// next time.
void CExportToMachineDlg::FinishOutput(const QString& romName, const QString& number)
{
    m_Common.m_param.m_strResult = ResultText(romName, number);
    m_strResultProgram = number;
    m_Common.SaveLastSettings(m_strModel, m_strFolder, romName, false);
    accept();
}

// Settles program number, target and comment, then closes through FinishOutput. It is reached from
// the Output button and, with the row already chosen, from OnDblclkDataList.
void CExportToMachineDlg::OnOutput()
{
    if (m_nMediaClass == kMediaClassRom && (!CheckRomModel() || RefuseRomImageLink(RomImagePath())))
        return;
    CMediaProgramList& list = *ProgramList();
    if (m_nDataRow >= 0 && m_nDataRow < list.RowCount()) {
        // An end code that is neither empty nor dashes marks the slot as taken. Answering no also
        // forgets the row, so until another is chosen Output appends to a ROM image, and on other
        // media asks for a program number.
        const QString endCode = list.Text(m_nDataRow, 1);
        if (!endCode.isEmpty() && endCode != QLatin1String("-----") &&
            AfxMessageBox(LoadImportExportString(kStrAskOverwrite), MB_YESNO) != IDYES) {
            m_nDataRow = -1;
            return;
        }
        m_strProgram = list.Text(m_nDataRow, 0);
        // The form of the target depends on the medium: with image DEMO, folder "/card/" and
        // program 03 it is "DEMO" for a ROM, "/card/03" for CF and UTP, and "03" for the rest.
        m_strTarget = m_nMediaClass == kMediaClassRom ? m_strRomName
                      : m_nMediaClass == kMediaClassCf || m_nMediaClass == kMediaClassUtp
                          ? m_strFolder + m_strProgram
                          : m_strProgram;
    } else if (m_nMediaClass == kMediaClassRom && m_nRomRow >= 0) {
        // No slot chosen: the program is appended after the used ones.
        m_strProgram = QString::asprintf("%02d", m_nFirstProgram + m_nDataCount);
        m_strTarget = m_strRomName;
    } else {
        m_strTarget.clear();
    }
    // The comment shown in the image's row is taken over first because RefreshRomInfo writes
    // m_strRomComment into the information file and would otherwise store an outdated one.
    if (m_nMediaClass == kMediaClassRom) {
        m_strRomComment = RomRowText(4);
        RefreshRomInfo(m_strRomName);
    }
    // A ROM output gets past this check, since CheckRomModel has required an image name. It
    // catches the other media when no slot is chosen.
    if (m_strTarget.isEmpty()) {
        AfxMessageBox(LoadImportExportString(kStrSelectProgram), MB_OK);
        return;
    }
    // A UTP program is written with the comment chosen by COMMENT, else the design text.
    m_Common.m_param.m_strComment = m_strProgramComment.isEmpty() ? m_strDesignText : m_strProgramComment;
    FinishOutput(m_strRomName, m_strProgram);
}

// Copies the selected image and its information file under a new name and directs the output to
// the copy, so the selected image stays as it is. Each check comes before the first file is
// written.
void CExportToMachineDlg::OnOutputNewFile()
{
    if (m_nMediaClass != kMediaClassRom || !CheckRomModel())
        return;
    QString name;
    QString comment = RomRowText(4);
    if (!AskNewRomName(name, comment))
        return;
    // The name is cut at the first ".BIN" in any case, since the extension is added again below:
    // "demo.bin" becomes "demo", and a bare ".bin" becomes empty and is refused by the next check.
    const qsizetype bin = name.toUpper().indexOf(QLatin1String(".BIN"));
    if (bin >= 0)
        name.truncate(bin);
    if (!IsPlainRomName(name)) {
        AfxMessageBox(LoadImportExportString(kStrInputNewRomName), MB_OK);
        return;
    }
    // A link of the new name, even one leading nowhere, is not written through.
    if (RefuseRomImageLink(FindMediaFile(m_strFolder, name + QLatin1String(".BIN"))))
        return;
    if (QFileInfo::exists(FindMediaFile(m_strFolder, name + QLatin1String(".BIN")))) {
        AfxMessageBox(LoadImportExportString(kStrFileExists), MB_OK);
        return;
    }
    m_strRomComment = comment;
    // The information file is copied along with the image because RefreshRomInfo reads the model
    // and size code from it. Without it the copy would be recorded under the dialog's model.
    const QString source = RomImagePath();
    const QString sourceInfo = FindMediaFile(m_strFolder, m_strRomName + QLatin1String(".ROM"));
    if (!CopyMediaFile(source, m_strFolder + name + QLatin1String(".BIN")) ||
        !CopyMediaFile(sourceInfo, m_strFolder + name + QLatin1String(".ROM"))) {
        AfxMessageBox(LoadImportExportString(kStrFileOpenError), MB_OK);
        return;
    }
    // m_strRomName still names the source image at this point, so the new name has to be passed
    // explicitly.
    RefreshRomInfo(name);
    // The copy holds the source's programs, so the new one is numbered after them: with first
    // program 1 and 5 programs counted, the result is "06".
    m_strProgram = QString::asprintf("%02d", m_nFirstProgram + m_nDataCount);
    m_strTarget = name;
    FinishOutput(name, m_strProgram);
}

// Selects the slot under the pointer and outputs to it in one step, unless the medium or the state
// of the slot calls for stopping at the selection.
void CExportToMachineDlg::OnDblclkDataList()
{
    if (m_nMediaClass == kMediaClassRom && IsMasterFile())
        return;
    CMediaProgramList& list = *ProgramList();
    m_nDataRow = list.SelectedRow();
    if (m_nDataRow < 0) {
        EnableControl(kIdcDelete, false);
        return;
    }
    if (m_nMediaClass == kMediaClassUtp)
        EnableControl(kIdcComment, true);
    // A floppy slot with any text in the end code column, dashes included, is only made ready for
    // deletion; writing to it takes the Output button.
    if (m_nMediaClass == kMediaClassFloppy && !list.Text(m_nDataRow, 1).isEmpty()) {
        EnableControl(kIdcDelete, true);
        return;
    }
    // A nonzero result means the details could not be shown. That stops a floppy only; with the
    // other media the output goes ahead.
    const int unavailable = FillRowDetails(m_nDataRow, true);
    if (m_nMediaClass == kMediaClassFloppy && unavailable) {
        EnableControls({kIdcDelete, kIdcOutput}, false);
        return;
    }
    EnableControl(kIdcDelete, true);
    EnableControl(kIdcOutputNew, m_nMediaClass == kMediaClassRom);
    UpdateData();
    OnOutput();
}

// Deletes the chosen program after a confirmation. The guards run before the question, so nothing
// is asked while a pass runs or when no slot is chosen.
void CExportToMachineDlg::OnDelete()
{
    if (IsPassRunning())
        return;
    CMediaProgramList& list = *ProgramList();
    if (m_nDataRow < 0 || m_nDataRow >= list.RowCount())
        return;
    if (m_nMediaClass == kMediaClassRom && RefuseRomImageLink(RomImagePath()))
        return;
    if (AfxMessageBox(LoadImportExportString(kStrAskDelete), MB_YESNO) != IDYES)
        return;
    // The text is read before the row is removed because it is needed three ways: as part of the
    // file name, as the number, and as the label of the freed slot.
    const QString text = list.Text(m_nDataRow, 0);
    const WORD number = static_cast<WORD>(text.toInt());
    bool deleted = false;
    switch (m_nMediaClass) {
    case kMediaClassCf:
        // The slot text keeps its leading zeros in the file name: CF slot "07" gives VRT007.sew
        // with number 7, and UTP slot "012" gives UTPS0012.sew with number 12.
        deleted =
            m_Common.DeleteProgram(FindMediaFile(m_strFolder, "VRT0" + text + ".sew"), QString(), number);
        break;
    case kMediaClassUtp:
        deleted =
            m_Common.DeleteProgram(FindMediaFile(m_strFolder, "UTPS0" + text + ".sew"), QString(), number);
        break;
    case kMediaClassRom:
        deleted = m_Common.DeleteProgram(QString(), RomImagePath(), number);
        break;
    default:
        deleted = m_Common.DeleteProgram(QString(), QString(), number);
        break;
    }
    // A ROM list is rebuilt even after a failed deletion, and FillDataList recounts the programs.
    // On other media only the affected row changes, and only on success.
    if (m_nMediaClass == kMediaClassRom) {
        FillDataList();
    } else if (deleted) {
        // The slot stays, now free.
        list.DeleteRow(m_nDataRow);
        list.InsertRow(text);
        m_nDataCount = CountUsedPrograms();
    }
    if (m_nRomRow >= 0)
        RomList()->SetCellText(m_nRomRow, 2, QString::asprintf("%02d", m_nDataCount));
    // The row index is dropped here and in the list, so that a following Output or Delete cannot
    // act on the slot just handled.
    m_nDataRow = -1;
    list.SelectRow(-1);
    EnableControl(kIdcDelete, false);
    // A ROM keeps its output buttons because OnOutput can append without a chosen slot; other
    // media need a new selection first.
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    UpdateData();
}

// Changes only the row and m_strProgramComment, which OnOutput hands over later; no file is
// written. The new comment then applies to whichever slot is output, not just to this row.
void CExportToMachineDlg::OnComment()
{
    CMediaProgramList& list = *ProgramList();
    if (m_nDataRow >= 0 && m_nDataRow < list.RowCount()) {
        QString comment = list.Text(m_nDataRow, 4);
        if (AskComment(comment) && comment != list.Text(m_nDataRow, 4)) {
            list.SetText(m_nDataRow, 4, comment);
            m_strProgramComment = comment;
        }
    }
    EnableControl(kIdcComment, false);
}

// Unlike a program comment, an image comment is written to the information file at once, which is
// why a running pass and a linked image are refused before the editor opens.
void CExportToMachineDlg::OnEditRomComment()
{
    if (m_nRomRow < 0 || IsPassRunning() || RefuseRomImageLink(RomImagePath()))
        return;
    QString comment = RomRowText(4);
    if (!AskComment(comment) || comment == RomRowText(4))
        return;
    m_strRomComment = comment;
    RomList()->SetCellText(m_nRomRow, 4, comment);
    RefreshRomInfo(m_strRomName);
}
