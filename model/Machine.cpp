/*
 * Reads binary machine parameter files, checks them, turns them into table entries with display
 * texts, and writes them back in the same layout. A file is a fixed head followed by one of three
 * blocks, chosen by the head's type code. Each getter reads the file anew into one shared buffer
 * and returns a pointer into it, so the next read overwrites what an earlier pointer shows, and
 * calls must not overlap. LoadMachineParamFile copies the parts out in turn. The series tests look
 * only at the model name, which comes from the file's path.
 */
#include "model/Machine.h"

#include "model/PlaneGeometry.h"
#include "model/ProgramFolders.h"
#include "platform/ByteBuffer.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Head and blocks end by byte 216 at most (floppy block with 64 entries); a larger file
// is read only that far, so a huge file named ".prm" costs nothing.
constexpr qint64 kLargestParamFile = 4096;

// A file fills the head and one of the three blocks; the other two stay as the clearing at the
// start of each read left them.
struct MachineParamBuffer
{
    stMachineParamHead head;
    stFloppyParam floppy;
    stCfParam cf;
    stPromParam prom;
};

// The reader's one buffer for the whole process; the getters hand out pointers into it.
MachineParamBuffer g_ParamBuffer{};

// Takes exactly width bytes and adds no terminator, so a text that fills its field has no closing
// zero within that width.
void ReadText(ByteReader& in, char* out, std::size_t width)
{
    std::span<std::uint8_t> field(reinterpret_cast<std::uint8_t*>(out), width);
    in.ReadBytes(field);
}

// The order of these reads is the file layout and must match MakeMachineParamFile. With the ten
// name bytes and the version word before it, the head ends at byte 72.
void ReadHead(ByteReader& in, stMachineParamHead& head)
{
    head.floppyTableCount = in.U16();
    head.headWord14 = in.U16();
    head.tableBaseFlag = in.U16();
    head.typeCode = in.U16();
    head.maxStitchCount = static_cast<int>(in.U32());
    head.headValue24 = static_cast<int>(in.U32());
    head.scaleX = in.Float();
    head.scaleY = in.Float();
    head.maxStitchLength = in.Float();
    head.minStitchLength = in.Float();
    head.headValue44 = in.Float();
    head.homeX = in.I32();
    head.homeY = in.I32();
    head.areaLeft = in.I32();
    head.areaTop = in.I32();
    head.areaRight = in.I32();
    head.areaBottom = in.I32();
}

// First table slot the file's entries go to, by the head's table-base flag.
int FloppyFirstSlot(const stMachineParamHead& head)
{
    return head.tableBaseFlag == 0 ? 1 : 0;
}

// The count comes from the file and drives the writes into the table, so it must be checked before
// ReadFloppyBlock. A base flag of 0 starts at slot 1 and so leaves room for one entry fewer.
bool FloppyCountFits(const stMachineParamHead& head)
{
    return head.floppyTableCount <= kFloppyTableSlots - FloppyFirstSlot(head);
}

void ReadFloppyBlock(ByteReader& in, const stMachineParamHead& head, stFloppyParam& floppy)
{
    floppy.mediaCode = in.U16();
    const int first = FloppyFirstSlot(head);
    for (int i = 0; i < head.floppyTableCount; ++i)
        floppy.table[first + i] = in.U16();
    for (int& value : floppy.values)
        value = in.U16();
}

void ReadCfBlock(ByteReader& in, stCfParam& cf)
{
    cf.mediaCode = in.U16();
    ReadText(in, cf.text, 50);
}

void ReadPromBlock(ByteReader& in, stPromParam& prom)
{
    prom.sizeCode = in.U16();
    for (int& value : prom.values)
        value = static_cast<int>(in.U32());
    prom.word1 = in.U16();
    ReadText(in, prom.text, 10);
    prom.word2 = in.U16();
}

// Copies the ten bytes read from the file and two more. Those two are still zero from the clearing
// of the buffer, so a ten-character name stays terminated in the copy.
void CopyName(const char* from, char* to)
{
    std::memcpy(to, from, 12);
}

