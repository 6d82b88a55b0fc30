/*
 * Lets the user pick one stored program on a machine medium and hands its place back in
 * m_strSource, m_strProgram and the base class's m_strFolder. Choosing a model loads its
 * parameters; their media class then decides which controls are live, which folder is listed and
 * how a row is previewed. Handlers change members first and call UpdateData to show them. ALL
 * reads the rows through the base class's timer pass, which calls back PassRow and PassEnded;
 * handlers that would change the lists return at once while it runs, whereas REP and ONE end it
 * first.
 */
#include "machineio/dialogs/ImportFromMachineDlg.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "model/MachineTable.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kStrAskDeleteData = 2012; // "Do you sure you want to delete the selected data?"
constexpr UINT kStrSelectProgramNumber = 41471;

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// MakeControlArea comes first: it creates the combo boxes, lists and fields that Control, RomList
// and ProgramList hand out below, and both the layout and the connections need them.
CImportFromMachineDlg::CImportFromMachineDlg(QWidget* parent) : CMediaDialog(parent)
{
    setObjectName(QStringLiteral("154"));
    setWindowTitle(LoadImportExportString(kStrReadFromMediaTitle));
    QWidget* programs = MakeControlArea();
    QPushButton* defaultButton = MakeButton(kIdcImportDefault, LoadImportExportString(kStrDefaultButton));
    QPushButton* browse = MakeButton(kIdcBrowse, LoadImportExportString(kStrBrowse));
    QPushButton* motHex = MakeButton(kIdcMotHex, LoadImportExportString(kStrMotHexButton));
    QPushButton* input = MakeButton(kIdcInput, LoadImportExportString(kStrInputButton));
    input->setDefault(true);
    QPushButton* cancel = MakeButton(kIdcImportCancel, LoadImportExportString(kStrCancelButton));
    // The names follow the order of the array from MakeViewButtons. A different order there would
    // still compile but wire the buttons to the wrong handlers.
    const auto [del, one, all, stop, rep] = MakeViewButtons();

    QGridLayout* top = MakeTopGrid();
    top->addWidget(new QLabel(LoadImportExportString(kStrFolderName), this), 1, 0);
    top->addWidget(Control(kIdcFolder), 1, 1, 1, 2);
    top->addWidget(browse, 1, 3);
    top->addWidget(defaultButton, 2, 3);
    auto* romBox = new QGroupBox(LoadImportExportString(kStrRomFileGroup), this);
    auto* romLayout = new QVBoxLayout(romBox);
    auto* romTop = new QHBoxLayout;
    romTop->addWidget(Control(kIdcShowAllRom), 1);
    romTop->addWidget(motHex);
    romLayout->addLayout(romTop);
    romLayout->addWidget(RomList());
    QGroupBox* dataBox = MakeDataBox(programs, {del, one, all, stop, rep});
    LayOutDialog(top, romBox, dataBox, {input, cancel});

    connect(del, &QToolButton::clicked, this, &CImportFromMachineDlg::OnDelete);
    connect(one, &QToolButton::clicked, this, &CImportFromMachineDlg::OnOne);
    connect(all, &QToolButton::clicked, this, &CImportFromMachineDlg::OnAll);
    connect(stop, &QToolButton::clicked, this, &CImportFromMachineDlg::OnStop);
    connect(rep, &QToolButton::clicked, this, &CImportFromMachineDlg::OnRep);
    connect(defaultButton, &QPushButton::clicked, this, &CImportFromMachineDlg::OnDefault);
    connect(browse, &QPushButton::clicked, this, &CImportFromMachineDlg::OnBrowse);
    connect(motHex, &QPushButton::clicked, this, &CImportFromMachineDlg::OnMotHex);
    connect(input, &QPushButton::clicked, this, &CImportFromMachineDlg::OnInput);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted for the user's choice only, so setting the index from code, as
    // SelectModelInCombo does, does not run OnSelchangeModel again.
    connect(ModelCombo(), &QComboBox::activated, this, &CImportFromMachineDlg::OnSelchangeModel);
    connect(MachineIdCombo(), &QComboBox::activated, this, &CImportFromMachineDlg::OnSelchangeMachineId);
    connect(static_cast<QCheckBox*>(Control(kIdcShowAllRom)), &QCheckBox::clicked, this,
            &CImportFromMachineDlg::OnDisplayAllRom);
    connect(RomList(), &QTreeWidget::itemClicked, this, &CImportFromMachineDlg::OnClickRomList);
    connect(ProgramList(), &CMediaProgramList::Clicked, this, &CImportFromMachineDlg::OnClickDataList);
    connect(ProgramList(), &CMediaProgramList::DoubleClicked, this, &CImportFromMachineDlg::OnDblclkDataList);
}

int CImportFromMachineDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Selects the combo entry that equals m_strModel, if there is one. OnSelchangeModel is called by
// hand because setting the index does not emit activated; with no match the index is -1 and the
// dialog opens with empty lists.
bool CImportFromMachineDlg::OnInitDialog()
{
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll}, false);
    m_nViewMode = 1;
    ScanModelNames();
    FillModelCombo(m_arrModelNames);
    OnSelchangeModel();
    return true;
}

// Adds the read dialog's own output to the base reset, so a source taken from the former medium
// does not outlive it.
void CImportFromMachineDlg::ResetLists()
{
    ResetMediaLists();
    m_strSource.clear();
}

// Switches everything off, loads the model, then enables what its media class can use. The class
// is unknown until TakeModel succeeds, so an early return leaves the controls off.
void CImportFromMachineDlg::OnSelchangeModel()
{
    if (IsPassRunning())
        return;
    ResetLists();
    m_strFolder.clear();
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll, kIdcInput, kIdcMachineId,
                    kIdcImportDefault, kIdcBrowse},
                   false);
    EnableControls({kIdcRomList, kIdcShowAllRom, kIdcFolder, kIdcMotHex}, false);
    if (ModelCombo()->currentIndex() < 0) {
        UpdateData();
        return;
    }
    const QString text = ModelCombo()->currentText();
    MoveMachineToListHead(text);
    if (!TakeModel(text))
        return;
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        EnableControls({kIdcRomList, kIdcFolder, kIdcBrowse, kIdcShowAllRom, kIdcMotHex}, true);
        QString folder;
        QString rom;
        // The stored settings name both folder and image. The ROM list must be filled before
        // ReselectRom can look for the name in it. Without settings the default folder is listed
        // and no image is chosen.
        if (m_Common.ReadLastSettings(m_strModel, folder, rom, true)) {
            m_strFolder = folder.endsWith(u'/') ? folder : folder + u'/';
            m_strRomName = rom;
            FillRomList(m_strModel);
            ReselectRom();
        } else {
            m_strFolder = RomDefaultFolder();
            FillRomList(m_strModel);
        }
        FillDataList();
        EnableControl(kIdcImportDefault, true);
        break;
    }
    case kMediaClassCf:
    case kMediaClassUtp:
        // Both card classes open the folder remembered in the model's _IN.txt record, or the
        // class's default folder when there is none. ShowCardFolder lists the programs itself.
        ShowCardFolder(QStringLiteral("_IN.txt"), kIdcImportDefault);
        break;
    default:
        FillDataList();
        break;
    }
    UpdateData();
}

void CImportFromMachineDlg::FillDataList()
{
    // Keeps one folder index alive for the whole listing; the row reads below find their files
    // through it.
    const CFolderListing listing(*this);
    CMediaProgramList& list = *ProgramList();
    list.DeleteAllRows();
    switch (m_nMediaClass) {
    case kMediaClassRom:
        ListRomPrograms();
        break;
    case kMediaClassCf:
    case kMediaClassUtp: {
        const bool cf = m_nMediaClass == kMediaClassCf;
        // QDir name filters ignore case unless told otherwise, so VRT012.SEW matches vrt0*.sew.
        const QFileInfoList files =
            QDir(m_strFolder)
                .entryInfoList({cf ? QStringLiteral("vrt0*.sew") : QStringLiteral("UTPS0*.SEW")}, QDir::Files,
                               QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            const QString title = file.completeBaseName();
            if (cf) {
                // The last two characters must both be digits: VRT012.SEW gives "12", while
                // VRT01A.SEW gives "1A" and is passed over.
                const QString number = title.right(2);
                if (number.size() != 2 || !IsDecimalDigit(number[0]) || !IsDecimalDigit(number[1]))
                    continue;
                FillRowDetails(list.InsertRow(number));
            } else {
                // UTPS0123.SEW gives "123". ShowUtpDetails and OnDelete build the file name again
                // from these three characters.
                FillUtpRowDetails(list.InsertRow(title.right(3)));
            }
        }
        // Counts the rows kept, not the files found, since some names may have been passed over.
        m_nDataCount = list.RowCount();
        break;
    }
    case kMediaClassFloppy:
        // Slots are listed by number without reading the disk, so the number of used ones is not
        // known here; an ALL pass counts them.
        InsertFloppyRows();
        break;
    default:
        break;
    }
    if (list.RowCount() > 0)
        EnableControls({kIdcOne, kIdcAll}, true);
}

