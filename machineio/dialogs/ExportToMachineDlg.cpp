// The write dialog's state, start-up, lists, views, folders and ROM files; its output
// and program-slot commands are in ExportToMachineCommands.cpp.
#include "machineio/dialogs/ExportToMachineDlg.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MediaFileNames.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Creates the controls, lays them out and connects them. Lists and model are filled in by
// OnInitDialog when the modal run starts, so presets made between construction and DoModal take
// effect.
CExportToMachineDlg::CExportToMachineDlg(QWidget* parent) : CMediaDialog(parent)
{
    setObjectName(QStringLiteral("155"));
    setWindowTitle(LoadImportExportString(kStrWriteToMediaTitle));
    QWidget* programs = MakeControlArea();
    auto* endCode = new QComboBox(this);
    AddControl(kIdcEndCode, endCode);
    QPushButton* defaultButton = MakeButton(kIdcExportDefault, LoadImportExportString(kStrDefaultButton));
    QPushButton* browse = MakeButton(kIdcBrowse, LoadImportExportString(kStrBrowse));
    QPushButton* editComment = MakeButton(kIdcEditRomComment, LoadImportExportString(kStrEditComment));
    QPushButton* outputNew = MakeButton(kIdcOutputNew, LoadImportExportString(kStrOutputAsNewFile));
    // Return triggers Output As New File while that button is enabled and no other button has the
    // focus.
    outputNew->setDefault(true);
    QPushButton* output = MakeButton(kIdcOutput, LoadImportExportString(kStrOutputButton));
    QPushButton* cancel = MakeButton(kIdcCancel, LoadImportExportString(kStrCancelButton));
    const auto [del, one, all, stop, rep] = MakeViewButtons();
    QToolButton* comment = MakePictureButton(kIdcComment, LoadImportExportString(kStrCommentButton));

    QGridLayout* top = MakeTopGrid();
    top->addWidget(new QLabel(LoadImportExportString(kStrEndCodeLabel), this), 1, 0);
    top->addWidget(endCode, 1, 1);
    top->addWidget(defaultButton, 1, 3);
    top->addWidget(new QLabel(LoadImportExportString(kStrFolderName), this), 2, 0);
    top->addWidget(Control(kIdcFolder), 2, 1, 1, 2);
    top->addWidget(browse, 2, 3);
    auto* romBox = new QGroupBox(LoadImportExportString(kStrRomFileGroup), this);
    auto* romLayout = new QVBoxLayout(romBox);
    romLayout->addWidget(Control(kIdcShowAllRom));
    romLayout->addWidget(RomList());
    romLayout->addWidget(editComment, 0, Qt::AlignRight);
    QGroupBox* dataBox = MakeDataBox(programs, {del, one, all, stop, rep, comment});
    LayOutDialog(top, romBox, dataBox, {outputNew, output, cancel});

    connect(del, &QToolButton::clicked, this, &CExportToMachineDlg::OnDelete);
    connect(one, &QToolButton::clicked, this, &CExportToMachineDlg::OnOne);
    connect(all, &QToolButton::clicked, this, &CExportToMachineDlg::OnAll);
    connect(stop, &QToolButton::clicked, this, &CExportToMachineDlg::OnStop);
    connect(rep, &QToolButton::clicked, this, &CExportToMachineDlg::OnRep);
    connect(comment, &QToolButton::clicked, this, &CExportToMachineDlg::OnComment);
    connect(defaultButton, &QPushButton::clicked, this, &CExportToMachineDlg::OnDefault);
    connect(browse, &QPushButton::clicked, this, &CExportToMachineDlg::OnBrowse);
    connect(editComment, &QPushButton::clicked, this, &CExportToMachineDlg::OnEditRomComment);
    connect(outputNew, &QPushButton::clicked, this, &CExportToMachineDlg::OnOutputNewFile);
    connect(output, &QPushButton::clicked, this, &CExportToMachineDlg::OnOutput);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes only from the user's choice, not from setCurrentIndex. That is
    // why OnInitDialog sets the end code text and calls OnSelchangeModel itself.
    connect(MachineIdCombo(), &QComboBox::activated, this, &CExportToMachineDlg::OnSelchangeMachineId);
    connect(endCode, &QComboBox::activated, this, &CExportToMachineDlg::OnSelchangeEndCode);
    connect(static_cast<QCheckBox*>(Control(kIdcShowAllRom)), &QCheckBox::clicked, this,
            &CExportToMachineDlg::OnDisplayAllRom);
    connect(RomList(), &QTreeWidget::itemClicked, this, &CExportToMachineDlg::OnClickRomList);
    connect(ProgramList(), &CMediaProgramList::Clicked, this, &CExportToMachineDlg::OnClickDataList);
    connect(ProgramList(), &CMediaProgramList::DoubleClicked, this, &CExportToMachineDlg::OnDblclkDataList);
}

int CExportToMachineDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CExportToMachineDlg::OnInitDialog()
{
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll, kIdcComment}, false);
    m_nViewMode = 1;
    // The model is the caller's: the combo shows it and is never enabled.
    ModelCombo()->setEnabled(false);
    ScanModelNames();
    // A copy is sorted for the combo, so m_arrModelNames keeps the order of the scan.
    QStringList sorted = m_arrModelNames;
    sorted.sort();
    FillModelCombo(sorted);
    auto* endCode = static_cast<QComboBox*>(Control(kIdcEndCode));
    endCode->clear();
    for (int code = 111; code <= 116; ++code)
        endCode->addItem(QString::number(code));
    // Codes 111 to 116 sit at indexes 0 to 5, so 113 selects index 2. A preset outside that range
    // falls back to index 0, which is 111.
    const int index = m_wEndCode >= 111 && m_wEndCode <= 116 ? m_wEndCode - 111 : 0;
    endCode->setCurrentIndex(index);
    m_strEndCodeText = m_Common.GetEndCodeText(static_cast<WORD>(index), true);
    OnSelchangeModel();
    return true;
}

void CExportToMachineDlg::ResetLists()
{
    ResetMediaLists();
    m_strTarget.clear();
}

// Clears everything that belongs to the former model, disables the controls, then enables those
// the new model's medium can use. A model that cannot be taken therefore leaves the medium
// controls off.
void CExportToMachineDlg::OnSelchangeModel()
{
    SetReportView(true);
    ResetLists();
    m_strFolder.clear();
    m_strRomComment.clear();
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll, kIdcOutputNew, kIdcOutput,
                    kIdcEditRomComment, kIdcMachineId, kIdcExportDefault, kIdcComment},
                   false);
    // Until a model is loaded no medium control is usable.
    EnableControls({kIdcRomList, kIdcShowAllRom, kIdcFolder, kIdcBrowse}, false);
    // With no model in the combo there is no medium to list, so only browsing and the display of
    // all images stay available.
    if (ModelCombo()->currentIndex() < 0) {
        EnableControls({kIdcBrowse, kIdcShowAllRom}, true);
        UpdateData();
        return;
    }
    if (!TakeModel(ModelCombo()->currentText()))
        return;
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        EnableControls({kIdcRomList, kIdcFolder, kIdcBrowse, kIdcShowAllRom}, true);
        QString folder;
        QString rom;
        // The remembered image is used only if its information file is still found in the
        // remembered folder; otherwise the default folder is listed with no image preselected.
        const bool remembered = m_Common.ReadLastSettings(m_strModel, folder, rom, false);
        // File names are appended directly to m_strFolder, so "/roms" has to become "/roms/" or
        // the name would run into the folder.
        if (remembered && !folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        if (remembered && QFileInfo::exists(FindMediaFile(folder, rom + QLatin1String(".ROM")))) {
            m_strFolder = folder;
            m_strRomName = rom;
            FillRomList(m_strModel);
            // Editing the comment and the outputs act on a selected image, so they are enabled
            // here only when the remembered one could be selected again.
            if (ReselectRom())
                EnableControls({kIdcEditRomComment, kIdcOutput, kIdcOutputNew}, true);
        } else {
            m_strFolder = RomDefaultFolder();
            FillRomList(m_strModel);
        }
        // This has to follow the enabling above: it sets Output again and turns it off for a
        // MASTER image, which would otherwise stay writable from the dialog.
        FillDataList();
        EnableControl(kIdcExportDefault, true);
        break;
    }
    case kMediaClassCf:
    case kMediaClassUtp:
        ShowCardFolder(QStringLiteral("_OUT.txt"), kIdcExportDefault);
        break;
    default:
        FillDataList();
        break;
    }
    UpdateData();
}

