#include "document/formats/Dxf.h"
#include "document/formats/DxfNumbers.h"

#include "platform/FileAccess.h"
#include "platform/TextCodec.h"
#include "platform/WorkProgress.h"

#include <QByteArrayView>
#include <QSet>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Largest drawing read; beyond it the read fails as out of memory.
constexpr qint64 kLargestDrawing = 512LL * 1024 * 1024;

enum ESection
{
    kHeader,
    kClasses,
    kTables,
    kBlocks,
    kEntities,
    kObjects,
};

// The text of a pair's lines as numbers, shared with the speed check's yardstick.
using namespace dxfnumbers;

// Names are UTF-8 in newer drawings and in the system's ANSI code page in older ones.
QString ToText(std::string_view s)
{
    const QByteArrayView bytes(s.data(), static_cast<qsizetype>(s.size()));
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return DecodeAnsi(bytes.toByteArray());
}

// A group code: its line trimmed, read as ToInt reads it, kept to 16 bits. Codes are
// mostly a few digits after some spaces, which are read here directly; anything else
// (other white space or a sign first, more digits than an int is sure to hold) goes
// the general way, so every line gives the same code either way.
std::uint16_t ToCode(const char* begin, const char* end)
{
    const char* p = begin;
    while (p != end && *p == ' ')
        ++p;
    const char* digits = p;
    unsigned value = 0;
    for (; p != end && p - digits < 9; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9)
            break;
        value = value * 10 + digit;
    }
    if (p != digits && (p == end || static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0' > 9))
        return static_cast<std::uint16_t>(value);
    return static_cast<std::uint16_t>(
        ToInt(Trim(std::string_view(begin, static_cast<std::size_t>(end - begin)))));
}

// Where the line beginning at `begin` ends: its newline, or the end of the text. Lines
// are mostly a few characters, so the first words are looked at eight bytes at a time
// (a byte equal to the newline is a zero byte of the word XOR newlines) before asking
// memchr.
const char* LineEnd(const char* begin, const char* end)
{
    const char* p = begin;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        constexpr std::uint64_t kNewlines = kOnes * static_cast<unsigned char>('\n');
        for (int word = 0; word < 4 && end - p >= 8; ++word, p += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            const std::uint64_t x = bytes ^ kNewlines;
            // The lowest flagged byte is the first newline; flags above it may be false.
            const std::uint64_t flags = (x - kOnes) & ~x & kHighs;
            if (flags != 0)
                return p + (std::countr_zero(flags) / 8);
        }
    } else {
        const char* stop = end - p > 32 ? p + 32 : end;
        for (; p != stop; ++p) {
            if (*p == '\n')
                return p;
        }
    }
    if (p == end)
        return end;
    const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return newline != nullptr ? static_cast<const char*>(newline) : end;
}

// Where the lines of the pair at `begin` end, its code line's at its newline, its value
// line's at its newline or at the end of the text, and its code; false when the text
// ends before a line for the value. A code line is mostly some spaces and a few digits,
// read as its end is sought; any other goes the general way.
struct PairLines
{
    const char* codeEnd = nullptr;
    const char* valueEnd = nullptr;
    std::uint16_t code = 0;
};

inline bool SplitPair(const char* begin, const char* end, PairLines* pair)
{
    // A pair needs a line for its value after the line of its code.
    if (begin == end)
        return false;
    const char* codeEnd = nullptr;
    const char* valueEnd = nullptr;
    unsigned code = 0;
#if defined(__SSE2__)
    // The usual code line, some spaces, one to nine digits, a carriage return perhaps and
    // its newline, within the 16 bytes at its start: their kinds taken at once, and the
    // value's newline too when it lies among them.
    if (end - begin >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        const auto mask = [&](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
        const unsigned spaces = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
        const unsigned newlines = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        const unsigned digits = mask(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                                   _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1))));
        const unsigned returns = mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        if (newlines != 0) {
            const int newline = std::countr_zero(newlines);
            const int first = std::countr_zero(~spaces); // the first that is no space
            int last = newline;                          // past the digits
            if (last > 0 && (returns >> (last - 1) & 1u) != 0)
                --last;
            const int count = last - first;
            const unsigned wanted = count > 0 ? ((1u << count) - 1) << first : 0;
            if (count > 0 && count <= 9 && (digits & wanted) == wanted) {
                for (const char* p = begin + first; p != begin + last; ++p)
                    code = code * 10 + static_cast<unsigned>(*p - '0');
                codeEnd = begin + newline;
                const unsigned after = newlines & (newlines - 1);
                if (after != 0)
                    valueEnd = begin + std::countr_zero(after);
            }
        }
    }
