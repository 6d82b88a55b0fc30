#pragma once

#include "document/formats/Dxf.h"
#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class CDC;
namespace platform {
class CBackgroundJob;
}
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QModelIndex;

// The editor's open dialog ("Open QV-518K File"): a folder tree on the left, a file
// type box, and a file list that shows either names with their dates or 64 x 64
// thumbnails of the designs. It opens every design format the editor reads and
// remembers one folder per file type. The owner sets the thumbnail switch, the file
// type and the folders, runs the dialog, then reads back the switch and the type (on
// any outcome) and, after OK, the chosen path and the folders.
//
// The folder listed (the type's remembered folder, or the home folder when that is
// not an existing folder) is the one the tree opens at, expanded down to it.
//
// Listing a folder never opens anything but regular files, and never blocks on one:
// a FIFO, device or socket is not listed, and every thumbnail reader works on a
// bounded read of the file. DXF, DST/DSB/DSZ and IF2 thumbnails are drawn by their
// readers (CDXF::DrawPreview, CDst::DrawThumbnail, CSatra::DrawThumbnail) only for a
// regular file of at most 64 MiB. An ".emb" thumbnail is the picture the file stores,
// read from its first 2332 bytes; only a file whose picture is empty (or too short to
// hold one) is read whole, up to 64 MiB, and drawn from its design as the editor draws
// it (and when that fails, the empty picture shows). A file that cannot be drawn shows
// a white box, as does one whose drawing throws (told once a listing, the dialog
// working on). Controls are named by their ids.
//
// The dialog never waits for a drawing: a folder is listed at once, each name with an
// empty box, and the thumbnails are drawn on a thread of the dialog's own, one at a time
// in list order, each shown as it is ready (handed back through the event loop). A DXF
// drawing's mark is counted as the open into a new design would make it, with the
// settings as they stand when the folder is listed (NewDesignDxfSettings). The
// thumbnails still to come are dropped and the one being drawn stops (within an outline
// or a few needle points of its count, a block of a design's stitch data) when another
// folder, file type or mode is listed and when the dialog ends. A design is read for its
// thumbnail as the open reads it into a new design with its stored stitches (ReadEmbDesign):
// nothing is asked or shown, and nothing outside the read is touched.
class CEmbFileDialog : public QDialog
{
public:
    // File types, the index of the file type box.
    enum FileType
    {
        kTypeEmb = 0,
        kTypeDxf = 1,
        kTypeDst = 2,
        kTypeDsb = 3,
        kTypeDsz = 4,
        kTypeIf2 = 5,
        kTypeAll = 6,
        kTypeCount = 7
    };
    // Slots of the remembered folders, in the order the owner keeps them.
    enum FolderSlot
    {
        kFolderEmb = 0,
        kFolderDst = 1,
        kFolderDxf = 2,
        kFolderDsb = 3,
        kFolderDsz = 4,
        kFolderIf2 = 5,
        kFolderAll = 6
    };
    static constexpr int kThumbnailSize = 64;
    static constexpr UINT IDD = 20273;

    explicit CEmbFileDialog(QWidget* parent = nullptr);
    ~CEmbFileDialog() override;

    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    // Owner's settings, in and out.
    void SetFileType(int type) { m_nFileType = type; }
    int GetFileType() const { return m_nFileType; }
    void SetThumbnails(bool on) { m_bThumbnails = on; }
    bool GetThumbnails() const { return m_bThumbnails; }
    void SetFolder(int slot, const QString& folder);
    QString GetFolder(int slot) const;
    // 16 colours for the DST and IF2 thumbnails (the document's default palette when
    // none is given); the array must outlive the dialog.
    void SetPalette(const COLORREF* palette) { m_pPalette = palette; }

    QString GetPathName() const { return m_strPathName; }

    // Lists the folder's design files in the current mode.
    void FillFileList(const QString& folder);
    // The file's modification time as text in the language's date order.
    static QString FormatFileDate(const QString& path);

    // Thumbnail drawers, one per format: each draws into a 64 x 64 image context.
    static void DrawEmbFileThumbnail(CDC& dc, const QString& path);
    // The same from the file's first bytes: the stored picture when any of its bytes is
    // set, else the design drawer (given path), and when that fails the picture (the head
    // must reach the picture's end, else the box is white).
    static void DrawEmbHeadThumbnail(CDC& dc, const QByteArray& head, const QString& path);
    // The DXF thumbnail as the listing draws it, with the settings (by default those
    // read now) and its stop.
    static void DrawDxfFileThumbnail(CDC& dc, const QString& path);
    static void DrawDxfFileThumbnail(CDC& dc, const QString& path, const CDxfOpenSettings& settings,
                                     const std::atomic<bool>* stop);
    // How an open from this dialog converts and counts a drawing: into a new design, with
    // the DXF unit and pitches the settings hold now, its paths joined when the last layer
    // choice joined them ("Outlines are connected automatically", CAppServices::m_DxfConnect).
    static CDxfOpenSettings NewDesignDxfSettings();
    void DrawDstFileThumbnail(CDC& dc, const QString& path) const;
    void DrawIf2FileThumbnail(CDC& dc, const QString& path) const;
    static void DrawDstFileThumbnail(CDC& dc, const QString& path, const COLORREF* palette);
    static void DrawIf2FileThumbnail(CDC& dc, const QString& path, const COLORREF* palette);