// Width or height of the sewing area as its text: 0.1 mm below 10 mm, whole mm otherwise.
// Worked in doubles: a damaged file's scale may give sizes no integer holds.
QString AreaValueText(double v)
{
    // Rounds to tenths first, so the choice of format sees the rounded value: 9.54 gives "9.5",
    // 9.96 becomes 10.0 and gives "10", and 12.37 becomes 12.4 and gives "12".
    const double rounded = std::trunc(v * 10 + 0.5) / 10;
    if (!std::isfinite(rounded))
        return QString::number(rounded);
    const double whole = std::trunc(rounded);
    const double tenths = std::trunc(rounded * 10);
    if (whole < 10 && std::fmod(tenths, 10) != 0)
        return QString::number(rounded, 'f', 1);
    return QString::number(whole, 'f', 0);
}

// The tests climb through the type codes, so each needs only an upper bound. Their outer limits
// are those of LoadMachineParamFile, so the block consulted is the one that was filled.
QString MediaText(const CMachine& m)
{
    const int type = m.GetTypeCode();
    if (type < kFirstCfTypeCode)
        return DiskMediaText(m.m_Floppy.mediaCode);
    if (type <= 40)
        return QStringLiteral("CF");
    if (type <= kLastLoadableCfTypeCode)
        return DiskMediaText(m.m_Cf.mediaCode);
    return PromSizeText(m.m_Prom.sizeCode);
}

// The debug output of the model-series tests: off unless asked for, so a user's terminal
// never shows it.
Q_LOGGING_CATEGORY(MachineSeriesLog, "qv518k.machine.series", QtInfoMsg)

bool Report(const char* test, bool result)
{
    qCDebug(MachineSeriesLog).noquote() << QString::fromLatin1(test) + (result ? "(): true" : "(): false");
    return result;
}

// Character at 1-based position pos of the name, or 0 past its end.
QChar CharAt(const QString& name, int pos)
{
    return pos <= name.size() ? name.at(pos - 1) : QChar();
}

// The sixth character is free and anything after the seventh is ignored: "VRT866W" matches for 'W'
// because its fifth character is 6.
bool IsVrt855Family(const QString& name, QChar seventh)
{
    if (name.size() < 7 || !name.startsWith(QLatin1String("VRT8")))
        return false;
    const QChar fifth = CharAt(name, 5);
    return (fifth == u'6' || fifth == u'7' || fifth == u'9') && CharAt(name, 7) == seventh;
}

// Only characters 3, 4 and 6 count; "MN985X" matches for 'X', and so would a name with other
// characters in places 1, 2 and 5.
bool IsMn985Family(const QString& name, QChar sixth)
{
    return name.size() >= 6 && CharAt(name, 3) == u'9' && CharAt(name, 4) == u'8' && CharAt(name, 6) == sixth;
}

// The length is capped at width because a full field has no closing zero. Bytes after the first
// zero are not carried over.
void WriteText(ByteWriter& out, const char* text, std::size_t width)
{
    const std::size_t length = strnlen(text, width);
    out.FixedField(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), length), width);
}

} // namespace

// These limits hold for a machine that was not loaded from a file; loading replaces the whole
// head.
CMachine::CMachine() : m_Head{}, m_Floppy{}, m_Prom{}, m_Cf{}
{
    m_Head.maxStitchCount = 100000;
    m_Head.maxStitchLength = 20.0f;
    m_Head.minStitchLength = 0.05f;
    m_Head.headValue44 = 1.0f;
}

// The name may use all ten characters without a closing zero, hence the bounded length.
QString CMachine::GetHeadName() const
{
    return QString::fromLatin1(m_Head.name, static_cast<qsizetype>(strnlen(m_Head.name, 10)));
}

// The model name is set on loading, so a default machine has no area. The two excluded types are
// those for which LoadMachineParamFile writes no area text.
bool CMachine::HasSewingArea() const
{
    const int type = GetTypeCode();
    return !m_ModelName.isEmpty() && type != kUtpZigzagTypeCode && type != kZigzagRomTypeCode;
}