#endif
    if (codeEnd == nullptr) {
        codeEnd = LineEnd(begin, end);
        if (codeEnd == end)
            return false;
        code = ToCode(begin, codeEnd);
    }
    if (codeEnd + 1 == end)
        return false;
    if (valueEnd == nullptr) {
        const char* valueBegin = codeEnd + 1;
#if defined(__SSE2__)
        if (end - valueBegin >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(valueBegin));
            const unsigned newlines =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            valueEnd =
                newlines != 0 ? valueBegin + std::countr_zero(newlines) : LineEnd(valueBegin + 16, end);
        } else {
            valueEnd = LineEnd(valueBegin, end);
        }
#else
        valueEnd = LineEnd(valueBegin, end);
#endif
    }
    pair->codeEnd = codeEnd;
    pair->valueEnd = valueEnd;
    pair->code = static_cast<std::uint16_t>(code);
    return true;
}

} // namespace

void CDXF::CDXFObjectDeleter::operator()(CDXFObject* object) const noexcept
{
    if (object->m_Storage.inStorage)
        object->~CDXFObject();
    else
        delete object;
}

template <class T, class... Args> std::unique_ptr<T, CDXF::CDXFObjectDeleter> CDXF::Make(Args&&... args)
{
    T* object = new (m_Storage.Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    object->m_Storage.inStorage = true;
    if (m_BlockReadDepth > 0)
        m_InsertedBytes += sizeof(T);
    return std::unique_ptr<T, CDXFObjectDeleter>(object);
}

CDXF::CDXFBlock::CDXFBlock(const CDXFBlock& other)
    : CTyped<6, CDXFBlock>(other), name(other.name), x(other.x), y(other.y), rotation(other.rotation),
      xScale(other.xScale), yScale(other.yScale), rows(other.rows), columns(other.columns),
      rowSpacing(other.rowSpacing), columnSpacing(other.columnSpacing), baseX(other.baseX), baseY(other.baseY)
{
    entities.reserve(other.entities.size());
    for (const auto& e : other.entities)
        entities.push_back(e->Clone());
}

short CDXF::ReadFile(const QString& path)
{
    if (path.size() < 3 || path.right(3).toUpper() != QStringLiteral("DXF"))
        return kBadExtension;
    // Regular files only, so a pipe or device never blocks the read.
    std::optional<platform::FileBytes> bytes;
    try {
        bytes = platform::ReadRegularFileBytes(path, kLargestDrawing, true, m_Stop);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (!bytes)
        return m_Stop != nullptr && m_Stop->load(std::memory_order_relaxed) ? kStopped : kCannotOpen;
    return ReadText(bytes->View());
}

short CDXF::ReadBytes(std::string bytes)
{
    return ReadText(bytes);
}

short CDXF::ReadText(std::string_view text)
{
    Clear();
    // The entities take somewhat less room than their text: one block of the text's
    // size holds them in most drawings (up to 64 MiB; larger ones take more blocks).
    m_Storage.Release(std::min<std::size_t>(text.size(), std::size_t{64} << 20));
    // Nothing read keeps a view into the text, which is the caller's, and the vertices
    // being read go with it.
    struct ForgetText
    {
        CDXF* self;
        ~ForgetText()
        {
            self->m_Text = {};
            self->m_LineCount = 0;
            self->m_LinesCounted = false;
            self->m_BlockLines.clear();
            self->m_BlockChain.clear();
            self->m_LayerNameCache.clear();
            CDXFVertexList().swap(self->m_Vertices);
        }
    } forget{this};
    m_Text = text;
    m_Cursor = LinePos();
    m_MadeUpVerticesLeft = kLeastMadeUpVertices + text.size() / sizeof(CDXFVertex);
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    m_MostInsertedBytes = std::max(kLeastInsertedBytes, text.size() <= kMost / 4 ? 4 * text.size() : kMost);

    short sections = 0, tables = 0, entities = 0;
    try {
        m_WalkedBefore = 0;
        sections = ScanSections();
        if (sections < 0)
            return sections;
        m_WalkedBefore = text.size();
        IndexBlocks();
        tables = ReadTables();
        if (tables < 0)
            return tables;
        // Room in the storage for every entity that could be kept, so the list never
        // grows there (the storage would keep each outgrown copy).
        m_Entities.reserve(m_EntityStarts);
        m_Cursor = m_SectionLines[kEntities];
        entities = ReadEntityList(m_Entities, false, 0);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const CStopped&) {
        return kStopped;
    }
    // What follows the read (the conversion) tells no share of its own.
    platform::ReportWorkBusy();
    if (entities < 0)
        return entities;
    if (m_Entities.empty())
        return kNoData;
    return static_cast<short>(sections | tables | entities);
}

void CDXF::ReportReadProgress() const
{
    if (!m_Text.empty())
        platform::ReportWorkProgress(m_WalkedBefore + m_Cursor.offset, std::uint64_t{2} * m_Text.size());
}

void CDXF::Clear()
{
    // The entities and their list let go of the storage before it is freed.
    CDXFObjectList(m_Entities.get_allocator()).swap(m_Entities);
    m_Storage.Release();
    CDXFVertexList().swap(m_Vertices);
    m_MadeUpVerticesLeft = 0;
    m_InsertedBytes = 0;
    m_EntityStarts = 0;
    m_Text = {};
    m_LineCount = 0;
    m_LinesCounted = false;
    m_BlockLines.clear();
    m_LayerTable.clear();
    m_SectionLines.fill(LinePos());
    m_Cursor = LinePos();
    m_LastCodeLine = LinePos();
    m_InsertedEntities = 0;
    m_BlockPairs = 0;
    m_BlockBytes = 0;
    m_BlockReadDepth = 0;
    m_BlockChain.clear();
    m_LayerNameCache.clear();
    m_LookupCache.fill(LookupEntry());
}

// Drawings use few layers: each name is decoded once and shared by its entities.
const QString& CDXF::LayerName(std::string_view name)
{
    const auto found = m_LayerNameCache.find(name);
    if (found != m_LayerNameCache.end())
        return found->second;
    return m_LayerNameCache.emplace(name, ToText(name)).first->second;
}

// The pair at the cursor, which moves past it. Every line is taken whole, however long,
// so a value never runs into the next: a line ends at its newline, and a last line
// without one counts too. Both lines are trimmed.
inline short CDXF::ReadPair(Pair* pair)
{
    const char* text = m_Text.data();
    const char* end = text + m_Text.size();
    PairLines lines;
    if (!SplitPair(text + m_Cursor.offset, end, &lines))
        return kBadData;
    const char* valueBegin = lines.codeEnd + 1;
    const char* valueEnd = lines.valueEnd;
    m_LastCodeLine = m_Cursor;
    if (m_BlockReadDepth > 0) {
        ++m_BlockPairs;
        m_BlockBytes += static_cast<std::size_t>(valueEnd - (text + m_Cursor.offset));
    }
    pair->code = lines.code;
    m_Cursor.offset = static_cast<std::size_t>(valueEnd - text) + (valueEnd != end ? 1 : 0);
    m_Cursor.line += 2;
    while (valueBegin != valueEnd && IsSpace(*valueBegin))
        ++valueBegin;
    while (valueEnd != valueBegin && IsSpace(valueEnd[-1]))
        --valueEnd;
    pair->value = std::string_view(valueBegin, static_cast<std::size_t>(valueEnd - valueBegin));
    return 0;
}

// The lines from the cursor to the end, or some number of at least `enough` when there
// are that many: a few are looked ahead, more are counted through the whole text once
// a read, so no number of questions rescans it.
std::size_t CDXF::LinesAhead(std::size_t enough)
{
    constexpr std::size_t kLookAhead = 64;
    if (m_LinesCounted)
        return m_LineCount - m_Cursor.line;
    const std::size_t wanted = enough <= kLookAhead ? enough : std::numeric_limits<std::size_t>::max();
    std::size_t lines = 0;
    std::size_t at = m_Cursor.offset;
    for (; lines < wanted && at < m_Text.size(); ++lines) {
        const char* lineEnd = LineEnd(m_Text.data() + at, m_Text.data() + m_Text.size());
        at = static_cast<std::size_t>(lineEnd - m_Text.data()) + 1;
    }
    if (at >= m_Text.size()) {
        m_LineCount = m_Cursor.line + lines;
        m_LinesCounted = true;
    }
    return lines;
}

// Walks every pair to the "EOF" with no more than finding its lines, noting where each
// section's name pair is; the value of a pair with code 0 or a section's name is
// trimmed and compared, no other.
short CDXF::ScanSections()
{
    static constexpr std::array<std::string_view, 6> kNames = {"HEADER", "CLASSES",  "TABLES",
                                                               "BLOCKS", "ENTITIES", "OBJECTS"};
    const char* text = m_Text.data();
    const char* end = text + m_Text.size();
    LinePos at;
    PairLines lines;
    // Reads the pair at `at` and moves past it; false when the text ends before it.
    auto next = [&]() {
        if (at.offset == m_Text.size() || !SplitPair(text + at.offset, end, &lines))
            return false;
        m_LastCodeLine = at;
        at.offset = static_cast<std::size_t>(lines.valueEnd - text) + (lines.valueEnd != end ? 1 : 0);
        at.line += 2;
        m_Cursor = at;
        return true;
    };
    auto value = [&]() {
        return Trim(std::string_view(lines.codeEnd + 1,
                                     static_cast<std::size_t>(lines.valueEnd - lines.codeEnd - 1)));
    };
    // Pairs that begin an entity the reader keeps, and how many came before the
    // entities' section: each entity kept in the drawing's list begins with one of those
    // after it, up to the end of the text (past the "EOF" when a section runs on beyond
    // it). Insertions count only where there are blocks to insert.
    struct Starts
    {
        std::size_t drawn = 0, inserts = 0;
    } starts, beforeEntities;
    auto count = [&](std::string_view kind) {
        if (kind == "INSERT")
            ++starts.inserts;
        else if (kind == "LINE" || kind == "LWPOLYLINE" || kind == "CIRCLE" || kind == "ARC" ||
                 kind == "POLYLINE" || kind == "ELLIPSE")
            ++starts.drawn;
    };
    for (;;) {
        HeedStop();
        if (!next())
            return kBadData;
        if (lines.code != 0)
            continue;
        const std::string_view kind = value();
        if (kind == "EOF") {
            while (next()) {
                HeedStop();
                if (lines.code == 0)
                    count(value());
            }
            m_EntityStarts = starts.drawn - beforeEntities.drawn;
            if (m_SectionLines[kBlocks].line != 0)
                m_EntityStarts += starts.inserts - beforeEntities.inserts;
            return 0;
        }
        count(kind);
        if (kind != "SECTION")
            continue;
        if (!next() || lines.code != 2)
            return kBadData;
        const std::string_view name = value();
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (name == kNames[i])
                m_SectionLines[i] = m_LastCodeLine;
        }
        if (name == kNames[kEntities])
            beforeEntities = starts;
    }
}

// Each block is found by the name in its own BLOCK head, never by a code 2 pair of
// some entity inside an earlier block that happens to carry the same name. Names are
// kept as the bytes stored: an insertion names its block in the same bytes whatever
// the code page, and two names that decode alike stay apart.
void CDXF::IndexBlocks()
{
    if (m_SectionLines[kBlocks].line == 0)
        return;
    m_Cursor = m_SectionLines[kBlocks];
    Pair pair;
    bool inHead = false;
    bool named = false;
    while (ReadPair(&pair) == 0) {
        if (pair.code == 0) {
            if (pair.value == "ENDSEC")
                return;
            inHead = pair.value == "BLOCK";
            named = false;
        } else if (inHead && !named && pair.code == 2) {
            named = true;
            m_BlockLines.emplace(pair.value, m_Cursor);
        }
    }
}

short CDXF::ReadTables()
{
    if (m_SectionLines[kTables].line == 0)
        return 0;
    m_Cursor = m_SectionLines[kTables];
    bool inTable = false, inLayerTable = false, inEntry = false, haveName = false, haveColour = false;
    QString name;
    int colour = 0;
    Pair pair;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 0) {
            if (pair.value == "ENDSEC")
                return 0;
            if (pair.value == "TABLE") {
                inTable = true;
            } else if (pair.value == "ENDTAB") {
                inTable = inLayerTable = false;
            } else if (inLayerTable && !inEntry && pair.value == "LAYER") {
                inEntry = true;
                haveName = haveColour = false;
            }
            continue;
        }
        if (inTable && !inLayerTable && pair.code == 2 && pair.value == "LAYER") {
            inLayerTable = true;
            continue;
        }
        if (!inLayerTable || !inEntry)
            continue;
        if (pair.code == 2) {
            name = ToText(pair.value);
            haveName = true;
        } else if (pair.code == 62) {
            // A negative number marks a layer that is off; its colour still counts.
            const std::int64_t number = ToInt(pair.value);
            colour = static_cast<int>(
                std::min<std::int64_t>(number < 0 ? -number : number, std::numeric_limits<int>::max()));
            haveColour = true;
        }
        if (haveName && haveColour) {
            m_LayerTable.insert(name, colour);
            m_LookupCache.fill(LookupEntry());
            inEntry = haveName = haveColour = false;
        }
    }
}

