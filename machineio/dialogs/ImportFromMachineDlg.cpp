#include "machineio/dialogs/ImportFromMachineDlg.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/UtpFile.h"
#include "model/MachineTable.h"
#include "platform/Folders.h"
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

CImportFromMachineDlg::CImportFromMachineDlg(QWidget* parent) : CMediaDialog(parent)
{
    setObjectName(QStringLiteral("154"));
    setWindowTitle(LoadImportExportString(kStrReadFromMediaTitle));
    QWidget* programs = MakeControlArea();
    auto button = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        AddControl(id, b);
        return b;
    };
    QPushButton* defaultButton = button(kIdcImportDefault, LoadImportExportString(kStrDefaultButton));
    QPushButton* browse = button(kIdcBrowse, LoadImportExportString(kStrBrowse));
    QPushButton* motHex = button(kIdcMotHex, LoadImportExportString(kStrMotHexButton));
    QPushButton* input = button(kIdcInput, LoadImportExportString(kStrInputButton));
    input->setDefault(true);
    QPushButton* cancel = button(kIdcImportCancel, LoadImportExportString(kStrCancelButton));
    QToolButton* del = MakePictureButton(kIdcDelete, LoadImportExportString(kStrDeleteButton));
    QToolButton* one = MakePictureButton(kIdcOne, LoadImportExportString(kStrOneButton));
    QToolButton* all = MakePictureButton(kIdcAll, LoadImportExportString(kStrAllButton));
    QToolButton* stop = MakePictureButton(kIdcStop, LoadImportExportString(kStrStopButton));
    QToolButton* rep = MakePictureButton(kIdcRep, LoadImportExportString(kStrRepButton));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 0, 0);
    top->addWidget(ModelCombo(), 0, 1);
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineIdLabel), this), 0, 2);
    top->addWidget(MachineIdCombo(), 0, 3);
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
    auto* dataBox = new QGroupBox(LoadImportExportString(kStrDataGroup), this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(LoadImportExportString(kStrNumberOfData), this));
    countRow->addWidget(Control(kIdcDataCount));
    for (QToolButton* b : {del, one, all, stop, rep})
        countRow->addWidget(b);
    dataLayout->addLayout(countRow);
    dataLayout->addWidget(programs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(input);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(romBox);
    layout->addWidget(dataBox, 1);
    layout->addLayout(buttons);
    resize(620, 760);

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

bool CImportFromMachineDlg::OnInitDialog()
{
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll}, false);
    m_nViewMode = 1;
    m_arrModelNames.clear();
    m_Common.ScanPrmFolder(m_Common.GetProgramFolder() + QLatin1String("Machine/*.*"), false,
                           m_arrModelNames);
    ModelCombo()->clear();
    ModelCombo()->addItems(m_arrModelNames);
    ModelCombo()->setCurrentIndex(-1);
    for (int i = 0; i < m_arrModelNames.size(); ++i)
        if (m_arrModelNames[i].compare(m_strModel, Qt::CaseInsensitive) == 0) {
            ModelCombo()->setCurrentIndex(i);
            break;
        }
    OnSelchangeModel();
    return true;
}

void CImportFromMachineDlg::ResetLists()
{
    m_nDataCount = 0;
    m_strRomName.clear();
    m_strSource.clear();
    m_nRomRow = m_nDataRow = -1;
    RomList()->RemoveAllRows();
    ProgramList()->DeleteAllRows();
    m_nViewMode = 1;
    m_bRun = true;
    m_bShowAllRom = false;
    SetReportView(true);
}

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
    m_strModel = m_Common.GetHeadNameOfModel(text);
    m_Common.m_strHeadName = m_strModel;
    if (!LoadModel(m_strModel)) {
        UpdateData();
        return;
    }
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        EnableControls({kIdcRomList, kIdcFolder, kIdcBrowse, kIdcShowAllRom, kIdcMotHex}, true);
        QString folder;
        QString rom;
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
    case kMediaClassUtp: {
        EnableControls({kIdcFolder, kIdcBrowse}, true);
        const std::optional<QByteArray> file =
            ReadRegularFile(m_Common.m_strWorkFolder + m_strModel + QLatin1String("_IN.txt"));
        if (file) {
            QByteArray line =
                file->left(file->indexOf('\n') < 0 ? file->size() : file->indexOf('\n')).left(519);
            if (line.endsWith('\r'))
                line.chop(1);
            m_strFolder = QString::fromLocal8Bit(line);
        }
        if (m_strFolder.isEmpty())
            m_strFolder = m_nMediaClass == kMediaClassCf
                              ? CfDefaultFolder()
                              : m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
        if (!m_strFolder.endsWith(u'/'))
            m_strFolder += u'/';
        EnableControl(kIdcImportDefault, true);
        FillDataList();
        break;
    }
    default:
        FillDataList();
        break;
    }
    UpdateData();
}