// Scales turn file units into millimetres, and unit is the millimetres per unit of the result.
// With the area from 0 to 1000, a scale of 0.5 and a unit of 0.025, the centre is 500 and the left
// edge gives -500 * 0.5 / 0.025 = -10000. The centre drops a half, so sides 0 and 5 lie 2 and 3
// from it.
CPoint CMachine::RelativeToAreaCentre(int px, int py, double unit) const
{
    // Sums in 64 bits: a file may hold any 32-bit values.
    const long long cx = (static_cast<long long>(m_Head.areaLeft) + m_Head.areaRight) / 2;
    const long long cy = (static_cast<long long>(m_Head.areaTop) + m_Head.areaBottom) / 2;
    const double x = RoundHalfAway(static_cast<double>(px - cx) * m_Head.scaleX / unit);
    const double y = RoundHalfAway(static_cast<double>(py - cy) * m_Head.scaleY / unit);
    // Converting a double outside the int range is undefined, so large values are held at the
    // limits. Infinity and NaN, as a unit of 0 produces, become 0.
    const auto toInt = [](double v) {
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
    };
    return {toInt(x), toInt(y)};
}

CPoint CMachine::GetUpperLeft(double unit) const
{
    return RelativeToAreaCentre(m_Head.areaLeft, m_Head.areaTop, unit);
}

CPoint CMachine::GetLowerRight(double unit) const
{
    return RelativeToAreaCentre(m_Head.areaRight, m_Head.areaBottom, unit);
}

CPoint CMachine::GetOriginalPosition(double unit) const
{
    return RelativeToAreaCentre(m_Head.homeX, m_Head.homeY, unit);
}

// Gives millimetres, worked in single precision after a 64-bit subtraction. Either pointer may be
// null when only one size is wanted.
void CMachine::GetSewingAreaSize(double* width, double* height) const
{
    const auto w =
        static_cast<float>(static_cast<long long>(m_Head.areaRight) - m_Head.areaLeft) * m_Head.scaleX;
    const auto h =
        static_cast<float>(static_cast<long long>(m_Head.areaBottom) - m_Head.areaTop) * m_Head.scaleY;
    if (width)
        *width = w;
    if (height)
        *height = h;
}

// Unlike the W and Q tests, this one accepts any fifth character after "VRT8".
bool CMachine::IsVrt855LSeries() const
{
    const bool result = m_ModelName.size() >= 7 && m_ModelName.startsWith(QLatin1String("VRT8")) &&
                        CharAt(m_ModelName, 7) == u'L';
    return Report("IsVrt855LSeries", result);
}

bool CMachine::IsVrt855WSeries() const
{
    return Report("IsVrt855WSeries", IsVrt855Family(m_ModelName, u'W'));
}

bool CMachine::IsVrt855QSeries() const
{
    return Report("IsVrt855QSeries", IsVrt855Family(m_ModelName, u'Q'));
}

// Takes a fifth character of 1 or 2, where IsVrt855WSeries takes 6, 7 or 9, so no name belongs to
// both.
bool CMachine::IsLargeVrt855WSeries() const
{
    const bool result =
        m_ModelName.size() >= 7 &&
        (m_ModelName.startsWith(QLatin1String("VRT81")) || m_ModelName.startsWith(QLatin1String("VRT82"))) &&
        CharAt(m_ModelName, 7) == u'W';
    return Report("IsLargeVrt855WSeries", result);
}

// All of the W series except the exact name "VRT866W"; a longer name that begins the same way
// still counts.
bool CMachine::IsLcdVrt855WSeries() const
{
    if (!IsVrt855WSeries())
        return false;
    if (m_ModelName == QLatin1String("VRT866W"))
        return Report("IsLcdVrt855WSeries", false);
    return true;
}

bool CMachine::IsMn985XSeries() const
{
    return Report("IsMn985XSeries", IsMn985Family(m_ModelName, u'X'));
}

bool CMachine::IsMn985WSeries() const
{
    return Report("IsMn985WSeries", IsMn985Family(m_ModelName, u'W'));
}

