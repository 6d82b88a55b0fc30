/*
 * Holds what the media dialogs share: the numbered controls, the loaded model, the ROM and program
 * lists, the folder rules and the ALL pass. A derived constructor builds the controls with
 * MakeControlArea and arranges them with LayOutDialog; later, handlers change members and
 * UpdateData copies them to the screen. LoadModel must succeed before programs are listed, because
 * media class and slot numbers come from it. The pass is a timer that reads one row per tick, so
 * the window keeps responding; StartPass locks controls, EndPass restores them and calls
 * PassEnded.
 */
#include "machineio/dialogs/MediaDialog.h"
#include "machineio/dialogs/ListColumns.h"

#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/UtpFile.h"
#include "platform/Folders.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The blank preview, picture 0: white inside a grey frame.
QImage BlankPreview()
{
    QImage image(kStitchPreviewSize, kStitchPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(127, 127, 127));
    // drawRect's outline reaches one pixel beyond the given width and height, so the size less 1
    // keeps the right and bottom lines inside the image.
    painter.drawRect(0, 0, kStitchPreviewSize - 1, kStitchPreviewSize - 1);
    return image;
}

// A picture button's face: its caption on a raised plate, grey when disabled.
QIcon CaptionIcon(const QString& caption)
{
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        // Eight pixels for each character and 23 besides: a caption of three characters gives a
        // face 47 pixels wide.
        QPixmap face(23 + 8 * static_cast<int>(caption.size()), 23);
        face.fill(QColor(212, 208, 200));
        QPainter painter(&face);
        painter.setPen(mode == QIcon::Normal ? Qt::black : QColor(128, 128, 128));
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(face.rect(), Qt::AlignCenter, caption);
        // Light lines at the top and left and dark ones at the bottom and right make the plate
        // look raised.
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
    setWindowIcon(ProgramIcon());
    // The blank preview has to be added first: index 0 stands for it, and the row readers set a
    // picture only for an index above 0.
    m_images.Add(BlankPreview(), 0xFFFFFF);
    // With interval 0 the timer fires when the event loop has handled its pending events, so
    // clicks and repaints get their turn between rows.
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, &CMediaDialog::PassTick);
    m_Common.GetTempFolder();
}

// The listing guard refers to this dialog and lowers m_listingDepth as it goes, so it is released
// while the members still exist. The ROM list is tested because only MakeControlArea creates it.
CMediaDialog::~CMediaDialog()
{
    m_pass.stop();
    m_passListing.reset();
    if (m_romList)
        m_romList->SaveColumnWidths(kIdcRomList);
}

// Creates the common controls and returns the program list for the caller to place in its data
// box. The base constructor does not call it: a derived constructor must, before MakeTopGrid,
// MakeDataBox or UpdateData use the widgets.
QWidget* CMediaDialog::MakeControlArea()
{
    m_model = new QComboBox(this);
    AddControl(kIdcModel, m_model);
    m_machineId = new QComboBox(this);
    AddControl(kIdcMachineId, m_machineId);
    m_folder = new QLineEdit(this);
    // The folder is chosen with Browse, Default or the machine ID, never typed: the
    // field is read-only and drawn as one, on the dialog's face rather than the white
    // of a field that takes typing.
    m_folder->setReadOnly(true);
    QPalette face = m_folder->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    m_folder->setPalette(face);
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

// Registers a widget under its id, which also becomes its object name. Ids must differ within a
// dialog, as a second widget would replace the first in the map.
void CMediaDialog::AddControl(int id, QWidget* widget)
{
    widget->setObjectName(QString::number(id));
    m_controls[id] = widget;
}

// Null for an id that was not registered. EnableControl and IsControlEnabled allow for that, so
// shared code may name a control that a dialog does not have.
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

// During a pass a locked control stays disabled and only its recorded state changes; EndPass
// applies the last state asked for. A control that is not locked changes at once.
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
    // The same formula as the face drawn by CaptionIcon, so the picture is shown at its own size;
    // change both together.
    button->setIconSize(QSize(23 + 8 * static_cast<int>(caption.size()), 23));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(false);
    AddControl(id, button);
    return button;
}

