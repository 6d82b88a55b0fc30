/*
 * Drives the ROM writer driver against a scripted program that takes the place of the real one, so
 * the tests need no device. A test first queues one run per expected operation, each giving the
 * answer line and, where needed, an exit code, a line end or an image; then it calls the driver
 * and checks the result, the error code and the values kept. The writer records the command file
 * of each run, and the tests compare these byte for byte. Queuing a new script restarts the run
 * numbers at 0, so an index into the commands counts from the latest script.
 */
#include "machineio/devices/RomWriter.h"
#include "support/ScriptedRomWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using WriterRun = ScriptedRomWriter::Run;

class RomWriterTest : public ::testing::Test
{
protected:
    // As a fixture member the writer is set up before a test body constructs its driver, and it
    // outlives that driver.
    ScriptedRomWriter writer;

    // Queues a single run that leaves everything but the answer at its default, for tests where
    // one operation meets one answer.
    void Answer(const QString& line) { writer.Script({WriterRun{line}}); }
};

} // namespace

TEST_F(RomWriterTest, GetTypeWritesThePortLineTypeAndQuitWithCrLf)
{
    {
        // No script is queued here: the writer's default run answers with a known type. Zero for
        // port and baud makes the driver use the values it holds, 1 and 115200 on a new driver.
        CHFZ_6 driver;
        EXPECT_EQ(driver.Folder(), writer.Folder());
        EXPECT_EQ(driver.CommandFile(), writer.Folder() + "HFZ-6.IN");
        EXPECT_EQ(driver.ProgramPath(), writer.Folder() + "TZ6Win.exe");
        ASSERT_TRUE(driver.GetType(0, 0));
        EXPECT_EQ(driver.GetRomType(), 0x1200);
    }
    // Byte for byte, as xxd shows it: CR LF after every line.
    EXPECT_EQ(writer.Commands(0), QByteArray("COMPORT = 1 , 115200\r\nTYPE\r\nQUIT\r\n"));
    EXPECT_TRUE(writer.ExchangeFilesGone());

    CHFZ_6 driver;
    ASSERT_TRUE(driver.GetType(3, 38400));
    // Run 1, although this is a new driver: the writer counts the runs, not the driver.
    EXPECT_EQ(writer.Commands(1), QByteArray("COMPORT = 3 , 38400\r\nTYPE\r\nQUIT\r\n"));
    // The port and baud found working are used by the next operation.
    driver.Blank();
    // Blank repeats COMPORT and TYPE before its own lines, so a command file does not rely on an
    // earlier run.
    EXPECT_EQ(writer.Commands(2),
              QByteArray("COMPORT = 3 , 38400\r\nTYPE\r\nTITLE = \"HFZ-6\" , \"BLANK\"\r\n"
                         "BLANK\r\nQUIT\r\n"));
}

