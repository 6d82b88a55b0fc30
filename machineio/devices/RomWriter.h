#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>

// Driver of the ROM writer HFZ-6, which the system reaches only through the writer's
// own control program "TZ6Win.exe". Each operation is one exchange: the driver writes
// the command file "HFZ-6.IN" into the control program's folder (one command a line,
// CR LF, the language's ANSI code page; a line the code page cannot hold is never
// dropped: the exchange fails with code 1 and nothing runs), starts the program there
// and waits for its end, then reads the first line of the answer file "HFZ-6.OUT"
// (CR LF or LF) and splits it into at most five words of at most 23 characters (the
// rest is dropped).
//
// The folder is where the control program's uninstall entry points (machine-wide
// settings, "UninstallString" of its key, up to "UNINST.EXE"). Without that entry no
// file is written and nothing is started: every operation fails with code 2.
//
// One object per user action, on the caller's stack; the destructor removes both
// exchange files. Two objects must not exchange at once (they share the file names).
// Operations return TRUE or FALSE; on failure GetError gives the code 1 to 16, which
// CIptEptCommonFun::GetWriterErrorText turns into its text. A failed operation leaves
// port, baud, ROM type and checksum as they were.
class CHFZ_6
{
public:
    // Error codes.
    static constexpr short kNoCode = 0;
    static constexpr short kCommandFileError = 1; // cannot be written, or cannot carry a line as asked
    static constexpr short kProgramError = 2;     // not found, not started, or a non-zero exit
    static constexpr short kAnswerMissing = 3;
    static constexpr short kAnswerUnreadable = 4;
    static constexpr short kUnexpectedStep = 5;
    static constexpr short kNotConnected = 6;
    static constexpr short kPortRefused = 7;
    static constexpr short kBaudRefused = 8;
    static constexpr short kComPortError = 9; // the dialogs retry GetType at 38400 baud on it
    static constexpr short kTypeError = 10;
    static constexpr short kBlankError = 11;
    static constexpr short kSaveError = 12;
    static constexpr short kReadError = 13;
    static constexpr short kVerifyError = 14;
    static constexpr short kWriteError = 15;
    static constexpr short kLoadError = 16;

    // ROM type of a chip the table does not know ("Type Unmatch").
    static constexpr WORD kUnknownRomType = 0xFFFF;
    static constexpr std::int32_t kRetryBaud = 38400;

    static constexpr int kAnswerWords = 5;
    static constexpr int kAnswerWordLength = 23;
    static constexpr int kAnswerLineLength = 519;

    CHFZ_6();
    virtual ~CHFZ_6();
    CHFZ_6(const CHFZ_6&) = delete;
    CHFZ_6& operator=(const CHFZ_6&) = delete;

    // Blank check of the chip at the stored port and baud.
    BOOL Blank();
    // Asks the control program to open the port at the baud; on success stores the
    // port and baud its answer reports.
    BOOL SetComPort(short port, std::int32_t baud);
    // Identifies the chip; port or baud 0 stands for the stored value. On success sets
    // the ROM type (kUnknownRomType for a chip of no known size, still a success) and
    // stores the port and baud used.
    BOOL GetType(short port, std::int32_t baud);
    // Reads the whole chip into the image file at path and verifies it; sets the
    // checksum. Meant after a GetType that found a known type: for another the command
    // file holds no SAVE line.
    BOOL Read(const QString& path);
    // Read into a fresh image: whatever lies at path is removed first, and a read that
    // leaves no image there (a chip of no known size gets no SAVE line) fails with
    // kSaveError, so an earlier image is never taken for this chip's. Nothing runs when
    // the old image cannot be removed.
    BOOL ReadNewImage(const QString& path);
    // Burns the image file at path into the chip and verifies it; sets the checksum.
    BOOL Write(const QString& path);

    short GetError() const { return m_nError; }
    WORD GetRomType() const { return m_nRomType; }
    std::int32_t GetCheckSum() const { return m_lCheckSum; }
    short GetComPort() const { return m_nComPort; }
    std::int32_t GetBaudRate() const { return m_lBaudRate; }

    // Fills the answer words from a line: a blank ends a word and the blanks after it
    // are skipped; NUL or LF ends the line; each character counts by its low 8 bits.
    // Words the line does not reach keep their contents.
    void SplitAnswer(const QString& line);
    const QString& AnswerWord(int i) const { return m_strAnswer.at(static_cast<std::size_t>(i)); }

    const QString& Folder() const { return m_strFolder; }
    const QString& CommandFile() const { return m_strCommandFile; }
    const QString& AnswerFile() const { return m_strAnswerFile; }
    // The program started: the folder + "TZ6Win.exe"; empty without the folder.
    QString ProgramPath() const;

    // True when a path can stand in a line of the command file: no line end, and every
    // character held by the language's code page. Read and Write refuse any other path
    // with kCommandFileError before the program runs; the dialogs ask first, so they can
    // say why.
    static bool CanNamePath(const QString& path);

    // The ROM type of the fourth word of a TYPE answer, and the range a SAVE line
    // gives for a type (empty for none of the five).
    static WORD RomTypeOfAnswer(const QString& word);
    static QString SaveRangeOf(WORD romType);
    // The folder an uninstall value names: the part before "UNINST.EXE" (case
    // mattering), empty when it does not occur.
    static QString FolderOfUninstallString(const QString& value);

private:
    // Writes the lines, runs the program and reads the answer into the words. False,
    // with the code set, when one step failed.
    bool Exchange(const QStringList& lines);
    QString PortLine(short port, std::int32_t baud) const;
    // The port step rule: code 6, 9 or 5 by the port answer.
    void PortStepRule();
    bool Word(int i, const char* text) const
    {
        return m_strAnswer[static_cast<std::size_t>(i)] == QLatin1String(text);
    }

    short m_nError = 0;
    short m_nComPort = 1;
    std::int32_t m_lBaudRate = 115200;
    WORD m_nRomType = 0;
    std::int32_t m_lCheckSum = -1;
    QString m_strFolder;
    QString m_strCommandFile;
    QString m_strAnswerFile;
    std::array<QString, kAnswerWords> m_strAnswer;
};
