#include "machineio/dialogs/MediaDialog.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// The blank preview, picture 0: white inside a grey frame.
QImage BlankPreview()
{
    QImage image(kStitchPreviewSize, kStitchPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(127, 127, 127));
    painter.drawRect(0, 0, kStitchPreviewSize - 1, kStitchPreviewSize - 1);
    return image;
}

// A picture button's face: its caption on a raised plate, grey when disabled.
QIcon CaptionIcon(const QString& caption)
{
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QPixmap face(23 + 8 * static_cast<int>(caption.size()), 23);
        face.fill(QColor(212, 208, 200));
        QPainter painter(&face);
        painter.setPen(mode == QIcon::Normal ? Qt::black : QColor(128, 128, 128));
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(face.rect(), Qt::AlignCenter, caption);
        painter.setPen(Qt::white);
        painter.drawLine(0, 0, face.width() - 1, 0);
        painter.drawLine(0, 0, 0, face.height() - 1);
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(0, face.height() - 1, face.width() - 1, face.height() - 1);
        painter.drawLine(face.width() - 1, 0, face.width() - 1, face.height() - 1);
        icon.addPixmap(face, mode);
    }
    return icon;
}

} // namespace

CMediaDialog::CMediaDialog(QWidget* parent) : QDialog(parent)
{
    m_images.Add(BlankPreview(), 0xFFFFFF);
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, &CMediaDialog::PassTick);
    m_Common.GetTempFolder();
}

CMediaDialog::~CMediaDialog()
{
    m_pass.stop();
    if (m_romList)
        m_romList->SaveColumnWidths(kIdcRomList);
}

QWidget* CMediaDialog::MakeControlArea()
{
    m_model = new QComboBox(this);
    AddControl(kIdcModel, m_model);
    m_machineId = new QComboBox(this);
    AddControl(kIdcMachineId, m_machineId);
    m_folder = new QLineEdit(this);
    m_folder->setReadOnly(true);
    AddControl(kIdcFolder, m_folder);
    m_dataCount = new QLineEdit(this);
    m_dataCount->setReadOnly(true);
    m_dataCount->setFrame(false);
    AddControl(kIdcDataCount, m_dataCount);
    m_showAll = new QCheckBox(LoadImportExportString(kStrDisplayAllModels), this);
    AddControl(kIdcShowAllRom, m_showAll);
    m_romList = new CSortListCtrl(this);
    AddControl(kIdcRomList, m_romList);
    m_programs = new CMediaProgramList(m_images, this);
    AddControl(kIdcPrograms, m_programs);
    SetRomColumns();
    SetDataColumns();
    FillMachineIds();
    return m_programs;
}

void CMediaDialog::AddControl(int id, QWidget* widget)
{
    widget->setObjectName(QString::number(id));
    m_controls[id] = widget;
}

QWidget* CMediaDialog::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

bool CMediaDialog::IsControlEnabled(int id) const
{
    const QWidget* control = Control(id);
    return control && control->isEnabled();
}

