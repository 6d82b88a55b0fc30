/*
 * Checks reading and writing of settings in an INI file that stands in for the registry's profile
 * calls, using real files in temporary folders. A scope object points the settings functions at
 * such a folder or file until it is destroyed, so the cases never share stored values. Cases write
 * through the API and read back through it, compare the raw file text, or prepare the file by hand
 * and then read it. Others put a FIFO, folder, device, link, oversized file or size limit in the
 * way and check that a failed write leaves what was there. The last part covers the machine-wide
 * file, whose sections are whole key paths and which is only read here.
 */
#include "platform/Settings.h"

#include "support/FifoTesting.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    // Reads the raw text past the settings functions, to show layout and spelling that reading
    // values back would hide. A file that cannot be opened gives an empty string, the same as an
    // empty file.
    QString FileText() const
    {
        QFile f(SettingsFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    // Must be declared before m_scope, whose initializer uses its path. Destruction runs in
    // reverse, so the redirection ends before the folder is deleted.
    QTemporaryDir m_dir;
    ScopedSettingsDirectory m_scope{m_dir.path()};
};

} // namespace

TEST_F(SettingsTest, FileLivesInTheTestFolder)
{
    EXPECT_EQ(SettingsFilePath(), m_dir.path() + "/QV518K.ini");
}

TEST_F(SettingsTest, DefaultsWhenAbsent)
{
    EXPECT_EQ(GetProfileInt("Slow Draw", "Slider", 50), 50);
    EXPECT_EQ(GetProfileInt("Pattern", "Last select index", -1), -1);
    EXPECT_EQ(GetProfileString("Import/Export", "CF Drive", "E:\\"), "E:\\");
    // Binary values take no default: absence shows as an empty optional, which keeps it apart from
    // a stored value of zero bytes.
    EXPECT_FALSE(GetProfileBinary("ListCtrls", "1001").has_value());
    EXPECT_FALSE(QFile::exists(SettingsFilePath())) << "reading creates nothing";
}

// Each value lands under its own section header with its name as given; "/" in a
// section name is part of the name, not a nested group.
TEST_F(SettingsTest, ValuesLandInTheNamedSectionAndKey)
{
    ASSERT_TRUE(WriteProfileInt("Import/Export", "HFZ-6 Baudrate", 115200));
    ASSERT_TRUE(WriteProfileString("Import/Export", "CF Drive", "/media/cf/"));
    ASSERT_TRUE(WriteProfileString("Folder Info", "Current Directory", "/home/u/data/"));
    ASSERT_TRUE(WriteProfileInt("Settings", "Language", 2));
    ASSERT_TRUE(WriteProfileInt("Pattern", "Last select index", -1));

    // Sections and keys are expected in name order, not in the order written: [Folder Info] leads
    // although Import/Export was written first, and CF Drive precedes the baud rate. Strings are
    // quoted and numbers are bare, which is how the kind of a value survives in the file.
    EXPECT_EQ(FileText(), "[Folder Info]\n"
                          "Current Directory=\"/home/u/data/\"\n"
                          "\n"
                          "[Import/Export]\n"
                          "CF Drive=\"/media/cf/\"\n"
                          "HFZ-6 Baudrate=115200\n"
                          "\n"
                          "[Pattern]\n"
                          "Last select index=-1\n"
                          "\n"
                          "[Settings]\n"
                          "Language=2\n");
    EXPECT_EQ(GetProfileInt("Import/Export", "HFZ-6 Baudrate", 0), 115200);
    EXPECT_EQ(GetProfileString("Import/Export", "CF Drive"), "/media/cf/");
    // Section and key joined by "/" would spell the same path as the stored value, so getting the
    // default 7 shows that the two names are kept apart.
    EXPECT_EQ(GetProfileInt("Import", "Export/HFZ-6 Baudrate", 7), 7);
    EXPECT_EQ(GetProfileInt("Pattern", "Last select index", 0), -1);
}