TEST_F(RomWriterTest, AnswersOfGetType)
{
    struct Case
    {
        // No value means that the run gives no answer (code 3), which differs from an answer that
        // is empty (code 4).
        std::optional<QString> answer;
        int exitCode;
        // CR LF, LF and no line end at all must give the same result.
        QString eol;
        bool ok;
        int error;
        // An unknown size is still a success, with type 0xFFFF; 0 is what a new driver holds after
        // a failure.
        int romType;
    };
    // The last address selects the type by exact text: 03FFFF gives 0x1200, while 03ffff counts as
    // unknown. In a COMPORT line the second and the fifth word each carry a status: NG in the
    // second gives 9, NG in the fifth gives 6, and OK in both gives 5, because the exchange ended
    // before TYPE. The 519 characters plus CR LF make 521 bytes, which is refused as too long.
    const Case cases[] = {
        {"TYPE OK x 03FFFF", 0, "\r\n", true, 0, 0x1200},
        {"TYPE OK x 00FFFF", 0, "\n", true, 0, 0x1000},
        {"TYPE OK x 0FFFFF", 0, "", true, 0, 0x1400},
        {"TYPE OK x 003FFF", 0, "\r\n", true, 0, 0xFFFF},
        {"TYPE OK x 03ffff", 0, "\r\n", true, 0, 0xFFFF},
        {"TYPE  NG", 0, "\r\n", false, 10, 0},
        {"TYPE ok x 03FFFF", 0, "\r\n", false, 10, 0}, // "ok" is not "OK"
        {"COMPORT OK 1 115200 NG", 0, "\r\n", false, 6, 0},
        {"COMPORT NG 1 115200 OK", 0, "\r\n", false, 9, 0},
        {"COMPORT OK 1 115200 OK", 0, "\r\n", false, 5, 0},
        {"QUIT OK", 0, "\r\n", false, 5, 0},
        {"", 0, "", false, 4, 0},
        {QString(519, 'A'), 0, "\r\n", false, 4, 0},
        {std::nullopt, 0, "", false, 3, 0},
        {"TYPE OK x 03FFFF", 1, "\r\n", false, 2, 0}, // whatever the answer says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(none)").left(30).toStdString() + " exit " +
                     std::to_string(c.exitCode));
        writer.Script({WriterRun{c.answer, c.exitCode, {}, c.eol}});
        // A new driver for each case, so that no port, baud or type is carried over from the case
        // before.
        CHFZ_6 driver;
        EXPECT_EQ(driver.GetType(0, 0), c.ok ? TRUE : FALSE);
        EXPECT_EQ(driver.GetError(), c.error);
        EXPECT_EQ(driver.GetRomType(), c.romType);
        // A failed GetType leaves port and baud as they were.
        EXPECT_EQ(driver.GetComPort(), 1);
        EXPECT_EQ(driver.GetBaudRate(), 115200);
    }
}

TEST_F(RomWriterTest, ReadWriteAndBlankAnswers)
{
    struct Case
    {
        char op;
        const char* answer;
        bool ok;
        int error;
        // The third word of a VERIFY OK line, read as hexadecimal. Since 0 is a valid checksum, -1
        // marks that none was received, which also holds after a successful Blank.
        std::int32_t checksum;
    };
    // The first word names the step the exchange ended at, and a step that failed has its own
    // code. OK from a step before the last one, such as READ OK or LOAD OK, is a failure with code
    // 5. Any second word other than OK counts as a failure, as "VERIFY ng" shows.
    const Case cases[] = {
        {'R', "VERIFY OK 1A2B3C", true, 0, 0x1A2B3C},
        {'R', "VERIFY OK 0", true, 0, 0},
        {'R', "VERIFY NG 12", false, 14, -1},
        {'R', "READ OK", false, 5, -1},
        {'R', "SAVE NG", false, 12, -1},
        {'R', "READ NG", false, 13, -1},
        {'R', "TYPE NG", false, 10, -1},
        {'R', "COMPORT NG 1 9600 OK", false, 9, -1},
        {'W', "VERIFY OK FFFF", true, 0, 0xFFFF},
        {'W', "VERIFY ng", false, 14, -1},
        {'W', "WRITE NG", false, 15, -1},
        {'W', "LOAD NG", false, 16, -1},
        {'W', "LOAD OK", false, 5, -1},
        {'W', "TYPE NG", false, 10, -1},
        {'B', "BLANK OK", true, 0, -1},
        {'B', "BLANK NG", false, 11, -1},
        {'B', "TYPE NG", false, 10, -1},
        {'B', "COMPORT OK 1 9600 NG", false, 6, -1},
        {'B', "TYPE OK", false, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + " " + c.answer);
        Answer(c.answer);
        CHFZ_6 driver;
        // Write needs some file to name, and the program's own path serves; the result comes from
        // the scripted answer.
        const BOOL ok = c.op == 'R'   ? driver.Read(writer.Folder() + "chip.bin")
                        : c.op == 'W' ? driver.Write(writer.Folder() + "TZ6Win.exe")
                                      : driver.Blank();
        EXPECT_EQ(ok, c.ok ? TRUE : FALSE);
        EXPECT_EQ(driver.GetError(), c.error);
        EXPECT_EQ(driver.GetCheckSum(), c.checksum);
    }
}