short CDXF::ReadEntityList(CDXFObjectList& list, bool inBlock, int depth)
{
    short warnings = 0;
    Pair pair;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code != 0)
            continue;
        HeedStop();
        const std::string_view kind = pair.value;
        short result = 0;
        if (kind == "ENDSEC") {
            // A block that runs into the end of its section was never ended.
            return inBlock ? static_cast<short>(kBadData) : warnings;
        } else if (inBlock && kind == "ENDBLK") {
            return warnings;
        } else if (kind == "LINE" || kind == "ARC" || kind == "CIRCLE" || kind == "ELLIPSE") {
            result = ReadSimple(kind, list);
        } else if (kind == "POLYLINE") {
            result = ReadPolyline(list);
        } else if (kind == "LWPOLYLINE") {
            result = ReadLwPolyline(list);
        } else if (kind == "INSERT") {
            result = ReadInsert(list, depth);
        } else if (kind == "MLINE") {
            result = kWarnMline;
        } else if (kind == "SPLINE") {
            result = kWarnSpline;
        }
        if (result < 0)
            return result;
        warnings = static_cast<short>(warnings | result);
    }
}

short CDXF::ReadSimple(const std::string_view& kind, CDXFObjectList& list)
{
    CDXFObjectPtr object;
    // Required codes and where each goes.
    std::array<int, 7> codes{};
    std::array<double*, 7> targets{};
    std::size_t count = 0;
    if (kind == "LINE") {
        auto line = Make<CDXFLine>();
        codes = {10, 20, 11, 21};
        targets = {&line->x1, &line->y1, &line->x2, &line->y2};
        count = 4;
        object = std::move(line);
    } else if (kind == "ARC") {
        auto arc = Make<CDXFArc>();
        codes = {10, 20, 40, 50, 51};
        targets = {&arc->cx, &arc->cy, &arc->radius, &arc->start, &arc->end};
        count = 5;
        object = std::move(arc);
    } else if (kind == "CIRCLE") {
        auto circle = Make<CDXFCircle>();
        codes = {10, 20, 40};
        targets = {&circle->cx, &circle->cy, &circle->radius};
        count = 3;
        object = std::move(circle);
    } else {
        auto ellipse = Make<CDXFEllipse>();
        codes = {10, 20, 11, 21, 40, 41, 42};
        targets = {&ellipse->cx,    &ellipse->cy,    &ellipse->majorX, &ellipse->majorY,
                   &ellipse->ratio, &ellipse->start, &ellipse->end};
        count = 7;
        object = std::move(ellipse);
    }
    unsigned seen = 0;
    const unsigned all = (1u << count) - 1;
    bool haveLayer = false;
    Pair pair;
    // The pairs need not come in order, and the entity ends only when every
    // required code has been seen.
    while (seen != all) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 8) {
            object->m_Layer = LayerName(pair.value);
            haveLayer = true;
            continue;
        }
        if (pair.code == 62) {
            object->m_Colour = ToInt(pair.value);
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (pair.code == codes[i]) {
                if (!haveLayer)
                    return kBadData;
                *targets[i] = ToDouble(pair.value);
                seen |= 1u << i;
                break;
            }
        }
    }
    list.push_back(std::move(object));
    return 0;
}