QPushButton* CMediaDialog::MakeButton(int id, const QString& text)
{
    // As in any dialog of the system, a push button with the focus takes Return;
    // elsewhere Return presses the default button (Output As New File, Input) while
    // it is enabled.
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(true);
    AddControl(id, button);
    return button;
}

// The order DELETE, ONE, ALL, STOP, REP matters, because the read dialog unpacks the array by
// position.
std::array<QToolButton*, 5> CMediaDialog::MakeViewButtons()
{
    return {MakePictureButton(kIdcDelete, LoadImportExportString(kStrDeleteButton)),
            MakePictureButton(kIdcOne, LoadImportExportString(kStrOneButton)),
            MakePictureButton(kIdcAll, LoadImportExportString(kStrAllButton)),
            MakePictureButton(kIdcStop, LoadImportExportString(kStrStopButton)),
            MakePictureButton(kIdcRep, LoadImportExportString(kStrRepButton))};
}

// Fills row 0 only; the derived dialog adds its folder line and buttons in the rows below. The
// grid joins the dialog when LayOutDialog adds it.
QGridLayout* CMediaDialog::MakeTopGrid()
{
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineModelLabel), this), 0, 0);
    top->addWidget(m_model, 0, 1);
    top->addWidget(new QLabel(LoadImportExportString(kStrMachineIdLabel), this), 0, 2);
    top->addWidget(m_machineId, 0, 3);
    return top;
}

QGroupBox* CMediaDialog::MakeDataBox(QWidget* programs, std::initializer_list<QToolButton*> buttons)
{
    auto* dataBox = new QGroupBox(LoadImportExportString(kStrDataGroup), this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(LoadImportExportString(kStrNumberOfData), this));
    countRow->addWidget(m_dataCount);
    for (QToolButton* b : buttons)
        countRow->addWidget(b);
    dataLayout->addLayout(countRow);
    // The stretch of 1 gives spare height to the list, while the count row keeps its natural
    // height.
    dataLayout->addWidget(programs, 1);
    return dataBox;
}

// Installs the dialog's own layout, so it is called once, when both boxes are complete. Extra
// height goes to the data box, the only one with a stretch.
void CMediaDialog::LayOutDialog(QGridLayout* top, QGroupBox* romBox, QGroupBox* dataBox,
                                std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(romBox);
    layout->addWidget(dataBox, 1);
    layout->addLayout(row);
    resize(620, 760);
}

// Copies one way, from members to controls. A handler that changes the folder, the count or
// m_bShowAllRom has to call it for the change to be seen.
void CMediaDialog::UpdateData()
{
    m_folder->setText(m_strFolder);
    m_dataCount->setText(QString::number(m_nDataCount));
    // Signals are held back so that showing the member's value does not pass for a change made by
    // the user.
    const QSignalBlocker block(m_showAll);
    m_showAll->setChecked(m_bShowAllRom);
}

// Reads the model's .PRM file and takes over its parameters. On failure it returns before the
// first copy, so m_nMediaClass and the rest still describe the model loaded earlier.
bool CMediaDialog::LoadModel(const QString& model)
{
    if (!m_Common.LoadModelParameters(m_Common.GetProgramFolder() + QLatin1String("Machine/") + model +
                                      QLatin1String(".PRM")))
        return false;
    m_nMediaClass = m_Common.m_nMediaClass;
    // These copies stay with the dialog's model while a ROM listing loads the models of other
    // images into m_Common.
    m_head = m_Common.m_head;
    m_floppy = m_Common.m_floppy;
    m_prom = m_Common.m_prom;
    m_cf = m_Common.m_cf;
    m_nProgramCount = m_head.floppyTableCount;
    m_nFirstProgram = m_head.headWord14;
    m_nNumberingFlag = m_head.tableBaseFlag;
    return true;
}

