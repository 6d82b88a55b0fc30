// Opening and saving documents by extension: the reader or writer is chosen by the
// path's last four characters, its status reported through the file result messages,
// and the document's name, the application's folders and the undo history kept in
// step with what was written.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"

#include "document/FileDialogKeepExt.h"
#include "document/FileMessages.h"
#include "document/QV518KDoc.h"
#include "platform/DrawingGuard.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform/Resources.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <new>
#include <optional>

namespace {
constexpr short kIncorrectFile = -1;
constexpr short kCannotOpen = -3;
constexpr short kWriteFailed = -7;
constexpr short kOutOfMemory = -8;

constexpr std::size_t kFormatCount = 4;

struct DesignFileFunctions
{
    std::array<DesignFileFunction, kFormatCount> readers;
    std::array<DesignFileFunction, kFormatCount> writers;
};

std::size_t Slot(DesignFileFormat format)
{
    return static_cast<std::size_t>(format);
}

// The editor's own readers and writers. A format whose code is not part of the
// editor has none: its files then open as files of an unknown kind.
DesignFileFunctions DefaultFunctions()
{
    DesignFileFunctions functions;
    functions.readers[Slot(DesignFileFormat::Emb)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.ReadEmbFile(path);
    };
    functions.writers[Slot(DesignFileFormat::Emb)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.WriteEmbFile(path);
    };
    functions.readers[Slot(DesignFileFormat::Dxf)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.ReadDxfFile(path);
    };
    functions.writers[Slot(DesignFileFormat::Dxf)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.WriteDxfFile(path);
    };
    functions.readers[Slot(DesignFileFormat::Dst)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.ReadDstFile(path);
    };
    functions.readers[Slot(DesignFileFormat::If2)] = [](CQV518KDoc& doc, const QString& path) {
        return doc.ReadIf2File(path);
    };
    return functions;
}

DesignFileFunctions& Functions()
{
    static DesignFileFunctions functions = DefaultFunctions();
    return functions;
}

QString LastFour(const QString& path)
{
    return path.right(4);
}

bool IsWritableFile(const QString& path)
{
    const QFileInfo info(path);
    // The owner's write bit, as the read-only attribute: root may write anything.
    return info.isFile() && (info.permissions() & QFileDevice::WriteOwner);
}
} // namespace

void SetDesignReader(DesignFileFormat format, DesignFileFunction reader)
{
    Functions().readers[Slot(format)] = std::move(reader);
}

void SetDesignWriter(DesignFileFormat format, DesignFileFunction writer)
{
    Functions().writers[Slot(format)] = std::move(writer);
}

void SetDefaultDesignFileFunctions()
{
    Functions() = DefaultFunctions();
}

