#pragma once

#include "platform/PlatformExport.h"

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// String tables and the current resource module.
//
// Each module of the suite (the editor "QV518K", the import/export library
// "QV518KMachineImportExport", the pattern library "StitchPatterns") registers its
// string tables, one per language, from tables in its own code. Texts load from
// the current resource module in its language, falling back to the module's
// English table, as the language variants share one set of ids with the English
// resources.

// Language indices, as the "Language" setting stores them.
inline constexpr int kLanguageChinese = 0;
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageJapanese = 2;
inline constexpr int kLanguageFrench = 3;
inline constexpr int kLanguageSpanish = 4;

inline constexpr const char* kModuleEditor = "QV518K";
// The editor's menu texts, a table of their own keyed by command id, as a menu resource
// stands apart from the string table.
inline constexpr const char* kModuleEditorMenus = "QV518K.Menus";
// The editor view's context menu texts, keyed by command id likewise.
inline constexpr const char* kModuleEditorPopup = "QV518K.Popup";
inline constexpr const char* kModuleMachineImportExport = "QV518KMachineImportExport";
inline constexpr const char* kModuleStitchPatterns = "StitchPatterns";

// The language in effect for the whole run, read from the settings at start-up.
// Any value is kept as given; texts and code pages treat one outside 0..4 as English.
// Setting it also gives Qt's own texts (the standard buttons of message boxes, the file
// dialogs) that language, from the translations Qt ships, once for the whole process:
// the editor, both libraries and their dialogs share it.
QV_PLATFORM_EXPORT int GetLanguageIndex();
QV_PLATFORM_EXPORT void SetLanguageIndex(int language);

// One string of a table; text is UTF-8.
struct QV_PLATFORM_EXPORT StringResource
{
    UINT id;
    const char* text;
};

// Adds a table of a module in one language; a later table for the same module and
// language adds its strings and replaces those with the same id. The texts are
// copied.
QV_PLATFORM_EXPORT void RegisterStringTable(const QString& module, int language,
                                            std::span<const StringResource> table);
QV_PLATFORM_EXPORT bool HasStringTable(const QString& module, int language);
// The ids a module's table in one language holds, ascending; none when it has no table.
QV_PLATFORM_EXPORT std::vector<UINT> StringIds(const QString& module, int language);

// Where texts load from: a module in one language.
struct QV_PLATFORM_EXPORT ResourceModule
{
    QString module = QString::fromLatin1(kModuleEditor);
    int language = kLanguageEnglish;
    friend bool operator==(const ResourceModule&, const ResourceModule&) = default;
};

QV_PLATFORM_EXPORT ResourceModule AfxGetResourceHandle();
QV_PLATFORM_EXPORT void AfxSetResourceHandle(const ResourceModule& module);

// String id from the current resource module: its language, else its English
// table; an empty text when neither has it.
QV_PLATFORM_EXPORT QString LoadString(UINT id);
// The same from a given module.
QV_PLATFORM_EXPORT QString LoadString(const ResourceModule& from, UINT id);
// True when the current resource module (or its English table) holds id.
QV_PLATFORM_EXPORT bool HasString(UINT id);

// Message-style inserts: "%1" to "%99" take argument n (an insert's "!s!" style
// part, as in "%1!s!", is accepted and the argument inserted as text), "%%" is a
// percent sign, "%n" a line break. An insert without an argument stays as written.
QV_PLATFORM_EXPORT QString FormatMessageText(const QString& pattern, const QStringList& args);
// String id of the current resource module with one or two inserts.
QV_PLATFORM_EXPORT void AfxFormatString1(QString& out, UINT id, const QString& arg1);
QV_PLATFORM_EXPORT void AfxFormatString2(QString& out, UINT id, const QString& arg1, const QString& arg2);

// Makes a module the source of resources for the scope's life and puts the
// previous one back on every way out, exceptions included.
class QV_PLATFORM_EXPORT CResourceModuleScope
{
public:
    explicit CResourceModuleScope(const ResourceModule& module);
    ~CResourceModuleScope();
    CResourceModuleScope(const CResourceModuleScope&) = delete;
    CResourceModuleScope& operator=(const CResourceModuleScope&) = delete;

private:
    ResourceModule m_previous;
};