void CDXF::KeepPolyline(CDXFObjectList& list, const QString* layer, int colour, int closed)
{
    const std::size_t count = m_Vertices.size();
    CDXFObjectPtr kept;
    if (count > kMostVerticesStored) {
        // Handed over as read: a copy would hold the list twice for a moment. Only the
        // pages its vertices touched are resident.
        auto polyline = Make<CDXFPolyline>();
        polyline->vertices = std::move(m_Vertices);
        m_Vertices = CDXFVertexList();
        kept = std::move(polyline);
    } else {
        auto polyline = Make<CDXFPolyline>(&m_Storage);
        polyline->vertices.reserve(count);
        polyline->vertices.assign(m_Vertices.begin(), m_Vertices.end());
        kept = std::move(polyline);
        // A long list being read is given back at once rather than held for the rest of
        // the read; a short one serves the next polyline.
        if (m_Vertices.capacity() > kMostVerticesKeptForReading)
            CDXFVertexList().swap(m_Vertices);
    }
    if (m_BlockReadDepth > 0)
        m_InsertedBytes += count * sizeof(CDXFVertex);
    auto& polyline = static_cast<CDXFPolyline&>(*kept);
    if (layer != nullptr)
        polyline.m_Layer = *layer;
    polyline.m_Colour = colour;
    polyline.closed = closed;
    list.push_back(std::move(kept));
}

