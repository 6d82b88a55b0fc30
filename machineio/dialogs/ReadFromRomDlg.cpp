/*
 * Reads a ROM chip through the writer into a temporary work image, lists its programs and saves
 * the image with its information file under a chosen name. OnInitDialog() must run before the
 * first read, since new rows take picture 0 of the image list. A read fills in program numbers
 * only; a click, or the timer behind ALL, then has ShowProgramRow() complete a row from the work
 * image. Field strings and controls are two copies that UpdateData() moves between. Saving copies
 * both work files to the target and removes them only once both copies are written.
 */
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/dialogs/ListColumns.h"
#include "machineio/dialogs/PreviewIcon.h"
#include "machineio/dialogs/RomImageLinks.h"

#include "machineio/devices/RomWriter.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name is the control id in decimal. Enable() and OnAll() find the control by it, so it
// must stay unique within the dialog.
QLineEdit* Edit(QWidget* parent, int id, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(readOnly);
    return edit;
}

// Edge in pixels of the blank placeholder and of the icons in the picture view.
constexpr int kPictureSize = 128;

} // namespace

CReadFromROMDlg::CReadFromROMDlg(QWidget* parent)
    : CRomDialogBase(parent), m_list(new QTreeWidget(this)), m_model(Edit(this, IDC_MODEL, true)),
      m_version(Edit(this, IDC_VERSION, true)), m_count(Edit(this, IDC_DATA_COUNT, true)),
      m_checksum(Edit(this, IDC_CHECKSUM, true)), m_folder(Edit(this, IDC_FOLDER, true)),
      m_name(Edit(this, IDC_ROM_FILE, false)), m_comment(new QPlainTextEdit(this))
{
    setWindowTitle(LoadImportExportString(kStrReadFromPromTitle));
    m_list->setObjectName(QString::number(IDC_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_comment->setObjectName(QString::number(IDC_COMMENT));
    // A zero interval fires as soon as the waiting events are handled. One row is drawn at each
    // tick, so a click on STOP gets through between two rows.
    m_allTimer.setInterval(0);
    connect(&m_allTimer, &QTimer::timeout, this, [this] { DrawNextOfAll(); });

    QPushButton* read = AddButton(IDC_READ, LoadImportExportString(kStrReadButton));
    QPushButton* one = AddButton(IDC_ONE, LoadImportExportString(kStrOneButton));
    QPushButton* all = AddButton(IDC_ALL, LoadImportExportString(kStrAllButton));
    QPushButton* stop = AddButton(IDC_STOP, LoadImportExportString(kStrStopButton));
    QPushButton* rep = AddButton(IDC_REP, LoadImportExportString(kStrRepButton));
    QPushButton* browseFolder = AddButton(IDC_BROWSE_FOLDER, LoadImportExportString(kStrBrowse));
    QPushButton* browseFile = AddButton(IDC_BROWSE_FILE, LoadImportExportString(kStrBrowse));
    QPushButton* save = AddButton(IDOK, LoadImportExportString(kStrSaveButton));
    QPushButton* close = AddButton(IDC_CLOSE, LoadImportExportString(kStrCloseButton));
    connect(read, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(one, &QPushButton::clicked, this, [this] { OnOne(); });
    connect(all, &QPushButton::clicked, this, [this] { OnAll(); });
    connect(stop, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(rep, &QPushButton::clicked, this, [this] { OnRep(); });
    connect(browseFolder, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
    connect(browseFile, &QPushButton::clicked, this, [this] { OnBrowseFile(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnClickList(); });
    // textEdited reports typing only, not setText(), so filling the field from UpdateData() does
    // not switch the save button on.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        UpdateData(true);
        Enable({IDOK}, !m_strRomFile.isEmpty());
    });
    // This also fires when UpdateData() sets the comment, and then merely copies the shown text
    // back.
    connect(m_comment, &QPlainTextEdit::textChanged, this,
            [this] { m_strComment = m_comment->toPlainText(); });

    auto* readFrame = new QGroupBox(LoadImportExportString(kStrReadFromRomGroup), this);
    auto* readGrid = new QGridLayout(readFrame);
    readGrid->addWidget(read, 0, 0);
    readGrid->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 1, 0);
    readGrid->addWidget(m_model, 1, 1);
    readGrid->addWidget(new QLabel(LoadImportExportString(kStrRomVersionLabel), this), 2, 0);
    readGrid->addWidget(m_version, 2, 1);
    readGrid->addWidget(new QLabel(LoadImportExportString(kStrNumberOfData), this), 3, 0);
    readGrid->addWidget(m_count, 3, 1);
    // The checksum box spans the first two rows of the grid, beside the read button and the model.
    auto* checkFrame = new QGroupBox(LoadImportExportString(kStrCheckSumGroup), this);
    (new QVBoxLayout(checkFrame))->addWidget(m_checksum);
    readGrid->addWidget(checkFrame, 0, 2, 2, 1);
    auto* views = new QHBoxLayout;
    for (QPushButton* b : {one, all, stop, rep})
        views->addWidget(b);
    readGrid->addLayout(views, 4, 0, 1, 3);
    readGrid->addWidget(m_list, 5, 0, 1, 3);

    auto* saveFrame = new QGroupBox(LoadImportExportString(kStrSaveToRomFileGroup), this);
    auto* saveGrid = new QGridLayout(saveFrame);
    saveGrid->addWidget(new QLabel(LoadImportExportString(kStrFolderName), this), 0, 0);
    saveGrid->addWidget(m_folder, 0, 1);
    saveGrid->addWidget(browseFolder, 0, 2);
    saveGrid->addWidget(new QLabel(LoadImportExportString(kStrRomFileLabel), this), 1, 0);
    saveGrid->addWidget(m_name, 1, 1);
    saveGrid->addWidget(browseFile, 1, 2);
    saveGrid->addWidget(new QLabel(LoadImportExportString(kStrCommentLabel), this), 2, 0);
    saveGrid->addWidget(m_comment, 2, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(readFrame);
    layout->addWidget(saveFrame);
    layout->addLayout(buttons);
}

CReadFromROMDlg::~CReadFromROMDlg() = default;

// With true, the file name, comment and folder are taken from the controls; with false, all fields
// are shown. A method that changes a string and then shows it should take the controls over first,
// or what the user typed is overwritten.
void CReadFromROMDlg::UpdateData(bool save)
{
    if (save) {
        m_strRomFile = m_name->text();
        m_strComment = m_comment->toPlainText();
        m_strSaveFolder = m_folder->text();
        return;
    }
    m_model->setText(m_strModel);
    m_version->setText(m_strRomVersion);
    m_count->setText(QString::number(m_nDataCount));
    m_checksum->setText(m_strCheckSum);
    m_folder->setText(m_strSaveFolder);
    m_name->setText(m_strRomFile);
    // Setting the same text again would move the cursor to the start and drop the undo history.
    if (m_comment->toPlainText() != m_strComment)
        m_comment->setPlainText(m_strComment);
}

void CReadFromROMDlg::Enable(std::initializer_list<int> ids, bool enable)
{
    // An id without a control is passed over.
    for (int id : ids)
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setEnabled(enable);
}

void CReadFromROMDlg::SetReportView(bool report)
{
    // The picture view shows the first column with the pictures; the report view all
    // four columns with small pictures.
    const int size = report ? 16 : kPictureSize;
    m_list->setIconSize(QSize(size, size));
    for (int column = 1; column < 4; ++column)
        m_list->setColumnHidden(column, !report);
}

void CReadFromROMDlg::OnInitDialog()
{
    // A fresh list makes the white placeholder picture 0, which ShowProgramRow() relies on when it
    // tells a real picture from the blank one.
    m_imageList = CPreviewImageList();
    QImage placeholder(kPictureSize, kPictureSize, QImage::Format_RGB32);
    placeholder.fill(Qt::white);
    m_imageList.Add(placeholder, RGB(255, 255, 255));
    ClearFields();
    m_list->setHeaderLabels({LoadImportExportString(kStrProgram), LoadImportExportString(kStrColEndCode),
                             LoadImportExportString(kStrColStitchCount),
                             LoadImportExportString(kStrColMaskSize)});
    for (const auto& [column, width] :
         {std::pair{0, 100}, std::pair{1, 80}, std::pair{2, 100}, std::pair{3, 250}})
        m_list->setColumnWidth(column, width);
    // The fit comes after the titles and the starting widths, which it works from.
    FitColumnsToTexts(*m_list);
    m_CommonFun.GetTempFolder();
    m_bWriterInstalled = m_CommonFun.IsWriterProgramInstalled() ? 1 : 0;
    // ClearFields() leaves this button alone, so the state set here lasts through later reads.
    Enable({IDC_READ}, m_bWriterInstalled != 0);
}

void CReadFromROMDlg::ClearFields()
{
    m_strModel.clear();
    m_strRomVersion.clear();
    m_strComment.clear();
    m_strRomFile.clear();
    m_strSaveFolder.clear();
    m_strCheckSum.clear();
    m_nDataCount = 0;
    m_list->clear();
    UpdateData(false);
    // These controls make sense only with a chip read. READ and CLOSE are left out, so after a
    // failed read the user can try again or leave.
    Enable({IDC_ONE, IDC_ALL, IDC_STOP, IDC_REP, IDOK, IDC_BROWSE_FOLDER, IDC_BROWSE_FILE, IDC_ROM_FILE,
            IDC_COMMENT},
           false);
}

void CReadFromROMDlg::OnRead()
{
    // A read would replace the rows and the work image that the timer is still walking through.
    if (IsDrawingAll())
        return;
    // Clearing comes first, so a read that fails further down does not leave the values of the
    // previous chip on show.
    ClearFields();
    SetReportView(true);
    m_nViewMode = 1;
    // Checked before the driver is created, so a refusal costs no exchange with the writer.
    if (!CanGiveWriterPath(TempImage()))
        return;

    CHFZ_6 driver;
    // The wait cursor for the time of the chip exchange.
    const platform::CScopedWaitCursor wait;
    const short port = m_CommonFun.m_param.m_nWriterPort;
    // The configured speed is tried first. Only a port error earns a second try at the retry
    // speed; any other error is reported at once. After a failed retry the message shows the error
    // the driver holds then.
    if (!driver.GetType(port, m_CommonFun.m_param.m_lWriterBaud) &&
        (driver.GetError() != CHFZ_6::kComPortError || !driver.GetType(port, CHFZ_6::kRetryBaud))) {
        AfxMessageBox(m_CommonFun.GetWriterErrorText(driver.GetError()));
        return;
    }
    // The work files of an earlier chip go first: a read that makes no image (a chip of
    // no known size) then fails instead of showing that chip.
    RemoveWorkFile(TempBase() + QStringLiteral(".ROM"));
    if (!driver.ReadNewImage(TempImage())) {
        AfxMessageBox(m_CommonFun.GetWriterErrorText(driver.GetError()));
        return;
    }
    // The cast to 32 bits prevents sign extension where long has 64 bits: -1 prints as FFFFFFFF,
    // not as sixteen digits. Short sums are padded, so 0x1A shows as "001A".
    m_strCheckSum = QString::asprintf(
        "%04lX", static_cast<unsigned long>(static_cast<std::uint32_t>(driver.GetCheckSum())));
    // A sum of 0 is taken as a blank chip. The sum is still shown as "0000", but no rows are
    // listed and the save controls stay disabled.
    if (driver.GetCheckSum() == 0) {
        UpdateData(false);
        AfxMessageBox(LoadImportExportString(kStrBlankRom));
        return;
    }
    m_nRomType = driver.GetRomType();
    // The information file is made first, because model, count and comment are then asked for by
    // the base name of the work files. The model has to precede the version, which takes it as an
    // argument.
    CreateRomInfoFile(m_CommonFun, TempImage());
    m_strModel = GetRomInfoModel(m_CommonFun, TempBase());
    m_nDataCount = GetRomDataCount(m_CommonFun, TempBase());
    m_strRomVersion = GetRomVersionText(m_CommonFun, TempImage(), m_strModel);
    m_strComment = GetRomComment(m_CommonFun, TempBase());

    // Numbered from the model's first program number; without its parameters from 0.
    m_nFirstProgram = 0;
    if (LoadRomModelParameters(m_CommonFun, m_strModel))
        m_nFirstProgram = m_CommonFun.m_head.headWord14;
    else
        m_CommonFun.m_head = stMachineParamHead{};
    // All new rows share this one icon until their own picture is read.
    const QIcon placeholder = PreviewIcon(m_imageList.GetImage(0));
    // A first number of 1 and a count of 3 give "01", "02" and "03". This text is also what
    // ShowProgramRow() passes on to find the program, so it is more than a label.
    for (int n = m_nFirstProgram; n < m_nFirstProgram + m_nDataCount; ++n) {
        auto* item =
            new QTreeWidgetItem(m_list, {QString::asprintf("%02d", n), QString(), QString(), QString()});
        item->setIcon(0, placeholder);
    }
    // Only receives an output that is not needed here; the folder is what the dialog takes over.
    QString second;
    m_CommonFun.ReadLastSettings(m_strModel, m_strSaveFolder, second, true);
    UpdateData(false);
    // The save button is not among them: it waits until a file name is typed or chosen.
    Enable({IDC_ONE, IDC_ALL, IDC_BROWSE_FOLDER, IDC_BROWSE_FILE, IDC_ROM_FILE, IDC_COMMENT}, true);
}

// Completes one listed row from the work image. A row outside the list has no item and is ignored.
// The texts are set whether or not the read succeeds, so a failed read shows what the call left in
// them.
void CReadFromROMDlg::ShowProgramRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    QString endCode, count, size, error;
    int picture = -1;
    int notAvailable = 0;
    const bool read = m_CommonFun.ReadProgramForPreview(TempImage(), item->text(0), m_imageList, endCode,
                                                        count, size, &picture, error, &notAvailable);
    item->setText(1, endCode);
    item->setText(2, count);
    item->setText(3, size);
    // Neither the starting value -1 nor the blank picture 0 replaces the icon, so a row without a
    // new picture keeps the one it has.
    if (picture > 0)
        item->setIcon(0, PreviewIcon(m_imageList.GetImage(picture)));
    // Done after texts and icon are set, since both take up room in the cell.
    for (int column = 0; column < m_list->columnCount(); ++column)
        FitColumnToCell(*m_list, m_list->model()->index(row, column));
    // In view mode 3 a bad program is passed over in silence, as a message for each would hold up
    // the run through all rows. The mode stays 3 after the run, until READ, ONE or REP sets
    // another.
    if (!read && m_nViewMode != 3)
        AfxMessageBox(error);
}

void CReadFromROMDlg::OnClickList()
{
    if (IsDrawingAll())
        return;
    // A click beside the rows can leave nothing selected, and then nothing is read.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        ShowProgramRow(m_list->indexOfTopLevelItem(selected.first()));
}

// Shows the picture column alone; a row gets its picture when it is clicked. The button of the
// current view is disabled and the other two views are offered.
void CReadFromROMDlg::OnOne()
{
    Enable({IDC_STOP, IDC_ONE}, false);
    Enable({IDC_REP, IDC_ALL}, true);
    SetReportView(false);
    m_nViewMode = 2;
    m_bContinue = 1;
}

// The counterpart of ONE: back to all columns with small icons. Rows keep what was already read,
// as only the presentation changes.
void CReadFromROMDlg::OnRep()
{
    Enable({IDC_STOP, IDC_REP}, false);
    Enable({IDC_ONE, IDC_ALL}, true);
    SetReportView(true);
    m_nViewMode = 1;
    m_bContinue = 1;
}

void CReadFromROMDlg::OnStop()
{
    // Only raises the request. The next timer tick sees it and ends the run, so a row in progress
    // is completed.
    m_bContinue = 0;
}

void CReadFromROMDlg::OnAll()
{
    if (IsDrawingAll())
        return;
    // These are the states that hold after the run: the loop below records them before it disables
    // the controls, so ONE and REP come back enabled while ALL stays off.
    Enable({IDC_ALL}, false);
    Enable({IDC_REP, IDC_STOP, IDC_ONE}, true);
    SetReportView(false);
    m_nViewMode = 3;
    m_bContinue = 1;
    // Nothing that could change the list or the work image runs meanwhile; STOP stays.
    m_disabledByAll.clear();
    for (const int id :
         std::initializer_list<int>{IDC_READ, IDC_ONE, IDC_REP, IDC_LIST, IDC_BROWSE_FOLDER, IDC_BROWSE_FILE,
                                    IDC_ROM_FILE, IDC_COMMENT, static_cast<int>(IDOK)}) {
        // Each id in this list needs a control of that name, because the pointer is used directly.
        QWidget* control = findChild<QWidget*>(QString::number(id));
        m_disabledByAll.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    // Each run starts at the first row, so rows completed by earlier clicks are read again.
    m_nAllRow = 0;
    m_allTimer.start();
}

void CReadFromROMDlg::DrawNextOfAll()
{
    // The end is noticed at the tick after the last row. An empty list therefore ends at the first
    // tick, with nothing read.
    if (m_bContinue == 0 || m_nAllRow >= m_list->topLevelItemCount()) {
        EndDrawingAll();
        return;
    }
    // The index moves on before the row is read, so a program that fails is not tried again.
    ShowProgramRow(m_nAllRow++);
}

// The one way out of a run, whether it finished, was stopped or the dialog closes. It undoes what
// OnAll() disabled, so both must keep to the same record of states.
void CReadFromROMDlg::EndDrawingAll()
{
    m_allTimer.stop();
    for (const auto& [control, enabled] : m_disabledByAll)
        control->setEnabled(enabled);
    m_disabledByAll.clear();
    // Comes after the recorded states are back; STOP has no use outside a run.
    Enable({IDC_STOP}, false);
    m_bContinue = 1;
    UpdateData(false);
}

void CReadFromROMDlg::done(int result)
{
    // Closing in the middle of a run stops the timer first, so no tick reads a row for a closed
    // dialog, and the controls get their states back.
    if (IsDrawingAll())
        EndDrawingAll();
    CRomDialogBase::done(result);
}

void CReadFromROMDlg::OnBrowseFolder()
{
    // Typed text is taken over first, because the last step writes the strings back to the
    // controls.
    UpdateData(true);
    if (m_strSaveFolder.isEmpty())
        m_strSaveFolder = RomFolderWithSlash(platform::DocumentsFolder());
    // The current directory belongs to the whole process. It is moved to the save folder for the
    // time of the choice and put back afterwards, also when the user cancels.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_strSaveFolder);
    const std::optional<QString> chosen =
        RomShell().BrowseForFolder(this, LoadImportExportString(kStrSelectFolder), m_strSaveFolder);
    // The folder is kept with its closing slash because OnOK() joins folder and file name without
    // adding one. A cancelled choice leaves the folder as it was before the dialog opened.
    if (chosen && !chosen->isEmpty())
        m_strSaveFolder = RomFolderWithSlash(*chosen);
    QDir::setCurrent(previous);
    UpdateData(false);
}

void CReadFromROMDlg::OnBrowseFile()
{
    UpdateData(true);
    const std::optional<QString> chosen =
        RomShell().OpenFile(this, QStringLiteral("ROM file(*.bin) | *.bin|"), m_strSaveFolder);
    // Cancelling returns before anything is cleared, so folder, name and comment stay.
    if (!chosen)
        return;
    m_strSaveFolder.clear();
    m_strComment.clear();
    // The file's own folder, whatever the name also occurs earlier in the path.
    const platform::PathParts parts = platform::SplitPathParts(*chosen);
    // Only the title is kept, since OnOK() appends ".BIN" and ".ROM" itself.
    m_strRomFile = parts.title;
    m_strSaveFolder = parts.folder;
    // The comment recorded with the chosen file replaces the one on show, so a comment typed
    // earlier is lost here.
    m_strComment = GetRomComment(m_CommonFun, m_strSaveFolder + m_strRomFile);
    UpdateData(false);
    if (!m_strRomFile.isEmpty() && !m_strSaveFolder.isEmpty())
        Enable({IDOK}, true);
}

void CReadFromROMDlg::OnOK()
{
    UpdateData(true);
    // The checks run from folder to name to target, each with its own message, and the dialog
    // stays open after a refusal.
    if (m_strSaveFolder.isEmpty()) {
        AfxMessageBox(LoadImportExportString(kStrSelectFolderFirst));
        return;
    }
    if (!IsUsableRomFileName(m_strRomFile)) {
        AfxMessageBox(LoadImportExportString(kStrInputRomFileName));
        return;
    }
    // Image and information file must share their base name, as the record of an image is looked
    // up beside it under that name.
    const QString target = m_strSaveFolder + m_strRomFile + QStringLiteral(".BIN");
    const QString targetInfo = m_strSaveFolder + m_strRomFile + QStringLiteral(".ROM");
    if (RefuseRomImageLink(target))
        return;
    // The typed comment is written to the work information file first and reaches the target with
    // the copy below. This happens before the question about overwriting, so answering no leaves
    // the target files untouched but the work record updated.
    WriteRomInfoFile(TempImage(), m_strModel, m_nRomType, m_strComment, RomParamsOfContext(m_CommonFun));
    if (QFileInfo::exists(target) &&
        AfxMessageBox(LoadImportExportString(kStrFileAlreadyExists), MB_YESNO) != IDYES)
        return;
    // Each file is replaced whole; both must be written before the work files go.
    const std::optional<QByteArray> image = ReadRegularFile(TempImage(), kRomImageFileLimit);
    // An unreadable work image and a failed write end the same way: the work files stay, and the
    // user can save again, perhaps elsewhere.
    if (!image || !SaveFileAtomically(target, *image)) {
        AfxMessageBox(LoadImportExportString(kStrFileWriteError));
        return;
    }
    const std::optional<QByteArray> info =
        ReadRegularFile(TempBase() + QStringLiteral(".ROM"), kRomInfoFileSize);
    // The image is already in place at this point. Keeping both work files lets the whole save be
    // repeated.
    if (!info || !SaveFileAtomically(targetInfo, *info)) {
        AfxMessageBox(LoadImportExportString(kStrFileWriteError));
        return;
    }
    RemoveWorkFile(TempImage());
    RemoveWorkFile(TempBase() + QStringLiteral(".ROM"));
    AfxMessageBox(LoadImportExportString(kStrCompleted), MB_OK | MB_ICONINFORMATION);
    // Remembered under the model, so the next read of a chip of this model can offer the folder
    // again.
    m_CommonFun.SaveLastSettings(m_strModel, m_strSaveFolder, m_strRomFile, true);
    done(IDOK);
}