TEST_F(RomWriterTest, ReadAndWriteCommandFiles)
{
    QTemporaryDir images;
    // The space here and the comma in the output name check that paths go into the command file
    // unquoted and unchanged.
    const QString chip = images.path() + "/chip image.bin";
    QFile f(chip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(0x10000, '\x5A'));
    f.close();

    // One run each for GetType, Read and Write, in that order. The third field is the image that
    // the run delivers to the path in the SAVE line.
    writer.Script(
        {WriterRun{"TYPE OK x 01FFFF"}, WriterRun{"VERIFY OK 0", 0, chip}, WriterRun{"VERIFY OK 0"}});
    {
        CHFZ_6 driver;
        ASSERT_TRUE(driver.GetType(0, 0));
        ASSERT_TRUE(driver.Read(images.path() + "/out,1.bin"));
        ASSERT_TRUE(driver.Write(chip));
    }
    const QString out = images.path() + "/out,1.bin";
    // The end of the SAVE range comes from the type found by the earlier GetType: 01FFFF in the
    // answer becomes 1FFFF here.
    EXPECT_EQ(
        writer.Commands(1),
        "COMPORT = 1 , 115200\r\nTYPE\r\nTITLE = \"HFZ-6\" , \"READ\"\r\nREAD\r\nSAVE = " + out.toUtf8() +
            ",BIN,0,1FFFF\r\nVM = DETAIL\r\nTITLE = \"HFZ-6\" , \"VERIFY\"\r\n"
            "VERIFY\r\nBUZZER\r\nQUIT\r\n");
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(writer.Commands(2), "COMPORT = 1 , 115200\r\nTYPE\r\nLOAD = " + chip.toUtf8() +
                                      "\r\nTITLE = \"HFZ-6\" , \"WRITE\"\r\nWRITE\r\nVM = DETAIL\r\n"
                                      "TITLE = \"HFZ-6\" , \"VERIFY\"\r\nVERIFY\r\nBUZZER\r\nQUIT\r\n");
    EXPECT_EQ(writer.Loaded(2), QByteArray(0x10000, '\x5A'));
    EXPECT_TRUE(writer.ExchangeFilesGone());

    // The 1 MiB type has six digits; an unknown type has no SAVE line.
    EXPECT_EQ(CHFZ_6::SaveRangeOf(0x1400), "0FFFFF");
    EXPECT_EQ(CHFZ_6::SaveRangeOf(0x1000), "0FFFF");
    writer.Script({WriterRun{"TYPE OK x 12345"}, WriterRun{"VERIFY OK 0"}});
    CHFZ_6 driver;
    ASSERT_TRUE(driver.GetType(0, 0));
    // A plain Read goes by the answer alone, so it succeeds although nothing was saved.
    ASSERT_TRUE(driver.Read(out));
    EXPECT_FALSE(writer.Commands(1).contains("SAVE"));
}

TEST_F(RomWriterTest, APathWithALineEndIsRefusedBeforeAnythingRuns)
{
    CHFZ_6 driver;
    for (const QString& path :
         {QString("/tmp/a\r\nBLANK.bin"), QString("/tmp/a\nb.bin"), QString("/tmp/a\rb.bin")}) {
        // Written as it stands, the first path would split its line in two, and the rest would be
        // read as a command of its own.
        EXPECT_FALSE(driver.Read(path));
        EXPECT_EQ(driver.GetError(), 1);
        EXPECT_FALSE(driver.Write(path));
        EXPECT_EQ(driver.GetError(), 1);
    }
    EXPECT_EQ(writer.Runs(), 0);
    EXPECT_FALSE(QFile::exists(driver.CommandFile()));
}

// A path the command file cannot carry in the language's code page would lose its LOAD
// or SAVE line: refused like a path with a line end, before the program runs.
TEST_F(RomWriterTest, APathOutsideTheCodePageIsRefusedBeforeAnythingRuns)
{
    const QString path = QString::fromUtf8("/tmp/\u6f22\u5b57/a.bin");
    EXPECT_FALSE(CHFZ_6::CanNamePath(path));
    EXPECT_FALSE(CHFZ_6::CanNamePath("/tmp/a\nb.bin"));
    EXPECT_TRUE(CHFZ_6::CanNamePath(QString::fromUtf8("/tmp/caf\u00e9 1,2/a.bin")));
    CHFZ_6 driver;
    // With a known type a SAVE line would be due, so the refusals below come from the path and not
    // from the chip.
    ASSERT_TRUE(driver.GetType(0, 0));
    // GetType has already used a run, so the count is compared with this value and not with 0.
    const int runs = writer.Runs();
    EXPECT_FALSE(driver.Read(path));
    EXPECT_EQ(driver.GetError(), 1);
    EXPECT_FALSE(driver.ReadNewImage(path));
    EXPECT_EQ(driver.GetError(), 1);
    EXPECT_FALSE(driver.Write(path));
    EXPECT_EQ(driver.GetError(), 1);
    EXPECT_EQ(writer.Runs(), runs);
}

