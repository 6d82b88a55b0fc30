#pragma once

#include "platform/WinTypes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <set>

class QWidget;

// Checks of a library's language variant: its string table against the English one, and
// the texts its windows show.

// What a language's table of a module lacks or gets wrong, one "id: text" line each.
struct SVariantTexts
{
    QStringList missing;   // an English id without a text of the language
    QStringList inserts;   // a text whose inserts ("%d", "%s", "%1") differ from the English's
    QStringList uncovered; // a text with a character outside the language's face
    QStringList identical; // a text spelled as the English one, not listed as alike
};

// The face a language's texts show in: the Chinese and Japanese Noto faces (which the
// editor makes the application's face at start-up), else the application's own.
QFont VariantFace(int language);

// Every id of the module's English table needs a text in the language's table, except the
// ids kept in English on purpose; a text equal to the English one is reported unless its
// id is listed as alike (a word the language spells the same, "OK", "mm").
SVariantTexts CheckVariantTexts(const QString& module, int language, const std::set<UINT>& keptEnglish,
                                const std::set<UINT>& alike);

// The texts with a letter that a window shows a person: its title, labels, buttons,
// group boxes, tabs, combo-box items and list headers.
QStringList ShownTexts(const QWidget& window);
