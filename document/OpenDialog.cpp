/*
 * Lets the user pick a design file from a folder tree and a list that shows either names with
 * dates or thumbnails. A change of folder, file type or list mode ends in FillFileList, which
 * clears the former choice and lists the matching files. For thumbnails it also starts a
 * background job that draws them one by one and posts each to OnThumbnail. m_Listing numbers the
 * listings, so that a thumbnail of an earlier one is dropped. A click stores the path that OK
 * later returns, while a double-click returns its path at once; the folder field must name the
 * listed folder, because paths are built from it.
 */
#include "document/OpenDialog.h"

#include "document/DocumentStrings.h"
#include "document/FileDialogStrings.h"
#include "document/FolderTree.h"
#include "platform/BackgroundJob.h"
#include "platform/DC.h"
#include "platform/DialogUnits.h"
#include "platform/DrawingGuard.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

#include <utility>

namespace {
// The position in this table is the file type's number: it is the index in the type box,
// m_nFileType and the index into the slots of FolderSlotOfType. A new type has to take the same
// place in each.
const char* const kTypeNames[CEmbFileDialog::kTypeCount] = {"EMB", "DXF", "DST", "DSB", "DSZ", "IF2", "ALL"};

// Endings of the files the dialog lists, whatever the type box shows.
bool IsDesignFileName(const QString& name)
{
    // Upper case makes the test blind to case: "rose.dst" ends in ".DST". The test matters most
    // for the type ALL, whose pattern lets every ending through.
    const QString ending = name.right(4).toUpper();
    return ending == QLatin1String(".EMB") || ending == QLatin1String(".DXF") ||
           ending == QLatin1String(".DST") || ending == QLatin1String(".DSB") ||
           ending == QLatin1String(".DSZ") || ending == QLatin1String(".IF2");
}

// The dialog's layout in dialog units of the interface font (platform/DialogUnits.h).
QRect DialogUnits(int x, int y, int width, int height)
{
    return dialogunits::ToPixels(x, y, width, height);
}

// The file type box ignores the mouse wheel, so scrolling over the dialog never
// changes the type (and re-lists the folder) by accident.
class CNoWheelCmb : public QComboBox
{
protected:
    // An ignored event goes on to the parent widget instead of stepping through the types.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// One item's thumbnail to draw: its place in the list, its file's type and path.
struct CThumbnailRequest
{
    // The row in the thumbnail list, by which OnThumbnail finds the item again.
    int index = 0;
    int type = -1;
    QString path;
};

// White pixels of a thumbnail show the list's background.
QPixmap MaskedThumbnail(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 255, 255), Qt::MaskInColor));
    return pixmap;
}
} // namespace