// Lists the images in m_strFolder that ListRomFiles accepts for the filter, a model name or "ALL".
// An image whose information cannot be read is left out. No row is current afterwards, until
// ReselectRom or a click sets m_nRomRow.
void CMediaDialog::FillRomList(const QString& filter)
{
    const CFolderListing listing(*this);
    m_romList->RemoveAllRows();
    m_nRomRow = -1;
    QStringList titles;
    ListRomFiles(m_Common, m_strFolder + QLatin1String("*.BIN"), filter, titles);
    for (const QString& name : titles) {
        QString version, count, model, date, comment;
        if (!GetRomImageInfo(m_Common, RomImagePath(name), version, count, model, date, comment))
            continue;
        // The order must follow SetRomColumns. Other code relies on it too: column 0 is the title
        // that ReselectRom compares, column 2 the program count that the read dialog rewrites
        // after a deletion.
        m_romList->AppendRow(
            {name, version, count, CIptEptCommonFun::FindModelPrmPath(model), comment, date});
    }
    FitColumnsToTexts(*m_romList);
    // Listing loads each image's model: the dialog's model is loaded again.
    if (!m_strModel.isEmpty())
        m_Common.LoadModelParameters(m_Common.GetProgramFolder() + QLatin1String("Machine/") + m_strModel +
                                     QLatin1String(".PRM"));
}

QString CMediaDialog::RomInfoModel(const QString& imagePath)
{
    return GetRomInfoModel(m_Common, imagePath);
}

// The names agree when they differ only in case, or when IsFamilyImageOf accepts the pair. The
// first test refuses an empty recorded name, which would otherwise equal an empty model name.
bool CMediaDialog::RomModelMatches(const QString& infoModel, const QString& model)
{
    const QString upper = infoModel.toUpper();
    return (!upper.isEmpty() && upper == model.toUpper()) || IsFamilyImageOf(infoModel, model);
}

// Looks for a row with exactly the title m_strRomName whose recorded model also fits m_strModel,
// then selects it and scrolls to it. Without one it clears the selection and leaves m_nRomRow
// alone, so FillRomList must have set that to -1 before.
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

// Empty when no ROM row is current; value also gives an empty text for a column the row does not
// have.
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
    return MediaFilePath(name + QLatin1String(".BIN"));
}

// Looks the name up in the index of the listing in progress, or searches the folder itself when
// there is none.
QString CMediaDialog::MediaFilePath(const QString& name) const
{
    const CMediaFolderIndex* index = FolderIndex();
    return index ? index->Find(name) : FindMediaFile(m_strFolder, name);
}

// An index built for another folder is not used: if m_strFolder changes during a listing, the
// result is null and MediaFilePath searches the new folder.
const CMediaFolderIndex* CMediaDialog::FolderIndex() const
{
    return m_folderIndex && m_folderIndex->Folder() == m_strFolder ? m_folderIndex.get() : nullptr;
}

// Guards may nest. The first raises the depth from 0 to 1 and builds the index; a second for the
// same folder raises it to 2 and shares that index. An inner guard builds a new one only when the
// folder has changed.
CMediaDialog::CFolderListing::CFolderListing(CMediaDialog& dialog) : m_dialog(dialog)
{
    if (m_dialog.m_listingDepth++ == 0 || !m_dialog.FolderIndex())
        m_dialog.m_folderIndex = std::make_unique<CMediaFolderIndex>(m_dialog.m_strFolder);
}

// The index goes with the outermost guard, so the next listing sees files added or deleted in the
// meantime.
CMediaDialog::CFolderListing::~CFolderListing()
{
    if (--m_dialog.m_listingDepth == 0)
        m_dialog.m_folderIndex.reset();
}

// Clears the image name, both lists and the view state but keeps m_strFolder and the model, so
// PickFolder or SetDefaultFolder may run before it. The visible count changes only with the next
// UpdateData.
void CMediaDialog::ResetMediaLists()
{
    m_nDataCount = 0;
    m_strRomName.clear();
    m_nRomRow = m_nDataRow = -1;
    m_romList->RemoveAllRows();
    m_programs->DeleteAllRows();
    m_nViewMode = 1;
    m_bRun = true;
    m_bShowAllRom = false;
    SetReportView(true);
}

