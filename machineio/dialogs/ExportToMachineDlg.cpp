// The write dialog's state, start-up, lists, views, folders and ROM files; its output
// and program-slot commands are in ExportToMachineCommands.cpp.
#include "machineio/dialogs/ExportToMachineDlg.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/UtpFile.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CExportToMachineDlg::CExportToMachineDlg(QWidget* parent) : CMediaDialog(parent)
{
    setObjectName(QStringLiteral("155"));
    setWindowTitle(LoadImportExportString(kStrWriteToMediaTitle));
    QWidget* programs = MakeControlArea();
    auto* endCode = new QComboBox(this);
    AddControl(kIdcEndCode, endCode);
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        AddControl(id, b);
        return b;
    };
    QPushButton* defaultButton = button(kIdcExportDefault, LoadImportExportString(kStrDefaultButton));
    QPushButton* browse = button(kIdcBrowse, LoadImportExportString(kStrBrowse));
    QPushButton* editComment = button(kIdcEditRomComment, LoadImportExportString(kStrEditComment));
    QPushButton* outputNew = button(kIdcOutputNew, LoadImportExportString(kStrOutputAsNewFile));
    outputNew->setDefault(true);
    QPushButton* output = button(kIdcOutput, LoadImportExportString(kStrOutputButton));
    QPushButton* cancel = button(kIdcCancel, LoadImportExportString(kStrCancelButton));
    QToolButton* del = MakePictureButton(kIdcDelete, LoadImportExportString(kStrDeleteButton));
    QToolButton* one = MakePictureButton(kIdcOne, LoadImportExportString(kStrOneButton));
    QToolButton* all = MakePictureButton(kIdcAll, LoadImportExportString(kStrAllButton));
    QToolButton* stop = MakePictureButton(kIdcStop, LoadImportExportString(kStrStopButton));
    QToolButton* rep = MakePictureButton(kIdcRep, LoadImportExportString(kStrRepButton));
    QToolButton* comment = MakePictureButton(kIdcComment, LoadImportExportString(kStrCommentButton));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 0, 0);
    top->addWidget(ModelCombo(), 0, 1);
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineIdLabel), this), 0, 2);
    top->addWidget(MachineIdCombo(), 0, 3);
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
    auto* dataBox = new QGroupBox(LoadImportExportString(kStrDataGroup), this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(LoadImportExportString(kStrNumberOfData), this));
    countRow->addWidget(Control(kIdcDataCount));
    for (QToolButton* b : {del, one, all, stop, rep, comment})
        countRow->addWidget(b);
    dataLayout->addLayout(countRow);
    dataLayout->addWidget(programs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(outputNew);
    buttons->addWidget(output);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(romBox);
    layout->addWidget(dataBox, 1);
    layout->addLayout(buttons);
    resize(620, 760);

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
    m_arrModelNames.clear();
    m_Common.ScanPrmFolder(m_Common.GetProgramFolder() + QLatin1String("Machine/*.*"), false,
                           m_arrModelNames);
    QStringList sorted = m_arrModelNames;
    sorted.sort();
    ModelCombo()->clear();
    ModelCombo()->addItems(sorted);
    ModelCombo()->setCurrentIndex(-1);
    for (int i = 0; i < sorted.size(); ++i)
        if (sorted[i].compare(m_strModel, Qt::CaseInsensitive) == 0) {
            ModelCombo()->setCurrentIndex(i);
            break;
        }
    auto* endCode = static_cast<QComboBox*>(Control(kIdcEndCode));
    endCode->clear();
    for (int code = 111; code <= 116; ++code)
        endCode->addItem(QString::number(code));
    const int index = m_wEndCode >= 111 && m_wEndCode <= 116 ? m_wEndCode - 111 : 0;
    endCode->setCurrentIndex(index);
    m_strEndCodeText = m_Common.GetEndCodeText(static_cast<WORD>(index), true);
    OnSelchangeModel();
    return true;
}

void CExportToMachineDlg::ResetLists()
{
    m_nDataCount = 0;
    m_strRomName.clear();
    m_strTarget.clear();
    m_nRomRow = m_nDataRow = -1;
    RomList()->RemoveAllRows();
    ProgramList()->DeleteAllRows();
    m_nViewMode = 1;
    m_bRun = true;
    m_bShowAllRom = false;
    SetReportView(true);
}