// Builds and connects the controls only. Texts of the type box, the tree's model and the first
// listing wait for OnInitDialog, when the owner has set folders and type.
CEmbFileDialog::CEmbFileDialog(QWidget* parent) : QDialog(parent)
{
    RegisterFileDialogStrings();
    setObjectName(QString::number(IDD));
    setWindowTitle(LoadDocumentString(kIdsOpenDialogOpenQV518KFile));
    setFixedSize(DialogUnits(0, 0, 495, 380).size());

    // setParent moves a widget to the parent's corner, so the geometry is set after it. Labels
    // pass no id and get no object name.
    auto place = [this](QWidget* control, const char* id, QRect rect) {
        control->setParent(this);
        if (id)
            control->setObjectName(QString::fromLatin1(id));
        control->setGeometry(rect);
        return control;
    };
    // The top rows' labels and check box as wide as the language's texts need; the
    // fields take what is left of the width.
    const QString folderName = LoadDocumentString(kIdsOpenDialogFolderName);
    const QString fileType = LoadDocumentString(kIdsOpenDialogFileType);
    const QString fileName = LoadDocumentString(kIdsOpenDialogFileName);
    const QString thumbnails = LoadDocumentString(kIdsOpenDialogThumbnails);
    const int lw = dialogunits::TextUnits({folderName, fileType}, 65);
    const int fx = 9 + lw + 3;
    // The widths add up from left to right: with lw 65, fx is 77 and nameX 131. With nameW 65 and
    // checkW 76 the name field then starts at 200 and, as checkX is 412, is 412 - 6 - 200 = 206
    // units wide.
    const int nameX = fx + 48 + 6;
    const int nameW = dialogunits::TextUnits({fileName}, 65);
    const int checkW = dialogunits::TextUnits({thumbnails}, 76, dialogunits::kCheckPadding);
    const int checkX = 488 - checkW;
    place(new QLabel(folderName), nullptr, DialogUnits(9, 7, lw, 8));
    place(new QLabel(fileType), nullptr, DialogUnits(9, 25, lw, 8));
    m_FileTypeCombo = static_cast<QComboBox*>(place(new CNoWheelCmb, "1005", DialogUnits(fx, 23, 48, 12)));
    place(new QLabel(fileName), nullptr, DialogUnits(nameX, 25, nameW, 8));
    m_FileNameEdit = static_cast<QLineEdit*>(place(
        new QLineEdit, "1003", DialogUnits(nameX + nameW + 4, 24, checkX - 6 - (nameX + nameW + 4), 12)));
    m_pFolderTree = static_cast<QTreeView*>(place(new QTreeView, "1000", DialogUnits(7, 41, 154, 311)));
    m_ReportList = static_cast<QTreeWidget*>(place(new QTreeWidget, "1004", DialogUnits(168, 41, 320, 311)));
    // Lies on the same rectangle as the report list; ShowListMode keeps one of the two visible.
    m_ThumbnailList =
        static_cast<QListWidget*>(place(new QListWidget, "1004icons", DialogUnits(168, 41, 320, 311)));
    m_ProgressBar = static_cast<QProgressBar*>(place(new QProgressBar, "1035", DialogUnits(7, 359, 317, 14)));
    m_OkButton = static_cast<QPushButton*>(
        place(new QPushButton(LoadDocumentString(kIdsDocumentOK)), "1", DialogUnits(364, 359, 50, 14)));
    auto* cancel = static_cast<QPushButton*>(
        place(new QPushButton(LoadDocumentString(kIdsDocumentCancel)), "2", DialogUnits(438, 359, 50, 14)));
    m_FolderEdit = static_cast<QLineEdit*>(place(new QLineEdit, "1042", DialogUnits(fx, 5, 487 - fx, 12)));
    m_ThumbnailsCheck = static_cast<QCheckBox*>(
        place(new QCheckBox(thumbnails), "1063", DialogUnits(checkX, 25, checkW, 10)));

    // The user chooses folders in the tree and files in the list only.
    m_FileNameEdit->setReadOnly(true);
    m_FolderEdit->setReadOnly(true);
    m_OkButton->setDefault(true);
    m_ProgressBar->setRange(0, 100);
    m_ProgressBar->setValue(0);
    m_ProgressBar->setTextVisible(false);
    m_ReportList->setRootIsDecorated(false);
    m_ReportList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ReportList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ReportList->setAllColumnsShowFocus(true);
    m_ThumbnailList->setViewMode(QListView::IconMode);
    m_ThumbnailList->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    m_ThumbnailList->setResizeMode(QListView::Adjust);
    m_ThumbnailList->setMovement(QListView::Static);
    m_ThumbnailList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ThumbnailList->hide();

    // activated and clicked fire on the user's action, not when code sets the index or the check
    // mark. OnInitDialog can therefore fill these controls without starting a listing, and calls
    // OnSelchangeFileType itself.
    connect(m_FileTypeCombo, &QComboBox::activated, this, [this](int) { OnSelchangeFileType(); });
    connect(m_ThumbnailsCheck, &QCheckBox::clicked, this, [this](bool) { OnClickThumbnails(); });
    connect(m_ReportList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { OnClickFileList(item ? item->text(0) : QString()); });
    connect(m_ReportList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnDblclkFileList(item ? item->text(0) : QString()); });
    connect(m_ThumbnailList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnClickFileList(item ? item->text() : QString()); });
    connect(m_ThumbnailList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnDblclkFileList(item ? item->text() : QString()); });
    connect(m_OkButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The thread ends before the lists it fills.
CEmbFileDialog::~CEmbFileDialog()
{
    m_Thumbnails.reset();
}

// accept() and reject() both come through here, so this one place covers OK, a double-click,
// Cancel and the Escape key.
void CEmbFileDialog::done(int result)
{
    // However the dialog ends, its thumbnails stop: it never waits for them.
    StopThumbnails();
    QDialog::done(result);
}

void CEmbFileDialog::StopThumbnails()
{
    // The new number makes OnThumbnail drop whatever still arrives from the old listing, even a
    // thumbnail drawn before the job noticed the cancel.
    ++m_Listing;
    m_ThumbnailsLeft = 0;
    m_ThumbnailPass.reset();
    m_ProgressBar->setValue(0);
    // The job does not exist before the first listing with thumbnails.
    if (m_Thumbnails)
        m_Thumbnails->Cancel();
}

int CEmbFileDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CEmbFileDialog::setVisible(bool visible)
{
    // The owner's settings are in place once the dialog shows.
    if (visible && !m_bInitialised) {
        // Set before the call, so that showing the dialog again, even from within OnInitDialog,
        // does not fill the type box twice.
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

// Any type outside the table, such as the -1 of a type box without a selection, uses the EMB
// folder.
int CEmbFileDialog::FolderSlotOfType(int type) const
{
    static constexpr int kSlots[kTypeCount] = {kFolderEmb, kFolderDxf, kFolderDst, kFolderDsb,
                                               kFolderDsz, kFolderIf2, kFolderAll};
    return type >= 0 && type < kTypeCount ? kSlots[type] : kFolderEmb;
}

// A slot out of range is ignored here and gives an empty string in GetFolder.
void CEmbFileDialog::SetFolder(int slot, const QString& folder)
{
    if (slot >= 0 && slot < kTypeCount)
        m_strFolders[slot] = folder;
}

QString CEmbFileDialog::GetFolder(int slot) const
{
    return slot >= 0 && slot < kTypeCount ? m_strFolders[slot] : QString();
}

void CEmbFileDialog::OnInitDialog()
{
    const platform::CScopedWaitCursor wait;
    for (const char* name : kTypeNames)
        m_FileTypeCombo->addItem(QString::fromLatin1(name));
    // A type out of range selects nothing. The index -1 then goes on to OnSelchangeFileType, where
    // CurrentExtension reads the empty text as EMB.
    m_FileTypeCombo->setCurrentIndex(m_nFileType >= 0 && m_nFileType < kTypeCount ? m_nFileType : -1);
    m_ThumbnailsCheck->setChecked(m_bThumbnails);

    m_bSkipNextSelection = true;
    ShellTreePopulate(*m_pFolderTree);
    ShellTreeSetImageList(*m_pFolderTree);
    // A view gets a new selection model along with its model, so this connection has to follow
    // ShellTreePopulate. Later calls find the model in place and keep the connection.
    connect(m_pFolderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { OnSelchangedFolderTree(); });
    // Populating selected its first node before the handler was connected: that is
    // the selection the flag skips.
    m_bSkipNextSelection = false;

    // Makes the first listing, in the folder remembered for the type.
    OnSelchangeFileType();
    ShowListMode();
}

void CEmbFileDialog::ShowListMode()
{
    m_ReportList->setVisible(!m_bThumbnails);
    m_ThumbnailList->setVisible(m_bThumbnails);
}

void CEmbFileDialog::OnSelchangedFolderTree()
{
    // The dialog opening the tree at a folder lists that folder itself.
    if (m_bShowingFolder)
        return;
    // Emptied before the path is known, so a node that is no folder leaves no files of the former
    // one on show.
    StopThumbnails();
    m_ReportList->clear();
    m_ThumbnailList->clear();
    if (m_bSkipNextSelection) {
        m_bSkipNextSelection = false;
        return;
    }
    QString path;
    if (ShellTreeGetSelectedPath(*m_pFolderTree, path)) {
        m_FolderEdit->setText(path);
        FillFileList(path);
    }
}

void CEmbFileDialog::OnSelchangeFileType()
{
    m_nFileType = m_FileTypeCombo->currentIndex();
    // A copy, since it may be exchanged for the home folder below without touching the remembered
    // one.
    QString folder = m_strFolders[FolderSlotOfType(m_nFileType)];
    // A remembered folder may be gone, and the Documents folder given by default may
    // never have been made: the home folder is shown then.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    {
        // Both calls below move the tree's current node. Without the flag each move would list a
        // folder, first that of the top node and then the wanted one. The flag falls back at the
        // end of the block, before the one listing that counts.
        const QScopedValueRollback<bool> showing(m_bShowingFolder, true);
        ShellTreePopulate(*m_pFolderTree);
        ShellTreeShowFolder(*m_pFolderTree, folder);
    }
    FillFileList(folder);
    m_FolderEdit->setText(folder);
}

void CEmbFileDialog::OnClickThumbnails()
{
    m_bThumbnails = m_ThumbnailsCheck->isChecked();
    ShowListMode();
    // FillFileList fills just the list of the current mode, so switching needs a new listing of
    // the same folder.
    FillFileList(m_FolderEdit->text());
}

QString CEmbFileDialog::PathInFolder(const QString& name) const
{
    // The root already ends in a slash: "/" and "a.emb" give "/a.emb", while "/home" gives
    // "/home/a.emb".
    const QString folder = m_FolderEdit->text();
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void CEmbFileDialog::OnClickFileList(const QString& name)
{
    if (name.isEmpty())
        return;
    // This is the path OnOK relies on. FillFileList clears it, so OK cannot return a file from a
    // folder no longer listed.
    m_strClickedPath = PathInFolder(name);
    m_strPathName = m_strClickedPath;
    m_OkButton->setEnabled(true);
    m_FileNameEdit->setText(name);
}

void CEmbFileDialog::OnDblclkFileList(const QString& name)
{
    if (name.isEmpty())
        return;
    // Built from the name itself, so it does not depend on an earlier click.
    m_strPathName = PathInFolder(name);
    accept();
}

void CEmbFileDialog::OnOK()
{
    // Without a clicked file the dialog stays open.
    if (m_strClickedPath.isEmpty())
        return;
    m_strPathName = m_strClickedPath;
    accept();
}

QString CEmbFileDialog::CurrentExtension() const
{
    // The result completes the pattern "*.": ALL becomes "*.*", DST becomes "*.DST", and a box
    // without a selection counts as EMB.
    const QString text = m_FileTypeCombo->currentText().toUpper();
    if (text.isEmpty())
        return QStringLiteral("EMB");
    return text == QLatin1String("ALL") ? QStringLiteral("*") : text;
}

QStringList CEmbFileDialog::ListedNames() const
{
    // Names come in the order the visible list shows them; the hidden list may be empty.
    QStringList names;
    if (m_bThumbnails) {
        for (int i = 0; i < m_ThumbnailList->count(); ++i)
            names << m_ThumbnailList->item(i)->text();
    } else {
        for (int i = 0; i < m_ReportList->topLevelItemCount(); ++i)
            names << m_ReportList->topLevelItem(i)->text(0);
    }
    return names;
}

void CEmbFileDialog::FillFileList(const QString& folder)
{
    // Comes first, because it raises m_Listing: the job started below carries the new number, and
    // thumbnails of the former listing no longer match.
    StopThumbnails();
    m_OkButton->setEnabled(false);
    m_FileNameEdit->clear();
    m_strClickedPath.clear();

    // Only plain files (and links to them) are listed: FIFOs, devices, sockets and
    // broken links are system entries and left out, so none is ever opened.
    const QString pattern = QStringLiteral("*.") + CurrentExtension();
    // An empty folder name leaves this list empty. QDir would otherwise take it for the current
    // directory.
    QStringList names;
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            // A link to a FIFO or device passes the folder's own filter.
            if (IsDesignFileName(name) && QFileInfo(dir.filePath(name)).isFile())
                names << name;
        }
    }
    m_ReportList->clear();
    m_ThumbnailList->clear();
    const QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A folder is remembered for its type once it has shown a file; passing through folders
    // without a match keeps the former one.
    if (!names.isEmpty())
        m_strFolders[FolderSlotOfType(m_nFileType)] = folder;

    if (!m_bThumbnails) {
        const int dpi = logicalDpiX();
        m_ReportList->setColumnCount(2);
        m_ReportList->setHeaderLabels({LoadString(IDS_OPEN_FILENAME), LoadString(IDS_OPEN_FILEDATE)});
        // Widths are given for 96 dpi and grow with the screen: at 144 dpi the columns take 450
        // and 225 pixels.
        m_ReportList->header()->resizeSection(0, 300 * dpi / 96);
        m_ReportList->header()->resizeSection(1, 150 * dpi / 96);
        for (const QString& name : names)
            m_ReportList->addTopLevelItem(new QTreeWidgetItem({name, FormatFileDate(withSlash + name)}));
        // The list of names and dates is complete here and needs no thread.
        return;
    }

    // Every name at once, each with an empty box; its thumbnail follows from the thread.
    // A thumbnail whose drawing fails shows empty, told once a listing; the others and
    // the dialog go on.
    QImage blank(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QIcon empty(MaskedThumbnail(blank));
    std::vector<CThumbnailRequest> requests;
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        int type = m_nFileType;
        // With ALL each file's ending decides how it is drawn, and DST, DSB and DSZ share one
        // type. With a single type chosen, that type is passed on unchanged.
        if (type == kTypeAll) {
            const QString ending = names[i].right(4).toUpper();
            type = ending == QLatin1String(".EMB")   ? kTypeEmb
                   : ending == QLatin1String(".DXF") ? kTypeDxf
                   : ending == QLatin1String(".IF2") ? kTypeIf2
                   : (ending == QLatin1String(".DST") || ending == QLatin1String(".DSB") ||
                      ending == QLatin1String(".DSZ"))
                       ? kTypeDst
                       : -1;
        }
        m_ThumbnailList->addItem(new QListWidgetItem(empty, names[i]));
        // The list was cleared above, so i is the row of the item just added, and OnThumbnail can
        // find it by index.
        requests.push_back({i, type, folder + QLatin1Char('/') + names[i]});
    }
    if (count == 0)
        return;
    // Opened before the job starts, so that a failure of the first thumbnail already finds its
    // pass. ThumbnailDone or StopThumbnails closes it.
    m_ThumbnailPass.emplace(m_ThumbnailGuard);
    m_ThumbnailsLeft = m_ThumbnailCount = count;
    // The listing's thumbnails drawn in order on the dialog's job, each handed to the
    // dialog; a new listing or the dialog's end stops them, never waiting for them.
    if (!m_Thumbnails)
        m_Thumbnails = std::make_unique<platform::CBackgroundJob>(this);
    // The 16 colours are copied into the job together with the settings and the requests, so it
    // works with the values of this listing and not with later ones.
    const COLORREF* palette = ThumbnailPalette();
    const bool started = m_Thumbnails->Start(
        [this, listing = m_Listing, palette = std::vector<COLORREF>(palette, palette + 16),
         dxf = NewDesignDxfSettings(), drawer = EmbDesignDrawerInUse(), requests = std::move(requests)](
            const std::atomic<bool>& stop, const platform::CBackgroundJob::Post& post) {
            for (const CThumbnailRequest& request : requests) {
                if (stop.load())
                    return;
                // The thread paints on a QImage, which Qt allows outside the GUI thread; the
                // QPixmap for the icon is made later, in OnThumbnail.
                QImage image(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
                image.fill(Qt::white);
                // A failure comes back as a value instead of leaving the thread, and travels with
                // the image. The CDC ends inside the call, before the image is handed on.
                const std::exception_ptr failure = platform::RunCatching([&] {
                    CDC dc(image);
                    DrawListedThumbnail(dc, request.type, request.path, palette.data(), dxf, drawer, &stop);
                });
                // Tested again because the drawing itself watches stop and may have broken off
                // with half an image.
                if (stop.load())
                    return;
                post([this, listing, index = request.index, image = std::move(image), failure] {
                    OnThumbnail(listing, index, image, failure);
                });
            }
        });
    // Without a thread the boxes stay empty; the files are listed and open.
    if (!started)
        StopThumbnails();
}

void CEmbFileDialog::OnThumbnail(quint64 listing, int index, const QImage& image, std::exception_ptr failure)
{
    // A listing that has been replaced must not touch the new items, whose rows may belong to
    // other files.
    if (listing != m_Listing || index < 0 || index >= m_ThumbnailList->count())
        return;
    QImage shown = image;
    // Thrown again inside the pass, so that the guard deals with it as with a failure of its own
    // drawing.
    if (failure && m_ThumbnailPass)
        m_ThumbnailPass->Run([&] { std::rethrow_exception(failure); });
    // All white turns fully transparent in MaskedThumbnail, so a half-drawn image is not shown and
    // the box stays empty.
    if (failure)
        shown.fill(Qt::white);
    m_ThumbnailList->item(index)->setIcon(QIcon(MaskedThumbnail(shown)));
    // A failed thumbnail counts as well, or the progress bar would never reach its end.
    ThumbnailDone();
}

void CEmbFileDialog::ThumbnailDone()
{
    if (m_ThumbnailsLeft <= 0)
        return;
    --m_ThumbnailsLeft;
    // With 4 thumbnails the bar goes to 25, 50 and 75, and the last one sets it back to 0 instead
    // of 100. The count is above zero here, since FillFileList returns early for an empty listing.
    m_ProgressBar->setValue(
        m_ThumbnailsLeft == 0 ? 0 : 100 * (m_ThumbnailCount - m_ThumbnailsLeft) / m_ThumbnailCount);
    // The listing's pass ends with its last thumbnail, telling the guard how it went.
    if (m_ThumbnailsLeft == 0)
        m_ThumbnailPass.reset();
}

// Gives local time in fixed widths, with the order of day, month and year following the language;
// a file that is gone gives an empty text.
QString CEmbFileDialog::FormatFileDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QDateTime modified = info.lastModified().toLocalTime();
    const QDate date = modified.date();
    const QTime time = modified.time();
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(time.hour(), 2, 10, QLatin1Char('0'))
                              .arg(time.minute(), 2, 10, QLatin1Char('0'))
                              .arg(time.second(), 2, 10, QLatin1Char('0'));
    // Pads to two digits, so month 3 becomes "03" and the dates line up in their column.
    auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    // For month 3 and day 5 Chinese ends the date in "-03-05" and Japanese in "/03/05"; each other
    // language begins with "03/05/" and puts the year last.
    switch (GetLanguageIndex()) {
    case kLanguageChinese:
        return QStringLiteral("%1-%2-%3  %4").arg(year, two(date.month()), two(date.day()), clock);
    case kLanguageJapanese:
        return QStringLiteral("%1/%2/%3  %4").arg(year, two(date.month()), two(date.day()), clock);
    default:
        return QStringLiteral("%1/%2/%3  %4").arg(two(date.month()), two(date.day()), year, clock);
    }
}