// Reads one row's program from the medium and writes its details and picture into the row. UTP
// files have a reader of their own; the other classes share ShowProgramDetails.
void CImportFromMachineDlg::FillRowDetails(int row)
{
    if (m_nMediaClass == kMediaClassUtp) {
        FillUtpRowDetails(row);
        return;
    }
    ShowProgramDetails(row);
}

// A file that is missing or does not read leaves the comment cell alone. The true argument shows
// an end code of 0 as an empty cell.
void CImportFromMachineDlg::FillUtpRowDetails(int row)
{
    QString comment;
    if (ShowUtpDetails(row, true, comment))
        ProgramList()->SetText(row, 4, comment);
}

// Takes the list's selection as the current row and reads its program again. DELETE and Input are
// enabled only while a row is selected.
void CImportFromMachineDlg::UpdateSelection()
{
    m_nDataRow = ProgramList()->SelectedRow();
    if (m_nDataRow < 0) {
        EnableControls({kIdcDelete, kIdcInput}, false);
        return;
    }
    FillRowDetails(m_nDataRow);
    EnableControls({kIdcDelete, kIdcInput}, true);
    UpdateData();
}

// Goes back to the report view. A running pass must end first: its end restores the locked
// controls and calls PassEnded, so the states set here have to come afterwards to prevail.
void CImportFromMachineDlg::OnRep()
{
    EndRunningPass();
    EnableControls({kIdcStop, kIdcRep, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcOne, kIdcAll}, true);
    ShowView(1);
    m_strSource.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

// Follows OnRep step by step for view mode 2, with ONE off and REP and ALL on.
void CImportFromMachineDlg::OnOne()
{
    EndRunningPass();
    EnableControls({kIdcStop, kIdcOne, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcRep, kIdcAll}, true);
    ShowView(2);
    m_strSource.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

// Adds the read dialog's buttons to the base set, so the default folder, the conversion and Input
// wait until the pass is over.
std::vector<int> CImportFromMachineDlg::ControlsLockedDuringPass() const
{
    std::vector<int> ids = CMediaDialog::ControlsLockedDuringPass();
    ids.insert(ids.end(), {kIdcImportDefault, kIdcMotHex, kIdcInput});
    return ids;
}

void CImportFromMachineDlg::OnAll()
{
    if (IsPassRunning())
        return;
    ClearFloppyPictures();
    // These states are set before StartPass, which records them for the locked controls and puts
    // them back at the end.
    EnableControls({kIdcAll, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcRep, kIdcStop, kIdcOne}, true);
    ShowView(3);
    m_strSource.clear();
    // PassRow counts the used floppy slots from 0. The other classes keep the count made by the
    // listing.
    if (m_nMediaClass == kMediaClassFloppy)
        m_nDataCount = 0;
    StartPass();
}

// Called by the base class for each row of an ALL pass. A floppy slot counts as used when its end
// code starts with 1: "111" adds one, "-----" does not.
void CImportFromMachineDlg::PassRow(int row)
{
    FillRowDetails(row);
    if (m_nMediaClass == kMediaClassFloppy && ProgramList()->Text(row, 1).startsWith(u'1'))
        ++m_nDataCount;
}

// Runs after the locked controls have been restored, so what UpdateSelection enables for the
// selected row stays in force. FinishPass then shows the final count and readies m_bRun for the
// next pass.
void CImportFromMachineDlg::PassEnded()
{
    ProgramList()->setFocus();
    UpdateSelection();
    FinishPass();
}

// Only lowers the flag: a row being read is finished, and PassTick ends the pass before the next
// one.
void CImportFromMachineDlg::OnStop()
{
    m_bRun = false;
}

void CImportFromMachineDlg::OnBrowse()
{
    if (!PickFolder())
        return;
    ResetLists();
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcInput, kIdcMachineId}, false);
    // true turns the chosen folder into the machine ID's folder below it for the UTP class.
    ListFolder(true);
    FillDataList();
    UpdateData();
}

void CImportFromMachineDlg::OnDefault()
{
    if (IsPassRunning())
        return;
    SetDefaultFolder();
    ResetLists();
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcInput}, false);
    // SetDefaultFolder has already put the machine ID into a UTP folder, so false keeps it from
    // being applied twice.
    ListFolder(false);
    FillDataList();
    UpdateData();
}

void CImportFromMachineDlg::OnDisplayAllRom()
{
    if (!ToggleAllRoms())
        return;
    LoadModel(m_strModel);
    FillDataList();
    UpdateData();
}

