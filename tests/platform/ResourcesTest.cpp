#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const StringResource kEnglish[] = {
    {41619, "Failed to generate stitches."},
    {41620, "Read auto saved file."},
};
const StringResource kFrench[] = {
    {41619, "Échec de la génération des points."},
};
const StringResource kLibraryEnglish[] = {
    {41461, "Do you really want to overwrite the data?"},
};
const StringResource kLibraryJapanese[] = {
    {41461, "データを上書きしますか？"},
};

const QString kTestModule = "ResourcesTestModule";
const QString kTestLibrary = "ResourcesTestLibrary";

class ResourcesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStringTable(kTestModule, kLanguageEnglish, kEnglish);
        RegisterStringTable(kTestModule, kLanguageFrench, kFrench);
        RegisterStringTable(kTestLibrary, kLanguageEnglish, kLibraryEnglish);
        RegisterStringTable(kTestLibrary, kLanguageJapanese, kLibraryJapanese);
    }

    CResourceModuleScope m_scope{{kTestModule, kLanguageFrench}};
};

} // namespace

TEST_F(ResourcesTest, LoadsFromTheCurrentModuleAndLanguage)
{
    EXPECT_EQ(LoadString(41619), "Échec de la génération des points.");
    EXPECT_TRUE(HasStringTable(kTestModule, kLanguageFrench));
    EXPECT_FALSE(HasStringTable(kTestModule, kLanguageSpanish));
}

TEST_F(ResourcesTest, FallsBackToEnglishThenToNothing)
{
    EXPECT_EQ(LoadString(41620), "Read auto saved file.") << "missing in French, present in English";
    EXPECT_TRUE(HasString(41620));
    EXPECT_EQ(LoadString(41461), "") << "another module's string is not this module's";
    EXPECT_FALSE(HasString(41461));
    EXPECT_EQ(LoadString({kTestModule, kLanguageSpanish}, 41619), "Failed to generate stitches.")
        << "a language without a table reads English";
    EXPECT_EQ(LoadString({kTestModule, 9}, 41619), "Failed to generate stitches.");
}

TEST_F(ResourcesTest, LaterTablesAddAndReplace)
{
    const StringResource more[] = {{41620, "Fichier de sauvegarde lu."}, {50000, "Nouveau"}};
    RegisterStringTable(kTestModule, kLanguageFrench, more);
    EXPECT_EQ(LoadString(41620), "Fichier de sauvegarde lu.");
    EXPECT_EQ(LoadString(50000), "Nouveau");
    EXPECT_EQ(LoadString(41619), "Échec de la génération des points.") << "earlier strings stay";
}

// A library entry switches to its own module for the call and must hand the
// caller's module back however it leaves.
TEST_F(ResourcesTest, ScopeRestoresTheModuleOnReturnAndOnException)
{
    const ResourceModule caller = AfxGetResourceHandle();
    auto entry = [](bool fail) {
        CResourceModuleScope own({kTestLibrary, kLanguageJapanese});
        EXPECT_EQ(LoadString(41461), "データを上書きしますか？");
        if (fail)
            throw std::runtime_error("dialog failed");
        return 1;
    };
    EXPECT_EQ(entry(false), 1);
    EXPECT_EQ(AfxGetResourceHandle(), caller);
    EXPECT_THROW(entry(true), std::runtime_error);
    EXPECT_EQ(AfxGetResourceHandle(), caller);
    EXPECT_EQ(LoadString(41619), "Échec de la génération des points.");

    {
        CResourceModuleScope outer({kTestLibrary, kLanguageEnglish});
        {
            CResourceModuleScope inner({kTestModule, kLanguageEnglish});
            EXPECT_EQ(LoadString(41619), "Failed to generate stitches.");
        }
        EXPECT_EQ(LoadString(41461), "Do you really want to overwrite the data?");
    }
    EXPECT_EQ(AfxGetResourceHandle(), caller);
}

TEST(LanguageIndex, KeepsTheValueSetAtStartUp)
{
    const int previous = GetLanguageIndex();
    SetLanguageIndex(kLanguageJapanese);
    EXPECT_EQ(GetLanguageIndex(), 2);
    SetLanguageIndex(previous);
    EXPECT_EQ(ResourceModule().module, "QV518K");
    EXPECT_EQ(ResourceModule().language, kLanguageEnglish);
}