// Matches the first six letters in any case, so "Master01" counts and "MAST" does not. Such images
// can be neither deleted from nor output to through the selection.
bool CExportToMachineDlg::IsMasterFile() const
{
    return m_strRomName.size() >= 6 && m_strRomName.left(6).toUpper() == QLatin1String("MASTER");
}

// Rebuilds the program list for the current folder and image, sets Output to suit the medium and
// recounts the programs. m_strRomName and the model's program range must be set before the call.
void CExportToMachineDlg::FillDataList()
{
    const CFolderListing listing(*this);
    CMediaProgramList& list = *ProgramList();
    list.DeleteAllRows();
    switch (m_nMediaClass) {
    case kMediaClassRom:
        EnableControl(kIdcOutput, !IsMasterFile());
        ListRomPrograms();
        break;
    case kMediaClassFloppy:
        InsertFloppyRows();
        EnableControl(kIdcOutput, true);
        break;
    case kMediaClassCf:
    case kMediaClassUtp:
        // The width of the number matters beyond display because OnDelete builds file names from
        // this text: slot 5 is "05" on CF and "005" on UTP. Rows are filled with false, so each
        // UTP row shows its own comment.
        for (int n = m_nFirstProgram; n < m_nFirstProgram + m_nProgramCount; ++n) {
            const int row =
                list.InsertRow(QString::asprintf(m_nMediaClass == kMediaClassCf ? "%02d" : "%03d", n));
            if (m_nMediaClass == kMediaClassCf)
                FillRowDetails(row, false);
            else
                FillUtpDataList(row, false);
        }
        EnableControl(kIdcOutput, true);
        break;
    default:
        break;
    }
    if (list.RowCount() > 0)
        EnableControls({kIdcOne, kIdcAll}, true);
    // Counted last because CountUsedPrograms reads the rows filled above. For a ROM the count also
    // gives the number of the next appended program.
    m_nDataCount = CountUsedPrograms();
}

// Returns 0 when the row's details are shown and nonzero when they are not. The fill flag matters
// only to UTP rows, where it marks the chosen slot.
int CExportToMachineDlg::FillRowDetails(int row, bool fill)
{
    if (m_nMediaClass == kMediaClassUtp)
        return FillUtpDataList(row, fill) != 0 ? 1 : 0;
    return ShowProgramDetails(row);
}

// With fill set, the row previews the comment an output would write, while the file's own comment
// is kept in m_strUtpComment. With program comment "A", design text "B" and file comment "C", the
// chosen row shows "A" and the others show "C".
int CExportToMachineDlg::FillUtpDataList(int row, bool fill)
{
    CMediaProgramList& list = *ProgramList();
    // The order of preference must match the one in OnOutput, or the row would show a different
    // comment from the one written.
    const QString override = !m_strProgramComment.isEmpty() ? m_strProgramComment : m_strDesignText;
    QString comment;
    if (!ShowUtpDetails(row, false, comment)) {
        if (fill) {
            // The slot has no comment of its own, so the saved one is cleared; UpdateSelection
            // then blanks the row again when the selection moves on.
            m_strUtpComment.clear();
            if (!override.isEmpty())
                list.SetText(row, 4, override);
        } else {
            list.SetText(row, 4, QString());
        }
        return 1;
    }
    if (fill) {
        m_strUtpComment = comment;
        list.SetText(row, 4, override.isEmpty() ? comment : override);
    } else {
        list.SetText(row, 4, comment);
    }
    return 0;
}

