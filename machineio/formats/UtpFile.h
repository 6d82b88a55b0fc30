#pragma once

#include "machineio/formats/ZigzagSettings.h"
#include "model/StitchData.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// UTP program files (".SEW") of the machines with type codes 41 and 42, read from CF
// cards. Big-endian throughout: a 16-byte header, then blocks with a 12-byte head
// (marker 0xCD 0x0C, data length, type). Type 41 files hold a stitch program in
// 0.05 mm units; type 42 files a zigzag program whose x values are percentages of
// the zigzag width and whose y steps are fixed lengths.

inline constexpr int kUtpTypeStitch = 41;
inline constexpr int kUtpTypeZigzag = 42;

inline constexpr std::uint32_t kUtpMagic = 0x56554900; // "VUI" and a zero byte
inline constexpr std::uint16_t kUtpVersion = 0x2313;
inline constexpr std::int16_t kUtpHeaderValue = 200;
inline constexpr int kUtpHeaderValueLimit = 300; // readers refuse this and above
inline constexpr std::size_t kUtpHeaderSize = 16;
inline constexpr std::size_t kUtpBlockHeadSize = 12;
inline constexpr std::uint8_t kUtpBlockMarker0 = 0xCD;
inline constexpr std::uint8_t kUtpBlockMarker1 = 0x0C;
// Length unit of the files this system writes.
inline constexpr double kUtpFileUnit = 0.05;
inline constexpr std::size_t kUtpCommentSize = 64;
// Readers take at most this many bytes of the comment block.
inline constexpr std::size_t kUtpCommentReadLimit = 32;

enum UtpBlockType : std::uint16_t
{
    kUtpBlockEnd = 1,
    kUtpBlockPitch = 2,
    kUtpBlockAttribute = 3,
    kUtpBlockStitches = 4,
    kUtpBlockComment = 5,
    kUtpBlockDate = 13,
    kUtpBlockZigzag = 14,
};

// Results of CUTPFile::ReadFile and CUTPFile::WriteFile.
inline constexpr int kUtpOk = 0;
inline constexpr int kUtpCannotOpen = 1;    // read: no regular file to read
inline constexpr int kUtpHeaderTooNew = -1; // read: header value 300 or more
inline constexpr int kUtpNotUtpFile = -2;   // read: not ".sew", too short, bad magic or version,
                                            // or a block cut short or unusable (a pitch of 0)
inline constexpr int kUtpSizeOver = -3;     // write: the file would reach the size limit
inline constexpr int kUtpWriteFailed = -4;  // write: no stitches, or the file cannot be made
inline constexpr int kUtpCannotEncode = -5; // write: a zigzag path without x extent, a zigzag
                                            // width of 0, or a move of 65536 units or more
inline constexpr int kUtpTooLarge = -6;     // read: larger than kUtpLargestFile

// No machine model takes a UTP program file larger than this (the largest program size
// of the models that read them). A larger file is no machine's program: it is refused
// unread, which also bounds what its decoding takes (its records, each word up to three,
// some twenty times the file).
inline constexpr std::size_t kUtpLargestFile = 262144;

// Command word kinds, bits 15 to 13 of a stitch-block word.
inline constexpr std::uint16_t kUtpKindMask = 0xE000;
inline constexpr std::uint16_t kUtpFeedFirst = 0x2000;
inline constexpr std::uint16_t kUtpFeedNext = 0x0000;
inline constexpr std::uint16_t kUtpStitchFirst = 0x6000;
inline constexpr std::uint16_t kUtpStitchNext = 0x4000;
inline constexpr std::uint16_t kUtpFunctionFirst = 0xE000;
inline constexpr std::uint16_t kUtpFunctionNext = 0xC000;
// Move word fields.
inline constexpr std::uint16_t kUtpAxisY = 0x0800;
inline constexpr std::uint16_t kUtpAxisMask = 0x1800;
inline constexpr std::uint16_t kUtpNegative = 0x0400;
inline constexpr std::uint16_t kUtpTimes256 = 0x0200;

// Function codes the format carries besides those of the stitch records' table.
inline constexpr int kUtpCodeBaste = 700;       // feed mark: the feed carries no trim
inline constexpr int kUtpCodeZigzagFeed = 2000; // the stitch before it is a feed (type 42)

// File header.
class CUTPIdentity
{
public:
    CUTPIdentity();
    virtual ~CUTPIdentity() = default;

    std::uint32_t m_magic = kUtpMagic;
    std::uint16_t m_version = kUtpVersion;
    std::int16_t m_value = kUtpHeaderValue;
    std::uint32_t m_fileId = 0; // 0 to 32767, drawn when built
};

// Start point (record units; y as the records have it), end code and extents.
class CUTPFileAttribute
{
public:
    virtual ~CUTPFileAttribute() = default;
    friend bool operator==(const CUTPFileAttribute&, const CUTPFileAttribute&) = default;

