/*
 * Supplies the run-once dialog start, the id-named buttons and the path helpers that ROM dialogs
 * build on, and routes their folder and file boxes through a replaceable shell. RomShell returns
 * the shell set by the innermost ScopedRomShell, or a shared default when none is alive.
 */
#include "machineio/dialogs/RomDialogBase.h"

#include "machineio/devices/RomWriter.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

CRomDialogBase::CRomDialogBase(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(ProgramIcon());
}

CRomDialogBase::~CRomDialogBase() = default;

void CRomDialogBase::InitialiseOnce()
{
    if (m_initialised)
        return;
    // Set before the call, so that an OnInitDialog which comes back here does not start itself
    // again.
    m_initialised = true;
    OnInitDialog();
}

int CRomDialogBase::DoModal()
{
    InitialiseOnce();
    return exec();
}

QPushButton* CRomDialogBase::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void CRomDialogBase::reject()
{
    done(IDCANCEL);
}

QPushButton* CRomDialogBase::AddButton(int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // Qt would otherwise let a focused button take over the Enter key; this way only the IDOK
    // button is the default.
    button->setAutoDefault(false);
    if (id == IDOK) {
        button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
    } else if (id == IDCANCEL) {
        connect(button, &QPushButton::clicked, this, [this] { reject(); });
    }
    return button;
}

std::optional<QString> CRomShell::BrowseForFolder(QWidget* owner, const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> CRomShell::OpenFile(QWidget* owner, const QString& filter, const QString& start)
{
    // "text|patterns|text|patterns||" as the library writes filters, in Qt's form.
    QStringList parts = filter.split('|');
    QStringList qtFilters;
    // Walks text and pattern pairs: "ROM|*.BIN;*.MOT||" becomes "ROM (*.BIN *.MOT)", and the empty
    // pair from the closing bars is skipped. Text from the first "(" on is cut, since the patterns
    // are added in brackets of their own.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].trimmed().isEmpty())
            qtFilters << parts[i].trimmed().section('(', 0, 0) + " (" +
                             QString(parts[i + 1]).replace(';', ' ') + ")";
    const QString file = QFileDialog::getOpenFileName(owner, QString(), start, qtFilters.join(";;"));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

namespace {
CRomShell& DefaultShell()
{
    static CRomShell shell;
    return shell;
}
// Borrowed, not owned: the shell given to ScopedRomShell must outlive that object.
CRomShell* g_shell = nullptr;
} // namespace

CRomShell& RomShell()
{
    return g_shell ? *g_shell : DefaultShell();
}

ScopedRomShell::ScopedRomShell(CRomShell& shell) : m_previous(g_shell)
{
    g_shell = &shell;
}

// Restores what was there before, so scopes may nest if they end in reverse order.
ScopedRomShell::~ScopedRomShell()
{
    g_shell = m_previous;
}

bool CanGiveWriterPath(const QString& path)
{
    if (CHFZ_6::CanNamePath(path))
        return true;
    AfxMessageBox(LoadImportExportString(kStrWriterCannotNamePath).arg(path));
    return false;
}

QString RomImagePathOf(const QString& folder, const QString& title)
{
    const QString path = folder + title + QStringLiteral(".BIN");
    if (QFileInfo::exists(path))
        return path;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The length test drops longer names the wildcard also finds: for title "A", "A.x.BIN" has 7
    // characters instead of 5. When nothing fits, the ".BIN" path is returned although no such
    // file exists.
    for (const QString& name : dir.entryList({title + QStringLiteral(".*")}, QDir::Files))
        if (name.size() == title.size() + 4 && name.right(4).toUpper() == QLatin1String(".BIN"))
            return folder + name;
    return path;
}

QString RomFolderWithSlash(const QString& folder)
{
    // An empty folder stays empty, because adding the slash would turn it into the root folder.
    if (folder.isEmpty() || folder.endsWith('/'))
        return folder;
    return folder + '/';
}
