/*
 * Gives the command dialogs their shared texts, field labels, title width and number input. A
 * dialog reads a number through ExchangeDouble, which on bad text shows a prompt from
 * LoadDialogString and hands the field to RefuseField. The texts are registered on the first load,
 * so no dialog has to set them up.
 */
#include "frame/dialogs/DialogSupport.h"

#include "controls/NumericEdit.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <mutex>

namespace dialogs {

namespace {

const StringResource kDialogEnglish[] = {
    {kIdsEnterNumber, "Enter a number."},
    {kIdsResizeAllQuestion,
     "If you execute this function, all of outlines will be resized.\nDo you want to execute?"},
    {kIdsScaleRefused, "You can not set this value as a size."},
};
const StringResource kDialogChinese[] = {{kIdsEnterNumber, "请输入数字。"}};
const StringResource kDialogJapanese[] = {{kIdsEnterNumber, "数値を入力してください。"}};
const StringResource kDialogFrench[] = {{kIdsEnterNumber, "Entrez un nombre."}};
const StringResource kDialogSpanish[] = {{kIdsEnterNumber, "Introduzca un número."}};

} // namespace

void FitFixedWidthToTitle(QWidget& window)
{
    // The title must be set before this runs, since the width is worked out from the window's
    // current title.
    const int least = TitleBarWidth(window.windowTitle());
    if (window.width() < least)
        window.setFixedSize(least, window.height());
}

QString LoadDialogString(UINT id)
{
    static std::once_flag once;
    // Registration has to come before LoadString below, and call_once keeps repeated or concurrent
    // first calls from registering the tables twice.
    std::call_once(once, [] {
        const QString module = QString::fromLatin1(kModuleEditor);
        RegisterStringTable(module, kLanguageEnglish, kDialogEnglish);
        RegisterStringTable(module, kLanguageChinese, kDialogChinese);
        RegisterStringTable(module, kLanguageJapanese, kDialogJapanese);
        RegisterStringTable(module, kLanguageFrench, kDialogFrench);
        RegisterStringTable(module, kLanguageSpanish, kDialogSpanish);
    });
    return LoadString(id);
}

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

void RefuseField(QLineEdit& edit)
{
    edit.setFocus();
    edit.selectAll();
}

std::optional<double> ExchangeDouble(QLineEdit& edit)
{
    // The field is written with the locale's characters; the C form is parsed.
    const NumericLocaleChars& chars = CNumericEdit::s_locale;
    QString text = edit.text().trimmed();
    // With a decimal comma, "2,5" becomes "2.5" here; from_chars ignores the locale and knows only
    // the point and the ASCII minus.
    text.replace(QChar(chars.m_chDecimalPoint), QChar(u'.'));
    text.replace(QChar(chars.m_chMinusSign), QChar(u'-'));
    const QByteArray bytes = text.toLatin1();
    double value = 0.0;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    // The end check refuses trailing characters: "12a" stops at the "a", and "1e3" stops at the
    // "e" because the fixed format takes no exponent. A leading plus sign is refused as well.
    if (bytes.isEmpty() || error != std::errc() || end != last) {
        AfxMessageBox(LoadDialogString(kIdsEnterNumber), MB_OK | MB_ICONEXCLAMATION);
        RefuseField(edit);
        return std::nullopt;
    }
    return value;
}

} // namespace dialogs