bool CExportToMachineDlg::IsUsedRow(int row) const
{
    // Every row of a ROM image is a program of it; a slot of the other media is used
    // when it shows a stitch count.
    if (m_nMediaClass == kMediaClassRom)
        return true;
    const QString count = ProgramList()->Text(row, 2);
    return !count.isEmpty() && count != QLatin1String("-----");
}

int CExportToMachineDlg::CountUsedPrograms() const
{
    int used = 0;
    for (int row = 0; row < ProgramList()->RowCount(); ++row)
        if (IsUsedRow(row))
            ++used;
    return used;
}

// Moves the selection to the list's current row, shows its details and sets the buttons to what
// the slot allows. The click handler, the view changes and the end of a pass all go through here.
void CExportToMachineDlg::UpdateSelection()
{
    CMediaProgramList& list = *ProgramList();
    // The row being left gets its own comment back in place of the preview. This must happen while
    // m_nDataRow still points to it and before FillRowDetails replaces m_strUtpComment.
    if (m_nDataRow >= 0 && m_nDataRow < list.RowCount() && m_nMediaClass == kMediaClassUtp)
        list.SetText(m_nDataRow, 4, m_strUtpComment);
    m_nDataRow = list.SelectedRow();
    if (m_nDataRow < 0) {
        EnableControl(kIdcDelete, false);
        return;
    }
    if (m_nMediaClass == kMediaClassUtp)
        EnableControl(kIdcComment, true);
    const int unavailable = FillRowDetails(m_nDataRow, true);
    if (m_nMediaClass == kMediaClassFloppy && unavailable) {
        EnableControls({kIdcDelete, kIdcOutput}, false);
        return;
    }
    if (IsUsedRow(m_nDataRow)) {
        EnableControl(kIdcDelete, !(m_nMediaClass == kMediaClassRom && IsMasterFile()));
        // Output is left alone for a ROM because FillDataList has already set it according to
        // whether the image is a MASTER file.
        if (m_nMediaClass == kMediaClassRom) {
            EnableControl(kIdcOutputNew, true);
        } else {
            EnableControl(kIdcOutputNew, false);
            EnableControl(kIdcOutput, true);
        }
    } else {
        // A free slot has nothing to delete but can be written to, so on the other media Output is
        // switched on again just below.
        EnableControls({kIdcDelete, kIdcOutput}, false);
        if (m_nMediaClass != kMediaClassRom) {
            EnableControl(kIdcOutputNew, false);
            EnableControl(kIdcOutput, true);
        }
    }
    UpdateData();
}