short CDXF::ReadLwPolyline(CDXFObjectList& list)
{
    const QString* layer = nullptr;
    int colour = 256, closed = 0;
    std::int64_t count = 0;
    Pair pair;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 10)
            break;
        if (pair.code == 0) {
            // No vertex before the next entity: nothing to keep, and that entity is
            // read next.
            m_Cursor = m_LastCodeLine;
            return 0;
        }
        if (pair.code == 8)
            layer = &LayerName(pair.value);
        else if (pair.code == 62)
            colour = ToInt(pair.value);
        else if (pair.code == 70)
            closed = (ToInt(pair.value) & 1) ? 1 : 0;
        else if (pair.code == 90)
            count = ToInt(pair.value);
    }
    // A vertex needs at least one pair, so no count beyond what the rest of the file
    // can hold is believed (one more for the vertex the pending pair begins).
    if (count > 0) {
        const std::size_t enough = 2 * static_cast<std::size_t>(count - 1);
        const std::int64_t pairsLeft = static_cast<std::int64_t>(LinesAhead(enough) / 2);
        count = std::min(count, pairsLeft + 1);
    }
    // Room is taken ahead for a short list only: a count claims, its vertices prove.
    m_Vertices.clear();
    m_Vertices.reserve(
        static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kMostVerticesKeptForReading)));
    // Vertices are read while the pairs give them; the pair that ends them ends each
    // vertex still counted at once, and these are made up at (0, 0).
    bool reading = true;
    while (reading && static_cast<std::int64_t>(m_Vertices.size()) < count) {
        CDXFVertex vertex;
        bool haveX = false;
        for (;;) {
            if (pair.code == 10) {
                if (haveX)
                    break;
                vertex.x = ToDouble(pair.value);
                haveX = true;
            } else if (pair.code == 20) {
                vertex.y = ToDouble(pair.value);
            } else if (pair.code == 42) {
                vertex.bulge = ToDouble(pair.value);
                vertex.flag = CDXFVertex::kBulge;
            } else if (pair.code == 40 || pair.code == 41) {
                return kWarnPolyline;
            } else {
                reading = false;
                break;
            }
            if (ReadPair(&pair) < 0)
                return kBadData;
        }
        m_Vertices.push_back(vertex);
    }
    const auto madeUp = static_cast<std::size_t>(
        std::max<std::int64_t>(0, count - static_cast<std::int64_t>(m_Vertices.size())));
    if (madeUp > m_MadeUpVerticesLeft)
        return kOutOfMemory;
    m_MadeUpVerticesLeft -= madeUp;
    m_Vertices.resize(m_Vertices.size() + madeUp);
    m_Cursor = m_LastCodeLine;
    KeepPolyline(list, layer, colour, closed);
    return 0;
}

