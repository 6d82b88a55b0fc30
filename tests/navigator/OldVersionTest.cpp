/*
 * Checks how an installed older version is recognised from uninstall entries in the machine-wide
 * settings file. Entry builds the text of one entry, WriteMachineSettings from NaviFixture puts it
 * in the temporary file, and IsOldVersionInstalled then takes no argument and finds it through the
 * settings scope the fixture holds. A parameter table covers the matching of names and versions,
 * separate tests cover missing keys, several entries and the length limit, and the last test calls
 * VersionNumberOf directly without the fixture.
 */
#include "NaviTestSupport.h"

#include "navigator/OldVersion.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct EntryCase
{
    // Becomes the end of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Plain text, since Entry adds the quotes; nullopt leaves the whole line out of the entry.
    std::optional<const char*> displayName;
    // Goes into the file exactly as written, so a case picks the form itself: "\"2.10\"" is a
    // quoted value, "2.10" a bare one, and "\"\"" is present but empty, unlike nullopt.
    std::optional<const char*> displayVersion;
    bool old;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryCase; without it a failure would print raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// NaviFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OldVersionTableTest : public NaviFixture, public ::testing::WithParamInterface<EntryCase>
{};

// The text ends with a newline, so entries can be joined with + to make a file of several
// sections.
QByteArray Entry(const char* subkey, std::optional<const char*> name, std::optional<const char*> version)
{
    QByteArray text =
        QByteArray("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + subkey + "]\n";
    text += "Publisher=\"Tavrik Industries, Ltd.\"\n";
    if (name)
        text += QByteArray("DisplayName=\"") + *name + "\"\n";
    if (version)
        text += QByteArray("DisplayVersion=") + *version + "\n";
    return text;
}

} // namespace

// One uninstall entry among others that never count.
TEST_P(OldVersionTableTest, OneEntry)
{
    const EntryCase& c = GetParam();
    // Both neighbours have versions below the limit (1.0 and 0.1), so a lookup that ignored the
    // name would report true in the cases that expect false.
    WriteMachineSettings(Entry("{0AB1}", "Some Tool", "\"1.0\"") +
                         Entry("suite", c.displayName, c.displayVersion) + Entry("zz", "Other", "0.1"));
    EXPECT_EQ(IsOldVersionInstalled(), c.old);
}

INSTANTIATE_TEST_SUITE_P(Entries, OldVersionTableTest,
                         ::testing::Values(EntryCase{"dotted_2_10_reads_2_1", "QV-518K", "\"2.10\"", true},
                                           EntryCase{"bare_2_10", "QV-518K", "2.10", true},
                                           EntryCase{"exactly_2_3", "QV-518K", "\"2.3\"", false},
                                           EntryCase{"just_below", "QV-518K", "\"2.29\"", true},
                                           EntryCase{"newer", "QV-518K", "\"3.0.1\"", false},
                                           EntryCase{"integer_value_3", "QV-518K", "3", false},
                                           EntryCase{"integer_value_2", "QV-518K", "2", true},
                                           EntryCase{"missing_version", "QV-518K", std::nullopt, true},
                                           EntryCase{"empty_version", "QV-518K", "\"\"", true},
                                           EntryCase{"text_version", "QV-518K", "\"beta\"", true},
                                           EntryCase{"leading_blanks", "QV-518K", "\"  2.2\"", true},
                                           EntryCase{"decimal_comma", "QV-518K", "\"2,9\"", true},
                                           EntryCase{"other_spelling", "QV518K", "\"1.5\"", true},
                                           EntryCase{"other_spelling_new", "QV518K", "\"2.5\"", false},
                                           EntryCase{"case_differs", "qv-518k", "\"1.0\"", false},
                                           EntryCase{"case_differs_2", "QV-518k", std::nullopt, false},
                                           EntryCase{"trailing_blank", "QV-518K ", "\"1.0\"", false},
                                           EntryCase{"longer_name", "QV-518K Editor", "\"1.0\"", false},
                                           EntryCase{"no_display_name", std::nullopt, "\"1.0\"", false}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NaviFixture, NoUninstallKeyMeansNoOldVersion)
{
    EXPECT_FALSE(IsOldVersionInstalled()) << "no machine-wide settings file";
    WriteMachineSettings("[SOFTWARE\\Other\\QV-518K]\nDisplayName=\"QV-518K\"\n");
    EXPECT_FALSE(IsOldVersionInstalled()) << "an entry outside the uninstall key";
    // Entries are subkeys; a value directly in the uninstall key is not one.
    WriteMachineSettings("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall]\nx=1\n");
    EXPECT_FALSE(IsOldVersionInstalled()) << "the key without entries";
}

// Every entry is looked at until an old one is found: a current entry before it
// does not hide it.
TEST_F(NaviFixture, AnyOldEntryCounts)
{
    WriteMachineSettings(Entry("A", "QV-518K", "\"2.5\"") + Entry("B", "QV518K", "\"2.0\""));
    EXPECT_TRUE(IsOldVersionInstalled());
    WriteMachineSettings(Entry("A", "QV-518K", "\"2.5\"") + Entry("B", "QV518K", "\"2.4\""));
    EXPECT_FALSE(IsOldVersionInstalled());
}

// A value longer than the 1024-byte buffer cannot be read: a name is skipped, a
// version counts as missing.
TEST_F(NaviFixture, ValuesBeyondTheBufferCannotBeRead)
{
    // 512 characters and the terminating zero need 1026 bytes; 511 fit exactly.
    const QByteArray longVersion = "\"2.5" + QByteArray(509, '0') + "\"";
    // "2.5" and 509 zeros make 512 characters. The number itself would be new enough, so the
    // expected true can only come from the failed read.
    WriteMachineSettings(Entry("A", "QV-518K", longVersion.constData()));
    EXPECT_TRUE(IsOldVersionInstalled());
    const QByteArray fitting = "\"2.5" + QByteArray(508, '0') + "\"";
    WriteMachineSettings(Entry("A", "QV-518K", fitting.constData()));
    EXPECT_FALSE(IsOldVersionInstalled());
}

// EXPECT_EQ demands the exact double, which matters at 2.3, where the smallest rounding error
// would turn a current version into an old one.
TEST(VersionNumberOf, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(VersionNumberOf("2.10"), 2.1);
    EXPECT_EQ(VersionNumberOf("2.3"), 2.3);
    EXPECT_EQ(VersionNumberOf("2.3.1"), 2.3);
    EXPECT_EQ(VersionNumberOf(" \t2.2b"), 2.2);
    EXPECT_EQ(VersionNumberOf("+1.5"), 1.5);
    EXPECT_EQ(VersionNumberOf("-1"), -1.0);
    EXPECT_EQ(VersionNumberOf("1e1"), 10.0);
    EXPECT_EQ(VersionNumberOf("2,9"), 2.0) << "the decimal point is always '.'";
    EXPECT_EQ(VersionNumberOf(""), 0.0);
    EXPECT_EQ(VersionNumberOf("v2.5"), 0.0);
    EXPECT_EQ(VersionNumberOf(QString::fromUtf8("２.５")), 0.0) << "full-width digits are no number";
    EXPECT_EQ(VersionNumberOf(QString::fromUtf8("2.5版")), 2.5);
    // Overflow gives infinity and not 0, so a huge number does not pass for an unreadable one.
    EXPECT_TRUE(std::isinf(VersionNumberOf("1e999")));
}