void CImportFromMachineDlg::FillDataList()
{
    CMediaProgramList& list = *ProgramList();
    list.DeleteAllRows();
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        if (m_strRomName.isEmpty() || !RomModelMatches(RomInfoModel(RomImagePath()), m_strModel))
            return;
        const short count = GetRomProgramCount(RomImagePath(), RomParamsOf(m_head, m_prom));
        m_nDataCount = count < 0 ? 0 : count;
        UpdateData();
        for (int k = 0; k < m_nDataCount; ++k)
            FillRowDetails(list.InsertRow(QString::asprintf("%02d", m_nFirstProgram + k)));
        break;
    }
    case kMediaClassCf:
    case kMediaClassUtp: {
        const bool cf = m_nMediaClass == kMediaClassCf;
        const QFileInfoList files =
            QDir(m_strFolder)
                .entryInfoList({cf ? QStringLiteral("vrt0*.sew") : QStringLiteral("UTPS0*.SEW")}, QDir::Files,
                               QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : files) {
            const QString title = file.completeBaseName();
            if (cf) {
                const QString number = title.right(2);
                if (number.size() != 2 || !IsDecimalDigit(number[0]) || !IsDecimalDigit(number[1]))
                    continue;
                FillRowDetails(list.InsertRow(number));
            } else {
                FillUtpRowDetails(list.InsertRow(title.right(3)));
            }
        }
        m_nDataCount = list.RowCount();
        break;
    }
    case kMediaClassFloppy:
        for (int n = m_nFirstProgram; n < m_nFirstProgram + m_nProgramCount; ++n)
            list.InsertRow(n == m_nProgramCount && m_nNumberingFlag == 2 ? QStringLiteral("00")
                                                                         : QString::asprintf("%02d", n));
        break;
    default:
        break;
    }
    if (list.RowCount() > 0)
        EnableControls({kIdcOne, kIdcAll}, true);
}

void CImportFromMachineDlg::FillRowDetails(int row)
{
    if (m_nMediaClass == kMediaClassUtp) {
        FillUtpRowDetails(row);
        return;
    }
    CMediaProgramList& list = *ProgramList();
    const QString source = m_nMediaClass == kMediaClassRom  ? RomImagePath()
                           : m_nMediaClass == kMediaClassCf ? m_strFolder
                                                            : QString();
    QString endCode, count, size, error;
    int picture = -1;
    int unavailable = 0;
    const bool read = m_Common.ReadProgramForPreview(source, list.Text(row, 0), Images(), endCode, count,
                                                     size, &picture, error, &unavailable);
    list.SetText(row, 1, endCode);
    list.SetText(row, 2, count);
    list.SetText(row, 3, size);
    if (picture > 0)
        list.SetPicture(row, picture);
    if (!read && m_nViewMode != 3)
        AfxMessageBox(error, MB_OK);
    // Cancel in the floppy-disk unit's window stops the ALL pass as well.
    if (unavailable == CIptEptCommonFun::kSlotReadCancelled && IsPassRunning())
        m_bRun = false;
}

void CImportFromMachineDlg::FillUtpRowDetails(int row)
{
    CMediaProgramList& list = *ProgramList();
    const QString path =
        FindMediaFile(m_strFolder, QLatin1String("UTPS0") + list.Text(row, 0) + QLatin1String(".SEW"));
    CUTPFile file;
    if (!QFileInfo(path).isFile() || file.ReadFile(m_Common.GetTypeCode(), path) != 0)
        return;
    CUTPFileAttribute attribute;
    file.GetAttribute(attribute);
    QString comment;
    file.GetComment(comment);
    CStitchDataArray records;
    file.GetStitchData(records);
    list.SetText(row, 1, attribute.m_endCode == 0 ? QString() : QString::asprintf("%d", attribute.m_endCode));
    list.SetText(row, 3,
                 QString::asprintf("%.1f X %.1f", (attribute.m_right - attribute.m_left) * 0.05,
                                   (attribute.m_bottom - attribute.m_top) * 0.05));
    list.SetText(row, 4, comment);
    int stitches = 0;
    const int picture = m_Common.DrawStitchArrayPreview(
        records, Images(), CRect(attribute.m_left, attribute.m_top, attribute.m_right, attribute.m_bottom),
        CPoint(attribute.m_startX, attribute.m_startY), &stitches);
    if (picture > 0)
        list.SetPicture(row, picture);
    list.SetText(row, 2, QString::asprintf("%d", stitches));
}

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