bool CQV518KDoc::OnOpenDocument(const QString& path)
{
    if (LastFour(path) == QLatin1String(".emb")) {
        QFile file;
        if (!platform::OpenRegularFileForReading(path, file)) {
            // Left silent, the user would see the open do nothing at all.
            ShowFileErrorMessage(kCannotOpen);
            return false;
        }
        // An empty ".emb" opens as a new design.
        if (file.size() == 0)
            return OnNewDocument();
    }

    // The framework's open step: the new document starts unchanged.
    SetModifiedFlag(false);

    CAppServices& app = GetAppServices();
    app.LoadSettings();
    m_MaxPitch = app.m_MaxPitch;
    m_MinPitch = app.m_MinPitch;
    m_MaxLength = app.m_MaxLength;

    const QString extension = LastFour(path).toLower();
    const DesignFileFunctions& functions = Functions();
    auto read = [&](DesignFileFormat format) -> std::optional<short> {
        const DesignFileFunction& reader = functions.readers[Slot(format)];
        if (!reader)
            return std::nullopt;
        // What a file makes may need more memory than there is: the open is refused as
        // the readers refuse a file too large for memory, and the document, which the
        // frame then drops, is not shown.
        try {
            // The wait cursor while the file is read; the boxes after it show without.
            const platform::CScopedWaitCursor wait;
            return reader(*this, path);
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
    };

    std::optional<short> status;
    if (extension == QLatin1String(".emb") || extension == QLatin1String(".ema")) {
        status = read(DesignFileFormat::Emb);
        if (status && *status == kReadCancelled)
            return false;
        if (status && *status > 0)
            ShowEmbReadWarnings(static_cast<WORD>(*status));
    } else if (extension == QLatin1String(".dxf")) {
        status = read(DesignFileFormat::Dxf);
        if (status && *status == kReadCancelled)
            return false;
        if (status && *status > 0)
            ShowDxfImportWarnings(*status);
    } else if (extension == QLatin1String(".dst") || extension == QLatin1String(".dsb") ||
               extension == QLatin1String(".dsz")) {
        status = read(DesignFileFormat::Dst);
    } else if (extension == QLatin1String(".if2")) {
        status = read(DesignFileFormat::If2);
    }
    if (status && *status == kReadCancelled)
        return false;

    if (!status)
        status = kIncorrectFile;
    if (*status < 0) {
        ShowFileErrorMessage(*status);
        return false;
    }

    if (extension != QLatin1String(".ema"))
        app.SetLastDocumentPath(path);
    m_ResultName = platform::TitleOf(path);
    return true;
}

void CQV518KDoc::SwapDesign(CQV518KDoc& other)
{
    using std::swap;
    swap(m_Outlines, other.m_Outlines);
    swap(m_ImageOutlines, other.m_ImageOutlines);
    swap(m_Picture, other.m_Picture);
    swap(m_ImageRect, other.m_ImageRect);
    swap(m_ImagePath, other.m_ImagePath);
    swap(m_Scale, other.m_Scale);
    swap(m_ViewZoom, other.m_ViewZoom);
    swap(m_ViewOrigin, other.m_ViewOrigin);
    swap(m_DesignText, other.m_DesignText);
    swap(m_EndCode, other.m_EndCode);
    swap(m_Palette, other.m_Palette);
    swap(m_MachineSelecter, other.m_MachineSelecter);
    swap(m_StartPoint, other.m_StartPoint);
    swap(m_EndPoint, other.m_EndPoint);
    swap(m_MaxPitch, other.m_MaxPitch);
    swap(m_MinPitch, other.m_MinPitch);
    swap(m_MaxLength, other.m_MaxLength);
    swap(m_DrawingLimit, other.m_DrawingLimit);
    swap(m_DisplaySwitches, other.m_DisplaySwitches);
    const bool modified = IsModified();
    SetModifiedFlag(other.IsModified());
    other.SetModifiedFlag(modified);
}

short CQV518KDoc::ReadApart(const QString& path, const std::function<short(CQV518KDoc& design)>& read)
{
    // The design read into is made here, on the interface thread, and ends here.
    CQV518KDoc design;
    SwapDesign(design);
    struct CGiveBack
    {
        CQV518KDoc& doc;
        CQV518KDoc& design;
        ~CGiveBack() { doc.SwapDesign(design); }
    } giveBack{*this, design};
    short status = kReadCancelled;
    if (!platform::RunWithProgress(QFileInfo(path).fileName(), [&] { status = read(design); }))
        return kReadCancelled;
    return status;
}

bool CQV518KDoc::OnSaveDocument(const QString& path)
{
    UpdateAllViews(nullptr, kHintBeforeSave);
    const QString extension = LastFour(path).toLower();
    const DesignFileFunctions& functions = Functions();
    CAppServices& app = GetAppServices();

    // A save that runs out of memory is a failed write, told as one, the old file kept
    // (every writer replaces its file only once it is whole).
    const auto write = [&](DesignFileFormat format) {
        const DesignFileFunction& writer = functions.writers[Slot(format)];
        if (!writer)
            return kWriteFailed;
        try {
            return writer(*this, path);
        } catch (const std::bad_alloc&) {
            return kWriteFailed;
        }
    };
    short status = kWriteFailed;
    if (extension == QLatin1String(".emb")) {
        status = write(DesignFileFormat::Emb);
        if (status >= 0) {
            SetModifiedFlag(false);
            // The history starts again from the saved design, the version it stands on
            // (it costs what changed since that version). A failure of it leaves the
            // history as it was, which still undoes to real states: only a fault other
            // than a want of memory is told, and neither undoes the save.
            try {
                RestartUndoHistory();
            } catch (const std::bad_alloc&) {
                // The history as it was: the save stands.
            } catch (...) {
                try {
                    platform::ReportInternalError(platform::InternalErrorKind::Event,
                                                  platform::CurrentExceptionText());
                } catch (...) {
                    // No memory left to tell it with: the save stands all the same.
                }
            }
        }
    } else if (extension == QLatin1String(".dxf")) {
        status = write(DesignFileFormat::Dxf);
        if (status > 0)
            ShowDxfImportWarnings(status);
    }

    if (status < 0) {
        // The design is still unsaved: the user must know before closing it.
        ShowFileErrorMessage(status);
        return false;
    }

    const QString folder = platform::FolderOf(path);
    if (extension == QLatin1String(".emb"))
        app.m_EmbFolder = folder;
    else
        app.m_DxfFolder = folder;
    app.SaveSettings(1);
    m_ResultName = platform::TitleOf(path);
    return true;
}

bool CQV518KDoc::OnFileSave()
{
    const QString path = GetPathName();
    if (LastFour(path).compare(QLatin1String(".emb"), Qt::CaseInsensitive) == 0 && IsWritableFile(path))
        return OnSaveDocument(path);
    return OnFileSaveAs();
}

namespace {
// The folder Save As opens in: the last ".emb" folder, else the user's documents
// folder, else the home folder. A remembered folder may be gone and the documents
// folder given by default may never have been made (a fresh account); the dialog would
// then stay in the program's working folder, where a design saved at once would land.
QString SaveAsFolder(const CAppServices& app)
{
    for (const QString& folder : {app.m_EmbFolder, platform::DocumentsFolder()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}
} // namespace

bool CQV518KDoc::OnFileSaveAs()
{
    CAppServices& app = GetAppServices();
    CFileDlgEx dialog(false, QString(), GetTitle(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                      LoadDocumentString(kIdsDesignFileFilter));
    dialog.setDirectory(SaveAsFolder(app));
    if (dialog.exec() != QDialog::Accepted)
        return false;

    const QString path = dialog.GetPathName();
    if (!OnSaveDocument(path))
        return false;
    const QString extension = LastFour(path).toLower();
    if (extension == QLatin1String(".emb")) {
        SetPathName(path, true);
        app.m_EmbFolder = platform::FolderOf(path);
    } else if (extension == QLatin1String(".dxf")) {
        app.m_DxfFolder = platform::FolderOf(path);
    }
    return true;
}

bool CQV518KDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const QString text =
        FormatMessageText(LoadDocumentString(kIdsSaveChangesQuestion), {GetTitle() + ".emb"});
    switch (AfxMessageBox(text, MB_YESNOCANCEL)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return OnFileSave();
    default:
        return true;
    }
}