// Returns to view 1, the one OnInitDialog starts with. The buttons are switched off first, and
// UpdateSelection comes last because it enables again those the selected slot permits.
void CExportToMachineDlg::OnRep()
{
    EndRunningPass();
    EnableControls({kIdcStop, kIdcRep, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcOne, kIdcAll}, true);
    ShowView(1);
    m_strTarget.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

// Works like OnRep but for view 2: a running pass is ended before the view changes, and the
// closing UpdateSelection fills in the selected slot.
void CExportToMachineDlg::OnOne()
{
    EndRunningPass();
    EnableControls({kIdcStop, kIdcOne, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcRep, kIdcAll}, true);
    ShowView(2);
    m_strTarget.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

std::vector<int> CExportToMachineDlg::ControlsLockedDuringPass() const
{
    std::vector<int> ids = CMediaDialog::ControlsLockedDuringPass();
    // OnOutput, OnOutputNewFile and OnComment do not check for a running pass themselves, so their
    // buttons have to be in this list. A new command that changes files or rows needs its button
    // here or a check of its own.
    ids.insert(ids.end(), {kIdcExportDefault, kIdcOutput, kIdcOutputNew, kIdcEditRomComment, kIdcComment});
    return ids;
}

// Switches to view 3 and starts a pass over the rows: PassRow fills each row it is given, and
// PassEnded restores selection and count. A second click during a pass does nothing.
void CExportToMachineDlg::OnAll()
{
    if (IsPassRunning())
        return;
    ClearFloppyPictures();
    EnableControls({kIdcAll, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcRep, kIdcStop, kIdcOne}, true);
    ShowView(3);
    m_strTarget.clear();
    // The floppy count starts again from zero and is taken anew from the rows in PassEnded.
    if (m_nMediaClass == kMediaClassFloppy)
        m_nDataCount = 0;
    StartPass();
}

void CExportToMachineDlg::PassRow(int row)
{
    // Passing false keeps the comment preview out of the row and leaves m_strUtpComment to the
    // selected slot.
    FillRowDetails(row, false);
}

void CExportToMachineDlg::PassEnded()
{
    ProgramList()->setFocus();
    // The selection is refreshed before the count because it fills the chosen row once more, and
    // the count reads the rows.
    UpdateSelection();
    m_nDataCount = CountUsedPrograms();
    FinishPass();
}

void CExportToMachineDlg::OnStop()
{
    // Only lowers the flag; the selection, the count and the buttons are put in order by
    // PassEnded.
    m_bRun = false;
}

// The count follows UpdateSelection, since showing the slot's details may change the column that
// decides whether it is used.
void CExportToMachineDlg::OnClickDataList()
{
    UpdateSelection();
    m_nDataCount = CountUsedPrograms();
    UpdateData();
}

void CExportToMachineDlg::OnBrowse()
{
    // Giving up the folder choice leaves lists, selection and buttons untouched, so the reset
    // comes only after a folder is picked.
    if (!PickFolder())
        return;
    ResetLists();
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcOutputNew, kIdcOutput,
                    kIdcEditRomComment, kIdcMachineId},
                   false);
    ListFolder(true);
    FillDataList();
    UpdateData();
}

void CExportToMachineDlg::OnDefault()
{
    if (IsPassRunning())
        return;
    // From here the steps are those of OnBrowse, with the default folder in place of a picked one:
    // empty the lists, disable what needs a selection, list the folder, then its programs.
    SetDefaultFolder();
    ResetLists();
    EnableControls(
        {kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcOutputNew, kIdcOutput, kIdcEditRomComment},
        false);
    ListFolder(true);
    FillDataList();
    UpdateData();
}

void CExportToMachineDlg::OnSelchangeEndCode()
{
    const int index = static_cast<QComboBox*>(Control(kIdcEndCode))->currentIndex();
    // If no entry is current, the first end code is used, as in OnInitDialog.
    m_strEndCodeText = m_Common.GetEndCodeText(static_cast<WORD>(index < 0 ? 0 : index), true);
}

void CExportToMachineDlg::OnDisplayAllRom()
{
    if (ToggleAllRoms())
        UpdateData();
}

// Makes the clicked image the current one and lists its programs in view 1. The former image's
// comment and target are cleared first, so they cannot carry over to the new one.
void CExportToMachineDlg::OnClickRomList()
{
    if (IsPassRunning())
        return;
    ShowView(1);
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcEditRomComment}, false);
    EnableControl(kIdcOutputNew, true);
    m_strRomComment.clear();
    m_strTarget.clear();
    // A negative result means no image row was taken, so both outputs are disabled and the program
    // list is not refilled.
    if (TakeClickedRomRow() < 0) {
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
        UpdateData();
        return;
    }
    m_strRomName = RomRowText(0);
    QString model = m_strModel;
    // With all images shown, the clicked one may belong to another model, so the model it records
    // is loaded for reading its programs. An image that records none is read with the dialog's
    // model.
    if (m_bShowAllRom) {
        const QString own = RomInfoModel(RomImagePath());
        if (!own.isEmpty())
            model = own;
    }
    LoadModel(model);
    EnableControl(kIdcEditRomComment, true);
    // Runs after the name is set and the model loaded, because the listing and the MASTER check
    // depend on them.
    FillDataList();
    UpdateData();
}
