#include "platform/Settings.h"

#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

QString& SettingsFolderOverride()
{
    static QString folder;
    return folder;
}

QString& MachineSettingsFileOverride()
{
    static QString file;
    return file;
}

// A settings file is a few kilobytes; a larger file is no settings file of ours.
constexpr qint64 kLargestSettingsFile = 16 * 1024 * 1024;

// The values of a settings file, each under "<section>/<name>" with "/" (and the
// escape character itself) percent-encoded in both names, so the first "/" always
// parts them; the file shows the names decoded.
using IniMap = QMap<QString, QVariant>;

QString EncodeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            out += QLatin1String("%2F");
        else
            out += c;
    }
    return out;
}

QString DecodeName(const QString& encoded)
{
    QString out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QStringView three = QStringView(encoded).mid(i, 3);
        if (three == QLatin1String("%25")) {
            out += QLatin1Char('%');
            i += 2;
        } else if (three == QLatin1String("%2F")) {
            out += QLatin1Char('/');
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

// --- File text: quoting of names and strings -------------------------------

QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7F) {
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<QString> Unquote(const QString& text, qsizetype& pos)
{
    QString out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            pos = i + 1;
            return out;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'x': {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || i + 2 >= text.size())
                return std::nullopt;
            out += QChar(code);
            i += 2;
            break;
        }
        default:
            out += text[i];
        }
    }
    return std::nullopt;
}

// A name is written bare when reading it back bare gives the same name.
bool NeedsQuotes(const QString& name, bool section)
{
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace())
        return true;
    const QChar first = name.front();
    if (first == QLatin1Char('"') || first == QLatin1Char(';') || first == QLatin1Char('#') ||
        first == QLatin1Char('['))
        return true;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\'))
            return true;
        if (section ? c == QLatin1Char(']') : c == QLatin1Char('='))
            return true;
    }
    return false;
}

QString NameText(const QString& name, bool section)
{
    return NeedsQuotes(name, section) ? Quote(name) : name;
}

QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        QString out = QStringLiteral("hex:");
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            out += QStringLiteral("%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0'));
        }
        return out;
    }
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    return Quote(value.toString());
}

// A 32-bit value: signed, or unsigned up to 0xFFFFFFFF
// (which reads back as the same bits).
std::optional<int> ParseDword(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

QVariant ParseValue(const QString& text)
{
    if (text.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        if (const auto s = Unquote(text, pos); s && text.mid(pos).trimmed().isEmpty())
            return *s;
        return text;
    }
    if (text.startsWith(QLatin1String("hex:"))) {
        QByteArray bytes;
        const QString list = text.mid(4).trimmed();
        bool ok = true;
        if (!list.isEmpty()) {
            for (const QString& part : list.split(QLatin1Char(','))) {
                const uint b = part.trimmed().toUInt(&ok, 16);
                if (!ok || b > 0xFF)
                    break;
                bytes.append(static_cast<char>(b));
            }
        }
        if (ok)
            return bytes;
        return text;
    }
    if (const auto n = ParseDword(text))
        return *n;
    // A hand-edited value that is none of the kinds is kept as text.
    return text;
}

IniMap ParseRegistryIni(const QByteArray& bytes)
{
    IniMap map;
    const QString content = QString::fromUtf8(bytes);
    QString section;
    bool inSection = false;
    for (QString line : content.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            QString inner = trimmed.mid(1, trimmed.size() - 2);
            inSection = true;
            if (inner.startsWith(QLatin1Char('"'))) {
                qsizetype pos = 0;
                const auto s = Unquote(inner, pos);
                inSection = s.has_value() && pos == inner.size();
                inner = s.value_or(QString());
            }
            section = inner;
            inSection = inSection && !section.isEmpty();
            continue;
        }
        if (!inSection)
            continue;
        QString name;
        qsizetype pos = 0;
        if (trimmed.startsWith(QLatin1Char('"'))) {
            const auto s = Unquote(trimmed, pos);
            if (!s)
                continue;
            name = *s;
            while (pos < trimmed.size() && trimmed[pos].isSpace())
                ++pos;
            if (pos >= trimmed.size() || trimmed[pos] != QLatin1Char('='))
                continue;
        } else {
            pos = trimmed.indexOf(QLatin1Char('='));
            if (pos <= 0)
                continue;
            name = trimmed.left(pos).trimmed();
        }
        if (name.isEmpty())
            continue;
        map.insert(EncodeName(section) + QLatin1Char('/') + EncodeName(name),
                   ParseValue(trimmed.mid(pos + 1).trimmed()));
    }
    return map;
}

QByteArray BuildRegistryIni(const IniMap& map)
{
    QMap<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString section = DecodeName(it.key().left(slash));
        const QString name = DecodeName(it.key().mid(slash + 1));
        sections[section].append(NameText(name, false) + QLatin1Char('=') + ValueText(it.value()));
    }
    QString out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += QLatin1Char('[') + NameText(it.key(), true) + QLatin1String("]\n");
        for (const QString& line : it.value())
            out += line + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// The values of the file at path, read as every reader reads (a regular file, or a