// A value the file already holds, of the same kind, is not written again (the file is
// not replaced); a new value, or the same text as another kind, is.
TEST_F(SettingsTest, AValueTheFileHoldsLeavesTheFileAlone)
{
    // Tells a replaced file from an untouched one even when the text is equal: a new file made
    // while the old one still exists has to get another inode number. Zero stands for a file that
    // cannot be examined.
    const auto inode = [] {
        struct stat st
        {};
        return ::stat(QFile::encodeName(SettingsFilePath()).constData(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    ASSERT_TRUE(WriteProfileString("Folder Info", "EMB", "/home/u/designs/"));
    ASSERT_TRUE(WriteProfileInt("Folder Info", "Extention", 5));
    const ino_t written = inode();
    ASSERT_NE(written, ino_t{0});
    const QString text = FileText();

    struct Case
    {
        const char* write;
        bool (*apply)();
        bool replaced;
    };
    // The rows run in order and build on each other, so they cannot be reordered freely: "several
    // held at once" succeeds without a write only because the rows before it stored the new EMB
    // folder and added DXF.
    const Case cases[] = {
        {"the same string", [] { return WriteProfileString("Folder Info", "EMB", "/home/u/designs/"); },
         false},
        {"the same string, names in other case",
         [] { return WriteProfileString("folder info", "emb", "/home/u/designs/"); }, false},
        {"the same number", [] { return WriteProfileInt("Folder Info", "Extention", 5); }, false},
        {"the number's text as a string", [] { return WriteProfileString("Folder Info", "Extention", "5"); },
         true},
        {"another string", [] { return WriteProfileString("Folder Info", "EMB", "/home/u/other/"); }, true},
        {"a new value", [] { return WriteProfileString("Folder Info", "DXF", "/home/u/designs/"); }, true},
        {"several held at once",
         [] {
             const ProfileValue values[] = {{"EMB", QStringLiteral("/home/u/other/")},
                                            {"DXF", QStringLiteral("/home/u/designs/")}};
             return WriteProfileValues("folder info", values);
         },
         false},
        {"several, one of them new",
         [] {
             // DXF is already held, Extention changes from the string "5" to the number 7, and DST
             // is new; one difference in the group is enough for the file to be replaced.
             const ProfileValue values[] = {{"DXF", QStringLiteral("/home/u/designs/")},
                                            {"Extention", 7},
                                            {"DST", QStringLiteral("/home/u/stitches/")}};
             return WriteProfileValues("Folder Info", values);
         },
         true},
    };
    ino_t before = written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        const QString previous = FileText();
        // Skipping an unneeded write still counts as success, so callers cannot tell it from a
        // real write.
        EXPECT_TRUE(c.apply());
        EXPECT_EQ(inode() != before, c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(FileText(), previous);
        }
        // Each row is compared with the state the row before it left, not with the first file.
        before = inode();
    }
    EXPECT_EQ(GetProfileInt("Folder Info", "Extention", 0), 7);
    EXPECT_EQ(GetProfileString("Folder Info", "EMB"), "/home/u/other/");
    EXPECT_EQ(GetProfileString("Folder Info", "DST"), "/home/u/stitches/");
    EXPECT_NE(FileText(), text);

    // A nameless entry refuses the whole group: nothing of it is written.
    const ProfileValue nameless[] = {{"DSB", QStringLiteral("/x/")}, {"", QStringLiteral("/y/")}};
    // The valid DSB entry comes before the nameless one, so unchanged text shows that the group
    // was refused before anything of it was stored.
    const QString kept = FileText();
    EXPECT_FALSE(WriteProfileValues("Folder Info", nameless));
    EXPECT_EQ(FileText(), kept);
}

TEST_F(SettingsTest, NamesCompareWithoutCaseAsInTheRegistry)
{
    ASSERT_TRUE(WriteProfileString("Import/Export", "Export Mot", "TRUE"));
    EXPECT_EQ(GetProfileString("Import/Export", "Export MOT", "FALSE"), "TRUE");
    // Both names differ in case from the stored ones, yet this must overwrite the value and not
    // add a second entry.
    ASSERT_TRUE(WriteProfileString("import/export", "EXPORT MOT", "FALSE"));
    EXPECT_EQ(GetProfileString("Import/Export", "Export Mot"), "FALSE");
    EXPECT_EQ(FileText(), "[Import/Export]\nExport Mot=\"FALSE\"\n") << "one value, first spelling kept";
}

TEST_F(SettingsTest, OddTextsAndNamesRoundTrip)
{
    // The texts hold what the file format itself uses: quotes, backslashes, line breaks, comment
    // signs, brackets and outer spaces. The control character is joined on separately because in
    // "\x01ctl" the hex escape would also take in the c.
    const QString texts[] = {
        "",       " leading and trailing ",       "quote \" and backslash \\", "two\nlines\r\tand tab",
        "=;#[x]", "中文 日本語 Français Español", QString(QChar(1)) + "ctl"};
    int i = 0;
    for (const QString& t : texts) {
        // The counter keeps each name unique, and the first three characters of the text bring
        // special characters into the name too: the fifth text gives "name 4 = [=;#]", with an
        // equals sign and brackets inside a key.
        const QString name = QString("name %1 = [%2]").arg(i++).arg(t.left(3));
        ASSERT_TRUE(WriteProfileString("Odd \"section\"] /x", name, t));
        EXPECT_EQ(GetProfileString("Odd \"section\"] /x", name, "absent"), t);
    }
    // Percent signs are plain characters in names. If 50%2F were decoded on the way, it would
    // become 50/, and the lookup under that name two lines down would find the value.
    ASSERT_TRUE(WriteProfileString("50%2F", "100%", "p"));
    EXPECT_EQ(GetProfileString("50%2F", "100%"), "p");
    EXPECT_EQ(GetProfileString("50/", "100%", "none"), "none") << "an escape-like name stays itself";
}

TEST_F(SettingsTest, BinaryRoundTripAndKinds)
{
    // The values sit at the edges of a byte, on both sides of the sign bit, and the small ones
    // show that each byte is written as two lower-case hex digits.
    const std::vector<std::uint8_t> bytes{0, 1, 0x7F, 0x80, 0xFF};
    ASSERT_TRUE(WriteProfileBinary("ListCtrls", "1001", bytes));
    EXPECT_EQ(GetProfileBinary("ListCtrls", "1001"), bytes);
    EXPECT_TRUE(FileText().contains("1001=hex:00,01,7f,80,ff"));
    ASSERT_TRUE(WriteProfileBinary("ListCtrls", "empty", {}));
    // Comparing with an empty vector fails if the optional is empty, so a stored value of no bytes
    // must differ from a missing one.
    EXPECT_EQ(GetProfileBinary("ListCtrls", "empty"), std::vector<std::uint8_t>{});

    // A value of another kind is not binary, and binary is not a number or a text.
    EXPECT_EQ(GetProfileInt("ListCtrls", "1001", 9), 9);
    EXPECT_EQ(GetProfileString("ListCtrls", "1001", "d"), "d");
    // Reading across kinds works from number to text, in decimal: 0xFFFFFF comes back as
    // "16777215". Text that is no number gives the caller's default instead, as the last check
    // shows.
    ASSERT_TRUE(WriteProfileInt("Color Set", "Hoop", 0xFFFFFF));
    EXPECT_FALSE(GetProfileBinary("Color Set", "Hoop").has_value());
    EXPECT_EQ(GetProfileString("Color Set", "Hoop"), "16777215");
    ASSERT_TRUE(WriteProfileString("Settings", "Text", "not a number"));
    EXPECT_EQ(GetProfileInt("Settings", "Text", 5), 5);
}

TEST_F(SettingsTest, HandWrittenFileIsRead)
{
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Reading has to tolerate what the writer does not produce: CRLF endings, a comment, spaces
    // around the equals sign, unquoted text and a line with no equals sign. The key quoted in the
    // last line contains an equals sign, so the split must come after the closing quote.
    f.write("; written by hand\r\n"
            "orphan=1\r\n"
            "[Snap Set]\r\n"
            "Horizontal = 1000\r\n"
            "Show Grid=FALSE\r\n"
            "broken line without equals\r\n"
            "\"quoted = name\"=\"x\"\r\n");
    // Closing flushes the text to disk before the settings functions open the file on their own.
    f.close();
    EXPECT_EQ(GetProfileInt("Snap Set", "Horizontal", 0), 1000);
    EXPECT_EQ(GetProfileString("Snap Set", "Show Grid"), "FALSE");
    EXPECT_EQ(GetProfileString("Snap Set", "quoted = name"), "x");
    // A key above the first header belongs to no section, and an empty section name does not reach
    // it.
    EXPECT_EQ(GetProfileInt("", "orphan", 3), 3);
}

TEST_F(SettingsTest, DeleteEntryAndSection)
{
    ASSERT_TRUE(WriteProfileInt("Slow Draw", "Slider", 10));
    ASSERT_TRUE(WriteProfileInt("Slow Draw", "Number", 3));
    ASSERT_TRUE(WriteProfileInt("Trace Set", "Pitch", 200));
    // Deleting ignores case like reading does, and takes only the named entry: Number in the same
    // section is still 3 afterwards.
    ASSERT_TRUE(DeleteProfileEntry("slow draw", "slider"));
    EXPECT_EQ(GetProfileInt("Slow Draw", "Slider", 50), 50);
    EXPECT_EQ(GetProfileInt("Slow Draw", "Number", 1), 3);
    ASSERT_TRUE(DeleteProfileSection("Slow Draw"));
    EXPECT_EQ(GetProfileInt("Slow Draw", "Number", 1), 1);
    EXPECT_EQ(GetProfileInt("Trace Set", "Pitch", 0), 200);
    // Deleting what is not there succeeds, since the wanted state already holds; callers need not
    // check first.
    EXPECT_TRUE(DeleteProfileEntry("Nothing", "here"));
}

TEST_F(SettingsTest, ScopesNestAndRestore)
{
    ASSERT_TRUE(WriteProfileInt("Settings", "Auto Time", 9));
    {
        QTemporaryDir other;
        // Declared after the temporary folder, so it is destroyed first and the outer folder is
        // current again before the inner one is removed.
        ScopedSettingsDirectory inner(other.path());
        EXPECT_EQ(GetProfileInt("Settings", "Auto Time", 5), 5);
    }
    EXPECT_EQ(GetProfileInt("Settings", "Auto Time", 5), 9);
}

// The file may hold a 32-bit value in signed or unsigned form. 4294967295 is 2^32 - 1, all bits
// set, and reads as the int -1, just as a written -1 does; 4294967296 needs a 33rd bit, so the
// default 7 comes back.
TEST_F(SettingsTest, FullDwordRangeReads)
{
    QFile f(SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Color Dialog]\ncolor 01=4294967295\ncolor 02=-1\ncolor 03=4294967296\n");
    f.close();
    EXPECT_EQ(GetProfileInt("Color Dialog", "color 01", 0), -1);
    EXPECT_EQ(GetProfileInt("Color Dialog", "color 02", 0), -1);
    EXPECT_EQ(GetProfileInt("Color Dialog", "color 03", 7), 7) << "beyond 32 bits is no value";
}

TEST(SettingsFailure, WriteThatCannotReachTheFileFails)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where the path needs a folder, so "sub" can neither exist nor be
    // created, whatever rights the test runs with.
    ScopedSettingsDirectory scope(dir.path() + "/file/sub");
    EXPECT_FALSE(WriteProfileInt("Settings", "Language", 1));
    EXPECT_EQ(GetProfileInt("Settings", "Language", 4), 4);
}

// Settings are read from a regular file only: a FIFO (never waited on), a folder or a
// device at the file's place reads as no settings, and a write neither goes through it
// nor replaces it. A link to a regular file is read like the file, and a write does
// not go through the link either.
TEST_F(SettingsTest, OnlyARegularFileHoldsSettings)
{
    const QString path = SettingsFilePath();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    int value = 0;
    // Starts as the opposite of the expected result, so the check below fails if the calls never
    // ran.
    bool written = true;
    ExpectPrompt(
        [&] {
            value = GetProfileInt("Settings", "Language", 4);
            written = WriteProfileInt("Settings", "Language", 2);
            // The deletion runs only when the write was refused, and the result stays false only
            // if both were.
            written = written || DeleteProfileSection("Settings");
        },
        {path}, "the settings at a FIFO");
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(written);
    struct stat st
    {};
    // lstat looks at the entry itself and does not follow a link, so it shows what now stands at
    // the path.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is neither replaced nor removed";
    ASSERT_TRUE(QFile::remove(path));

    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(GetProfileString("Settings", "Text", "none"), "none");
    EXPECT_FALSE(WriteProfileString("Settings", "Text", "x"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    // A write that failed must not have left a temporary file inside the folder either.
    EXPECT_TRUE(QDir(path).isEmpty());
    ASSERT_TRUE(QDir().rmdir(path));

    // A device reads as nothing: /dev/zero would never end, and is not read at all.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(device);
        // The path becomes a link to the device, and the removal at the end of the round deletes
        // only that link.
        ASSERT_TRUE(QFile::link(device, path));
        ExpectPrompt([&] { value = GetProfileInt("Settings", "Language", 4); }, {},
                     "the settings at a device");
        EXPECT_EQ(value, 4);
        ASSERT_TRUE(QFile::remove(path));
    }

    const QString target = m_dir.filePath("elsewhere.ini");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both lines are 11 bytes long with their line break, 22 in all; a short write would spoil the
    // checks that follow.
    ASSERT_EQ(file.write("[Settings]\nLanguage=3\n"), 22);
    file.close();
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_EQ(GetProfileInt("Settings", "Language", 4), 3);
    EXPECT_FALSE(WriteProfileInt("Settings", "Language", 1));
    // Not even the value the linked file holds is written, or said to be.
    EXPECT_FALSE(WriteProfileInt("Settings", "Language", 3));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(GetProfileInt("Settings", "Language", 4), 3);
    // Hidden entries are listed too, so a leftover dot file would show up. The default sorting
    // ignores case, which puts elsewhere.ini before QV518K.ini.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"elsewhere.ini", "QV518K.ini"}))
        << "no lock or temporary file is left";
}

// A settings file that cannot be read whole is never replaced by one holding only the
// new value.
TEST_F(SettingsTest, AnUnreadableFileIsNotOverwritten)
{
    const QString path = SettingsFilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the empty file gives 67108864 zero bytes without writing them one by one. The read
    // falls back to its default, and the write must fail, because saving would drop contents it
    // could not load.
    ASSERT_TRUE(file.resize(64 << 20)) << "larger than any settings file";
    file.close();
    EXPECT_EQ(GetProfileInt("Settings", "Language", 4), 4);
    EXPECT_FALSE(WriteProfileInt("Settings", "Language", 1));
    EXPECT_EQ(QFileInfo(path).size(), 64 << 20);
}

// A write that fails as on a full disk fails the call and keeps the old file whole,
// whatever the size of the settings.
TEST_F(SettingsTest, AFailedWriteKeepsTheOldSettings)
{
    // A file small enough to sit in a write buffer, and one of many buffers.
    for (const std::size_t listSize : {std::size_t{0}, std::size_t{20000}}) {
        SCOPED_TRACE(listSize);
        ASSERT_TRUE(DeleteProfileSection("ListCtrls"));
        ASSERT_TRUE(WriteProfileInt("Settings", "Language", 2));
        // In the file each byte takes two hex digits and a comma, so 20000 bytes make about 60000
        // characters, while the empty list leaves only the short Settings section.
        const std::vector<std::uint8_t> list(listSize, 0xAB);
        if (listSize > 0) {
            ASSERT_TRUE(WriteProfileBinary("ListCtrls", "1001", list));
        }
        const QString old = FileText();
        const long size = static_cast<long>(QFileInfo(SettingsFilePath()).size());
        // The three limits stop the write at its first byte, partway, and just short of the end:
        // the new text has one more entry than the old, so even a limit of the old size is too
        // small.
        for (const long limit : {0L, size / 2, size}) {
            SCOPED_TRACE(limit);
            EXPECT_FALSE(
                RunUnderFileSizeLimit(limit, [] { return WriteProfileString("Settings", "Text", "more"); }));
            EXPECT_EQ(FileText(), old);
        }
        EXPECT_EQ(GetProfileString("Settings", "Text", "none"), "none");
    }
}

namespace {

// Gives each case its own path for the machine-wide file but does not create it, so a case begins
// with no file. The three members depend on each other in declaration order: folder, path, then
// redirection.
class MachineSettingsTest : public ::testing::Test
{
protected:
    // The file is closed by its destructor on return, so the text is on disk when the case starts
    // reading. A failed ASSERT here ends only this helper, not the calling case.
    void WriteFile(const QByteArray& text)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir m_dir;
    QString m_file = m_dir.path() + "/machine.ini";
    ScopedMachineSettingsFile m_scope{m_file};
};

const QString kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

} // namespace

TEST_F(MachineSettingsTest, MissingFileHasNoKeys)
{
    EXPECT_EQ(MachineSettingsFilePath(), m_file);
    EXPECT_FALSE(MachineKeyExists(kUninstall));
    EXPECT_TRUE(EnumMachineSubkeys(kUninstall).isEmpty());
    EXPECT_FALSE(GetMachineProfileString(kUninstall + "\\QV-518K", "DisplayName").has_value());
}

// Uses no fixture, so no redirection is active and the built-in place is what gets reported;
// nothing is read from it.
TEST(MachineSettingsPlace, DefaultIsTheSystemConfigFolder)
{
    EXPECT_EQ(MachineSettingsFilePath(), "/etc/xdg/Tavrik Industries, Ltd./QV518K.ini");
}

// Sections name keys by their whole path; bare and quoted section names read alike,
// and a key exists when it or anything below it has a section.
TEST_F(MachineSettingsTest, KeysSubkeysAndValues)
{
    // Bare section names hold single backslashes, while in quoted ones a backslash is escaped and
    // appears twice. Alpha has no section of its own, only one below it, and zeta has two sections
    // whose names differ in case.
    WriteFile("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zeta]\n"
              "DisplayName=\"Zeta Tool\"\n"
              "[\"SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\QV-518K\"]\n"
              "DisplayName=\"QV-518K\"\n"
              "DisplayVersion=2.10\n"
              "VersionMajor=2\n"
              "Blob=hex:01,02\n"
              "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alpha\\Deeper]\n"
              "x=1\n"
              "[software\\microsoft\\windows\\currentversion\\uninstall\\ZETA]\n"
              "Publisher=\"T\"\n"
              "[SOFTWARE\\Other]\n"
              "y=1\n");
    EXPECT_TRUE(MachineKeyExists(kUninstall));
    // Neither the case of the path nor a trailing backslash matters.
    EXPECT_TRUE(MachineKeyExists("software\\microsoft\\windows\\currentversion\\uninstall\\"));
    EXPECT_TRUE(MachineKeyExists("SOFTWARE"));
    // Names match by whole path parts: "Uninst" begins "Uninstall" but is no key, so a plain
    // prefix comparison would be wrong here.
    EXPECT_FALSE(MachineKeyExists("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninst"));
    EXPECT_FALSE(MachineKeyExists(""));

    // Only the next part of each path is listed, once per key and in name order: Alpha\Deeper
    // yields Alpha, and the two spellings of zeta yield one entry in the first spelling.
    EXPECT_EQ(EnumMachineSubkeys(kUninstall), (QStringList{"Alpha", "QV-518K", "zeta"}));
    EXPECT_EQ(EnumMachineSubkeys("SOFTWARE"), (QStringList{"Microsoft", "Other"}));

    const QString qv = kUninstall + "\\QV-518K";
    EXPECT_EQ(GetMachineProfileString(qv, "DisplayName"), "QV-518K");
    // Unquoted text is returned as written; taken as a number, 2.10 would lose its final zero.
    EXPECT_EQ(GetMachineProfileString(qv, "displayversion"), "2.10") << "names compare without case";
    EXPECT_EQ(GetMachineProfileString(qv, "VersionMajor"), "2");
    EXPECT_FALSE(GetMachineProfileString(qv, "Blob").has_value()) << "binary is no text";
    EXPECT_FALSE(GetMachineProfileString(qv, "Missing").has_value());
    // Publisher stands in the second zeta section, and a third spelling finds it, so sections that
    // differ only in case act as one key.
    EXPECT_EQ(GetMachineProfileString(kUninstall + "\\Zeta", "Publisher"), "T");
}

TEST_F(MachineSettingsTest, AFolderInPlaceOfTheFileReadsAsNoKeys)
{
    ASSERT_TRUE(QDir().mkpath(m_file));
    EXPECT_FALSE(MachineKeyExists("SOFTWARE"));
}

// A FIFO at the machine-wide file, or a link to one, is never waited on and holds no
// keys; a link to a regular file is read like the file.
TEST_F(MachineSettingsTest, AFifoInPlaceOfTheFileReadsAsNoKeys)
{
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The first round points the settings straight at the FIFO, the second at a link to it, which
    // is made only when its turn comes.
    for (const QString& file : {fifo, m_file}) {
        SCOPED_TRACE(file.toStdString());
        if (file == m_file) {
            ASSERT_TRUE(QFile::link(fifo, m_file));
        }
        ScopedMachineSettingsFile scope(file);
        // Starts true so that the expected false must come from the call.
        bool exists = true;
        std::optional<QString> value;
        ExpectPrompt(
            [&] {
                exists = MachineKeyExists("SOFTWARE");
                value = GetMachineProfileString("SOFTWARE", "x");
            },
            {fifo}, "the machine settings at a FIFO");
        EXPECT_FALSE(exists);
        EXPECT_FALSE(value.has_value());
    }
    // Removes the link and not the FIFO behind it, freeing the path for a link to a regular file.
    ASSERT_TRUE(QFile::remove(m_file));
    const QString real = m_dir.filePath("real.ini");
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SOFTWARE\\Tavrik]\nx=1\n");
    f.close();
    ASSERT_TRUE(QFile::link(real, m_file));
    EXPECT_TRUE(MachineKeyExists("SOFTWARE"));
    EXPECT_EQ(GetMachineProfileString("SOFTWARE\\Tavrik", "x"), "1");
}