void CExportToMachineDlg::ReadOutputFolder()
{
    // The folder the last output for this model remembered: the first line, 8-bit
    // text of at most 519 characters.
    const std::optional<QByteArray> file =
        ReadRegularFile(m_Common.m_strWorkFolder + m_strModel + QLatin1String("_OUT.txt"));
    if (!file)
        return;
    QByteArray line = file->left(file->indexOf('\n') < 0 ? file->size() : file->indexOf('\n')).left(519);
    if (line.endsWith('\r'))
        line.chop(1);
    m_strFolder = QString::fromLocal8Bit(line);
}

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
    if (ModelCombo()->currentIndex() < 0) {
        EnableControls({kIdcBrowse, kIdcShowAllRom}, true);
        UpdateData();
        return;
    }
    m_strModel = m_Common.GetHeadNameOfModel(ModelCombo()->currentText());
    m_Common.m_strHeadName = m_strModel;
    if (!LoadModel(m_strModel)) {
        UpdateData();
        return;
    }
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        EnableControls({kIdcRomList, kIdcFolder, kIdcBrowse, kIdcShowAllRom}, true);
        QString folder;
        QString rom;
        const bool remembered = m_Common.ReadLastSettings(m_strModel, folder, rom, false);
        if (remembered && !folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        if (remembered && QFileInfo::exists(FindMediaFile(folder, rom + QLatin1String(".ROM")))) {
            m_strFolder = folder;
            m_strRomName = rom;
            FillRomList(m_strModel);
            if (ReselectRom())
                EnableControls({kIdcEditRomComment, kIdcOutput, kIdcOutputNew}, true);
        } else {
            m_strFolder = RomDefaultFolder();
            FillRomList(m_strModel);
        }
        FillDataList();
        EnableControl(kIdcExportDefault, true);
        break;
    }
    case kMediaClassCf:
    case kMediaClassUtp:
        EnableControls({kIdcFolder, kIdcBrowse}, true);
        ReadOutputFolder();
        if (m_strFolder.isEmpty())
            m_strFolder = m_nMediaClass == kMediaClassCf
                              ? CfDefaultFolder()
                              : m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
        if (!m_strFolder.endsWith(u'/'))
            m_strFolder += u'/';
        EnableControl(kIdcExportDefault, true);
        FillDataList();
        break;
    default:
        FillDataList();
        break;
    }
    UpdateData();
}

bool CExportToMachineDlg::IsMasterFile() const
{
    return m_strRomName.size() >= 6 && m_strRomName.left(6).toUpper() == QLatin1String("MASTER");
}