    // How an ".emb" thumbnail of a file without a stored picture is drawn from the
    // design itself, on white as the editor shows designs; true when it drew. By default
    // DrawEmbDesign; null puts that back. A listing draws with the drawer set when it was
    // made, on the dialog's thread.
    using EmbDesignDrawer = std::function<bool(CDC& dc, const QString& path)>;
    static void SetEmbDesignDrawer(EmbDesignDrawer drawer);

    // The controls, for the owner's tests.
    QTreeView* FolderTree() const { return m_pFolderTree; }
    QComboBox* FileTypeBox() const { return m_FileTypeCombo; }
    QTreeWidget* ReportList() const { return m_ReportList; }
    QListWidget* ThumbnailList() const { return m_ThumbnailList; }
    QCheckBox* ThumbnailsBox() const { return m_ThumbnailsCheck; }
    QPushButton* OkButton() const { return m_OkButton; }
    QLineEdit* FolderEdit() const { return m_FolderEdit; }
    QLineEdit* FileNameEdit() const { return m_FileNameEdit; }
    QProgressBar* Progress() const { return m_ProgressBar; }
    // The names listed, in list order, whichever mode shows.
    QStringList ListedNames() const;
    // Whether thumbnails of the listing are still to come.
    bool ThumbnailsPending() const { return m_ThumbnailsLeft > 0; }

    void setVisible(bool visible) override;
    void done(int result) override;

private:
    void OnInitDialog();
    void OnSelchangedFolderTree();
    void OnSelchangeFileType();
    void OnClickThumbnails();
    void OnClickFileList(const QString& name);
    void OnDblclkFileList(const QString& name);
    void OnOK();
    void ShowListMode();
    QString CurrentExtension() const;
    QString PathInFolder(const QString& name) const;
    int FolderSlotOfType(int type) const;
    // A thumbnail as the thread draws it, with the palette, the DXF settings, the
    // design drawer (null: DrawEmbDesign) and the stop.
    static void DrawListedThumbnail(CDC& dc, int type, const QString& path, const COLORREF* palette,
                                    const CDxfOpenSettings& settings, const EmbDesignDrawer& designDrawer,
                                    const std::atomic<bool>* stop);
    // The ".emb" thumbnail from the file's head with the design drawer and the stop.
    static void DrawEmbHeadThumbnail(CDC& dc, const QByteArray& head, const QString& path,
                                     const EmbDesignDrawer& designDrawer, const std::atomic<bool>* stop);
    // The drawer a test set, or null for DrawEmbDesign.
    static EmbDesignDrawer EmbDesignDrawerInUse();
    // The editor's drawing of the design in a design file, a regular one of at most
    // 64 MiB, read as the thumbnails read it (the open into a new design, the stored
    // stitches kept, nothing asked); true when it drew, the read clean. A stop, when
    // set, ends it (false).
    static bool DrawEmbDesign(CDC& dc, const QString& path, const std::atomic<bool>* stop);
    // Drops the thumbnails still to come and stops the one being drawn.
    void StopThumbnails();
    // A thumbnail handed back by the thread: shown when its listing still shows.
    void OnThumbnail(quint64 listing, int index, const QImage& image, std::exception_ptr failure);
    void ThumbnailDone();
    // The dialog's palette, or the document's default one.
    const COLORREF* ThumbnailPalette() const;

    QString m_strPathName;
    QString m_strClickedPath;
    const COLORREF* m_pPalette = nullptr;
    int m_nFileType = kTypeEmb;
    std::array<QString, kTypeCount> m_strFolders;
    bool m_bSkipNextSelection = false;
    // Set while the dialog itself opens the folder tree at the listed folder.
    bool m_bShowingFolder = false;
    bool m_bThumbnails = false;
    bool m_bInitialised = false;
    CDrawingGuard m_ThumbnailGuard;
    // The listing's pass of the guard, while its thumbnails come.
    std::optional<CDrawingPass> m_ThumbnailPass;
    quint64 m_Listing = 0;
    int m_ThumbnailsLeft = 0;
    int m_ThumbnailCount = 0;
    std::unique_ptr<platform::CBackgroundJob> m_Thumbnails;

    QProgressBar* m_ProgressBar = nullptr;
    QComboBox* m_FileTypeCombo = nullptr;
    QTreeWidget* m_ReportList = nullptr;
    QListWidget* m_ThumbnailList = nullptr;
    QLineEdit* m_FolderEdit = nullptr;
    QLineEdit* m_FileNameEdit = nullptr;
    QCheckBox* m_ThumbnailsCheck = nullptr;
    QTreeView* m_pFolderTree = nullptr;
    QPushButton* m_OkButton = nullptr;
};
