#include "platform/Resources.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

struct State
{
    int language = kLanguageEnglish;
    ResourceModule current;
    std::map<std::pair<QString, int>, QHash<UINT, QString>> tables;
    // Qt's own texts in the language (see SetLanguageIndex); none for English.
    std::unique_ptr<QTranslator> qtTexts;
};

// Built on first use, so tables can be registered from static initialisers of
// libraries loaded at start-up.
State& Resources()
{
    static State state;
    return state;
}

const QString* Find(const QString& module, int language, UINT id)
{
    const auto& tables = Resources().tables;
    const auto table = tables.find({module, language});
    if (table == tables.end())
        return nullptr;
    const auto text = table->second.constFind(id);
    return text == table->second.cend() ? nullptr : &*text;
}

const QString* FindWithFallback(const ResourceModule& from, UINT id)
{
    if (const QString* text = Find(from.module, from.language, id))
        return text;
    return Find(from.module, kLanguageEnglish, id);
}

// Qt's translation catalogue of a language index, as Qt ships it; empty for English and
// for an index outside 0..4.
QString QtCatalogueOf(int language)
{
    switch (language) {
    case kLanguageChinese:
        return QStringLiteral("qtbase_zh_CN");
    case kLanguageJapanese:
        return QStringLiteral("qtbase_ja");
    case kLanguageFrench:
        return QStringLiteral("qtbase_fr");
    case kLanguageSpanish:
        return QStringLiteral("qtbase_es");
    default:
        return {};
    }
}

// Puts Qt's texts of the language in effect on the application object: the translator
// of the previous language goes, the new one (when Qt has a catalogue for it) comes.
// Without an application object nothing is installed; the start-up routine below does
// it when one is made.
void InstallQtTexts()
{
    State& state = Resources();
    state.qtTexts.reset();
    if (QCoreApplication::instance() == nullptr)
        return;
    const QString catalogue = QtCatalogueOf(state.language);
    if (catalogue.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // A catalogue that is missing leaves Qt's English texts; nothing else depends on it.
    if (translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        state.qtTexts = std::move(translator);
}

} // namespace

int GetLanguageIndex()
{
    return Resources().language;
}

void SetLanguageIndex(int language)
{
    Resources().language = language;
    // The first call registers the installation as a start-up routine of every application
    // object, which also runs it at once when one exists already.
    static bool routine = false;
    if (!routine) {
        routine = true;
        qAddPreRoutine(InstallQtTexts);
        return;
    }
    InstallQtTexts();
}

void RegisterStringTable(const QString& module, int language, std::span<const StringResource> table)
{
    QHash<UINT, QString>& texts = Resources().tables[{module, language}];
    for (const StringResource& s : table)
        texts.insert(s.id, QString::fromUtf8(s.text ? s.text : ""));
}

bool HasStringTable(const QString& module, int language)
{
    return Resources().tables.count({module, language}) != 0;
}

std::vector<UINT> StringIds(const QString& module, int language)
{
    std::vector<UINT> ids;
    const auto& tables = Resources().tables;
    if (const auto table = tables.find({module, language}); table != tables.end()) {
        ids.reserve(std::size_t(table->second.size()));
        for (auto it = table->second.cbegin(); it != table->second.cend(); ++it)
            ids.push_back(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

ResourceModule AfxGetResourceHandle()
{
    return Resources().current;
}

void AfxSetResourceHandle(const ResourceModule& module)
{
    Resources().current = module;
}

QString LoadString(UINT id)
{
    return LoadString(Resources().current, id);
}

QString LoadString(const ResourceModule& from, UINT id)
{
    const QString* text = FindWithFallback(from, id);
    return text ? *text : QString();
}

bool HasString(UINT id)
{
    return FindWithFallback(Resources().current, id) != nullptr;
}

QString FormatMessageText(const QString& pattern, const QStringList& args)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar next = pattern[i + 1];
        if (next == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        if (next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
            ++i;
            continue;
        }
        if (!next.isDigit() || next == QLatin1Char('0')) {
            out += c;
            continue;
        }
        qsizetype end = i + 2;
        if (end < pattern.size() && pattern[end].isDigit())
            ++end;
        const int n = pattern.mid(i + 1, end - i - 1).toInt();
        // An optional "!style!" part after the number.
        if (end < pattern.size() && pattern[end] == QLatin1Char('!')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('!'), end + 1);
            if (close > end)
                end = close + 1;
        }
        if (n <= args.size())
            out += args[n - 1];
        else
            out += pattern.mid(i, end - i);
        i = end - 1;
    }
    return out;
}

void AfxFormatString1(QString& out, UINT id, const QString& arg1)
{
    out = FormatMessageText(LoadString(id), {arg1});
}

void AfxFormatString2(QString& out, UINT id, const QString& arg1, const QString& arg2)
{
    out = FormatMessageText(LoadString(id), {arg1, arg2});
}

CResourceModuleScope::CResourceModuleScope(const ResourceModule& module) : m_previous(AfxGetResourceHandle())
{
    AfxSetResourceHandle(module);
}

CResourceModuleScope::~CResourceModuleScope()
{
    AfxSetResourceHandle(m_previous);
}