void CExportToMachineDlg::FillDataList()
{
    CMediaProgramList& list = *ProgramList();
    list.DeleteAllRows();
    switch (m_nMediaClass) {
    case kMediaClassRom:
        EnableControl(kIdcOutput, !IsMasterFile());
        if (!m_strRomName.isEmpty() && RomModelMatches(RomInfoModel(RomImagePath()), m_strModel)) {
            const short count = GetRomProgramCount(RomImagePath(), RomParamsOf(m_head, m_prom));
            m_nDataCount = count < 0 ? 0 : count;
            UpdateData();
            for (int k = 0; k < m_nDataCount; ++k) {
                const int row = list.InsertRow(QString::asprintf("%02d", m_nFirstProgram + k));
                FillRowDetails(row, false);
            }
        }
        break;
    case kMediaClassFloppy:
        for (int n = m_nFirstProgram; n < m_nFirstProgram + m_nProgramCount; ++n)
            list.InsertRow(n == m_nProgramCount && m_nNumberingFlag == 2 ? QStringLiteral("00")
                                                                         : QString::asprintf("%02d", n));
        EnableControl(kIdcOutput, true);
        break;
    case kMediaClassCf:
    case kMediaClassUtp:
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
    m_nDataCount = CountUsedPrograms();
}

int CExportToMachineDlg::FillRowDetails(int row, bool fill)
{
    if (m_nMediaClass == kMediaClassUtp)
        return FillUtpDataList(row, fill) != 0 ? 1 : 0;
    CMediaProgramList& list = *ProgramList();
    const QString path = m_nMediaClass == kMediaClassRom  ? RomImagePath()
                         : m_nMediaClass == kMediaClassCf ? m_strFolder
                                                          : QString();
    QString endCode, count, size, error;
    int picture = -1;
    int unavailable = 0;
    const bool read = m_Common.ReadProgramForPreview(path, list.Text(row, 0), Images(), endCode, count, size,
                                                     &picture, error, &unavailable);
    list.SetText(row, 1, endCode);
    list.SetText(row, 2, count);
    list.SetText(row, 3, size);
    if (picture > 0)
        list.SetPicture(row, picture);
    if (m_nViewMode != 3 && !read)
        AfxMessageBox(error, MB_OK);
    // Cancel in the floppy-disk unit's window stops the ALL pass as well.
    if (unavailable == CIptEptCommonFun::kSlotReadCancelled && IsPassRunning())
        m_bRun = false;
    return unavailable;
}

int CExportToMachineDlg::FillUtpDataList(int row, bool fill)
{
    CMediaProgramList& list = *ProgramList();
    const QString path =
        FindMediaFile(m_strFolder, QLatin1String("UTPS0") + list.Text(row, 0) + QLatin1String(".SEW"));
    const QString override = !m_strProgramComment.isEmpty() ? m_strProgramComment : m_strDesignText;
    CUTPFile file;
    if (!QFileInfo(path).isFile() || file.ReadFile(m_Common.GetTypeCode(), path) != 0) {
        if (fill) {
            m_strUtpComment.clear();
            if (!override.isEmpty())
                list.SetText(row, 4, override);
        } else {
            list.SetText(row, 4, QString());
        }
        return 1;
    }
    CUTPFileAttribute attribute;
    file.GetAttribute(attribute);
    QString comment;
    file.GetComment(comment);
    CStitchDataArray records;
    file.GetStitchData(records);
    list.SetText(row, 1, QString::asprintf("%d", attribute.m_endCode));
    list.SetText(row, 3,
                 QString::asprintf("%.1f X %.1f", (attribute.m_right - attribute.m_left) * 0.05,
                                   (attribute.m_bottom - attribute.m_top) * 0.05));
    if (fill) {
        m_strUtpComment = comment;
        list.SetText(row, 4, override.isEmpty() ? comment : override);
    } else {
        list.SetText(row, 4, comment);
    }
    int stitches = 0;
    const int picture = m_Common.DrawStitchArrayPreview(
        records, Images(), CRect(attribute.m_left, attribute.m_top, attribute.m_right, attribute.m_bottom),
        CPoint(attribute.m_startX, attribute.m_startY), &stitches);
    if (picture > 0)
        list.SetPicture(row, picture);
    list.SetText(row, 2, QString::asprintf("%d", stitches));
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

void CExportToMachineDlg::UpdateSelection()
{
    CMediaProgramList& list = *ProgramList();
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
        if (m_nMediaClass == kMediaClassRom) {
            EnableControl(kIdcOutputNew, true);
        } else {
            EnableControl(kIdcOutputNew, false);
            EnableControl(kIdcOutput, true);
        }
    } else {
        EnableControls({kIdcDelete, kIdcOutput}, false);
        if (m_nMediaClass != kMediaClassRom) {
            EnableControl(kIdcOutputNew, false);
            EnableControl(kIdcOutput, true);
        }
    }
    UpdateData();
}

void CExportToMachineDlg::OnRep()
{
    if (IsPassRunning()) {
        m_bRun = false;
        EndPass();
    }
    EnableControls({kIdcStop, kIdcRep, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcOne, kIdcAll}, true);
    SetReportView(true);
    m_nViewMode = 1;
    m_nDataRow = -1;
    m_bRun = true;
    m_strTarget.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

void CExportToMachineDlg::OnOne()
{
    if (IsPassRunning()) {
        m_bRun = false;
        EndPass();
    }
    EnableControls({kIdcStop, kIdcOne, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcRep, kIdcAll}, true);
    SetReportView(false);
    m_nViewMode = 2;
    m_bRun = true;
    m_nDataRow = -1;
    m_strTarget.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

std::vector<int> CExportToMachineDlg::ControlsLockedDuringPass() const
{
    std::vector<int> ids = CMediaDialog::ControlsLockedDuringPass();
    ids.insert(ids.end(), {kIdcExportDefault, kIdcOutput, kIdcOutputNew, kIdcEditRomComment, kIdcComment});
    return ids;
}

void CExportToMachineDlg::OnAll()
{
    if (IsPassRunning())
        return;
    CMediaProgramList& list = *ProgramList();
    if (m_nMediaClass == kMediaClassFloppy)
        for (int row = 0; row < list.RowCount(); ++row)
            list.SetPicture(row, 0);
    EnableControls({kIdcAll, kIdcDelete}, false);
    if (m_nMediaClass != kMediaClassRom)
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
    EnableControls({kIdcRep, kIdcStop, kIdcOne}, true);
    SetReportView(false);
    m_nViewMode = 3;
    m_bRun = true;
    m_nDataRow = -1;
    m_strTarget.clear();
    if (m_nMediaClass == kMediaClassFloppy)
        m_nDataCount = 0;
    StartPass();
}

void CExportToMachineDlg::PassRow(int row)
{
    FillRowDetails(row, false);
}

void CExportToMachineDlg::PassEnded()
{
    ProgramList()->setFocus();
    UpdateSelection();
    m_nDataCount = CountUsedPrograms();
    EnableControl(kIdcStop, false);
    m_bRun = true;
    UpdateData();
}

void CExportToMachineDlg::OnStop()
{
    m_bRun = false;
}

void CExportToMachineDlg::OnClickDataList()
{
    UpdateSelection();
    m_nDataCount = CountUsedPrograms();
    UpdateData();
}

void CExportToMachineDlg::OnBrowse()
{
    if (IsPassRunning())
        return;
    const QString start = m_strFolder.isEmpty() ? platform::DocumentsFolder() : m_strFolder;
    const QString chosen = AskFolder(start);
    if (chosen.isEmpty())
        return;
    m_strFolder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    ResetLists();
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcOutputNew, kIdcOutput,
                    kIdcEditRomComment, kIdcMachineId},
                   false);
    if (m_nMediaClass == kMediaClassRom)
        FillRomList(m_strModel);
    else if (m_nMediaClass == kMediaClassUtp)
        m_strFolder = m_Common.MakeFolderPath(m_strFolder, m_strMachineId);
    FillDataList();
    UpdateData();
}

void CExportToMachineDlg::OnDefault()
{
    if (IsPassRunning())
        return;
    switch (m_nMediaClass) {
    case kMediaClassUtp:
        EnableControl(kIdcMachineId, true);
        m_strFolder = m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
        break;
    case kMediaClassCf:
        EnableControl(kIdcMachineId, false);
        m_strFolder = CfDefaultFolder();
        break;
    case kMediaClassRom:
        EnableControl(kIdcMachineId, false);
        m_strFolder = RomDefaultFolder();
        break;
    default:
        break;
    }
    if (!m_strFolder.isEmpty() && !m_strFolder.endsWith(u'/'))
        m_strFolder += u'/';
    ResetLists();
    EnableControls(
        {kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcOutputNew, kIdcOutput, kIdcEditRomComment},
        false);
    if (m_nMediaClass == kMediaClassRom)
        FillRomList(m_strModel);
    else if (m_nMediaClass == kMediaClassUtp)
        m_strFolder = m_Common.MakeFolderPath(m_strFolder, m_strMachineId);
    FillDataList();
    UpdateData();
}

void CExportToMachineDlg::OnSelchangeMachineId()
{
    if (IsPassRunning())
        return;
    m_nMachineIdIndex = MachineIdCombo()->currentIndex();
    m_strMachineId = MachineIdCombo()->currentText();
    m_strFolder = m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
    if (!m_strFolder.endsWith(u'/'))
        m_strFolder += u'/';
    FillDataList();
    UpdateData();
}

void CExportToMachineDlg::OnSelchangeEndCode()
{
    const int index = static_cast<QComboBox*>(Control(kIdcEndCode))->currentIndex();
    m_strEndCodeText = m_Common.GetEndCodeText(static_cast<WORD>(index < 0 ? 0 : index), true);
}

void CExportToMachineDlg::ListRomFilesAndReselect()
{
    FillRomList(m_bShowAllRom ? QStringLiteral("ALL") : m_strModel);
    ReselectRom();
}

void CExportToMachineDlg::OnDisplayAllRom()
{
    if (m_strFolder.isEmpty() || IsPassRunning()) {
        UpdateData();
        return;
    }
    m_bShowAllRom = !m_bShowAllRom;
    SetReportView(true);
    m_nViewMode = 1;
    m_nRomRow = -1;
    m_bRun = true;
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll}, false);
    ListRomFilesAndReselect();
    if (m_nRomRow < 0)
        ProgramList()->DeleteAllRows();
    UpdateData();
}

void CExportToMachineDlg::OnClickRomList()
{
    if (IsPassRunning())
        return;
    SetReportView(true);
    m_nViewMode = 1;
    m_bRun = true;
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcEditRomComment}, false);
    EnableControl(kIdcOutputNew, true);
    m_nDataCount = 0;
    m_nDataRow = m_nRomRow = -1;
    m_strRomComment.clear();
    m_strTarget.clear();
    ProgramList()->DeleteAllRows();
    QTreeWidgetItem* item = RomList()->currentItem();
    m_nRomRow = item && item->isSelected() ? RomList()->indexOfTopLevelItem(item) : -1;
    if (m_nRomRow < 0) {
        EnableControls({kIdcOutputNew, kIdcOutput}, false);
        UpdateData();
        return;
    }
    m_strRomName = RomRowText(0);
    QString model = m_strModel;
    if (m_bShowAllRom) {
        const QString own = RomInfoModel(RomImagePath());
        if (!own.isEmpty())
            model = own;
    }
    LoadModel(model);
    EnableControl(kIdcEditRomComment, true);
    FillDataList();
    UpdateData();
}
