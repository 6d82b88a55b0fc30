/*
 * Checks string lookup by id in tables kept per module and language, and the filling of
 * placeholders in message texts. Registered tables outlive the call that adds them, and a scope
 * object in the fixture makes one module and language current, so LoadString with a bare id
 * answers from there. The cases cover the English fallback, tables added later, and nested scopes
 * left normally or by an exception. The formatting cases run first on plain patterns, then on
 * patterns fetched from a table by id.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const StringResource kEnglish[] = {
    {41619, "Failed to generate stitches."},
    {41620, "Read auto saved file."},
};
// 41620 is absent here while the English table has it, which is what the fallback case depends on;
// adding it would make that case read French.
const StringResource kFrench[] = {
    {41619, "Échec de la génération des points."},
};
// The library's id appears in neither table of the test module, so finding 41461 proves which
// module was searched.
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
    // Runs once before the suite's first case, not before each, so anything a case adds to the
    // same module is still there for the cases after it.
    static void SetUpTestSuite()
    {
        RegisterStringTable(kTestModule, kLanguageEnglish, kEnglish);
        RegisterStringTable(kTestModule, kLanguageFrench, kFrench);
        RegisterStringTable(kTestLibrary, kLanguageEnglish, kLibraryEnglish);
        RegisterStringTable(kTestLibrary, kLanguageJapanese, kLibraryJapanese);
    }

    // Built anew for each case and destroyed after it, so every case starts with the test module
    // in French as the current one.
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
    // Index 9 has no table here, and takes the same path to English as Spanish does instead of
    // failing.
    EXPECT_EQ(LoadString({kTestModule, 9}, 41619), "Failed to generate stitches.");
}

TEST_F(ResourcesTest, LaterTablesAddAndReplace)
{
    // A module of its own: what this case adds stays out of the tables the other cases
    // read, whatever their order.
    const QString module = "ResourcesTestLaterTables";
    RegisterStringTable(module, kLanguageFrench, kFrench);
    const StringResource more[] = {{41620, "Fichier de sauvegarde lu."}, {50000, "Nouveau"}};
    // A second table for the same module and language is merged in by id. This module has no
    // English table, so none of the three strings read below can come from the fallback.
    RegisterStringTable(module, kLanguageFrench, more);
    const CResourceModuleScope own({module, kLanguageFrench});
    EXPECT_EQ(LoadString(41620), "Fichier de sauvegarde lu.");
    EXPECT_EQ(LoadString(50000), "Nouveau");
    EXPECT_EQ(LoadString(41619), "Échec de la génération des points.") << "earlier strings stay";
}

// A library entry switches to its own module for the call and must hand the
// caller's module back however it leaves.
TEST_F(ResourcesTest, ScopeRestoresTheModuleOnReturnAndOnException)
{
    const ResourceModule caller = AfxGetResourceHandle();
    // The scope is a local variable, so its destructor runs on the normal return and also while
    // the exception unwinds the lambda; both ways out are compared with the handle taken before
    // the calls.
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
            // Scopes unwind like a stack: leaving this one must bring back the library in English,
            // not the fixture's module.
            CResourceModuleScope inner({kTestModule, kLanguageEnglish});
            EXPECT_EQ(LoadString(41619), "Failed to generate stitches.");
        }
        EXPECT_EQ(LoadString(41461), "Do you really want to overwrite the data?");
    }
    EXPECT_EQ(AfxGetResourceHandle(), caller);
}

TEST(LanguageIndex, KeepsTheValueSetAtStartUp)
{
    // The index is shared by the whole test program, so the value found is put back for the tests
    // that follow.
    const int previous = GetLanguageIndex();
    SetLanguageIndex(kLanguageJapanese);
    EXPECT_EQ(GetLanguageIndex(), 2);
    SetLanguageIndex(previous);
    EXPECT_EQ(ResourceModule().module, "QV518K");
    EXPECT_EQ(ResourceModule().language, kLanguageEnglish);
}

// Both digits of a number are read: %12 picks the twelfth argument, "L", and not the first
// followed by a 2. A number past the last argument keeps its placeholder, so %3 with one argument
// stays as text, and so do forms that are not placeholders, such as %0, %x or a lone % at the end.
TEST(FormatMessageText, InsertsTable)
{
    struct Case
    {
        const char* pattern;
        QStringList args;
        const char* expected;
    };
    const Case cases[] = {
        {"Save changes to %1!s!?", {"design.emb"}, "Save changes to design.emb?"},
        {"File with a same name as \"%1!s!\" is already opened.",
         {"a"},
         "File with a same name as \"a\" is already opened."},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"100%% of %1", {"x"}, "100% of x"},
        {"line%nbreak", {}, "line\nbreak"},
        {"%1 and %3", {"a"}, "a and %3"},
        {"%1%", {"a"}, "a%"},
        {"%12", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "L"}, "L"},
        {"%1!unclosed", {"a"}, "a!unclosed"},
        {"%0 and %x", {"a"}, "%0 and %x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMessageText(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST_F(ResourcesTest, FormatStringsFromTheTable)
{
    const StringResource table[] = {{41653, "File with a same name as \"%1!s!\" is already opened."},
                                    {41654, "%1 -> %2"}};
    // Registered in English while French is current: the French table has neither id, so both
    // calls below also go through the fallback.
    RegisterStringTable(kTestModule, kLanguageEnglish, table);
    QString out;
    AfxFormatString1(out, 41653, "design");
    EXPECT_EQ(out, "File with a same name as \"design\" is already opened.");
    AfxFormatString2(out, 41654, "a", "b");
    EXPECT_EQ(out, "a -> b");
}