    std::uint16_t m_checkValue = 0;
    std::int16_t m_startX = 0;
    std::int16_t m_startY = 0;
    std::uint16_t m_endCode = 0;
    std::int16_t m_reserved = -1;
    // Extents of the sewing path, start point included; a read computes them from
    // the moves (saturated to the int range).
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

// The 13 zigzag settings as 16-bit words.
class CUTPFileChidoriParameter
{
public:
    // The defaults of the settings.
    CUTPFileChidoriParameter();
    // Each signed byte widened to a word.
    explicit CUTPFileChidoriParameter(const ZigzagSettings& settings);
    virtual ~CUTPFileChidoriParameter() = default;
    friend bool operator==(const CUTPFileChidoriParameter&, const CUTPFileChidoriParameter&) = default;

    // The low byte of each word, in order, into target; returns target.
    ZigzagSettings& PackZigzagParameterBytes(ZigzagSettings& target) const;

    std::array<std::int16_t, 13> m_values{};
};

// Local time of writing as the date block keeps it.
struct UtpDateTime
{
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
};

// How FindBlock ends.
enum class UtpBlockSearch
{
    Found,
    NotFound,
    // A block of the type sought whose length passes the end of the image: a file
    // cut short, never copied.
    Cut,
};

// One UTP program: read from a file or made to be written. Lives for one read or
// one write.
class CUTPFile
{
public:
    CUTPFile();
    virtual ~CUTPFile() = default;

    // 0, or a kUtp* status; the path must end in ".sew" (any case) and name a regular
    // file of at most kUtpLargestFile bytes. The object is cleared first.
    int ReadFile(int type, const QString& path);
    // Parses a whole file image (what ReadFile does after reading the file).
    int ParseFile(int type, std::span<const std::uint8_t> image);
    // Writes folder + name + ".sew", replacing an old file; nothing is written unless
    // the whole file can be made and stays below sizeLimit bytes.
    int WriteFile(int type, std::uint32_t sizeLimit, const QString& folder, const QString& name);
    // The whole file image; 0, kUtpWriteFailed for an empty stitch list or
    // kUtpCannotEncode. The stitch list is left in its converted form.
    int BuildFile(int type, const UtpDateTime& now, std::vector<std::uint8_t>& image);

    void Clear();

    // Millimetres per unit: of the records handed in before writing, of the file after
    // reading.
    void GetPitch(double& x, double& y) const;
    void SetPitch(double x, double y);
    bool GetAttribute(CUTPFileAttribute& attribute) const;
    void SetAttribute(const CUTPFileAttribute& attribute);
    bool GetComment(QString& comment) const;
    void SetComment(const QString& comment);
    bool GetStitchData(CStitchDataArray& records) const;
    void SetStitchData(const CStitchDataArray& records);
    bool GetChidoriParameter(CUTPFileChidoriParameter& parameter) const;
    void SetChidoriParameter(const CUTPFileChidoriParameter& parameter);
    bool GetDateTime(UtpDateTime& date) const;
    const CUTPIdentity& GetIdentity() const { return m_identity; }

    // Stitch and feed steps of the zigzag form: (stitch length / 10) / (zigzag width /
    // 1000) and (condensed pitch / 10) / (zigzag width / 1000), truncated; settings
    // 5, 8 and 6 default to 5, 5 and 50. False, and both steps 0, when the zigzag
    // width is 0.
    bool GetZigzagStepLengths(int& stitchStep, int& feedStep) const;

    // Looks for a block of the type from byte 16 on; block receives its head and data.
    static UtpBlockSearch FindBlock(std::uint16_t type, std::span<const std::uint8_t> image,
                                    std::vector<std::uint8_t>& block);

    // The stitch-block data of the object's list (converted in place), with the check
    // value for the attribute block. False when the list cannot be put in the format.
    bool EncodeStitchData(int type, std::vector<std::uint8_t>& data, std::uint16_t& checkValue);
    // Replaces the stitch list by the records of a stitch block's data.
    void ParseStitchBlock(int type, std::span<const std::uint8_t> data);

    // Command words of one record. False when a move does not fit the words.
    static bool EncodeStitch(const stStitchData& record, std::vector<std::uint16_t>& words);
    static bool EncodeFeed(const stStitchData& record, std::vector<std::uint16_t>& words);
    static void EncodeFunctionRecord(const stStitchData& record, std::vector<std::uint16_t>& words);
    // Decodes the command starting at words[pos] (its first word and the following
    // words of its kind) into out and returns the position after it. Sets end when
    // the command is the end word.
    std::size_t DecodeCommand(std::span<const std::uint16_t> words, std::size_t pos, CStitchDataArray& out,
                              bool& end);
    void DecodeFunctionRecord(std::span<const std::uint16_t> command, CStitchDataArray& out);

private:
    bool CheckIdentity(std::span<const std::uint8_t> image, int& status);
    int ZigzagSetting(int index, int fallback) const;

    CUTPIdentity m_identity;
    double m_dPitchX = kUtpFileUnit;
    double m_dPitchY = kUtpFileUnit;
    std::optional<CUTPFileAttribute> m_attribute;
    CStitchDataArray m_stitches;
    std::optional<QString> m_comment;
    UtpDateTime m_date;
    std::optional<CUTPFileChidoriParameter> m_chidori;
    // Numbers the trigger words of the file read: groups 1 to 5 by appearance.
    std::uint16_t m_wTriggerCounter = 1;
};