void CMediaDialog::EnableControl(int id, bool enable)
{
    if (IsPassRunning()) {
        // Locked controls take their new state when the pass ends.
        for (auto& [locked, state] : m_lockedDuringPass)
            if (locked == id) {
                state = enable;
                return;
            }
    }
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

void CMediaDialog::EnableControls(std::initializer_list<int> ids, bool enable)
{
    for (const int id : ids)
        EnableControl(id, enable);
}

QToolButton* CMediaDialog::MakePictureButton(int id, const QString& caption)
{
    auto* button = new QToolButton(this);
    button->setText(caption);
    button->setIcon(CaptionIcon(caption));
    button->setIconSize(QSize(23 + 8 * static_cast<int>(caption.size()), 23));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(false);
    AddControl(id, button);
    return button;
}

void CMediaDialog::UpdateData()
{
    m_folder->setText(m_strFolder);
    m_dataCount->setText(QString::number(m_nDataCount));
    const QSignalBlocker block(m_showAll);
    m_showAll->setChecked(m_bShowAllRom);
}

bool CMediaDialog::LoadModel(const QString& model)
{
    if (!m_Common.LoadModelParameters(m_Common.GetProgramFolder() + QLatin1String("Machine/") + model +
                                      QLatin1String(".PRM")))
        return false;
    m_nMediaClass = m_Common.m_nMediaClass;
    m_head = m_Common.m_head;
    m_floppy = m_Common.m_floppy;
    m_prom = m_Common.m_prom;
    m_cf = m_Common.m_cf;
    m_nProgramCount = m_head.floppyTableCount;
    m_nFirstProgram = m_head.headWord14;
    m_nNumberingFlag = m_head.tableBaseFlag;
    return true;
}

void CMediaDialog::FillRomList(const QString& filter)
{
    m_romList->RemoveAllRows();
    m_nRomRow = -1;
    QStringList titles;
    ListRomFiles(m_Common, m_strFolder + QLatin1String("*.BIN"), filter, titles);
    for (const QString& name : titles) {
        QString version, count, model, date, comment;
        if (!GetRomImageInfo(m_Common, RomImagePath(name), version, count, model, date, comment))
            continue;
        m_romList->AppendRow(
            {name, version, count, CIptEptCommonFun::FindModelPrmPath(model), comment, date});
    }
    // Listing loads each image's model: the dialog's model is loaded again.
    if (!m_strModel.isEmpty())
        m_Common.LoadModelParameters(m_Common.GetProgramFolder() + QLatin1String("Machine/") + m_strModel +
                                     QLatin1String(".PRM"));
}

QString CMediaDialog::RomInfoModel(const QString& imagePath)
{
    return GetRomInfoModel(m_Common, imagePath);
}

bool CMediaDialog::RomModelMatches(const QString& infoModel, const QString& model)
{
    const QString upper = infoModel.toUpper();
    return (!upper.isEmpty() && upper == model.toUpper()) ||
           (upper == QLatin1String("V985NPM7") && IsV985Model(model));
}

bool CMediaDialog::ReselectRom()
{
    for (int row = 0; row < m_romList->RowCount(); ++row) {
        if (m_romList->GetRowTexts(row).value(0) != m_strRomName)
            continue;
        if (!RomModelMatches(RomInfoModel(RomImagePath(m_strRomName)), m_strModel))
            continue;
        QTreeWidgetItem* item = m_romList->topLevelItem(row);
        m_romList->setCurrentItem(item);
        m_romList->scrollToItem(item);
        m_nRomRow = row;
        return true;
    }
    m_romList->clearSelection();
    return false;
}

QString CMediaDialog::RomRowText(int column) const
{
    return m_nRomRow < 0 ? QString() : m_romList->GetRowTexts(m_nRomRow).value(column);
}

QString CMediaDialog::RomImagePath() const
{
    return RomImagePath(m_strRomName);
}

QString CMediaDialog::RomImagePath(const QString& name) const
{
    return FindMediaFile(m_strFolder, name + QLatin1String(".BIN"));
}

void CMediaDialog::SetReportView(bool report)
{
    m_programs->SetReportView(report);
}

void CMediaDialog::FillMachineIds()
{
    for (int i = 0; i < 100; ++i)
        m_machineId->addItem(i < 10 ? QString::asprintf("0%d", i) : QString::asprintf("%d", i));
    m_machineId->setCurrentIndex(0);
    m_nMachineIdIndex = 0;
    m_strMachineId = QStringLiteral("00");
}

void CMediaDialog::SetDataColumns()
{
    m_programs->SetColumns({LoadImportExportString(kStrProgram), LoadImportExportString(41456),
                            LoadImportExportString(41454), LoadImportExportString(41455),
                            LoadImportExportString(41450)},
                           {60, 70, 80, 120, 220});
}

void CMediaDialog::SetRomColumns()
{
    m_romList->AddColumnsFromText(LoadImportExportString(41447) + ",100;" + LoadImportExportString(41448) +
                                  ",80;" + LoadImportExportString(41449) + ",40;" +
                                  LoadImportExportString(41452) + ",100;" + LoadImportExportString(41450) +
                                  ",80;" + LoadImportExportString(41451) + ",80");
    m_romList->LoadColumnWidths(kIdcRomList);
}

QString CMediaDialog::RomDefaultFolder() const
{
    return m_Common.GetProgramFolder() + QLatin1String("ROM File/");
}

QString CMediaDialog::CfDefaultFolder()
{
    QString folder = GetProfileString(QStringLiteral("Import/Export"), QStringLiteral("CF Drive"),
                                      QStringLiteral("/media"));
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString CMediaDialog::AskFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, LoadImportExportString(41446), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

std::vector<int> CMediaDialog::ControlsLockedDuringPass() const
{
    return {kIdcModel, kIdcMachineId, kIdcBrowse, kIdcShowAllRom, kIdcRomList, kIdcDelete};
}

void CMediaDialog::StartPass()
{
    m_passRow = 0;
    m_lockedDuringPass.clear();
    for (const int id : ControlsLockedDuringPass()) {
        if (QWidget* control = Control(id)) {
            m_lockedDuringPass.emplace_back(id, control->isEnabled());
            control->setEnabled(false);
        }
    }
    m_passRunning = true;
    m_pass.start();
}

void CMediaDialog::PassTick()
{
    if (!m_bRun || m_passRow >= m_programs->RowCount()) {
        EndPass();
        return;
    }
    // A row may wait on the floppy-disk unit behind its window, whose event loop would
    // run this timer again: the timer rests while the row is read.
    m_pass.stop();
    PassRow(m_passRow++);
    if (m_passRunning)
        m_pass.start();
}

void CMediaDialog::EndPass()
{
    if (!m_passRunning)
        return;
    m_passRunning = false;
    m_pass.stop();
    for (const auto& [id, state] : m_lockedDuringPass)
        if (QWidget* control = Control(id))
            control->setEnabled(state);
    m_lockedDuringPass.clear();
    PassEnded();
}

void CMediaDialog::done(int result)
{
    // Closing ends the pass first: nothing reads rows of a dialog that is going.
    m_pass.stop();
    m_passRunning = false;
    m_lockedDuringPass.clear();
    QDialog::done(result);
}