// Returns the text of the first fault found, or null when the head is usable. The order matters:
// later checks multiply by the scales and compare with the maximum length, so those must already
// be known to be finite and positive.
const char* MachineHeadFault(const stMachineParamHead& head)
{
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(head.scaleX))
        return "the X scale is not a positive number";
    if (!positive(head.scaleY))
        return "the Y scale is not a positive number";
    if (!positive(head.maxStitchLength) || head.maxStitchLength > kMachineLimitMm)
        return "the maximum stitch length is not a length above 0 and at most 1638.4 mm";
    if (!std::isfinite(head.minStitchLength) || head.minStitchLength < 0.0f ||
        head.minStitchLength > head.maxStitchLength)
        return "the minimum stitch length is not a length from 0 to the maximum";
    // Stored as int from an unsigned field: a value beyond the int range turns negative.
    if (head.maxStitchCount < 0)
        return "the maximum stitch count is beyond 2147483647";
    if (head.headValue24 < 0)
        return "head value 24 is beyond 2147483647";
    // Millimetres from the area's centre in single precision, as the area's size is worked.
    const long long cx = (static_cast<long long>(head.areaLeft) + head.areaRight) / 2;
    const long long cy = (static_cast<long long>(head.areaTop) + head.areaBottom) / 2;
    // Written as "at most the limit", so a product that is not a number fails too. An area from 0
    // to 30000 at scale 0.1 reaches 1500 mm from its centre and passes; one to 40000 reaches 2000
    // mm and is refused.
    const auto near = [&](long long x, long long y) {
        return std::fabs(static_cast<float>(x - cx) * head.scaleX) <= kMachineLimitMm &&
               std::fabs(static_cast<float>(y - cy) * head.scaleY) <= kMachineLimitMm;
    };
    if (!near(head.areaLeft, head.areaTop) || !near(head.areaRight, head.areaBottom))
        return "the sewing area reaches beyond 1638.4 mm from its centre";
    if (!near(head.homeX, head.homeY))
        return "the home position lies beyond 1638.4 mm from the sewing area's centre";
    return nullptr;
}

// Fills the shared buffer and returns a status. After kPrmCannotRead the buffer holds no usable
// data; after kPrmWrongVersion it holds only the name.
short ReadMachineParamFile(QString path)
{
    // Nothing of an earlier file may show through in the blocks of this one.
    g_ParamBuffer = MachineParamBuffer{};

    QFile file;
    if (!OpenRegularFileForReading(path, file))
        return kPrmCannotRead;
    const QByteArray bytes = file.read(kLargestParamFile);
    file.close();

    ByteReader in(bytes);
    stMachineParamHead& head = g_ParamBuffer.head;
    ReadText(in, head.name, 10);
    const int version = in.U16();
    // Name and version take the first 12 bytes, so a shorter file counts as unreadable, not as a
    // wrong version.
    if (in.Failed()) {
        head.name[0] = 0;
        return kPrmCannotRead;
    }
    // Tested before the head is read, so the layout below is applied only to the version it
    // describes.
    if (version != kMachineParamVersion)
        return kPrmWrongVersion;

    ReadHead(in, head);
    // Values no machine has would reach the hoop, the limits of the design and the
    // user's settings: such a file is refused like one cut short.
    if (!in.Failed() && MachineHeadFault(head) != nullptr)
        in.Fail();
    if (head.typeCode < kFirstCfTypeCode) {
        if (!FloppyCountFits(head))
            in.Fail();
        else
            ReadFloppyBlock(in, head, g_ParamBuffer.floppy);
        CopyName(head.name, g_ParamBuffer.floppy.name);
    } else if (head.typeCode >= kFirstPromTypeCode) {
        ReadPromBlock(in, g_ParamBuffer.prom);
        CopyName(head.name, g_ParamBuffer.prom.name);
    } else {
        ReadCfBlock(in, g_ParamBuffer.cf);
        CopyName(head.name, g_ParamBuffer.cf.name);
    }
    // One test covers the head, the block and the checks that call Fail, so the reads above need
    // none of their own. Clearing the buffer removes whatever was filled before the failure. Bytes
    // after the block are not examined.
    if (in.Failed()) {
        g_ParamBuffer = MachineParamBuffer{};
        return kPrmCannotRead;
    }
    return kPrmRead;
}

