#include "model/PackedNeedlePoints.h"

#include "platform/AddressSanitizer.h"
#include "platform/LargePageArena.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <sys/mman.h>

namespace {

// Records of a megabyte or more are mapped of their own (platform::MapLargePages).
constexpr std::size_t kMappedRecordsFrom = std::size_t{1} << 20;

// The mapped records of the snapshots dropped last, kept for the next ones: an edit of a
// large design snapshots it on every commit and drops the oldest snapshot, and records
// put in fresh pages would pay a page fault at each first touch, more than the packing
// itself. A few blocks and a bounded total are kept, the oldest unmapped first; a block
// is taken again only for records it holds with less than a large page to spare. Plain
// members only, so the store needs no destruction at exit.
constexpr std::size_t kKeptBlocks = 4;
constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
constexpr std::size_t kLargestSpare = std::size_t{2} << 20;

struct KeptRecords
{
    std::mutex lock;
    std::array<platform::LargePageMapping, kKeptBlocks> blocks{}; // oldest first
    std::size_t count = 0;
    std::size_t bytes = 0;
};

KeptRecords& Kept()
{
    static KeptRecords kept;
    return kept;
}

platform::LargePageMapping TakeRecordPages(std::size_t capacity)
{
    KeptRecords& kept = Kept();
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        for (std::size_t i = kept.count; i-- > 0;) {
            const platform::LargePageMapping block = kept.blocks[i];
            if (block.capacity >= capacity && block.capacity - capacity < kLargestSpare) {
                std::move(kept.blocks.begin() + i + 1, kept.blocks.begin() + kept.count,
                          kept.blocks.begin() + i);
                --kept.count;
                kept.bytes -= block.mapped;
                ASAN_UNPOISON_MEMORY_REGION(block.data, block.capacity);
                return block;
            }
        }
    }
    return platform::MapLargePages(capacity);
}

void KeepRecordPages(const platform::LargePageMapping& block) noexcept
{
    KeptRecords& kept = Kept();
    platform::LargePageMapping dropped[kKeptBlocks + 1];
    std::size_t droppedCount = 0;
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (block.mapped > kKeptBytes) {
            dropped[droppedCount++] = block;
        } else {
            while (kept.count == kKeptBlocks || kept.bytes + block.mapped > kKeptBytes) {
                dropped[droppedCount++] = kept.blocks[0];
                kept.bytes -= kept.blocks[0].mapped;
                std::move(kept.blocks.begin() + 1, kept.blocks.begin() + kept.count, kept.blocks.begin());
                --kept.count;
            }
            // Poisoned while kept: a record read through a dropped snapshot is reported.
            ASAN_POISON_MEMORY_REGION(block.data, block.capacity);
            kept.blocks[kept.count++] = block;
            kept.bytes += block.mapped;
        }
    }
    for (std::size_t i = 0; i < droppedCount; ++i) {
        ASAN_UNPOISON_MEMORY_REGION(dropped[i].data, dropped[i].capacity);
        ::munmap(dropped[i].mapping, dropped[i].mapped);
    }
}

const CNeedlePoint& DefaultPoint()
{
    static const CNeedlePoint point;
    return point;
}

// The bytes of a point from its first unpacked member on: position, kind, colour (and
// its padding) and code flags come before it. Checked against the layout before use.
constexpr std::size_t kTail = 20;
constexpr std::size_t kTailSize = sizeof(CNeedlePoint) - kTail;

std::size_t TailOffset()
{
    const CNeedlePoint& base = DefaultPoint();
    return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&base.m_Deceleration) -
                                    reinterpret_cast<const unsigned char*>(&base));
}