// link to one, never waited on); nothing when there is something else there or it
// cannot be read whole.
std::optional<IniMap> ReadIniFile(const QString& path)
{
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kLargestSettingsFile);
    if (!bytes)
        return std::nullopt;
    return ParseRegistryIni(*bytes);
}

// The per-user file, read whole when made. A file that is missing reads as no
// values; one that cannot be read (a FIFO, a device, a folder, a damaged link, a file
// too large) reads as no values too, and is never written: a write would replace
// settings that were never read. Every change replaces the file whole
// (platform::SaveFileAtomically), so a failed write keeps the old file; a link at the
// path is read through but never written through, as for every other file.
class Store
{
public:
    Store() : m_path(SettingsFilePath())
    {
        const QFileInfo info(m_path);
        if (!info.exists() && !info.isSymLink()) {
            m_readable = true;
            return;
        }
        if (std::optional<IniMap> map = ReadIniFile(m_path)) {
            m_map = std::move(*map);
            m_readable = true;
            m_writable = info.isFile() && !info.isSymLink();
        }
    }

    std::optional<QVariant> Get(const QString& section, const QString& entry) const
    {
        if (section.isEmpty() || entry.isEmpty())
            return std::nullopt;
        const auto it = m_map.constFind(StoredPath(section, entry));
        if (it == m_map.cend())
            return std::nullopt;
        return it.value();
    }

    bool Put(const QString& section, const QString& entry, const QVariant& value)
    {
        const ProfileValue one[] = {{entry, value}};
        return PutAll(section, one);
    }

    // Every value in one replacement of the file, or none when the file holds them all
    // already (same kind, same value): saving a design writes its whole group of
    // folders, and each replacement of the file is synced to the disk.
    bool PutAll(const QString& section, std::span<const ProfileValue> values)
    {
        if (section.isEmpty() || !m_readable ||
            std::any_of(values.begin(), values.end(),
                        [](const ProfileValue& v) { return v.entry.isEmpty(); }) ||
            !PrepareFolder())
            return false;
        bool changed = !m_writable;
        for (const ProfileValue& v : values) {
            const QString path = StoredPath(section, v.entry);
            const auto held = m_map.constFind(path);
            if (held != m_map.cend() && held->metaType() == v.value.metaType() && *held == v.value)
                continue;
            m_map.insert(path, v.value);
            changed = true;
        }
        return !changed || Save();
    }

    bool RemoveEntry(const QString& section, const QString& entry)
    {
        if (section.isEmpty() || entry.isEmpty() || !m_readable)
            return false;
        return m_map.remove(StoredPath(section, entry)) == 0 || Save();
    }

    bool RemoveSection(const QString& section)
    {
        if (section.isEmpty() || !m_readable)
            return false;
        const QString prefix = StoredGroup(section) + QLatin1Char('/');
        const qsizetype before = m_map.size();
        m_map.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
        return m_map.size() == before || Save();
    }

private:
    // The folder of the file is private to the user: other users neither read nor
    // change the settings.
    static bool PrepareFolder()
    {
        const QString folder = QFileInfo(SettingsFilePath()).absolutePath();
        if (QFileInfo(folder).isDir())
            return true;
        const QString parent = QFileInfo(folder).path();
        if (!QDir().mkpath(parent))
            return false;
        return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
               QFileInfo(folder).isDir();
    }

    // The stored (encoded) section among the file's that matches section without
    // regard to case; section itself, encoded, when none does.
    QString StoredGroup(const QString& section) const
    {
        const QString wanted = EncodeName(section);
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
            const QStringView group = QStringView(it.key()).left(it.key().indexOf(QLatin1Char('/')));
            if (group.compare(wanted, Qt::CaseInsensitive) == 0)
                return group.toString();
        }
        return wanted;
    }

    QString StoredPath(const QString& section, const QString& entry) const
    {
        const QString prefix = StoredGroup(section) + QLatin1Char('/');
        const QString wanted = EncodeName(entry);
        for (auto it = m_map.lowerBound(prefix); it != m_map.cend() && it.key().startsWith(prefix); ++it) {
            const QStringView name = QStringView(it.key()).mid(prefix.size());
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return it.key();
        }
        return prefix + wanted;
    }

    bool Save() const { return platform::SaveFileAtomically(m_path, BuildRegistryIni(m_map)); }

    QString m_path;
    IniMap m_map;
    bool m_readable = false;
    bool m_writable = false; // a regular file, not a link, read whole
};

} // namespace

