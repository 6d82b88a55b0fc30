/*
 * Runs the control program of a ROM writer through a command file and an answer file. An operation
 * composes its command lines and passes them to Exchange, which writes the file, runs the program
 * to its end and splits the first answer line into m_strAnswer. The operation then judges those
 * words: word 0 names a step, word 1 its result, and the later words carry values. Exchange
 * returning true means just that an answer was read; the operation still has to set m_nError when
 * the words are not the ones it wants. The ROM type that GetType stores decides whether Read asks
 * for an image file.
 */
#include "machineio/devices/RomWriter.h"

#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <optional>

namespace {

const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TZ6WinUS");
// A value of 300 characters or more is ignored like a missing one, which leaves the folder empty.
constexpr int kUninstallValueLimit = 300;

struct RomTypeRow
{
    const char* lastAddress; // the fourth word of a TYPE answer
    WORD type;
    // Goes at the end of the SAVE line as written, so the digits here are part of the command
    // text.
    const char* saveRange;
};
// Searched by address in RomTypeOfAnswer and by type in SaveRangeOf, so a new row needs both
// values to be unique.
constexpr RomTypeRow kRomTypes[] = {
    {"00FFFF", 0x1000, "0FFFF"}, {"01FFFF", 0x1100, "1FFFF"},  {"03FFFF", 0x1200, "3FFFF"},
    {"07FFFF", 0x1300, "7FFFF"}, {"0FFFFF", 0x1400, "0FFFFF"},
};

// A line as the code page writes it, or nothing when the code page cannot hold it.
std::optional<QByteArray> EncodedLine(const QString& line)
{
    QByteArray bytes = EncodeAnsi(line);
    // A character the code page lacks does not survive the way there and back, so comparing with
    // the original text finds it.
    if (DecodeAnsi(bytes) != line)
        return std::nullopt;
    return bytes;
}

// The leading hexadecimal digits of a word as the C runtime reads them; 0 for none.
std::int32_t HexValue(const QString& word)
{
    // Unsigned, so that more than eight digits wrap and keep the low 32 bits. "1A2F" goes 1, 26,
    // 418, 6703, and "FFFFFFFF" comes out as -1.
    std::uint32_t value = 0;
    for (QChar c : word) {
        // The position in the digit string is the digit's value: 'a' and 'A' are both found at 10.
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

bool CHFZ_6::CanNamePath(const QString& path)
{
    // A line end inside the path would make a second line of the command file.
    return !path.contains(u'\r') && !path.contains(u'\n') && EncodedLine(path).has_value();
}

QString CHFZ_6::FolderOfUninstallString(const QString& value)
{
    // The backslash before the name stays, so file names can be appended directly:
    // "C:\TZ6\UNINST.EXE" gives "C:\TZ6\".
    const qsizetype at = value.indexOf(QLatin1String("UNINST.EXE"));
    return at < 0 ? QString() : value.left(at);
}

CHFZ_6::CHFZ_6()
{
    // The entry is only read.
    const auto value = GetMachineProfileString(kUninstallKey, QStringLiteral("UninstallString"));
    if (value && value->size() < kUninstallValueLimit)
        m_strFolder = FolderOfUninstallString(*value);
    if (!m_strFolder.isEmpty()) {
        m_strCommandFile = m_strFolder + QLatin1String("HFZ-6.IN");
        m_strAnswerFile = m_strFolder + QLatin1String("HFZ-6.OUT");
    }
}

CHFZ_6::~CHFZ_6()
{
    if (m_strFolder.isEmpty())
        return;
    platform::RemoveWorkFile(m_strCommandFile);
    platform::RemoveWorkFile(m_strAnswerFile);
}

QString CHFZ_6::ProgramPath() const
{
    return m_strFolder.isEmpty() ? QString() : m_strFolder + QLatin1String("TZ6Win.exe");
}

WORD CHFZ_6::RomTypeOfAnswer(const QString& word)
{
    // The comparison is exact, case and leading zeros included: "03FFFF" gives 0x1200, "3FFFF"
    // gives kUnknownRomType.
    for (const RomTypeRow& row : kRomTypes)
        if (word == QLatin1String(row.lastAddress))
            return row.type;
    return kUnknownRomType;
}

QString CHFZ_6::SaveRangeOf(WORD romType)
{
    for (const RomTypeRow& row : kRomTypes)
        if (romType == row.type)
            return QLatin1String(row.saveRange);
    return {};
}

void CHFZ_6::SplitAnswer(const QString& line)
{
    int word = 0;
    QString current;
    const auto store = [&] {
        // Words past the fifth are still counted but not kept.
        if (word < kAnswerWords)
            m_strAnswer[static_cast<std::size_t>(word)] = current;
        current.clear();
    };
    // Starts false, so a blank at the very start of the line ends an empty word 0 and the first
    // visible word lands in word 1.
    bool afterBlank = false;
    for (QChar ch : line) {
        const char16_t c = ch.unicode() & 0xFF;
        if (c == 0 || c == u'\n')
            break;
        if (c == u' ') {
            if (!afterBlank) {
                store();
                ++word;
            }
            afterBlank = true;
            continue;
        }
        afterBlank = false;
        if (current.size() < kAnswerWordLength)
            current.append(QChar(c));
    }
    // The last word has no blank after it and is stored here. An empty line therefore empties word
    // 0 and leaves words 1 to 4 alone.
    store();
}

QString CHFZ_6::PortLine(short port, std::int32_t baud) const
{
    return QStringLiteral("COMPORT = %1 , %2").arg(port).arg(baud);
}

bool CHFZ_6::Exchange(const QStringList& lines)
{
    m_nError = kNoCode;
    // Without the control program's folder there is nothing to start: never a program
    // of that name from wherever the process happens to be.
    if (m_strFolder.isEmpty()) {
        m_nError = kProgramError;
        return false;
    }
    // Removed before the start, so that an answer from an earlier run is not taken for this one's
    // when the program writes none.
    platform::RemoveWorkFile(m_strAnswerFile);

    // A line the code page cannot hold is not left out: without it the program would do
    // something else than asked (a read without its SAVE line) and still answer OK.
    QByteArray commands;
    for (const QString& line : lines) {
        const std::optional<QByteArray> bytes = EncodedLine(line);
        if (!bytes) {
            m_nError = kCommandFileError;
            return false;
        }
        // The text is complete before the file is touched, so a refused line leaves the command
        // file as it was.
        commands += *bytes + "\r\n";
    }
    if (!platform::SaveFileAtomically(m_strCommandFile, commands)) {
        m_nError = kCommandFileError;
        return false;
    }

    QProcess process;
    process.setProgram(ProgramPath());
    // The program gets no arguments; the files in its own folder carry the whole exchange.
    process.setWorkingDirectory(m_strFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // The operation waits for the program however long the writer takes.
    const bool ended = process.waitForStarted(-1) && process.waitForFinished(-1);
    // A failed start, a crash and a non-zero exit code all end here, and the answer file is not
    // looked at.
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_nError = kProgramError;
        return false;
    }

    QFile answer;
    if (!platform::OpenRegularFileForReading(m_strAnswerFile, answer)) {
        // Something that exists under the name but cannot be opened as a regular file is
        // unreadable, not missing.
        m_nError = QFile::exists(m_strAnswerFile) ? kAnswerUnreadable : kAnswerMissing;
        return false;
    }
    // The first line up to its LF, a CR before it dropped; one of 519 characters or more
    // is not read.
    const QByteArray head = answer.read(kAnswerLineLength + 2);
    // Up to 521 bytes were read, which holds the longest accepted line, 518 characters, with its
    // CR and LF. Without an LF all of them count as the line.
    qsizetype end = head.indexOf('\n');
    QByteArray line = end < 0 ? head : head.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    // A file of zero bytes fails here, but a file that begins with an LF passes as an empty line
    // and ends as kUnexpectedStep in the operations.
    if (head.isEmpty() || line.size() >= kAnswerLineLength) {
        m_nError = kAnswerUnreadable;
        return false;
    }
    SplitAnswer(DecodeAnsi(line));
    return true;
}

void CHFZ_6::PortStepRule()
{
    // Stands when the answer is not about the port, or when both port words are OK although a
    // later step was expected. Word 4 is tested before word 1, so a missing connection hides a
    // refused port.
    m_nError = kUnexpectedStep;
    if (!Word(0, "COMPORT"))
        return;
    if (!Word(4, "OK"))
        m_nError = kNotConnected;
    else if (!Word(1, "OK"))
        m_nError = kComPortError;
}

BOOL CHFZ_6::Blank()
{
    if (!Exchange({PortLine(m_nComPort, m_lBaudRate), QStringLiteral("TYPE"),
                   QStringLiteral("TITLE = \"HFZ-6\" , \"BLANK\""), QStringLiteral("BLANK"),
                   QStringLiteral("QUIT")}))
        return FALSE;
    if (Word(0, "BLANK") && Word(1, "OK"))
        return TRUE;
    if (Word(0, "BLANK")) {
        m_nError = kBlankError;
        return FALSE;
    }
    // TYPE with OK means the answer stopped before the blank check; PortStepRule then leaves
    // kUnexpectedStep.
    if (Word(0, "TYPE") && !Word(1, "OK"))
        m_nError = kTypeError;
    else
        PortStepRule();
    return FALSE;
}

BOOL CHFZ_6::SetComPort(short port, std::int32_t baud)
{
    if (!Exchange({PortLine(port, baud), QStringLiteral("QUIT")}))
        return FALSE;
    // A refusal is blamed on what differs from the stored values, the port first. With port 1 at
    // 115200 stored, refusing port 2 gives kPortRefused, port 1 at 9600 kBaudRefused, and port 1
    // at 115200 kComPortError.
    if (!Word(0, "COMPORT"))
        m_nError = kUnexpectedStep;
    else if (!Word(4, "OK"))
        m_nError = kNotConnected;
    else if (!Word(1, "OK"))
        m_nError = port != m_nComPort ? kPortRefused : baud != m_lBaudRate ? kBaudRefused : kComPortError;
    else {
        // The values come from the answer, not from the arguments; GetType does the opposite.
        m_nComPort = static_cast<short>(m_strAnswer[2].toInt());
        m_lBaudRate = m_strAnswer[3].toInt();
        return TRUE;
    }
    return FALSE;
}

BOOL CHFZ_6::GetType(short port, std::int32_t baud)
{
    if (port == 0)
        port = m_nComPort;
    if (baud == 0)
        baud = m_lBaudRate;
    if (!Exchange({PortLine(port, baud), QStringLiteral("TYPE"), QStringLiteral("QUIT")}))
        return FALSE;
    // The members change only after this OK, so a failed try at another baud rate leaves the
    // stored one in use.
    if (Word(0, "TYPE") && Word(1, "OK")) {
        m_nRomType = RomTypeOfAnswer(m_strAnswer[3]);
        m_nComPort = port;
        m_lBaudRate = baud;
        return TRUE;
    }
    if (Word(0, "TYPE"))
        m_nError = kTypeError;
    else
        PortStepRule();
    return FALSE;
}

BOOL CHFZ_6::Read(const QString& path)
{
    // Exchange tests the code page but not line ends, so a path that would split its line has to
    // be stopped here.
    if (!CanNamePath(path)) {
        m_nError = kCommandFileError;
        return FALSE;
    }
    QStringList lines{PortLine(m_nComPort, m_lBaudRate), QStringLiteral("TYPE"),
                      QStringLiteral("TITLE = \"HFZ-6\" , \"READ\""), QStringLiteral("READ")};
    const QString range = SaveRangeOf(m_nRomType);
    // For type 0x1200 and the path C:\a.bin the line reads "SAVE = C:\a.bin,BIN,0,3FFFF".
    if (!range.isEmpty())
        lines << QStringLiteral("SAVE = ") + path + QStringLiteral(",BIN,0,") + range;
    lines << QStringLiteral("VM = DETAIL") << QStringLiteral("TITLE = \"HFZ-6\" , \"VERIFY\"")
          << QStringLiteral("VERIFY") << QStringLiteral("BUZZER") << QStringLiteral("QUIT");
    if (!Exchange(lines))
        return FALSE;
    if (Word(0, "VERIFY") && Word(1, "OK")) {
        m_lCheckSum = HexValue(m_strAnswer[2]);
        return TRUE;
    }
    // Word 0 tells which step the answer is about. An earlier step reported as OK matches none of
    // these tests: "READ OK" falls through to PortStepRule and becomes kUnexpectedStep.
    if (Word(0, "VERIFY"))
        m_nError = kVerifyError;
    else if (Word(0, "SAVE") && !Word(1, "OK"))
        m_nError = kSaveError;
    else if (Word(0, "READ") && !Word(1, "OK"))
        m_nError = kReadError;
    else if (Word(0, "TYPE") && !Word(1, "OK"))
        m_nError = kTypeError;
    else
        PortStepRule();
    return FALSE;
}

BOOL CHFZ_6::ReadNewImage(const QString& path)
{
    // Read makes the same test, but by then the old image would already be gone.
    if (!CanNamePath(path)) {
        m_nError = kCommandFileError;
        return FALSE;
    }
    if (!platform::RemoveWorkFile(path)) {
        m_nError = kSaveError;
        return FALSE;
    }
    // Read stores the new checksum before the image is looked for, so the old one is kept to be
    // put back if the image is missing.
    const std::int32_t checkSum = m_lCheckSum;
    if (!Read(path))
        return FALSE;
    if (!QFileInfo(path).isFile()) {
        m_lCheckSum = checkSum;
        m_nError = kSaveError;
        return FALSE;
    }
    return TRUE;
}

BOOL CHFZ_6::Write(const QString& path)
{
    if (!CanNamePath(path)) {
        m_nError = kCommandFileError;
        return FALSE;
    }
    // The stored ROM type plays no part here: the commands are the same for every chip.
    if (!Exchange({PortLine(m_nComPort, m_lBaudRate), QStringLiteral("TYPE"),
                   QStringLiteral("LOAD = ") + path, QStringLiteral("TITLE = \"HFZ-6\" , \"WRITE\""),
                   QStringLiteral("WRITE"), QStringLiteral("VM = DETAIL"),
                   QStringLiteral("TITLE = \"HFZ-6\" , \"VERIFY\""), QStringLiteral("VERIFY"),
                   QStringLiteral("BUZZER"), QStringLiteral("QUIT")}))
        return FALSE;
    if (Word(0, "VERIFY") && Word(1, "OK")) {
        m_lCheckSum = HexValue(m_strAnswer[2]);
        return TRUE;
    }
    // Same scheme as in Read, with WRITE and LOAD in place of READ and SAVE.
    if (Word(0, "VERIFY"))
        m_nError = kVerifyError;
    else if (Word(0, "WRITE") && !Word(1, "OK"))
        m_nError = kWriteError;
    else if (Word(0, "LOAD") && !Word(1, "OK"))
        m_nError = kLoadError;
    else if (Word(0, "TYPE") && !Word(1, "OK"))
        m_nError = kTypeError;
    else
        PortStepRule();
    return FALSE;
}