[[gnu::always_inline]] inline std::uint64_t WordAt(const unsigned char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The OR of the words at p, each loaded on its own straight into a register (an array
// of them would be copied through the stack first).
template <std::size_t... I>
[[gnu::always_inline]] inline std::uint64_t OrOfWords(const unsigned char* p, std::index_sequence<I...>)
{
    return (WordAt(p + I * sizeof(std::uint64_t)) | ...);
}

// The OR of every byte of the point from its first unpacked member on, taken in words:
// zero when they all are. Straight word loads, where a call to compare the bytes, or a
// loop over them, would cost more than reading the point from memory.
[[gnu::always_inline]] inline std::uint64_t TailBits(const CNeedlePoint& point)
{
    constexpr std::size_t kWords = kTailSize / sizeof(std::uint64_t);
    static_assert(kTailSize - kWords * sizeof(std::uint64_t) == sizeof(std::uint32_t));
    const auto* p = reinterpret_cast<const unsigned char*>(&point) + kTail;
    std::uint32_t last = 0;
    std::memcpy(&last, p + kWords * sizeof(std::uint64_t), sizeof last);
    return OrOfWords(p, std::make_index_sequence<kWords>()) | last;
}

// Whether a default point's bytes from its first unpacked member on are all zero (zero
// members, zero padding), at the offset TailBits reads: then a point whose tail bits are
// zero is plain without comparing its members, which the callers test first, in their
// loops. Bytes equal means members equal; padding that differs only sends a point to the
// comparison of its members (IsPlain).
bool ZeroTailIsPlain()
{
    static const bool zeroTail = TailOffset() == kTail && TailBits(DefaultPoint()) == 0;
    return zeroTail;
}

// Whether the point equals a default point once its packed values (position, kind, code
// flags, colour) are taken from it, and with unselect its selection mark, compared member
// by member: for the points the zero-tail test (ZeroTailIsPlain) did not settle.
bool IsPlain(const CNeedlePoint& point, bool unselect)
{
    const CNeedlePoint& base = DefaultPoint();
    return point.m_Deceleration == base.m_Deceleration && point.m_Speed == base.m_Speed &&
           point.m_PresserFoot == base.m_PresserFoot && point.m_Tension == base.m_Tension &&
           point.m_PresserHeightSet == base.m_PresserHeightSet &&
           point.m_PresserHeight == base.m_PresserHeight && point.m_Triggers == base.m_Triggers &&
           point.m_SewingSpeedSet == base.m_SewingSpeedSet && point.m_SewingSpeed == base.m_SewingSpeed &&
           point.m_AbsTensionSet == base.m_AbsTensionSet && point.m_AbsTension == base.m_AbsTension &&
           (unselect || point.m_Selected == base.m_Selected) &&
           point.m_BasteConnection == base.m_BasteConnection;
}

// The fields IsPlain compares are the point's members other than the packed ones; a
// member added to CNeedlePoint changes its size and must be added there.
static_assert(sizeof(CNeedlePoint) == 120, "a member was added to CNeedlePoint: compare it in IsPlain");

} // namespace

void CPackedNeedlePoints::PlainRelease::operator()(Plain* plain) const
{
    if (mapping.mapping)
        KeepRecordPages(mapping);
    else
        ::operator delete(plain);
}

CPackedNeedlePoints::CPackedNeedlePoints(const CNeedlePointArray& points, std::size_t first, std::size_t last,
                                         bool unselect)
{
    last = std::min(last, points.size());
    if (first >= last)
        return;
    const std::size_t count = last - first;
    if (count * sizeof(Plain) >= kMappedRecordsFrom) {
        const platform::LargePageMapping block = TakeRecordPages(count * sizeof(Plain));
        m_Plain =
            std::unique_ptr<Plain[], PlainRelease>(reinterpret_cast<Plain*>(block.data), PlainRelease{block});
    } else {
        m_Plain = std::unique_ptr<Plain[], PlainRelease>(
            static_cast<Plain*>(::operator new(count * sizeof(Plain))), PlainRelease{});
    }
    Plain* plain = m_Plain.get();
    const bool zeroTail = ZeroTailIsPlain();
    for (std::size_t i = first; i < last; ++i) {
        const CNeedlePoint& point = points[i];
        // Raw storage, kept or fresh: each record is made in its place, written once.
        std::construct_at(plain + (i - first),
                          Plain{point.x, point.y, point.m_StitchOrFeed, point.m_CodeFlags, point.m_Color});
        // Most points are plain, told in the loop by their zero tail without a call for
        // each.
        if (zeroTail && TailBits(point) == 0)
            continue;
        if (!IsPlain(point, unselect)) {
            CNeedlePoint whole = point;
            if (unselect)
                whole.m_Selected = 0;
            m_Whole.emplace_back(i - first, whole);
        }
    }
    m_Size = count;
}

CPackedNeedlePoints::CPackedNeedlePoints(CPackedNeedlePoints&& other) noexcept
    : m_Plain(std::move(other.m_Plain)), m_Size(std::exchange(other.m_Size, 0)),
      m_Whole(std::move(other.m_Whole))
{
    other.m_Whole.clear();
}

CPackedNeedlePoints& CPackedNeedlePoints::operator=(CPackedNeedlePoints&& other) noexcept
{
    if (this != &other) {
        m_Plain = std::move(other.m_Plain);
        m_Size = std::exchange(other.m_Size, 0);
        m_Whole = std::move(other.m_Whole);
        other.m_Whole.clear();
    }
    return *this;
}

void CPackedNeedlePoints::AppendTo(std::size_t first, std::size_t last, CNeedlePointArray& out) const
{
    last = std::min(last, m_Size);
    if (first >= last)
        return;
    out.reserve(out.size() + (last - first));
    CNeedlePoint point = DefaultPoint();
    for (std::size_t i = first; i < last; ++i) {
        const Plain& plain = m_Plain[i];
        point.x = plain.x;
        point.y = plain.y;
        point.m_StitchOrFeed = plain.kind;
        point.m_CodeFlags = plain.codeFlags;
        point.m_Color = plain.color;
        out.push_back(point);
    }
    // The whole points of the range over their plain stand-ins.
    const std::size_t base = out.size() - (last - first);
    auto whole = std::lower_bound(m_Whole.begin(), m_Whole.end(), first,
                                  [](const auto& entry, std::size_t index) { return entry.first < index; });
    for (; whole != m_Whole.end() && whole->first < last; ++whole)
        out[base + (whole->first - first)] = whole->second;
}

CNeedlePointArray CPackedNeedlePoints::Unpack() const
{
    CNeedlePointArray points;
    AppendTo(0, size(), points);
    return points;
}

void CPackedNeedlePoints::UnpackInto(CNeedlePointArray& out) const
{
    out.clear();
    AppendTo(0, size(), out);
}

std::size_t CPackedNeedlePoints::Bytes() const
{
    return m_Size * sizeof(Plain) + m_Whole.capacity() * sizeof(m_Whole.front());
}

bool CPackedNeedlePoints::Holds(const CNeedlePointArray& points, bool unselect) const
{
    return points.size() == m_Size && Holds(points, 0, m_Size, unselect);
}

bool CPackedNeedlePoints::Holds(const CNeedlePointArray& points, std::size_t first, std::size_t last,
                                bool unselect) const
{
    last = std::min(last, m_Size);
    if (last > points.size())
        return false;
    const bool zeroTail = ZeroTailIsPlain();
    auto whole = std::lower_bound(m_Whole.begin(), m_Whole.end(), first,
                                  [](const auto& entry, std::size_t index) { return entry.first < index; });
    for (std::size_t i = first; i < last; ++i) {
        const CNeedlePoint& point = points[i];
        const Plain& plain = m_Plain[i];
        const bool wholeHere = whole != m_Whole.end() && whole->first == i;
        // Most points are plain both here and there: their packed values equal and every
        // other byte zero, seen in one test.
        const std::uint64_t differs =
            static_cast<std::uint32_t>(point.x ^ plain.x) | static_cast<std::uint32_t>(point.y ^ plain.y) |
            static_cast<std::uint32_t>(point.m_StitchOrFeed ^ plain.kind) |
            (point.m_CodeFlags ^ plain.codeFlags) | static_cast<std::uint32_t>(point.m_Color ^ plain.color) |
            (zeroTail ? TailBits(point) : 1);
        if (differs == 0 && !wholeHere)
            continue;
        if (point.x != plain.x || point.y != plain.y || point.m_StitchOrFeed != plain.kind ||
            point.m_CodeFlags != plain.codeFlags || point.m_Color != plain.color)
            return false;
        if (wholeHere) {
            // Kept whole: it must equal the point as packing would keep it now.
            CNeedlePoint kept = point;
            if (unselect)
                kept.m_Selected = 0;
            if (!(whole->second == kept))
                return false;
            ++whole;
        } else if (!IsPlain(point, unselect)) {
            return false; // kept plain, but the point now carries more
        }
    }
    return true;
}