void CImportFromMachineDlg::OnRep()
{
    if (IsPassRunning()) {
        m_bRun = false;
        EndPass();
    }
    EnableControls({kIdcStop, kIdcRep, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcOne, kIdcAll}, true);
    SetReportView(true);
    m_nViewMode = 1;
    m_nDataRow = -1;
    m_bRun = true;
    m_strSource.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

void CImportFromMachineDlg::OnOne()
{
    if (IsPassRunning()) {
        m_bRun = false;
        EndPass();
    }
    EnableControls({kIdcStop, kIdcOne, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcRep, kIdcAll}, true);
    SetReportView(false);
    m_nViewMode = 2;
    m_bRun = true;
    m_nDataRow = -1;
    m_strSource.clear();
    ProgramList()->setFocus();
    UpdateSelection();
}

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
    CMediaProgramList& list = *ProgramList();
    if (m_nMediaClass == kMediaClassFloppy)
        for (int row = 0; row < list.RowCount(); ++row)
            list.SetPicture(row, 0);
    EnableControls({kIdcAll, kIdcDelete, kIdcInput}, false);
    EnableControls({kIdcRep, kIdcStop, kIdcOne}, true);
    SetReportView(false);
    m_nViewMode = 3;
    m_bRun = true;
    m_nDataRow = -1;
    m_strSource.clear();
    if (m_nMediaClass == kMediaClassFloppy)
        m_nDataCount = 0;
    StartPass();
}

void CImportFromMachineDlg::PassRow(int row)
{
    FillRowDetails(row);
    if (m_nMediaClass == kMediaClassFloppy && ProgramList()->Text(row, 1).startsWith(u'1'))
        ++m_nDataCount;
}

void CImportFromMachineDlg::PassEnded()
{
    ProgramList()->setFocus();
    UpdateSelection();
    EnableControl(kIdcStop, false);
    m_bRun = true;
    UpdateData();
}

void CImportFromMachineDlg::OnStop()
{
    m_bRun = false;
}

void CImportFromMachineDlg::OnBrowse()
{
    if (IsPassRunning())
        return;
    const QString start = m_strFolder.isEmpty() ? platform::DocumentsFolder() : m_strFolder;
    const QString chosen = AskFolder(start);
    if (chosen.isEmpty())
        return;
    m_strFolder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    ResetLists();
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcInput, kIdcMachineId}, false);
    if (m_nMediaClass == kMediaClassRom)
        FillRomList(m_strModel);
    else if (m_nMediaClass == kMediaClassUtp)
        m_strFolder = m_Common.MakeFolderPath(m_strFolder, m_strMachineId);
    FillDataList();
    UpdateData();
}

void CImportFromMachineDlg::OnDefault()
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
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcInput}, false);
    if (m_nMediaClass == kMediaClassRom)
        FillRomList(m_strModel);
    FillDataList();
    UpdateData();
}

void CImportFromMachineDlg::OnSelchangeMachineId()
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

void CImportFromMachineDlg::OnDisplayAllRom()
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
    FillRomList(m_bShowAllRom ? QStringLiteral("ALL") : m_strModel);
    ReselectRom();
    if (m_nRomRow < 0)
        ProgramList()->DeleteAllRows();
    LoadModel(m_strModel);
    FillDataList();
    UpdateData();
}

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
    SetReportView(true);
    m_nViewMode = 1;
    m_bRun = true;
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll, kIdcInput}, false);
    m_nDataCount = 0;
    m_nRomRow = m_nDataRow = -1;
    m_strSource.clear();
    ProgramList()->DeleteAllRows();
    QTreeWidgetItem* item = RomList()->currentItem();
    m_nRomRow = item && item->isSelected() ? RomList()->indexOfTopLevelItem(item) : -1;
    if (m_nRomRow < 0) {
        UpdateData();
        return;
    }
    m_strRomName = RomRowText(0);
    if (m_bShowAllRom) {
        const QString model = CIptEptCommonFun::FindModelPrmPath(RomInfoModel(RomImagePath()));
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
    if (AfxMessageBox(LoadImportExportString(kStrAskDeleteData), MB_YESNO) != IDYES)
        return;
    const QString text = list.Text(row, 0);
    const WORD number = static_cast<WORD>(text.toInt());
    bool deleted = false;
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
    m_strSource = m_nMediaClass == kMediaClassRom ? m_strRomName
                  : m_nMediaClass == kMediaClassCf || m_nMediaClass == kMediaClassUtp
                      ? m_strFolder + m_strProgram
                      : m_strProgram;
    const QString program = LoadImportExportString(kStrProgram) + QLatin1String(" : ") + m_strProgram;
    m_Common.m_param.m_strResult = m_nMediaClass == kMediaClassRom ? m_strRomName + u' ' + program : program;
    MoveMachineToListHead(CIptEptCommonFun::FindModelPrmPath(m_strModel));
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
