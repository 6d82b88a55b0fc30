// What the command dialogs share: the prompt for a text that is no number, in each
// language the editor speaks.

#include "frame/dialogs/DialogSupport.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogSupportTest, TheNumberPromptHasATextInEveryLanguage)
{
    const std::pair<int, const char*> texts[] = {{kLanguageChinese, "请输入数字。"},
                                                 {kLanguageEnglish, "Enter a number."},
                                                 {kLanguageJapanese, "数値を入力してください。"},
                                                 {kLanguageFrench, "Entrez un nombre."},
                                                 {kLanguageSpanish, "Introduzca un número."}};
    for (const auto& [language, text] : texts) {
        CResourceModuleScope scope({QString::fromLatin1(kModuleEditor), language});
        EXPECT_EQ(dialogs::LoadDialogString(dialogs::kIdsEnterNumber), QString::fromUtf8(text)) << language;
    }
    // The scale dialog's messages fall back to English where a language has none.
    CResourceModuleScope scope({QString::fromLatin1(kModuleEditor), kLanguageFrench});
    EXPECT_EQ(dialogs::LoadDialogString(dialogs::kIdsScaleRefused),
              QStringLiteral("You can not set this value as a size."));
}

} // namespace