void CMediaDialog::ScanModelNames()
{
    m_arrModelNames.clear();
    m_Common.ScanPrmFolder(m_Common.GetProgramFolder() + QLatin1String("Machine/*.*"), false,
                           m_arrModelNames);
}

void CMediaDialog::FillModelCombo(const QStringList& names)
{
    m_model->clear();
    m_model->addItems(names);
    // Qt makes the first item current when items are added to an empty combo box. Without this
    // line a model name that is not in the list would leave that first model selected.
    m_model->setCurrentIndex(-1);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(m_strModel, Qt::CaseInsensitive) == 0) {
            m_model->setCurrentIndex(i);
            break;
        }
}

// Returns an empty text when the record is missing or its first line is empty;
// TakeRememberedFolder then falls back to the default.
QString CMediaDialog::RememberedFolder(const QString& suffix) const
{
    // The first line, 8-bit text of at most 519 characters.
    const std::optional<QByteArray> file = ReadRegularFile(m_Common.m_strWorkFolder + m_strModel + suffix);
    if (!file)
        return QString();
    // A text without a line feed is taken whole. A carriage return left before the line feed is
    // dropped, as it would become part of the path.
    QByteArray line = file->left(file->indexOf('\n') < 0 ? file->size() : file->indexOf('\n')).left(519);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

QString CMediaDialog::CardDefaultFolder() const
{
    QString folder = m_nMediaClass == kMediaClassCf
                         ? CfDefaultFolder()
                         : m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
    // Folder paths kept in m_strFolder end with a slash, because file names and patterns such as
    // *.BIN are appended to them directly.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Also decides whether the machine ID can be chosen: only the UTP class keeps its programs in a
// folder for each ID. The floppy class has no folder, so m_strFolder stays as it is.
void CMediaDialog::SetDefaultFolder()
{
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
}

// Builds the path from the medium in m_param, not from the folder shown, so going from ID 00 to 01
// replaces the ID's folder and does not nest one in the other.
void CMediaDialog::TakeMachineId()
{
    m_nMachineIdIndex = m_machineId->currentIndex();
    m_strMachineId = m_machineId->currentText();
    m_strFolder = m_Common.MakeFolderPath(m_Common.m_param.m_strMedia, m_strMachineId);
    if (!m_strFolder.endsWith(u'/'))
        m_strFolder += u'/';
}

// Starts in the present folder, or in the user's documents when there is none. On false, after a
// cancel or during a pass, m_strFolder is unchanged and the caller has nothing to list again.
bool CMediaDialog::PickFolder()
{
    if (IsPassRunning())
        return false;
    const QString start = m_strFolder.isEmpty() ? platform::DocumentsFolder() : m_strFolder;
    const QString chosen = AskFolder(start);
    if (chosen.isEmpty())
        return false;
    m_strFolder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    return true;
}

// Does what a new folder needs before its programs are listed. ROM lists the images; for UTP, true
// extends the path by the machine ID. Pass false when the path already holds the ID.
void CMediaDialog::ListFolder(bool utpMachineFolder)
{
    if (m_nMediaClass == kMediaClassRom)
        FillRomList(m_strModel);
    else if (utpMachineFolder && m_nMediaClass == kMediaClassUtp)
        m_strFolder = m_Common.MakeFolderPath(m_strFolder, m_strMachineId);
}

// Reads one program and fills the row's end code, stitch count, size and picture. The result is
// the value the read leaves in unavailable, 0 if it sets none.
int CMediaDialog::ShowProgramDetails(int row)
{
    CMediaProgramList& list = *m_programs;
    // The source is the image file for ROM, the folder for CF and empty for the floppy unit; the
    // row's number selects the program.
    const QString source = m_nMediaClass == kMediaClassRom  ? RomImagePath()
                           : m_nMediaClass == kMediaClassCf ? m_strFolder
                                                            : QString();
    QString endCode, count, size, error;
    int picture = -1;
    int unavailable = 0;
    const bool read = m_Common.ReadProgramForPreview(source, list.Text(row, 0), m_images, endCode, count,
                                                     size, &picture, error, &unavailable, FolderIndex());
    // The cells are written after a failed read too, so details from an earlier read do not stay
    // beside a program that can no longer be read.
    list.SetText(row, 1, endCode);
    list.SetText(row, 2, count);
    list.SetText(row, 3, size);
    if (picture > 0)
        list.SetPicture(row, picture);
    // In the ALL view, mode 3, errors are not reported, since a message for each bad row would
    // hold up the pass.
    if (!read && m_nViewMode != 3)
        AfxMessageBox(error, MB_OK);
    // Cancel in the floppy-disk unit's window stops the ALL pass as well.
    if (unavailable == CIptEptCommonFun::kSlotReadCancelled && IsPassRunning())
        m_bRun = false;
    return unavailable;
}

// Row 123 reads UTPS0123.SEW. If the file is missing or unreadable, the result is false and both
// the row and comment are untouched; otherwise comment goes back to the caller, which decides
// where to show it.
bool CMediaDialog::ShowUtpDetails(int row, bool blankZeroEndCode, QString& comment)
{
    CMediaProgramList& list = *m_programs;
    const QString path = MediaFilePath(QLatin1String("UTPS0") + list.Text(row, 0) + QLatin1String(".SEW"));
    CUTPFile file;
    if (!QFileInfo(path).isFile() || file.ReadFile(m_Common.GetTypeCode(), path) != 0)
        return false;
    CUTPFileAttribute attribute;
    file.GetAttribute(attribute);
    file.GetComment(comment);
    CStitchDataArray records;
    file.GetStitchData(records);
    list.SetText(row, 1,
                 blankZeroEndCode && attribute.m_endCode == 0 ? QString()
                                                              : QString::asprintf("%d", attribute.m_endCode));
    // Edges are scaled by 0.05: a left edge of -500 and a right edge of 500 give a width of 50.0.
    list.SetText(row, 3,
                 QString::asprintf("%.1f X %.1f", (attribute.m_right - attribute.m_left) * 0.05,
                                   (attribute.m_bottom - attribute.m_top) * 0.05));
    int stitches = 0;
    const int picture = m_Common.DrawStitchArrayPreview(
        records, m_images, CRect(attribute.m_left, attribute.m_top, attribute.m_right, attribute.m_bottom),
        CPoint(attribute.m_startX, attribute.m_startY), &stitches);
    if (picture > 0)
        list.SetPicture(row, picture);
    // The stitch count is a by-product of drawing the preview, so this cell is written last.
    list.SetText(row, 2, QString::asprintf("%d", stitches));
    return true;
}

// Lists every slot without reading the disk. With a first number of 1, a count of 100 and
// numbering flag 2 the rows run from 01 to 99 and end with 00; without the flag the last row would
// be 100.
void CMediaDialog::InsertFloppyRows()
{
    for (int n = m_nFirstProgram; n < m_nFirstProgram + m_nProgramCount; ++n)
        m_programs->InsertRow(n == m_nProgramCount && m_nNumberingFlag == 2 ? QStringLiteral("00")
                                                                            : QString::asprintf("%02d", n));
}

// Ends the pass at once instead of at the next tick. PassEnded has run when this returns, so the
// caller can set up another view without being overruled.
void CMediaDialog::EndRunningPass()
{
    if (IsPassRunning()) {
        m_bRun = false;
        EndPass();
    }
}

// Mode 1 is the report view. m_bRun must be true again, or the next pass would end at its first
// tick.
void CMediaDialog::ShowView(int mode)
{
    SetReportView(mode == 1);
    m_nViewMode = mode;
    m_bRun = true;
    m_nDataRow = -1;
}

void CMediaDialog::ClearFloppyPictures()
{
    if (m_nMediaClass == kMediaClassFloppy)
        for (int row = 0; row < m_programs->RowCount(); ++row)
            m_programs->SetPicture(row, 0);
}

// CardDefaultFolder already ends with a slash, so only a remembered path may need one.
void CMediaDialog::TakeRememberedFolder(const QString& suffix)
{
    m_strFolder = RememberedFolder(suffix);
    if (m_strFolder.isEmpty())
        m_strFolder = CardDefaultFolder();
    else if (!m_strFolder.endsWith(u'/'))
        m_strFolder += u'/';
}

void CMediaDialog::ListRomPrograms()
{
    // The image must be named and its recorded model must fit, because its programs are read with
    // the parameters of the dialog's model.
    if (m_strRomName.isEmpty() || !RomModelMatches(RomInfoModel(RomImagePath()), m_strModel))
        return;
    const short count = GetRomProgramCount(RomImagePath(), RomParamsOf(m_head, m_prom));
    // A negative count is taken as no programs, so the loop below does not run.
    m_nDataCount = count < 0 ? 0 : count;
    UpdateData();
    // Numbering starts at the model's first program: with 1 and three programs the rows are 01, 02
    // and 03.
    for (int k = 0; k < m_nDataCount; ++k)
        ShowProgramDetails(m_programs->InsertRow(QString::asprintf("%02d", m_nFirstProgram + k)));
}

bool CMediaDialog::ToggleAllRoms()
{
    // The click has already changed the check box. When the switch is refused, UpdateData sets it
    // back to m_bShowAllRom.
    if (m_strFolder.isEmpty() || IsPassRunning()) {
        UpdateData();
        return false;
    }
    m_bShowAllRom = !m_bShowAllRom;
    SetReportView(true);
    m_nViewMode = 1;
    m_nRomRow = -1;
    m_bRun = true;
    EnableControls({kIdcStop, kIdcDelete, kIdcRep, kIdcOne, kIdcAll}, false);
    FillRomList(m_bShowAllRom ? QStringLiteral("ALL") : m_strModel);
    // Refilling dropped the current row. The former image is selected again if it is still listed
    // and fits the model; otherwise its programs are removed as well.
    ReselectRom();
    if (m_nRomRow < 0)
        m_programs->DeleteAllRows();
    return true;
}

// Empties the program list before looking at the ROM list. In Qt an item can be current without
// being selected, so both are tested; the result is -1 when nothing is selected.
int CMediaDialog::TakeClickedRomRow()
{
    m_nDataCount = 0;
    m_nRomRow = m_nDataRow = -1;
    m_programs->DeleteAllRows();
    QTreeWidgetItem* item = m_romList->currentItem();
    m_nRomRow = item && item->isSelected() ? m_romList->indexOfTopLevelItem(item) : -1;
    return m_nRomRow;
}

void CMediaDialog::OnSelchangeMachineId()
{
    if (IsPassRunning())
        return;
    TakeMachineId();
    FillDataList();
    UpdateData();
}

// Call this before using m_nMediaClass. On false the caller must stop, because the class does not
// belong to the model just named.
bool CMediaDialog::TakeModel(const QString& text)
{
    m_strModel = m_Common.GetHeadNameOfModel(text);
    m_Common.m_strHeadName = m_strModel;
    if (LoadModel(m_strModel))
        return true;
    UpdateData();
    return false;
}

// suffix picks the folder record, such as _IN.txt for reading. The Default button's id is passed
// in because the read and write dialogs number it differently.
void CMediaDialog::ShowCardFolder(const QString& suffix, int defaultButton)
{
    EnableControls({kIdcFolder, kIdcBrowse}, true);
    TakeRememberedFolder(suffix);
    EnableControl(defaultButton, true);
    FillDataList();
}

// The closing step for PassEnded. m_bRun may have been lowered by STOP, and UpdateData shows the
// count gathered while the rows were read.
void CMediaDialog::FinishPass()
{
    EnableControl(kIdcStop, false);
    m_bRun = true;
    UpdateData();
}

void CMediaDialog::SetReportView(bool report)
{
    m_programs->SetReportView(report);
}

// Offers 00 to 99, so an entry's index equals its ID. The text keeps the leading zero because it
// goes into the folder path.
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
    // Columns 1, 2 and 3 receive the end code, stitch count and size from the detail readers,
    // column 4 the UTP comment. The titles must stay in that order.
    m_programs->SetColumns({LoadImportExportString(kStrProgram), LoadImportExportString(41456),
                            LoadImportExportString(41454), LoadImportExportString(41455),
                            LoadImportExportString(41450)},
                           {60, 70, 80, 120, 220});
    // A program's row shows its end code, stitch count and size ("-----" when it cannot
    // be read); the columns hold the widest of them from the start, so picking an image
    // or a folder fills the list without the dialog growing under the user's hand.
    m_programs->ReserveColumnsFor({{QStringLiteral("00"), QStringLiteral("-----"), QStringLiteral("-----"),
                                    QStringLiteral("----------")},
                                   {QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000000"),
                                    QStringLiteral("0000.0  x  0000.0  (mm)")}});
}

void CMediaDialog::SetRomColumns()
{
    m_romList->AddColumnsFromText(LoadImportExportString(41447) + ",100;" + LoadImportExportString(41448) +
                                  ",80;" + LoadImportExportString(41449) + ",40;" +
                                  LoadImportExportString(41452) + ",100;" + LoadImportExportString(41450) +
                                  ",80;" + LoadImportExportString(41451) + ",80");
    // Widths stored by an earlier session (in another language, or before a text grew)
    // are taken only as far as they hold the titles.
    m_romList->LoadColumnWidths(kIdcRomList);
    FitColumnsToTexts(*m_romList);
}

QString CMediaDialog::RomDefaultFolder() const
{
    return m_Common.GetProgramFolder() + QLatin1String("ROM File/");
}

// The path comes from the stored settings, with /media as the fallback, which becomes /media/
// here.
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

// These controls could change the folder, the model or the rows while a pass walks through them. A
// derived dialog adds its own to this set.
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
            // The state is recorded before the control is disabled; EndPass restores it, including
            // any change asked for through EnableControl during the pass.
            m_lockedDuringPass.emplace_back(id, control->isEnabled());
            control->setEnabled(false);
        }
    }
    // This guard lasts for the whole pass, so its rows share one folder index although each is
    // read in a separate tick.
    m_passListing = std::make_unique<CFolderListing>(*this);
    m_passRunning = true;
    m_pass.start();
}