QString SettingsFilePath()
{
    const QString file = QString::fromLatin1(platform::kProductName) + QStringLiteral(".ini");
    if (!SettingsFolderOverride().isEmpty())
        return platform::JoinPath(SettingsFolderOverride(), file);
    QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return platform::JoinPath(platform::JoinPath(configHome, QString::fromLatin1(platform::kCompanyName)),
                              file);
}

int GetProfileInt(const QString& section, const QString& entry, int def)
{
    const auto v = Store().Get(section, entry);
    if (!v || v->typeId() == QMetaType::QByteArray)
        return def;
    // A hand-written number in quotes still reads as the number.
    return ParseDword(v->toString()).value_or(def);
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return Store().Put(section, entry, QVariant(value));
}

QString GetProfileString(const QString& section, const QString& entry, const QString& def)
{
    const auto v = Store().Get(section, entry);
    if (!v || v->typeId() == QMetaType::QByteArray)
        return def;
    return v->toString();
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return Store().Put(section, entry, QVariant(value));
}

bool WriteProfileValues(const QString& section, std::span<const ProfileValue> values)
{
    return Store().PutAll(section, values);
}

std::optional<std::vector<std::uint8_t>> GetProfileBinary(const QString& section, const QString& entry)
{
    const auto v = Store().Get(section, entry);
    if (!v || v->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray bytes = v->toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool WriteProfileBinary(const QString& section, const QString& entry, std::span<const std::uint8_t> bytes)
{
    return Store().Put(
        section, entry,
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

bool DeleteProfileEntry(const QString& section, const QString& entry)
{
    return Store().RemoveEntry(section, entry);
}

bool DeleteProfileSection(const QString& section)
{
    return Store().RemoveSection(section);
}

ScopedSettingsDirectory::ScopedSettingsDirectory(const QString& folder) : m_previous(SettingsFolderOverride())
{
    SettingsFolderOverride() = folder;
}

ScopedSettingsDirectory::~ScopedSettingsDirectory()
{
    SettingsFolderOverride() = m_previous;
}

// --- The machine-wide store ----------------------------------------------------

namespace {

// Parsed anew on each call: the file is small, read seldom, and may change under a
// running program when an installer runs.
IniMap ReadMachineSettings()
{
    return ReadIniFile(MachineSettingsFilePath()).value_or(IniMap());
}

QString SectionOf(const QString& storedKey)
{
    return DecodeName(storedKey.left(storedKey.indexOf(QLatin1Char('/'))));
}

// Key paths compare without regard to case, and a trailing "\" names the same key.
QString CleanKeyPath(QString key)
{
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

} // namespace

QString MachineSettingsFilePath()
{
    if (!MachineSettingsFileOverride().isEmpty())
        return MachineSettingsFileOverride();
    return QStringLiteral("/etc/xdg/") + QString::fromLatin1(platform::kCompanyName) + QLatin1Char('/') +
           QString::fromLatin1(platform::kProductName) + QStringLiteral(".ini");
}

bool MachineKeyExists(const QString& key)
{
    const QString wanted = CleanKeyPath(key);
    if (wanted.isEmpty())
        return false;
    const QString below = wanted + QLatin1Char('\\');
    const IniMap map = ReadMachineSettings();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString section = SectionOf(it.key());
        if (section.compare(wanted, Qt::CaseInsensitive) == 0 ||
            section.startsWith(below, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList EnumMachineSubkeys(const QString& key)
{
    const QString wanted = CleanKeyPath(key);
    if (wanted.isEmpty())
        return {};
    const QString below = wanted + QLatin1Char('\\');
    QStringList names;
    const IniMap map = ReadMachineSettings();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString section = SectionOf(it.key());
        if (!section.startsWith(below, Qt::CaseInsensitive))
            continue;
        const QString rest = section.mid(below.size());
        const QString name = rest.left(rest.indexOf(QLatin1Char('\\')));
        if (name.isEmpty())
            continue;
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& n) {
            return n.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            names.append(name);
    }
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

std::optional<QString> GetMachineProfileString(const QString& key, const QString& entry)
{
    const QString wanted = CleanKeyPath(key);
    if (wanted.isEmpty() || entry.isEmpty())
        return std::nullopt;
    const IniMap map = ReadMachineSettings();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (DecodeName(it.key().left(slash)).compare(wanted, Qt::CaseInsensitive) != 0 ||
            DecodeName(it.key().mid(slash + 1)).compare(entry, Qt::CaseInsensitive) != 0)
            continue;
        if (it.value().typeId() == QMetaType::QByteArray)
            return std::nullopt;
        return it.value().toString();
    }
    return std::nullopt;
}

ScopedMachineSettingsFile::ScopedMachineSettingsFile(const QString& file)
    : m_previous(MachineSettingsFileOverride())
{
    MachineSettingsFileOverride() = file;
}

ScopedMachineSettingsFile::~ScopedMachineSettingsFile()
{
    MachineSettingsFileOverride() = m_previous;
}