short CDXF::ReadPolyline(CDXFObjectList& list)
{
    const QString* layer = nullptr;
    int colour = 256, closed = 0;
    Pair pair;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 0) {
            if (pair.value == "VERTEX")
                break;
            if (pair.value == "SEQEND")
                return 0; // no vertex at all
            continue;
        }
        if (pair.code == 8) {
            layer = &LayerName(pair.value);
        } else if (pair.code == 62) {
            colour = ToInt(pair.value);
        } else if (pair.code == 70) {
            const int flags = ToInt(pair.value);
            if (flags & 1)
                closed = 1;
            else if (flags & 4)
                return kWarnSpline;
        } else if (pair.code == 75 && ToInt(pair.value) != 0) {
            return kWarnSpline;
        }
    }
    if (layer == nullptr)
        return kBadData;
    m_Vertices.clear();
    CDXFVertex vertex;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        switch (pair.code) {
        case 10:
            vertex.x = ToDouble(pair.value);
            break;
        case 20:
            vertex.y = ToDouble(pair.value);
            break;
        case 42:
            vertex.bulge = ToDouble(pair.value);
            vertex.flag = CDXFVertex::kBulge;
            break;
        case 70:
            if (ToInt(pair.value) & 1)
                vertex.flag = CDXFVertex::kFitted;
            break;
        case 0:
            m_Vertices.push_back(vertex);
            vertex = CDXFVertex();
            if (pair.value == "SEQEND") {
                KeepPolyline(list, layer, colour, closed);
                return 0;
            }
            break;
        default:
            break;
        }
    }
}