void CMediaDialog::PassTick()
{
    // STOP and a cancelled floppy read only lower m_bRun; the pass ends here before another row is
    // read. The row count is asked for at each tick, since the list may have changed.
    if (!m_bRun || m_passRow >= m_programs->RowCount()) {
        EndPass();
        return;
    }
    // A row may wait on the floppy-disk unit behind its window, whose event loop would
    // run this timer again: the timer rests while the row is read.
    m_pass.stop();
    PassRow(m_passRow++);
    // Events handled inside PassRow, such as a click on REP, may have ended the pass. The timer
    // must then stay stopped.
    if (m_passRunning)
        m_pass.start();
}

void CMediaDialog::EndPass()
{
    if (!m_passRunning)
        return;
    // The flag falls before PassEnded runs, because EnableControl would otherwise still treat the
    // pass as running. The early return above keeps PassEnded to one call for each pass.
    m_passRunning = false;
    m_pass.stop();
    m_passListing.reset();
    for (const auto& [id, state] : m_lockedDuringPass)
        if (QWidget* control = Control(id))
            control->setEnabled(state);
    m_lockedDuringPass.clear();
    PassEnded();
}

// In Qt both accept and reject lead here. Unlike EndPass, this neither restores the locked
// controls nor calls PassEnded, whose work on the selected row is of no use to a closing dialog.
void CMediaDialog::done(int result)
{
    // Closing ends the pass first: nothing reads rows of a dialog that is going.
    m_pass.stop();
    m_passListing.reset();
    m_passRunning = false;
    m_lockedDuringPass.clear();
    QDialog::done(result);
}