// A file with an empty name is refused as well, although it was read without error.
const stMachineParamHead* GetMachineParamHead(QString path)
{
    if (ReadMachineParamFile(path) != kPrmRead || g_ParamBuffer.head.name[0] == 0) {
        g_ParamBuffer.head.name[0] = 0;
        return nullptr;
    }
    return &g_ParamBuffer.head;
}

// Null also means that the file is readable but its type code calls for another block. The CF and
// PROM getters follow the same rule, so the caller should know the type from the head first.
const stFloppyParam* GetMachineParamFloppy(QString path)
{
    if (ReadMachineParamFile(path) != kPrmRead || g_ParamBuffer.head.typeCode >= kFirstCfTypeCode) {
        g_ParamBuffer.floppy.name[0] = 0;
        return nullptr;
    }
    return &g_ParamBuffer.floppy;
}

const stCfParam* GetMachineParamCf(QString path)
{
    if (ReadMachineParamFile(path) != kPrmRead || g_ParamBuffer.head.typeCode < kFirstCfTypeCode ||
        g_ParamBuffer.head.typeCode >= kFirstPromTypeCode) {
        g_ParamBuffer.cf.name[0] = 0;
        return nullptr;
    }
    return &g_ParamBuffer.cf;
}

const stPromParam* GetMachineParamProm(QString path)
{
    if (ReadMachineParamFile(path) != kPrmRead || g_ParamBuffer.head.typeCode < kFirstPromTypeCode) {
        g_ParamBuffer.prom.name[0] = 0;
        return nullptr;
    }
    return &g_ParamBuffer.prom;
}

// The table is touched only at the very end, so a false result leaves it unchanged. The file is
// read twice, once for the head and once for the block.
bool LoadMachineParamFile(QString path, CMachineArray& table)
{
    CMachine machine;
    const stMachineParamHead* head = GetMachineParamHead(path);
    if (!head)
        return false;
    // Copied by value because the block getter below reads into the same buffer that head points
    // to.
    machine.m_Head = *head;

    const int type = machine.GetTypeCode();
    if (type < kFirstCfTypeCode) {
        const stFloppyParam* floppy = GetMachineParamFloppy(path);
        if (!floppy)
            return false;
        machine.m_Floppy = *floppy;
        // The block's name comes from the second read; copying it back keeps both names equal.
        CopyName(machine.m_Head.name, machine.m_Floppy.name);
    } else if (type <= kLastLoadableCfTypeCode) {
        const stCfParam* cf = GetMachineParamCf(path);
        if (!cf)
            return false;
        machine.m_Cf = *cf;
        CopyName(machine.m_Head.name, machine.m_Cf.name);
    } else {
        // Any type code above the loadable CF range but below the first PROM code gets null here,
        // so the file is refused.
        const stPromParam* prom = GetMachineParamProm(path);
        if (!prom)
            return false;
        machine.m_Prom = *prom;
        CopyName(machine.m_Head.name, machine.m_Prom.name);
    }
    // The file may have changed between the reads: the block must be of the head's type.
    if (g_ParamBuffer.head.typeCode != type)
        return false;

    QString name;
    SplitPath(path, nullptr, nullptr, &name, nullptr);
    // The model name is taken from the path and not from the name stored in the head, so renaming
    // a file changes the outcome of the series tests.
    machine.m_ModelName = name;

    if (type != kUtpZigzagTypeCode && type != kZigzagRomTypeCode) {
        double width = 0, height = 0;
        machine.GetSewingAreaSize(&width, &height);
        machine.m_SewingAreaText = AreaValueText(width) + QStringLiteral(" x ") + AreaValueText(height);
    }
    // Needs the head and the matching block already copied into the machine.
    machine.m_MediaText = MediaText(machine);
    table.push_back(machine);
    return true;
}