// A read into a fresh image removes what lay at the path first; when the program leaves
// no image there (a chip of no known size gets no SAVE line) the read fails with the
// SAVE step's code, whatever the answer says.
TEST_F(RomWriterTest, AReadThatLeavesNoImageFails)
{
    QTemporaryDir images;
    const QString chip = images.path() + "/chip.bin";
    QFile f(chip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(0x10000, '\x5A'));
    f.close();
    const QString out = images.path() + "/out.bin";

    writer.Script({WriterRun{"TYPE OK x 00FFFF"}, WriterRun{"VERIFY OK 12", 0, chip}});
    CHFZ_6 driver;
    ASSERT_TRUE(driver.GetType(0, 0));
    ASSERT_TRUE(driver.ReadNewImage(out));
    EXPECT_EQ(driver.GetCheckSum(), 0x12);
    EXPECT_TRUE(QFile::exists(out));

    // The same driver, now with an unknown chip: the earlier image is gone, not taken.
    writer.Script({WriterRun{"TYPE OK x 003FFF"}, WriterRun{"VERIFY OK 34", 0, chip}});
    ASSERT_TRUE(driver.GetType(0, 0));
    EXPECT_FALSE(driver.ReadNewImage(out));
    EXPECT_EQ(driver.GetError(), 12);
    // The checksum of the last good read stays; the 34 in this answer is not taken over.
    EXPECT_EQ(driver.GetCheckSum(), 0x12);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(writer.Commands(1).contains("SAVE"));

    // A failed exchange keeps its own code.
    writer.Script({WriterRun{"READ NG"}});
    // There is no image at the path now either, so code 13 shows that the answer's failure goes
    // before the missing image's 12.
    EXPECT_FALSE(driver.ReadNewImage(out));
    EXPECT_EQ(driver.GetError(), 13);
}

TEST(RomWriterUninstalled, WithoutTheEntryNothingStartsAndTheCodeIs2)
{
    ScriptedRomWriter writer(false);
    // A control program and answer in the current folder must not be taken.
    QTemporaryDir here;
    // With an empty folder the program path is a bare file name, which would resolve to this copy.
    QFile::copy(ScriptedRomWriter::StandInScript(), here.path() + "/TZ6Win.exe");
    QFile::setPermissions(here.path() + "/TZ6Win.exe",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile script(here.path() + "/standin.json");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"({"runs": [{"answer": "TYPE OK x 03FFFF", "exit": 0, "eol": "\r\n"}]})");
    script.close();
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. Use EXPECT, not ASSERT, until it is
    // restored: an ASSERT that fails returns at once and would leave later tests in a deleted
    // folder.
    QDir::setCurrent(here.path());
    {
        CHFZ_6 driver;
        EXPECT_EQ(driver.Folder(), "");
        EXPECT_FALSE(driver.GetType(0, 0));
        EXPECT_EQ(driver.GetError(), 2);
        EXPECT_FALSE(driver.Blank());
        EXPECT_EQ(driver.GetError(), 2);
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFile::exists(here.path() + "/HFZ-6.IN"));
    EXPECT_EQ(writer.Runs(), 0);
}

TEST(RomWriterFolder, TheFolderEndsWhereUninstExeBegins)
{
    // The text before UNINST.EXE is kept with its separator, and arguments are dropped. The match
    // is case-sensitive, and without one the folder is empty.
    EXPECT_EQ(CHFZ_6::FolderOfUninstallString("C:\\Writer\\UNINST.EXE /x"), "C:\\Writer\\");
    EXPECT_EQ(CHFZ_6::FolderOfUninstallString("/opt/writer/UNINST.EXE"), "/opt/writer/");
    EXPECT_EQ(CHFZ_6::FolderOfUninstallString("C:\\Writer\\uninst.exe"), "");
}

