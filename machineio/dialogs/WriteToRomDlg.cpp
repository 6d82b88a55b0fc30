/*
 * Lists the ROM images of a folder, shows the programs of the selected image and starts the work
 * on them. Choosing a model, a folder or an image clears what depends on it, refills it and
 * finally copies the members to the controls with UpdateData. All steps share the context
 * m_common, whose parameters change while a folder is listed; KeepLoadedParams stores a loaded set
 * and RestoreLoadedParams puts it back before images are read or written with it. The dialog is to
 * be run through DoModal, since OnInitDialog does the first filling.
 */
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/dialogs/ListColumns.h"

#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/dialogs/RomCopier.h"
#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString WriteRomText(UINT id)
{
    return LoadImportExportString(id);
}

QPushButton* MakeButton(QWidget* parent, int id, UINT text)
{
    auto* button = new QPushButton(WriteRomText(text), parent);
    // The object name carries the control id; Control() finds the widget by it, so a control
    // without this name can be neither enabled nor connected.
    button->setObjectName(QString::number(id));
    // Push buttons in a dialog are auto-default, so Enter would press whichever has the focus;
    // this leaves the default to the button that sets it explicitly.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeReadOnlyEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

// Picture 0 of the ROM data list: the placeholder of a program without a drawing.
QImage PlaceholderPicture()
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(8, 8, 111, 111);
    painter.drawLine(8, 8, 119, 119);
    painter.drawLine(8, 119, 119, 8);
    return image;
}

} // namespace

