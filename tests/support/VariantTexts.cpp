/*
 * Compares a module's string table in one language with its English table, and gathers the worded
 * texts of a window's widgets. The comparison walks the English ids, so an id found only in the
 * other table is not looked at. One text can land in several of the result's lists. No test fails
 * here: the caller judges what is returned.
 */
#include "support/VariantTexts.h"

#include "platform/Resources.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRawFont>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The inserts of a text in order: printf conversions and message inserts; "%%" is a plain
// percent sign.
QStringList InsertsOf(const QString& text)
{
    // "%%" stands first so that it is consumed as a pair: in "%%d" the second "%" would otherwise
    // begin a "%d". "%1!s! of %2" gives "%1!s!" and "%2".
    static const QRegularExpression insert(QStringLiteral(
        R"(%%|%[0-9]+(![^!]*!)?|%[-+ #0]*[0-9]*(\.[0-9]+)?(hh|h|ll|l|I64)?[diouxXeEfgGcsSp])"));
    QStringList found;
    for (auto it = insert.globalMatch(text); it.hasNext();) {
        const QString m = it.next().captured();
        if (m != QStringLiteral("%%"))
            found << m;
    }
    return found;
}

} // namespace

QFont VariantFace(int language)
{
    // Starting from the application's font keeps its size and weight; just the family changes.
    QFont font = QApplication::font();
    if (language == kLanguageChinese)
        font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    else if (language == kLanguageJapanese)
        font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    return font;
}

SVariantTexts CheckVariantTexts(const QString& module, int language, const std::set<UINT>& keptEnglish,
                                const std::set<UINT>& alike)
{
    SVariantTexts check;
    // The raw font is asked about its own glyphs, without the fallback fonts that drawing a text
    // would bring in.
    const QRawFont face = QRawFont::fromFont(VariantFace(language));
    const auto ids = StringIds(module, language);
    const std::set<UINT> has(ids.begin(), ids.end());
    for (const UINT id : StringIds(module, kLanguageEnglish)) {
        const QString english = LoadString({module, kLanguageEnglish}, id);
        const QString tag = QString::number(id) + QStringLiteral(": ");
        if (!has.contains(id)) {
            if (!keptEnglish.contains(id))
                check.missing << tag + english;
            // With no text in the language, there is nothing for the checks below to compare.
            continue;
        }
        const QString text = LoadString({module, language}, id);
        // The lists are compared in order, so "%s %d" against "%d %s" is reported: printf takes
        // its arguments by position.
        if (InsertsOf(text) != InsertsOf(english))
            check.inserts << tag + english + QStringLiteral(" / ") + text;
        if (text == english && !alike.contains(id))
            check.identical << tag + english;
        // UCS-4 makes a character above U+FFFF one value instead of two surrogates.
        for (const char32_t c : text.toUcs4()) {
            // Control characters such as line breaks need no glyph. The first uncovered character
            // ends the search, so a text gets one line at most.
            if (c >= 0x20 && !face.supportsCharacter(c)) {
                check.uncovered << tag + QStringLiteral("U+") + QString::number(uint(c), 16).toUpper();
                break;
            }
        }
    }
    return check;
}

QStringList ShownTexts(const QWidget& window)
{
    // The search below goes through every depth and takes hidden widgets too, so texts on tab
    // pages not in front are included.
    QStringList texts{window.windowTitle()};
    for (const QLabel* w : window.findChildren<QLabel*>())
        texts << w->text();
    for (const QAbstractButton* w : window.findChildren<QAbstractButton*>())
        texts << w->text();
    for (const QGroupBox* w : window.findChildren<QGroupBox*>())
        texts << w->title();
    for (const QTabWidget* w : window.findChildren<QTabWidget*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    for (const QComboBox* w : window.findChildren<QComboBox*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->itemText(i);
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (model == nullptr)
            continue;
        for (int i = 0; i < model->columnCount(); ++i)
            texts << model->headerData(i, Qt::Horizontal).toString();
    }
    // A letter of any script counts, so Chinese texts stay while empty ones and bare numbers drop
    // out.
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    QStringList worded;
    for (const QString& t : texts)
        if (t.contains(letter))
            worded << t;
    return worded;
}