short CDXF::ReadInsert(CDXFObjectList& list, int depth)
{
    // The insertion is made in the storage only once its block gave it entities; until
    // then its head is kept here.
    struct Head
    {
        const QString* layer = nullptr;
        double x = 0.0, y = 0.0, rotation = 0.0, xScale = 1.0, yScale = 1.0;
        int rows = 1, columns = 1;
        double rowSpacing = 0.0, columnSpacing = 0.0;
    } head;
    std::string_view name; // as stored, so it meets its block's name byte for byte
    bool haveName = false, haveX = false, haveY = false;
    Pair pair;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 0)
            break;
        switch (pair.code) {
        case 2:
            name = pair.value;
            haveName = true;
            continue;
        case 8:
            head.layer = &LayerName(pair.value);
            continue;
        case 10:
        case 20:
        case 41:
        case 42:
        case 50:
        case 70:
        case 71:
        case 44:
        case 45:
            break;
        default:
            continue;
        }
        if (head.layer == nullptr)
            return kBadData;
        const double value = ToDouble(pair.value);
        switch (pair.code) {
        case 10:
            head.x = value;
            haveX = true;
            break;
        case 20:
            head.y = value;
            haveY = true;
            break;
        case 41:
            head.xScale = value;
            break;
        case 42:
            head.yScale = value;
            break;
        case 50:
            head.rotation = value;
            break;
        case 70:
            head.columns = ToInt(pair.value);
            break;
        case 71:
            head.rows = ToInt(pair.value);
            break;
        case 44:
            head.columnSpacing = value;
            break;
        case 45:
            head.rowSpacing = value;
            break;
        default:
            break;
        }
    }
    const LinePos saved = m_LastCodeLine;
    m_Cursor = saved;
    if (!haveName || head.layer == nullptr || !haveX || !haveY)
        return kBadData;
    if (m_SectionLines[kBlocks].line == 0)
        return kWarnInsert;
    // A block that inserts itself, directly or through others, ends here; so does
    // a drawing whose nested insertions multiply beyond any real drawing's size.
    if (depth >= kMaxBlockDepth || m_InsertedEntities > m_MaxInsertedEntities ||
        m_BlockPairs > kMaxBlockPairs || m_BlockBytes > kMaxBlockBytes ||
        m_InsertedBytes > m_MostInsertedBytes)
        return kWarnInsert;
    const auto found = m_BlockLines.find(name);
    if (found == m_BlockLines.end())
        return kBadData;
    if (std::find(m_BlockChain.begin(), m_BlockChain.end(), name) != m_BlockChain.end())
        return kWarnInsert;

    struct RestoreCursor
    {
        CDXF* self;
        LinePos at;
        ~RestoreCursor()
        {
            self->m_Cursor = at;
            --self->m_BlockReadDepth;
            self->m_BlockChain.pop_back();
        }
    };
    m_BlockChain.push_back(name);
    ++m_BlockReadDepth;
    const RestoreCursor restore{this, saved};

    m_Cursor = found->second;
    short warnings = 0;
    double baseX = 0.0, baseY = 0.0;
    bool haveBaseX = false, haveBaseY = false;
    for (;;) {
        if (ReadPair(&pair) < 0)
            return kBadData;
        if (pair.code == 0)
            break;
        if (pair.code == 10) {
            baseX = ToDouble(pair.value);
            haveBaseX = true;
        } else if (pair.code == 20) {
            baseY = ToDouble(pair.value);
            haveBaseY = true;
        } else if (pair.code == 70) {
            const int flags = ToInt(pair.value);
            if (flags & (4 | 8 | 16 | 32))
                return kWarnExternalBlock;
            if (flags & 2)
                warnings |= kWarnAttributes;
        }
    }
    if (!haveBaseX || !haveBaseY)
        return kBadData;
    m_Cursor = m_LastCodeLine;
    CDXFObjectList entities;
    const short result = ReadEntityList(entities, true, depth + 1);
    if (result < 0)
        return result;
    warnings = static_cast<short>(warnings | result);
    m_InsertedEntities += entities.size();
    if (entities.empty())
        return warnings;
    auto block = Make<CDXFBlock>();
    block->m_Layer = *head.layer;
    block->name = ToText(name);
    block->x = head.x;
    block->y = head.y;
    block->rotation = head.rotation;
    block->xScale = head.xScale;
    block->yScale = head.yScale;
    block->rows = head.rows;
    block->columns = head.columns;
    block->rowSpacing = head.rowSpacing;
    block->columnSpacing = head.columnSpacing;
    block->baseX = baseX;
    block->baseY = baseY;
    block->entities = std::move(entities);
    list.push_back(std::move(block));
    return warnings;
}

namespace {

void CollectLayerNames(const CDXF::CDXFObjectList& list, QStringList& out, QSet<QString>& seen)
{
    for (const auto& e : list) {
        if (!seen.contains(e->m_Layer)) {
            seen.insert(e->m_Layer);
            out.append(e->m_Layer);
        }
        if (e->GetType() == 6)
            CollectLayerNames(static_cast<const CDXF::CDXFBlock&>(*e).entities, out, seen);
    }
}

} // namespace

bool CDXF::GetLayerNames(QStringList& out) const
{
    if (m_Entities.empty())
        return false;
    out.clear();
    QSet<QString> seen;
    CollectLayerNames(m_Entities, out, seen);
    return true;
}
