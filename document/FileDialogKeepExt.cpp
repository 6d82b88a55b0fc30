#include "document/FileDialogKeepExt.h"

#include "document/FileDialogStrings.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>

namespace {
// The classic filter as pairs of description and patterns; a trailing part without
// its pair is dropped.
std::vector<std::pair<QString, QString>> ParseFilter(const QString& filter)
{
    std::vector<std::pair<QString, QString>> pairs;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

// Qt takes a type's patterns from the parentheses at the end of its text, so each
// text carries the patterns of its pair whatever the description shows.
QString QtNameFilter(const std::pair<QString, QString>& pair)
{
    QString patterns = pair.second;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString shown = QStringLiteral("(%1)").arg(patterns);
    if (pair.first.endsWith(shown))
        return pair.first;
    return QStringLiteral("%1 %2").arg(pair.first, shown);
}

bool IsReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    // The owner's write bit, not access(): root may write anything, yet a file
    // marked read-only is still one the user chose to protect.
    return info.exists() && info.isFile() && !(info.permissions() & QFileDevice::WriteOwner);
}
} // namespace

CFileDlgEx::CFileDlgEx(bool openFileDialog, const QString& defaultExtension, const QString& fileName,
                       DWORD flags, const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_openFileDialog(openFileDialog), m_filterPairs(ParseFilter(filter)),
      m_strDefExt(defaultExtension.isEmpty() || defaultExtension.startsWith(QLatin1Char('.'))
                      ? defaultExtension
                      : QLatin1Char('.') + defaultExtension)
{
    RegisterFileDialogStrings();
    // Made without an owner by the document's Save As: the icon is not inherited.
    setWindowIcon(ProgramIcon());
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(openFileDialog && (flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    for (const auto& pair : m_filterPairs)
        m_nameFilters << QtNameFilter(pair);
    if (!m_nameFilters.isEmpty())
        setNameFilters(m_nameFilters);
    connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(); });

    if (!fileName.isEmpty()) {
        QString name = fileName;
        if (!openFileDialog && FixExtension(name))
            name.truncate(259);
        selectFile(name);
    }
}

CFileDlgEx::~CFileDlgEx() = default;

int CFileDlgEx::GetFilterIndex() const
{
    const qsizetype index = m_nameFilters.indexOf(selectedNameFilter());
    return index < 0 ? 1 : static_cast<int>(index) + 1;
}

void CFileDlgEx::SetFilterIndex(int index)
{
    const int at = index <= 1 ? 0 : index - 1;
    if (at < m_nameFilters.size())
        selectNameFilter(m_nameFilters[at]);
}

void CFileDlgEx::BuildExtensionList()
{
    m_strExtList.clear();
    if (m_filterPairs.empty())
        return;
    const int at = GetFilterIndex() - 1;
    const QString& patterns = m_filterPairs[std::min<std::size_t>(at, m_filterPairs.size() - 1)].second;

    qsizetype dot = patterns.indexOf(QLatin1Char('.'));
    while (dot >= 0) {
        qsizetype end = dot;
        while (end < patterns.size() && patterns[end] != QLatin1Char(' ') &&
               patterns[end] != QLatin1Char(';'))
            ++end;
        const QString piece = patterns.mid(dot, end - dot);
        if (!piece.contains(QLatin1Char('*')) && !piece.contains(QLatin1Char('?')))
            m_strExtList += piece + QLatin1Char(';');
        dot = patterns.indexOf(QLatin1Char('.'), end);
    }
    if (m_strExtList.isEmpty()) {
        m_strDefExt.clear();
        return;
    }
    m_strDefExt = m_strExtList.left(m_strExtList.indexOf(QLatin1Char(';')));
    m_strExtList = m_strExtList.toUpper();
}

bool CFileDlgEx::FixExtension(QString& name)
{
    BuildExtensionList();
    if (m_strExtList.isEmpty())
        return false;
    // A typed path's folders may hold dots of their own: only the file name counts.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > name.lastIndexOf(QLatin1Char('/'))) {
        const QString extension = name.mid(dot);
        if (m_strExtList.contains((extension + QLatin1Char(';')).toUpper()))
            return false;
        name = name.left(dot) + m_strDefExt;
        return true;
    }
    name += m_strDefExt;
    return true;
}

QLineEdit* CFileDlgEx::FileNameBox() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString CFileDlgEx::GetFileNameText() const
{
    const QLineEdit* box = FileNameBox();
    return box ? box->text() : QString();
}

void CFileDlgEx::SetFileNameText(const QString& name)
{
    if (QLineEdit* box = FileNameBox())
        box->setText(name);
}

QString CFileDlgEx::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString CFileDlgEx::FullPathOf(const QString& name) const
{
    if (QFileInfo(name).isAbsolute())
        return QDir::cleanPath(name);
    return QDir::cleanPath(directory().absoluteFilePath(name));
}

void CFileDlgEx::OnTypeChange()
{
    QString name = GetFileNameText();
    if (name.isEmpty())
        return;
    if (m_openFileDialog) {
        SetFileNameText(QString());
        return;
    }
    if (FixExtension(name))
        SetFileNameText(name);
}

bool CFileDlgEx::OnFileNameOK()
{
    QString name = GetFileNameText().trimmed();
    if (name.isEmpty())
        return true;
    // Only the last part of a typed path names the file.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString fileName = name.mid(slash + 1);
    if (fileName.isEmpty() || fileName.lastIndexOf(QLatin1Char('.')) == 0)
        return true;

    if (!m_openFileDialog && IsReadOnlyFile(FullPathOf(name))) {
        QString text = LoadString(IDS_FILE_READONLY);
        text.replace(QLatin1String("%s"), QDir::toNativeSeparators(FullPathOf(name)));
        AfxMessageBox(text, MB_OK);
        return true;
    }

    // The file an open dialog names is read as typed: another extension would name
    // another file, or none.
    if (m_openFileDialog || !FixExtension(name))
        return false;
    SetFileNameText(name);
    // The corrected name is confirmed by a fresh OK, which runs these checks again.
    QMetaObject::invokeMethod(this, &CFileDlgEx::accept, Qt::QueuedConnection);
    return true;
}

void CFileDlgEx::accept()
{
    // A folder typed into the box is opened by the dialog, not confirmed as a file.
    const QString typed = GetFileNameText().trimmed();
    if (!typed.isEmpty() && QFileInfo(FullPathOf(typed)).isDir()) {
        QFileDialog::accept();
        return;
    }
    if (OnFileNameOK())
        return;
    QFileDialog::accept();
}