// Ignores case and selects the first match. The combo box is left as it was when nothing matches.
bool CImportFromMachineDlg::SelectModelInCombo(const QString& model)
{
    for (int i = 0; i < ModelCombo()->count(); ++i)
        if (ModelCombo()->itemText(i).compare(model, Qt::CaseInsensitive) == 0) {
            ModelCombo()->setCurrentIndex(i);
            return true;
        }
    return false;
}

void CImportFromMachineDlg::OnClickRomList()
{
    if (IsPassRunning())
        return;
    ShowView(1);
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll, kIdcInput}, false);
    m_strSource.clear();
    // m_nRomRow must be taken before RomRowText can read the row. A click that leaves nothing
    // selected ends with an empty program list.
    if (TakeClickedRomRow() < 0) {
        UpdateData();
        return;
    }
    m_strRomName = RomRowText(0);
    // With all models listed the image may belong to another model. The combo box and m_strModel
    // follow it, or ListRomPrograms would find no match and list nothing. A model missing from the
    // combo box ends here.
    if (m_bShowAllRom) {
        // A family name recorded by normalisation stands for its member's model.
        const QString model =
            CIptEptCommonFun::FindModelPrmPath(RomParameterModelName(m_Common, RomInfoModel(RomImagePath())));
        if (!SelectModelInCombo(model)) {
            UpdateData();
            return;
        }
        m_strModel = m_Common.GetHeadNameOfModel(model);
        m_Common.m_strHeadName = m_strModel;
    }
    LoadModel(m_strModel);
    FillDataList();
    UpdateData();
}

void CImportFromMachineDlg::OnClickDataList()
{
    UpdateSelection();
}

void CImportFromMachineDlg::OnDblclkDataList()
{
    OnInput();
}

void CImportFromMachineDlg::OnDelete()
{
    if (IsPassRunning())
        return;
    CMediaProgramList& list = *ProgramList();
    const int row = list.SelectedRow();
    if (row < 0)
        return;
    if (m_nMediaClass == kMediaClassRom && RefuseRomImageLink(RomImagePath()))
        return;
    if (AfxMessageBox(LoadImportExportString(kStrAskDeleteData), MB_YESNO) != IDYES)
        return;
    const QString text = list.Text(row, 0);
    // The text keeps its leading zeros for the file name while the number loses them: "07" gives
    // VRT007.sew and 7.
    const WORD number = static_cast<WORD>(text.toInt());
    bool deleted = false;
    // Card classes pass the program's file, ROM passes the image, and the floppy unit is told the
    // number alone.
    switch (m_nMediaClass) {
    case kMediaClassCf:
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
    if (m_nMediaClass == kMediaClassRom) {
        // The image's programs move up: the list is read again.
        FillDataList();
    } else if (deleted) {
        // Only a program that is gone leaves the list.
        list.DeleteRow(row);
        --m_nDataCount;
    }
    if (m_nRomRow >= 0)
        RomList()->SetCellText(m_nRomRow, 2, QString::asprintf("%02d", m_nDataCount));
    // The rows have moved or been listed anew, so the old index no longer names the same program
    // and a new choice is needed.
    m_nDataRow = -1;
    list.SelectRow(-1);
    EnableControls({kIdcDelete, kIdcInput}, false);
    UpdateData();
}

void CImportFromMachineDlg::OnInput()
{
    const int row = ProgramList()->SelectedRow();
    if (row < 0) {
        AfxMessageBox(LoadImportExportString(kStrSelectProgramNumber), MB_OK);
        return;
    }
    m_strProgram = ProgramList()->Text(row, 0);
    // ROM gives the image's name, the card classes the folder with the number added, such as
    // /media/07, and the floppy unit the bare number.
    m_strSource = m_nMediaClass == kMediaClassRom ? m_strRomName
                  : m_nMediaClass == kMediaClassCf || m_nMediaClass == kMediaClassUtp
                      ? m_strFolder + m_strProgram
                      : m_strProgram;
    const QString program = LoadImportExportString(kStrProgram) + QLatin1String(" : ") + m_strProgram;
    m_Common.m_param.m_strResult = m_nMediaClass == kMediaClassRom ? m_strRomName + u' ' + program : program;
    MoveMachineToListHead(CIptEptCommonFun::FindModelPrmPath(m_strModel));
    // Stored with the same final argument, true, that OnSelchangeModel passes when it reads the
    // settings back. The floppy unit has no folder to remember.
    if (m_nMediaClass != kMediaClassFloppy)
        m_Common.SaveLastSettings(m_strModel, m_strFolder, m_strRomName, true);
    accept();
}

QString CImportFromMachineDlg::AskRomTextFile(const QString& folder)
{
    return QFileDialog::getOpenFileName(this, QString(), folder,
                                        QStringLiteral("ROM file(*.MOT *.HEX *.mot *.hex)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}