CWriteToROMDlg::CWriteToROMDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(WriteRomText(kStrWriteToRomTitle));
    setWindowIcon(ProgramIcon());
    setObjectName(QStringLiteral("203"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* modelGroup = new QGroupBox(WriteRomText(kStrMachineModelGroup), this);
    m_comboModel = new QComboBox(modelGroup);
    m_comboModel->setObjectName(QString::number(IDC_MODEL));
    (new QVBoxLayout(modelGroup))->addWidget(m_comboModel);
    auto* mediaGroup = new QGroupBox(WriteRomText(kStrMediaTypeGroup), this);
    m_editMediaType = MakeReadOnlyEdit(mediaGroup, IDC_MEDIA_TYPE);
    (new QVBoxLayout(mediaGroup))->addWidget(m_editMediaType);
    top->addWidget(modelGroup, 2);
    top->addWidget(mediaGroup, 1);
    layout->addLayout(top);

    auto* fileGroup = new QGroupBox(WriteRomText(kStrRomFileGroup), this);
    auto* fileLayout = new QGridLayout(fileGroup);
    fileLayout->addWidget(new QLabel(WriteRomText(kStrFolderName), fileGroup), 0, 0);
    m_editFolder = MakeReadOnlyEdit(fileGroup, IDC_FOLDER);
    fileLayout->addWidget(m_editFolder, 0, 1);
    fileLayout->addWidget(MakeButton(fileGroup, IDC_BROWSE, kStrBrowse), 0, 2);
    m_checkShowAll = new QCheckBox(WriteRomText(kStrDisplayAllModels), fileGroup);
    m_checkShowAll->setObjectName(QString::number(IDC_SHOW_ALL));
    fileLayout->addWidget(m_checkShowAll, 1, 0, 1, 2);
    fileLayout->addWidget(MakeButton(fileGroup, IDC_EDIT_COMMENT, kStrEditComment), 1, 2);
    m_listRomFile = new CSortListCtrl(fileGroup);
    m_listRomFile->setObjectName(QString::number(IDC_ROM_FILES));
    fileLayout->addWidget(m_listRomFile, 2, 0, 1, 3);
    layout->addWidget(fileGroup, 3);

    auto* writeRow = new QHBoxLayout;
    writeRow->addWidget(MakeButton(this, IDC_WRITE_MOT, kStrWriteToMotFile));
    auto* writeRom = MakeButton(this, IDC_WRITE_ROM, kStrWriteRom);
    writeRom->setDefault(true);
    writeRow->addWidget(writeRom);
    auto* sumGroup = new QGroupBox(WriteRomText(kStrCheckSumGroup), this);
    m_editCheckSum = MakeReadOnlyEdit(sumGroup, IDC_CHECKSUM);
    (new QVBoxLayout(sumGroup))->addWidget(m_editCheckSum);
    writeRow->addWidget(sumGroup);
    layout->addLayout(writeRow);

    auto* dataGroup = new QGroupBox(WriteRomText(kStrRomDataGroup), this);
    auto* dataLayout = new QVBoxLayout(dataGroup);
    auto* dataBar = new QHBoxLayout;
    dataBar->addWidget(new QLabel(WriteRomText(kStrNumberOfData), dataGroup));
    m_editDataCount = MakeReadOnlyEdit(dataGroup, IDC_DATA_COUNT);
    m_editDataCount->setFrame(false);
    dataBar->addWidget(m_editDataCount);
    const std::pair<int, UINT> pictureButtons[] = {
        {IDC_DELETE, kStrDeleteButton}, {IDC_ONE, kStrOneButton}, {IDC_ALL, kStrAllButton},
        {IDC_STOP, kStrStopButton},     {IDC_REP, kStrRepButton},
    };
    for (const auto& [id, text] : pictureButtons) {
        auto* button = new QToolButton(dataGroup);
        button->setObjectName(QString::number(id));
        button->setText(WriteRomText(text));
        dataBar->addWidget(button);
    }
    dataLayout->addLayout(dataBar);
    m_listRomData = new CRomDataListCtrl(dataGroup);
    m_listRomData->setObjectName(QString::number(IDC_ROM_DATA));
    dataLayout->addWidget(m_listRomData);
    layout->addWidget(dataGroup, 4);

    auto* bottom = new QHBoxLayout;
    auto* copierGroup = new QGroupBox(WriteRomText(kStrRomCopierGroup), this);
    auto* copierLayout = new QHBoxLayout(copierGroup);
    copierLayout->addWidget(MakeButton(copierGroup, IDC_ADD_DATA, kStrAddData));
    copierLayout->addWidget(MakeButton(copierGroup, IDC_OVERWRITE_DATA, kStrOverwriteData));
    copierLayout->addWidget(MakeButton(copierGroup, IDC_DUPLICATE, kStrDuplicateRom));
    bottom->addWidget(copierGroup);
    bottom->addStretch();
    bottom->addWidget(MakeButton(this, IDC_CLOSE, kStrCloseButton));
    layout->addLayout(bottom);

    const auto connectClick = [this](int id, void (CWriteToROMDlg::*handler)()) {
        // Looks the button up by its id and uses it unchecked, so these connections must come
        // after the controls are built. The cast to QAbstractButton also covers the check box and
        // the tool buttons.
        auto* button = static_cast<QAbstractButton*>(Control(id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    connectClick(IDC_BROWSE, &CWriteToROMDlg::OnBrowse);
    connectClick(IDC_SHOW_ALL, &CWriteToROMDlg::OnShowAllModels);
    connectClick(IDC_EDIT_COMMENT, &CWriteToROMDlg::OnEditComment);
    connectClick(IDC_WRITE_ROM, &CWriteToROMDlg::OnOK);
    connectClick(IDC_WRITE_MOT, &CWriteToROMDlg::OnWriteToMotFile);
    connectClick(IDC_DUPLICATE, &CWriteToROMDlg::OnDuplicateRom);
    connectClick(IDC_ADD_DATA, &CWriteToROMDlg::OnAddData);
    connectClick(IDC_OVERWRITE_DATA, &CWriteToROMDlg::OnOverwriteData);
    connectClick(IDC_ONE, &CWriteToROMDlg::OnOne);
    connectClick(IDC_ALL, &CWriteToROMDlg::OnAll);
    connectClick(IDC_REP, &CWriteToROMDlg::OnRep);
    connectClick(IDC_STOP, &CWriteToROMDlg::OnStop);
    connectClick(IDC_DELETE, &CWriteToROMDlg::OnDelete);
    connectClick(IDC_CLOSE, &CWriteToROMDlg::reject);
    // activated is sent for the user's choice, also of the same entry again, but not for
    // setCurrentIndex; OnInitDialog therefore calls the handler itself.
    connect(m_comboModel, &QComboBox::activated, this, [this] { OnSelchangeModel(); });
    connect(m_listRomFile, &QTreeWidget::itemClicked, this, [this] { OnClickRomFileList(); });
    m_listRomData->onClick = [this] { OnClickRomDataList(); };
    // With interval 0 the timer fires whenever the event loop has nothing else waiting, so clicks
    // on Stop or Close get through between two steps of the drawing.
    m_allTimer.setInterval(0);
    connect(&m_allTimer, &QTimer::timeout, this, [this] { DrawNextOfAll(); });
}

CWriteToROMDlg::~CWriteToROMDlg() = default;

QWidget* CWriteToROMDlg::Control(int id) const
{
    // The search goes through all descendants, so controls inside the group boxes are found too;
    // an unknown id gives null, which Enable skips.
    return findChild<QWidget*>(QString::number(id));
}

void CWriteToROMDlg::Enable(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (QWidget* control = Control(id))
            control->setEnabled(enable);
}

int CWriteToROMDlg::DoModal()
{
    // The lists are filled before the window appears; if that fails, the dialog is not shown and
    // counts as cancelled.
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Accepting and rejecting both end here, so the timer is stopped whichever way the dialog closes.
void CWriteToROMDlg::done(int result)
{
    // Closing ends the "ALL" drawing before its next row.
    m_allTimer.stop();
    m_bRunning = false;
    QDialog::done(result);
}

QString CWriteToROMDlg::ImagePathOf(const QString& name) const
{
    const QString upper = m_strRomFolder + name + QLatin1String(".BIN");
    const QString lower = m_strRomFolder + name + QLatin1String(".bin");
    // The lower-case name is used just when it exists and the upper-case one does not. With
    // neither present the result ends in ".BIN", so a file still to be created gets that form. The
    // folder must already end in "/".
    return !QFileInfo::exists(upper) && QFileInfo::exists(lower) ? lower : upper;
}

// Works one way, from the members to the controls. setChecked sends no clicked signal, so updating
// the check box does not run OnShowAllModels again.
void CWriteToROMDlg::UpdateData()
{
    m_editFolder->setText(m_strRomFolder);
    m_editMediaType->setText(m_strMediaType);
    m_editCheckSum->setText(m_strCheckSum);
    m_editDataCount->setText(QString::number(m_nDataCount));
    m_checkShowAll->setChecked(m_bShowAllModels);
}

bool CWriteToROMDlg::OnInitDialog()
{
    m_pImageList = std::make_unique<CPreviewImageList>();
    m_pImageList->Add(PlaceholderPicture(), RGB(255, 255, 255));
    m_listRomData->SetImageList(m_pImageList.get());
    m_common.GetTempFolder();

    // The column order is a contract with ListRomFolder, which appends name, version, count,
    // model, comment and date. Other methods read the name from column 0 and the comment from
    // column 4, so a moved column means changing those indices as well.
    m_listRomFile->AddColumnsFromText(WriteRomText(41447) + QLatin1String(",100;") + WriteRomText(41448) +
                                      QLatin1String(",80;") + WriteRomText(41449) + QLatin1String(",40;") +
                                      WriteRomText(41452) + QLatin1String(",100;") + WriteRomText(41450) +
                                      QLatin1String(",80;") + WriteRomText(41451) + QLatin1String(",80"));
    FitColumnsToTexts(*m_listRomFile);

    Enable({IDC_STOP, IDC_DELETE, IDC_REP, IDC_ONE, IDC_ALL, IDC_EDIT_COMMENT, IDC_WRITE_ROM, IDC_WRITE_MOT},
           false);
    m_nViewMode = 1;

    m_arrModels.clear();
    CIptEptCommonFun::GetRomModelNames(m_arrModels);
    m_comboModel->clear();
    m_comboModel->addItems(m_arrModels);
    // MatchFixedString ignores case. A model that is not in the list gives -1, which leaves the
    // box without a choice, and OnSelchangeModel then stops after clearing the dialog.
    m_comboModel->setCurrentIndex(m_comboModel->findText(m_strModel, Qt::MatchFixedString));

    // Kept in a member because the Write ROM button depends on it again each time an image is
    // selected.
    m_bWriterInstalled = m_common.IsWriterProgramInstalled();
    if (!m_bWriterInstalled)
        Enable({IDC_DUPLICATE}, false);
    Enable({IDC_ADD_DATA, IDC_OVERWRITE_DATA}, RomCopierAvailable());

    OnSelchangeModel();

    // The names are appended without a separator, so the work folder's path has to end in one.
    m_strTempRom[0] = m_common.m_strWorkFolder + QLatin1String("ROM_TEMP1");
    m_strTempRom[1] = m_common.m_strWorkFolder + QLatin1String("ROM_TEMP2");
    m_strTempRom[2] = m_common.m_strWorkFolder + QLatin1String("ROM_TEMP3");
    m_strTempProgram = m_common.m_strWorkFolder + QLatin1String("ROM_TEMP");
    return true;
}

void CWriteToROMDlg::SetReportView()
{
    m_listRomData->SetIconView(false);
}

// Takes a snapshot of the parameter set in the context. Call it right after a successful load,
// before a listing replaces the set; a later RestoreLoadedParams goes back to the latest snapshot,
// which need not belong to m_strModel.
void CWriteToROMDlg::KeepLoadedParams()
{
    m_nMediaClass = m_common.m_nMediaClass;
    m_modelParams.head = m_common.m_head;
    m_modelParams.floppy = m_common.m_floppy;
    m_modelParams.prom = m_common.m_prom;
    m_modelParams.cf = m_common.m_cf;
    m_modelParams.mediaClass = m_common.m_nMediaClass;
}

void CWriteToROMDlg::RestoreLoadedParams()
{
    // The listing loads the parameters of each image's model into the context; the
    // program list reads with the model's own.
    m_common.m_head = m_modelParams.head;
    m_common.m_floppy = m_modelParams.floppy;
    m_common.m_prom = m_modelParams.prom;
    m_common.m_cf = m_modelParams.cf;
    m_common.m_nMediaClass = m_modelParams.mediaClass;
}

void CWriteToROMDlg::OnSelchangeModel()
{
    SetReportView();
    m_nViewMode = 1;
    m_bRunning = true;
    m_bShowAllModels = false;
    m_nDataCount = 0;
    m_nProgramRow = -1;
    m_nRomFileRow = -1;
    m_strRomFolder.clear();
    m_strMediaType.clear();
    m_strRomFileName.clear();
    m_listRomFile->RemoveAllRows();
    m_listRomData->RemoveAllRows();
    // Everything that needs an image or a folder is switched off first, so the early return below
    // leaves no button active for rows that are gone.
    Enable({IDC_STOP, IDC_DELETE, IDC_REP, IDC_ONE, IDC_ALL, IDC_WRITE_ROM, IDC_WRITE_MOT, IDC_EDIT_COMMENT,
            IDC_BROWSE},
           false);
    if (m_comboModel->currentIndex() < 0) {
        UpdateData();
        return;
    }

    m_strModel = m_comboModel->currentText();
    MoveMachineToListHead(m_strModel);
    // From here on m_strModel holds the head name, not the text shown in the box; the parameter
    // file, the last settings and the listing all go by it.
    m_strModel = m_common.GetHeadNameOfModel(m_strModel);
    // If the file does not load, the media type stays empty and the snapshot is still the previous
    // one.
    if (m_common.LoadModelParameters(m_common.GetProgramFolder() + QLatin1String("Machine/") + m_strModel +
                                     QLatin1String(".PRM"))) {
        KeepLoadedParams();
        m_strMediaType = m_common.m_strMediaText;
        m_common.m_strHeadName = m_strModel;
    }
    Enable({IDC_ROM_FILES, IDC_FOLDER, IDC_BROWSE, IDC_SHOW_ALL}, true);

    QString folder;
    QString name;
    if (m_common.ReadLastSettings(m_strModel, folder, name, false)) {
        m_strRomFolder = folder;
        // The paths of the images are made by plain joining, so the folder is kept with its
        // closing "/". An empty folder stays empty instead of turning into the root.
        if (!m_strRomFolder.isEmpty() && !m_strRomFolder.endsWith(u'/'))
            m_strRomFolder += u'/';
        m_strRomFileName = name;
        ListRomFolder(m_strModel);
        // The listing must come first, because the remembered name is looked up among its rows.
        // Without a match the row stays -1 and the image's buttons stay off.
        if (SelectRememberedRow())
            Enable({IDC_EDIT_COMMENT, IDC_WRITE_MOT}, true);
        Enable({IDC_WRITE_ROM}, m_nRomFileRow >= 0 && m_bWriterInstalled);
        FillRomDataList();
    } else {
        // With no earlier settings the default folder is listed and no image is selected, so the
        // write buttons stay disabled.
        m_strRomFolder = m_common.GetProgramFolder() + QLatin1String("ROM File/");
        ListRomFolder(m_strModel);
        FillRomDataList();
    }
    UpdateData();
}

void CWriteToROMDlg::ListRomFolder(const QString& model)
{
    QStringList names;
    ListRomFiles(m_common, m_strRomFolder + QLatin1String("*.BIN"), model, names);
    for (const QString& name : names) {
        QString version, count, recorded, date, comment;
        // An image whose information cannot be read gets no row; the others are still listed.
        if (!GetRomImageInfo(m_common, ImagePathOf(name), version, count, recorded, date, comment))
            continue;
        m_listRomFile->AppendRow(
            {name, version, count, CIptEptCommonFun::GetModelNameOfHeadName(recorded), comment, date});
    }
    // Sorting reorders the rows, so a row index from before it no longer names the same image;
    // callers find their row again by name. Names of digits alone compare as numbers, which puts
    // "9" before "10".
    m_listRomFile->SortByColumn(0, true);
    FitColumnsToTexts(*m_listRomFile);
    RestoreLoadedParams();
}

void CWriteToROMDlg::TakeRomFileType()
{
    // Reads the image named by m_strRomFileName, so that member has to be set first. Without an
    // information file the type is 0.
    const auto info = ReadRomInfoFile(ImagePathOf(m_strRomFileName));
    m_nRomFileType = info ? static_cast<WORD>(info->romTypeCode) : WORD{0};
}

bool CWriteToROMDlg::SelectRememberedRow()
{
    for (int row = 0; row < m_listRomFile->RowCount(); ++row) {
        // The comparison is exact, including case, and the first match wins. When nothing matches,
        // m_nRomFileRow is left alone, so callers set it to -1 beforehand.
        if (m_listRomFile->GetRowTexts(row).value(0) != m_strRomFileName)
            continue;
        QTreeWidgetItem* item = m_listRomFile->topLevelItem(row);
        // Selecting from code sends no itemClicked, so OnClickRomFileList does not run; filling
        // the program list is left to the caller.
        m_listRomFile->setCurrentItem(item);
        item->setSelected(true);
        m_listRomFile->scrollToItem(item);
        m_nRomFileRow = row;
        TakeRomFileType();
        return true;
    }
    return false;
}

void CWriteToROMDlg::OnClickRomFileList()
{
    // The "ALL" drawing works through the rows of the program list, which this handler would clear
    // under it.
    if (IsDrawingAll())
        return;
    SetReportView();
    m_nViewMode = 1;
    m_bRunning = true;
    Enable({IDC_STOP, IDC_DELETE, IDC_REP, IDC_ONE, IDC_ALL, IDC_EDIT_COMMENT}, false);
    m_listRomData->RemoveAllRows();
    m_nDataCount = 0;
    m_nProgramRow = -1;

    const QList<QTreeWidgetItem*> selected = m_listRomFile->selectedItems();
    // A click can also take the selection away, as with Ctrl held down; -1 then leads to the
    // branch that switches the write buttons off.
    m_nRomFileRow = selected.isEmpty() ? -1 : m_listRomFile->indexOfTopLevelItem(selected.first());
    if (m_nRomFileRow < 0) {
        Enable({IDC_WRITE_ROM, IDC_WRITE_MOT}, false);
        UpdateData();
        return;
    }
    Enable({IDC_WRITE_ROM}, m_bWriterInstalled);
    Enable({IDC_WRITE_MOT, IDC_EDIT_COMMENT}, true);
    m_strRomFileName = m_listRomFile->GetRowTexts(m_nRomFileRow).value(0);
    TakeRomFileType();

    QString model = m_strModel;
    if (m_bShowAllModels) {
        // A family image renamed by normalisation no longer carries its member's
        // identification: its recorded family name names the member.
        const QString image = ImagePathOf(m_strRomFileName);
        if (IdentifyRomImageModel(m_common, image, model) != kRomModelIdentified)
            model = RomParameterModelName(m_common, GetRomInfoModel(m_common, image));
    }
    // A loaded set becomes the new snapshot, so later restores return to this image's model. If
    // loading fails, the former snapshot goes back into the context, and the programs are read
    // with that.
    if (m_common.LoadModelParameters(m_common.GetProgramFolder() + QLatin1String("Machine/") + model +
                                     QLatin1String(".PRM")))
        KeepLoadedParams();
    else
        RestoreLoadedParams();
    FillRomDataList();
    UpdateData();
}

void CWriteToROMDlg::OnShowAllModels()
{
    // The check box has already flipped itself when this runs; UpdateData sets it back to the
    // unchanged member when the click is refused.
    if (m_strRomFolder.isEmpty() || IsDrawingAll()) {
        UpdateData();
        return;
    }
    m_bShowAllModels = !m_bShowAllModels;
    SetReportView();
    m_nViewMode = 1;
    m_nRomFileRow = -1;
    m_bRunning = true;
    Enable({IDC_STOP, IDC_DELETE, IDC_REP, IDC_ONE, IDC_ALL}, false);
    m_listRomFile->RemoveAllRows();
    ListRomFolder(m_bShowAllModels ? QStringLiteral("ALL") : m_strModel);
    // The list was rebuilt, so the image is searched by name. If the new listing does not contain
    // it, the programs shown belong to no row and are removed below.
    SelectRememberedRow();
    if (m_nRomFileRow < 0)
        m_listRomData->RemoveAllRows();
    UpdateData();
}

QString CWriteToROMDlg::ChooseFolder(const QString& start)
{
    // Cancelling gives an empty text, which OnBrowse takes as no new folder.
    return QFileDialog::getExistingDirectory(this, WriteRomText(41446), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void CWriteToROMDlg::OnBrowse()
{
    if (m_strRomFolder.isEmpty())
        m_strRomFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The process's current folder never changes: the browser starts at the folder.
    const QString chosen = ChooseFolder(m_strRomFolder);
    // On cancel the lists and the selected image stay as they are.
    if (chosen.isEmpty()) {
        UpdateData();
        return;
    }
    m_strRomFolder = chosen;
    if (!m_strRomFolder.endsWith(u'/'))
        m_strRomFolder += u'/';
    m_nDataCount = 0;
    m_strRomFileName.clear();
    m_nRomFileRow = -1;
    m_nProgramRow = -1;
    m_listRomFile->RemoveAllRows();
    m_listRomData->RemoveAllRows();
    m_nViewMode = 1;
    m_bRunning = true;
    // A new folder starts with the images of the current model, so the listing below matches the
    // check box.
    m_bShowAllModels = false;
    Enable({IDC_STOP, IDC_DELETE, IDC_ALL, IDC_REP, IDC_ONE, IDC_WRITE_ROM, IDC_WRITE_MOT, IDC_EDIT_COMMENT},
           false);
    SetReportView();
    ListRomFolder(m_strModel);
    FillRomDataList();
    UpdateData();
}

bool CWriteToROMDlg::AskComment(QString& comment)
{
    CEditCommentDlg dialog(this);
    dialog.m_strComment = comment;
    // The argument is both input and result: it changes just when the user confirms, so a
    // cancelled edit leaves the caller's text intact.
    if (dialog.DoModal() != IDOK)
        return false;
    comment = dialog.m_strComment;
    return true;
}

void CWriteToROMDlg::OnEditComment()
{
    // Checked before the question, so nobody types a comment for an image that is then refused.
    if (m_nRomFileRow < 0 || IsDrawingAll() || RefuseRomImageLink(ImagePathOf(m_strRomFileName)))
        return;
    const QString old = m_listRomFile->GetRowTexts(m_nRomFileRow).value(4);
    QString comment = old;
    // An unchanged text ends here and leaves the image's files unwritten.
    if (!AskComment(comment) || comment == old)
        return;
    m_strComment = comment;
    m_listRomFile->SetCellText(m_nRomFileRow, 4, m_strComment);

    const QString image = ImagePathOf(m_strRomFileName);
    if (IsFamilyImageOf(GetRomInfoModel(m_common, image), m_strModel)) {
        // The context may hold another set by now; the snapshot is put back ahead of each of the
        // two writes, as both take the context.
        RestoreLoadedParams();
        WriteRomModelId(m_common, image);
    }
    // Only the comment changes: under "Display all" the image may be another model's,
    // whose model and type word must stay its own.
    const auto info = ReadRomInfoFile(image);
    const QString model = info ? info->modelName : m_strModel;
    // An image without an information file gets one with the current model and the size code of
    // the stored parameters.
    const int type = info ? info->romTypeCode : m_modelParams.prom.sizeCode;
    RestoreLoadedParams();
    WriteRomInfoFile(image, model, type, m_strComment, RomParamsOfContext(m_common));
}

void CWriteToROMDlg::OnAddData()
{
    m_bAddData = true;
    // When the copier reports success, the whole dialog is rebuilt as if the model had been chosen
    // again, so the lists show what is now in the folder.
    if (RunRomCopier(*this, true))
        OnSelchangeModel();
}

void CWriteToROMDlg::OnOverwriteData()
{
    // Set before the call, because the copier is handed this dialog and runs while the member is
    // in force.
    m_bAddData = false;
    if (RunRomCopier(*this, false))
        OnSelchangeModel();
}