// An unknown code gives an empty text; a zeroed block has code 0 and so reads as 2DD.
QString DiskMediaText(int mediaCode)
{
    if (mediaCode == 0 || mediaCode == 1)
        return QStringLiteral("3.5 2DD");
    if (mediaCode == 2 || mediaCode == 3)
        return QStringLiteral("3.5 2HD");
    return {};
}

// From 0x0B00 to 0x1200 each step of 0x100 doubles the size, from 16KB to 2MB. The code is read as
// an unsigned word, so 0xFFFF arrives as 65535 and not as -1.
QString PromSizeText(int sizeCode)
{
    switch (sizeCode) {
    case 0x0B00:
        return QStringLiteral("PROM 16KB");
    case 0x0C00:
        return QStringLiteral("PROM 32KB");
    case 0x0D00:
        return QStringLiteral("PROM 64KB");
    case 0x0E00:
        return QStringLiteral("PROM 128KB");
    case 0x0F00:
        return QStringLiteral("PROM 256KB");
    case 0x1000:
        return QStringLiteral("PROM 512KB");
    case 0x1100:
        return QStringLiteral("PROM 1MB");
    case 0x1200:
        return QStringLiteral("PROM 2MB");
    case 0x0000:
        return QStringLiteral("PROM ALL Type");
    case 0xFFFF:
        return QStringLiteral("Type Unmatch");
    default:
        return {};
    }
}

// The counterpart of ReadMachineParamFile: the field order, the widths and the limits that choose
// the block must change in both together. The head is not checked here, so values that
// MachineHeadFault rejects are written but refused on reading.
QByteArray MakeMachineParamFile(const CMachine& machine)
{
    const stMachineParamHead& head = machine.m_Head;
    ByteWriter out(256);
    WriteText(out, head.name, 10);
    out.U16(static_cast<std::uint16_t>(kMachineParamVersion));
    out.U16(static_cast<std::uint16_t>(head.floppyTableCount));
    out.U16(static_cast<std::uint16_t>(head.headWord14));
    out.U16(static_cast<std::uint16_t>(head.tableBaseFlag));
    out.U16(static_cast<std::uint16_t>(head.typeCode));
    out.U32(static_cast<std::uint32_t>(head.maxStitchCount));
    out.U32(static_cast<std::uint32_t>(head.headValue24));
    out.Float(head.scaleX);
    out.Float(head.scaleY);
    out.Float(head.maxStitchLength);
    out.Float(head.minStitchLength);
    out.Float(head.headValue44);
    out.I32(head.homeX);
    out.I32(head.homeY);
    out.I32(head.areaLeft);
    out.I32(head.areaTop);
    out.I32(head.areaRight);
    out.I32(head.areaBottom);

    if (head.typeCode < kFirstCfTypeCode) {
        const stFloppyParam& floppy = machine.m_Floppy;
        out.U16(static_cast<std::uint16_t>(floppy.mediaCode));
        const int first = FloppyFirstSlot(head);
        // The machine may not come from a checked file, so the count is held to the slots that
        // exist, and a negative one writes no entries.
        const int count = std::clamp(head.floppyTableCount, 0, kFloppyTableSlots - first);
        for (int i = 0; i < count; ++i)
            out.U16(static_cast<std::uint16_t>(floppy.table[first + i]));
        for (int value : floppy.values)
            out.U16(static_cast<std::uint16_t>(value));
    } else if (head.typeCode >= kFirstPromTypeCode) {
        const stPromParam& prom = machine.m_Prom;
        out.U16(static_cast<std::uint16_t>(prom.sizeCode));
        for (int value : prom.values)
            out.U32(static_cast<std::uint32_t>(value));
        out.U16(static_cast<std::uint16_t>(prom.word1));
        WriteText(out, prom.text, 10);
        out.U16(static_cast<std::uint16_t>(prom.word2));
    } else {
        out.U16(static_cast<std::uint16_t>(machine.m_Cf.mediaCode));
        WriteText(out, machine.m_Cf.text, 50);
    }
    return out.ToQByteArray();
}