TEST(RomWriterSplit, WordsOfAnAnswerLine)
{
    CHFZ_6 driver;
    // Several spaces between words count as one separator.
    driver.SplitAnswer("TYPE  NG");
    EXPECT_EQ(driver.AnswerWord(0), "TYPE");
    EXPECT_EQ(driver.AnswerWord(1), "NG");
    EXPECT_EQ(driver.AnswerWord(2), "");

    // A leading space makes word 0 empty. Tab and CR do not separate words, so the five words kept
    // are an empty one, "A\tB\rC", D, E and F.
    driver.SplitAnswer(" A\tB\rC D E F G H");
    EXPECT_EQ(driver.AnswerWord(0), "");
    EXPECT_EQ(driver.AnswerWord(1), "A\tB\rC");
    EXPECT_EQ(driver.AnswerWord(4), "F"); // words past the fifth are dropped

    // A word keeps 23 characters; NUL and LF end the line; unreached words stay.
    driver.SplitAnswer(QString(40, 'x') + " y");
    EXPECT_EQ(driver.AnswerWord(0), QString(23, 'x'));
    EXPECT_EQ(driver.AnswerWord(1), "y");
    EXPECT_EQ(driver.AnswerWord(2), "D");
    driver.SplitAnswer(QString("P Q") + QChar(0) + " R\nS");
    EXPECT_EQ(driver.AnswerWord(0), "P");
    EXPECT_EQ(driver.AnswerWord(1), "Q");
    // Still the D from two splits earlier: a word past the end of the current line says nothing
    // about that line.
    EXPECT_EQ(driver.AnswerWord(2), "D");
}

TEST_F(RomWriterTest, AHugeAnswerLineIsReadNoFurtherThanItsBuffer)
{
    // Eight million characters on one line: refused after the first 521 bytes.
    writer.Script({WriterRun{"TYPE OK x 03FFFF " + QString(8'000'000, 'x')}});
    CHFZ_6 driver;
    EXPECT_FALSE(driver.GetType(0, 0));
    // The line begins like a good TYPE answer, so code 4 shows that the length is judged before
    // the words.
    EXPECT_EQ(driver.GetError(), 4);
}

TEST_F(RomWriterTest, SetComPortAnswers)
{
    struct Case
    {
        short port;
        std::int32_t baud;
        const char* answer;
        bool ok;
        int error;
        short storedPort;
        std::int32_t storedBaud;
    };
    // When the second word is NG, the code depends on how the request differs from the stored 1
    // and 115200: another port gives 7, even if the baud differs too; another baud alone gives 8;
    // no difference gives 9. A failure leaves the stored values alone.
    const Case cases[] = {
        {3, 9600, "COMPORT OK 4 19200 OK", true, 0, 4, 19200}, // the answer's values are stored
        {3, 9600, "COMPORT NG 3 9600 OK", false, 7, 1, 115200},
        {1, 9600, "COMPORT NG 1 9600 OK", false, 8, 1, 115200},
        {1, 115200, "COMPORT NG 1 115200 OK", false, 9, 1, 115200},
        {1, 115200, "COMPORT OK 1 115200 NG", false, 6, 1, 115200},
        {1, 115200, "TYPE OK", false, 5, 1, 115200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Answer(c.answer);
        CHFZ_6 driver;
        EXPECT_EQ(driver.SetComPort(c.port, c.baud), c.ok ? TRUE : FALSE);
        EXPECT_EQ(driver.GetError(), c.error);
        EXPECT_EQ(driver.GetComPort(), c.storedPort);
        EXPECT_EQ(driver.GetBaudRate(), c.storedBaud);
        // The command carries the requested values, and there is no TYPE line because no chip is
        // involved.
        EXPECT_EQ(writer.Commands(0),
                  QStringLiteral("COMPORT = %1 , %2\r\nQUIT\r\n").arg(c.port).arg(c.baud).toUtf8());
    }
}
