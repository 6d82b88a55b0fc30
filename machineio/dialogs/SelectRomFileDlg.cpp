/*
 * Picks one ".BIN" image by letting the handlers rewrite a small shared state (folder, model,
 * selected name and row, all-models flag) and then show it. A handler that changes what is listed
 * empties the list, calls FillList, which may set m_nSelectedRow, and copies the members back to
 * the widgets with UpdateData(false). Rows depend on the columns made in OnInitDialog, so nothing
 * may be listed before that has run. The caller reads the result from the members once OnOK has
 * ended the dialog.
 */
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "machineio/dialogs/ListColumns.h"
#include "machineio/dialogs/RomImageLinks.h"

#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/SRecord.h"
#include "model/MachineTable.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSelectRomFileDlg::CSelectRomFileDlg(QWidget* parent)
    : CRomDialogBase(parent), m_list(new CSortListCtrl(this)), m_cbModel(new QComboBox(this)),
      m_folder(new QLineEdit(this)),
      m_allModels(new QCheckBox(LoadImportExportString(kStrDisplayAllModels), this))
{
    setWindowTitle(LoadImportExportString(kStrSelectRomFileTitle));
    m_list->setObjectName(QStringLiteral("1072"));
    m_cbModel->setObjectName(QStringLiteral("1000"));
    m_folder->setObjectName(QStringLiteral("1008"));
    m_allModels->setObjectName(QStringLiteral("1079"));
    QPushButton* browse = AddButton(1082, LoadImportExportString(kStrBrowse));
    QPushButton* convert = AddButton(1093, LoadImportExportString(kStrMotHexButton));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(convert, &QPushButton::clicked, this, [this] { OnConvertMotHex(); });
    // clicked, unlike toggled, is not emitted by setChecked, so UpdateData(false) can set the box
    // without running the handler again.
    connect(m_allModels, &QCheckBox::clicked, this, [this] { OnShowAllModels(); });
    // activated reports a choice by the user and stays silent on setCurrentIndex. OnInitDialog
    // therefore calls the handler itself, and OnConvertMotHex can change the entry without losing
    // its folder.
    connect(m_cbModel, &QComboBox::activated, this, [this] { OnSelchangeModel(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnClickRomList(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkRomList(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 0, 0);
    grid->addWidget(m_cbModel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(LoadImportExportString(kStrFolderName), this), 1, 0);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* frame = new QGroupBox(LoadImportExportString(kStrRomFileGroup), this);
    auto* inside = new QVBoxLayout(frame);
    inside->addWidget(m_allModels);
    inside->addWidget(m_list);
    grid->addWidget(frame, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(convert);
    buttons->addStretch();
    buttons->addWidget(AddButton(IDOK, LoadImportExportString(kStrOkButton)));
    buttons->addWidget(AddButton(IDCANCEL, LoadImportExportString(kStrCancelButton)));
    grid->addLayout(buttons, 3, 0, 1, 3);
}

CSelectRomFileDlg::~CSelectRomFileDlg() = default;

// Carries just the folder and the check box, to the members when save is true and back otherwise.
// Model and selection are kept up by the handlers themselves.
void CSelectRomFileDlg::UpdateData(bool save)
{
    if (save) {
        m_strFolder = m_folder->text();
        m_bAllModels = m_allModels->isChecked() ? 1 : 0;
    } else {
        m_folder->setText(m_strFolder);
        m_allModels->setChecked(m_bAllModels != 0);
    }
}

void CSelectRomFileDlg::EnableOk(bool enable)
{
    Button(IDOK)->setEnabled(enable);
}

// The order matters: columns first, because AppendRow drops texts that have no column, then the
// models, then OnSelchangeModel to fill the list for the caller's model.
void CSelectRomFileDlg::OnInitDialog()
{
    m_CommonFun.GetTempFolder();
    m_list->setAllColumnsShowFocus(true);
    const auto heading = [](UINT id, int width) {
        return LoadImportExportString(id) + ',' + QString::number(width);
    };
    // Makes one text of the form "label,width;label,width" for AddColumnsFromText, so a label must
    // hold neither a comma nor a semicolon. The column order has to match the AppendRow call in
    // FillList.
    m_list->AddColumnsFromText(QStringList{
        heading(kStrColRomFileName, 100), heading(kStrColVersion, 80), heading(kStrColProgramCount, 40),
        heading(kStrColMachineModel, 100), heading(kStrColComment, 80), heading(kStrColLastModified, 80)}
                                   .join(';'));
    FitColumnsToTexts(*m_list);
    EnableOk(false);
    QStringList models;
    CIptEptCommonFun::GetRomModelNames(models);
    m_cbModel->addItems(models);
    // addItems has already made the first entry current. A model that is not in the box gives -1
    // here, which clears the choice, and OnSelchangeModel then shows an empty dialog.
    m_cbModel->setCurrentIndex(static_cast<int>(models.indexOf(m_strModel)));
    OnSelchangeModel();
}

// Appends to what the list holds, so callers empty it first. m_nSelectedRow changes only when a
// row matches m_strSelectedName; a caller that wants to detect a miss sets it to -1 beforehand.
void CSelectRomFileDlg::FillList(const QString& model, bool firstMatchOnly)
{
    QStringList titles;
    // With an empty folder the pattern would be a bare "*.BIN", which names the current directory.
    // The folder is joined as it is, hence the rule that it ends in "/".
    if (!m_strFolder.isEmpty())
        ListRomFiles(m_CommonFun, m_strFolder + QStringLiteral("*.BIN"), model, titles);
    for (const QString& title : titles) {
        QString version, count, recorded, date, comment;
        // An image whose details cannot be read gets no row, so row numbers need not match
        // positions in titles.
        if (!GetRomImageInfo(m_CommonFun, RomImagePathOf(m_strFolder, title), version, count, recorded, date,
                             comment))
            continue;
        recorded = CIptEptCommonFun::GetModelNameOfHeadName(recorded);
        // Comment goes before date here, the reverse of the order in which GetRomImageInfo hands
        // them back.
        m_list->AppendRow({title, version, count, recorded, comment, date});
    }
    FitColumnsToTexts(*m_list);
    // Runs after the whole list is filled. If rows 0 and 2 both carry the name, firstMatchOnly
    // stops at row 0; without it row 2 replaces row 0 as the current item.
    for (int row = 0; row < m_list->RowCount(); ++row) {
        if (m_list->GetRowTexts(row).value(0) != m_strSelectedName)
            continue;
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
        m_nSelectedRow = row;
        if (firstMatchOnly)
            break;
    }
}

// Clears folder, name, rows and OK before looking at the box, so a model without remembered
// settings, or no model at all, ends as an empty dialog rather than with the previous model's
// files.
void CSelectRomFileDlg::OnSelchangeModel()
{
    m_bAllModels = 0;
    m_nSelectedRow = -1;
    m_strFolder.clear();
    m_strSelectedName.clear();
    m_list->RemoveAllRows();
    EnableOk(false);
    if (m_cbModel->currentIndex() >= 0) {
        m_strModel = m_cbModel->currentText();
        MoveMachineToListHead(m_strModel);
        m_CommonFun.LoadModelParameters(m_CommonFun.GetProgramFolder() + QStringLiteral("Machine/") +
                                        m_strModel + QStringLiteral(".PRM"));
        QString folder, name;
        // Reads into locals, so the members stay empty when the model has no last settings.
        if (m_CommonFun.ReadLastSettings(m_strModel, folder, name, false)) {
            m_strFolder = folder;
            m_strSelectedName = name;
            FillList(m_strModel, true);
            // The remembered image may be gone from the folder. Its name is then dropped and OK
            // stays off, while the folder and its list remain for a new choice.
            if (m_nSelectedRow >= 0)
                EnableOk(true);
            else
                m_strSelectedName.clear();
        }
    }
    UpdateData(false);
}

// Starts from the folder as typed, or the documents folder if the field is empty. Cancel keeps
// that starting folder in the field and leaves the list as it was.
void CSelectRomFileDlg::OnBrowse()
{
    UpdateData(true);
    if (m_strFolder.isEmpty())
        m_strFolder = platform::DocumentsFolder();
    // The current directory belongs to the whole process, so it is put back whatever the user
    // answers.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_strFolder);
    const std::optional<QString> chosen =
        RomShell().BrowseForFolder(this, LoadImportExportString(kStrSelectFolder), m_strFolder);
    QDir::setCurrent(previous);
    if (chosen) {
        // An empty answer keeps the folder but still lists it afresh. The slash is needed because
        // FillList appends the file pattern directly.
        if (!chosen->isEmpty())
            m_strFolder = RomFolderWithSlash(*chosen);
        m_list->RemoveAllRows();
        m_strSelectedName.clear();
        m_nSelectedRow = -1;
        m_bAllModels = 0;
        // The old name was dropped with the old list, so OK waits for a new selection.
        EnableOk(false);
        FillList(m_strModel, false);
    }
    UpdateData(false);
}

// Flips the member instead of reading the box; the two agree because the handlers that change the
// flag end in UpdateData(false). m_strSelectedName is kept, so FillList can find the same image in
// the longer or shorter list.
void CSelectRomFileDlg::OnShowAllModels()
{
    m_nSelectedRow = -1;
    m_bAllModels = m_bAllModels ? 0 : 1;
    m_list->RemoveAllRows();
    FillList(m_bAllModels ? QStringLiteral("ALL") : m_strModel, false);
    UpdateData(false);
}

void CSelectRomFileDlg::OnConvertMotHex()
{
    const std::optional<QString> chosen =
        RomShell().OpenFile(this, QStringLiteral("ROM file(*.MOT,*.HEX)|*.MOT;*.HEX||"), m_strFolder);
    if (!chosen) {
        UpdateData(false);
        return;
    }
    // The extension comes with its dot. For "/roms/A1.mot" the parts are "/roms/", "A1" and
    // ".mot", which give the test word "MOT" and the image "/roms/A1.BIN".
    const platform::PathParts parts = platform::SplitPathParts(*chosen);
    const QString base = parts.folder + parts.title;
    const QString extension = parts.extension.mid(1).toUpper();
    // The image beside the chosen file; a chosen image is taken as it is named.
    QString image = base + QStringLiteral(".BIN");
    if (extension == QLatin1String("MOT") || extension == QLatin1String("HEX")) {
        // Both this check and the overwrite question come before the conversion, which writes to
        // the image's path.
        if (RefuseRomImageLink(image))
            return;
        if (QFileInfo::exists(image) &&
            AfxMessageBox(LoadImportExportString(kStrOverwriteBin), MB_YESNO) != IDYES)
            return;
        const bool converted = ConvertRomTextToBin(*chosen, image);
        // Done before the model is looked up below, since that lookup can fall back on what is
        // recorded for the image.
        if (converted)
            CreateRomInfoFile(m_CommonFun, image);
        if (!converted) {
            AfxMessageBox(LoadImportExportString(kStrFileOpenError));
            return;
        }
        AfxMessageBox(LoadImportExportString(kStrConvertedToBin));
    } else if (extension == QLatin1String("BIN")) {
        image = *chosen;
    }
    // The switch to the chosen file begins here. The returns above leave the members and the
    // listed rows untouched, so a cancelled or failed conversion keeps the earlier choice.
    m_strSelectedName.clear();
    m_strFolder.clear();
    m_list->RemoveAllRows();
    // The title keeps its letter case: the file system tells names apart by it.
    m_strSelectedName = parts.title;
    m_strFolder = parts.folder;
    QString head;
    // A family image renamed by normalisation no longer carries its member's
    // identification: its recorded family name names the member.
    if (IdentifyRomImageModel(m_CommonFun, image, head) != kRomModelIdentified)
        head = RomParameterModelName(m_CommonFun, GetRomInfoModel(m_CommonFun, image));
    m_strModel = CIptEptCommonFun::GetModelNameOfHeadName(head);
    const int entry = m_cbModel->findText(m_strModel, Qt::MatchExactly);
    // For a model the box does not hold, the new folder is shown with an empty list and the box
    // keeps its former entry.
    if (entry < 0) {
        UpdateData(false);
        return;
    }
    m_cbModel->setCurrentIndex(entry);
    FillList(m_strModel, false);
    if (m_nSelectedRow >= 0)
        EnableOk(true);
    UpdateData(false);
}

// A Ctrl-click can deselect the row in a single-selection list, so a click may also end with
// nothing selected; name and OK are then cleared together.
void CSelectRomFileDlg::OnClickRomList()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    m_nSelectedRow = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    if (m_nSelectedRow < 0) {
        EnableOk(false);
        m_strSelectedName.clear();
    } else {
        EnableOk(true);
        m_strSelectedName = m_list->GetRowTexts(m_nSelectedRow).value(0);
    }
}

// Takes the row from the selection again before accepting, so a double click confirms the row it
// shows as selected.
void CSelectRomFileDlg::OnDblclkRomList()
{
    OnClickRomList();
    if (m_nSelectedRow >= 0)
        OnOK();
}

// Reads the folder field once more, so text typed there without browsing is what the caller gets
// in m_strFolder.
void CSelectRomFileDlg::OnOK()
{
    UpdateData(true);
    done(IDOK);
}
