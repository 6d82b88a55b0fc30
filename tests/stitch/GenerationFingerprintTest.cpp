#include "StitchTestSupport.h"

#include "model/PlaneGeometry.h"
#include "model/SewingProperty.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/TackStitches.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace stitchtest;

// Recorded fingerprints of stitch generation: many seeded outlines of every kind go
// through GenerateNeedlePoints (plain and by count) and AddTackStitches, and every
// needle point, count, result and used pitch is hashed.
//
// These values detect change, not wrongness. They are our own output, recorded from
// the generator as it stood at the time (after its walks had already changed more
// than once), so a match says only that the needle points are where they were. What
// is right is shown by the worked tests of each behaviour, whose expected values are
// worked by hand from the rules.
//
// Beside each family's value, tests/data/stitch/fingerprints.txt holds one line per
// outline (its result, needle count, hash, and a hash of every run of kBlock needle
// points), so that a failure names the first outline (family, seed and position)
// and the first needle points that differ.
//
// When a deliberate change of the generated stitches moves a value, run
//   QV_RECORD_FINGERPRINTS=1 build/test/tests/tests_stitch --gtest_filter='GenerationFingerprint*'
// which rewrites that file, and paste the printed table over kExpected below.

namespace {

// FNV-1a over 64-bit words.
class CFingerprint
{
public:
    void Add(std::int64_t v)
    {
        auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            m_Hash ^= (u & 0xFF);
            m_Hash *= 0x100000001B3ull;
            u >>= 8;
        }
    }
    void AddDouble(double d) { Add(static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(d))); }
    void AddNeedles(const CNeedlePointArray& needles)
    {
        Add(static_cast<std::int64_t>(needles.size()));
        for (const CNeedlePoint& n : needles) {
            Add(n.x);
            Add(n.y);
            Add(n.m_Color);
            Add(n.m_StitchOrFeed);
            Add(static_cast<std::int64_t>(n.m_CodeFlags));
        }
    }
    std::uint64_t Value() const { return m_Hash; }

    // What the family covered, printed when recording.
    int succeeded = 0;
    int failed = 0;
    std::size_t needles = 0;

private:
    std::uint64_t m_Hash = 0xCBF29CE484222325ull;
};

// Needle points per block of an outline's record.
constexpr std::size_t kBlock = 32;

// What one outline gave: enough to find the first needle point that differs.
struct OutlineRecord
{
    int result = 0;
    std::size_t count = 0;
    std::uint64_t hash = 0;
    std::vector<std::uint32_t> blocks; // a hash of each kBlock needle points of the generation
    CNeedlePointArray needles;         // kept only while comparing, never recorded

    bool operator==(const OutlineRecord& o) const
    {
        return result == o.result && count == o.count && hash == o.hash && blocks == o.blocks;
    }
};

std::vector<std::uint32_t> BlockHashes(const CNeedlePointArray& needles)
{
    std::vector<std::uint32_t> blocks;
    for (std::size_t i = 0; i < needles.size(); i += kBlock) {
        CFingerprint f;
        for (std::size_t k = i; k < std::min(needles.size(), i + kBlock); ++k) {
            f.Add(needles[k].x);
            f.Add(needles[k].y);
            f.Add(needles[k].m_Color);
        }
        blocks.push_back(static_cast<std::uint32_t>(f.Value() ^ (f.Value() >> 32)));
    }
    return blocks;
}

CPunchPoint Tangent(CPoint from, CPoint to)
{
    double dx = to.x - from.x;
    double dy = to.y - from.y;
    if (dx == 0.0 && dy == 0.0)
        dx = 1.0;
    const double len = std::hypot(dx, dy);
    return CPunchPoint(static_cast<int>(dx / len * kTangentLength),
                       static_cast<int>(dy / len * kTangentLength), PP_TANGENT);
}

// The drawings below take at most one random value among a call's arguments: their order
// is each compiler's own, and the recorded values were drawn in GCC's (the last first),
// which the statements before such a call now spell out. A braced list is drawn in order.
CPoint RandomPoint(Random& r, int extent)
{
    return {r.Between(-extent, extent), r.Between(-extent, extent)};
}

// A point a random step of stepLo..stepHi away from p, turning at most maxTurn
// degrees from the heading, which it updates.
CPoint Step(Random& r, CPoint p, double* heading, int stepLo, int stepHi, int maxTurn)
{
    *heading += r.Between(-maxTurn, maxTurn) * kPi / 180.0;
    const double len = r.Between(stepLo, stepHi);
    return {p.x + static_cast<int>(std::lround(std::cos(*heading) * len)),
            p.y + static_cast<int>(std::lround(std::sin(*heading) * len))};
}

CPunchPointArray RandomPolyline(Random& r, int vertices, int maxTurn, bool closed)
{
    std::vector<CPoint> pts{RandomPoint(r, 3000)};
    double heading = r.Between(0, 359) * kPi / 180.0;
    for (int i = 1; i < vertices; ++i)
        pts.push_back(Step(r, pts.back(), &heading, 150, 2500, maxTurn));
    return closed ? Polygon(pts) : Polyline(pts);
}

CPunchPointArray RandomArc(Random& r)
{
    const CPoint c = RandomPoint(r, 3000);
    const int radius = r.Between(100, 9000);
    const double a0 = r.Between(0, 359) * kPi / 180.0;
    const double sweep = r.Between(10, 350) * kPi / 180.0 * (r.Between(0, 1) ? 1 : -1);
    auto at = [&](double a) {
        return CPoint(c.x + static_cast<int>(std::lround(radius * std::cos(a))),
                      c.y + static_cast<int>(std::lround(radius * std::sin(a))));
    };
    return Arc(at(a0), at(a0 + sweep * 0.5), at(a0 + sweep));
}

CPunchPointArray RandomCurve(Random& r, int points, int maxTurn)
{
    std::vector<CPoint> pts{RandomPoint(r, 3000)};
    double heading = r.Between(0, 359) * kPi / 180.0;
    for (int i = 1; i < points; ++i)
        pts.push_back(Step(r, pts.back(), &heading, 400, 3000, maxTurn));
    return Curve(pts);
}

// A path of lines, arcs and curve runs, open or closed by a line.
CPunchPointArray RandomMixedPath(Random& r, int segments, bool closed)
{
    CPunchPointArray a;
    CPoint cur = RandomPoint(r, 3000);
    double heading = r.Between(0, 359) * kPi / 180.0;
    a.push_back(CPunchPoint(cur.x, cur.y, PP_START));
    for (int s = 0; s < segments; ++s) {
        switch (r.Between(0, 2)) {
        case 0: {
            cur = Step(r, cur, &heading, 300, 4000, 120);
            a.push_back(CPunchPoint(cur.x, cur.y, PP_LINE));
            break;
        }
        case 1: {
            const CPoint mid = Step(r, cur, &heading, 300, 2000, 60);
            const CPoint end = Step(r, mid, &heading, 300, 2000, 60);
            if (CalcDistance(cur.x, cur.y, end.x, end.y) < 50.0) {
                a.push_back(CPunchPoint(mid.x, mid.y, PP_LINE));
                cur = mid;
                break;
            }
            a.push_back(CPunchPoint(mid.x, mid.y, PP_ARC_MIDDLE));
            a.push_back(CPunchPoint(end.x, end.y, PP_ARC_END));
            cur = end;
            break;
        }
        default: {
            const int k = r.Between(1, 4);
            std::vector<CPoint> pts{cur};
            for (int i = 0; i < k; ++i)
                pts.push_back(Step(r, pts.back(), &heading, 400, 2500, 50));
            // The vertex the run leaves from carries the tangent that starts it.
            a.push_back(Tangent(pts[0], pts[1]));
            for (std::size_t i = 1; i < pts.size(); ++i) {
                if (i + 1 < pts.size() && r.Between(0, 5) == 0) {
                    // A corner: its incoming tangent, then its copy with the outgoing one.
                    a.push_back(CPunchPoint(pts[i].x, pts[i].y, PP_CURVE_CORNER));
                    a.push_back(Tangent(pts[i - 1], pts[i]));
                    a.push_back(CPunchPoint(pts[i].x, pts[i].y, PP_CURVE));
                    a.push_back(Tangent(pts[i], pts[i + 1]));
                    continue;
                }
                a.push_back(CPunchPoint(pts[i].x, pts[i].y, PP_CURVE));
                a.push_back(Tangent(pts[i - 1], pts[i + 1 < pts.size() ? i + 1 : i]));
            }
            cur = pts.back();
            // A line always follows a curve run so that the next run starts at a vertex.
            cur = Step(r, cur, &heading, 300, 3000, 90);
            a.push_back(CPunchPoint(cur.x, cur.y, PP_LINE));
            break;
        }
        }
    }
    if (closed)
        a.push_back(CPunchPoint(0, 0, PP_CLOSING_LINE));
    return a;
}

CPunchPointArray RandomCircle(Random& r)
{
    const CPoint c = RandomPoint(r, 3000);
    if (r.Between(0, 1) == 0)
        return CentreCircle(c, {c.x + r.Between(-8000, 8000), c.y + r.Between(-8000, 8000)});
    auto rim = [&] {
        const int dy = r.Between(-6000, 6000);
        const int dx = r.Between(-6000, 6000);
        return CPunchPoint(c.x + dx, c.y + dy, PP_CIRCLE_3POINT);
    };
    const CPunchPoint a = rim();
    const CPunchPoint b = rim();
    return {a, b, rim()};
}

CPunchPointArray RandomEllipse(Random& r)
{
    const int ry = r.Between(200, 9000);
    const int rx = r.Between(200, 9000);
    return Ellipse(RandomPoint(r, 3000), rx, ry);
}

double RandomScale(Random& r)
{
    static const double scales[] = {0.0125, 0.025, 0.01, 0.05};
    return scales[r.Between(0, 3)];
}

CSewingProperty RandomProperty(Random& r, std::int16_t stitchType)
{
    CSewingProperty p;
    p.m_StitchType = stitchType;
    p.m_BalancedWidth = static_cast<std::int16_t>(r.Between(1, 2));
    p.m_Width = static_cast<std::int16_t>(r.Between(5, 60));
    p.m_LeftWidth = static_cast<std::int16_t>(r.Between(0, 40));
    p.m_RightWidth = static_cast<std::int16_t>(r.Between(1, 40));
    p.m_Compensation = static_cast<std::int16_t>(r.Between(5, 120));
    p.m_ZigzagPitch = static_cast<std::int16_t>(r.Between(3, 40));
    // Start sides other than 1 and 2 (as a file may hold) take their own branches.
    p.m_StartSide = static_cast<std::int16_t>(r.Between(0, 5) == 0 ? r.Between(0, 3) : r.Between(1, 2));
    p.m_ZigzagPoint = static_cast<std::int16_t>(r.Between(0, 2) == 0 ? r.Between(3, 5) : 2);
    p.m_ZigzagShape = static_cast<std::int16_t>(r.Between(3, 4));
    p.m_Division = static_cast<std::int16_t>(r.Between(0, 1));
    p.m_VertexAngle = static_cast<std::int16_t>(r.Between(10, 179));
    p.m_RunningPitch = static_cast<std::int16_t>(r.Between(5, 60));
    p.m_StartTackMethod = static_cast<std::int16_t>(r.Between(0, 3));
    p.m_StartTackStitches = static_cast<std::int16_t>(r.Between(1, 9));
    p.m_EndTackMethod = static_cast<std::int16_t>(r.Between(0, 3));
    p.m_EndTackStitches = static_cast<std::int16_t>(r.Between(1, 9));
    return p;
}

// Start and end indices the editor hands over: the first and last position of a
// path, the rim point of a circle or ellipse (sometimes another of its points).
void Indices(Random& r, const CPunchPointArray& punches, WORD* start, WORD* end)
{
    const int attribute = punches[1].attribute;
    if (attribute == PP_CIRCLE_CENTRE || attribute == PP_ELLIPSE || attribute == PP_CIRCLE_3POINT) {
        const int first = attribute == PP_CIRCLE_3POINT ? 0 : 1;
        *start = static_cast<WORD>(r.Between(first, static_cast<int>(punches.size()) - 1));
        *end = *start;
        return;
    }
    *start = 0;
    const std::size_t n = punches.size();
    *end = static_cast<WORD>(punches[n - 1].attribute == PP_TANGENT ? n - 2 : n - 1);
}

enum class Mode
{
    Plain,
    ByCount
};

// Generates one outline as the editor does (tacks on a successful result) and adds
// everything it gives to the family's fingerprint and to the outline's record.
void GenerateInto(CFingerprint& family, OutlineRecord& record, Random& r, const CPunchPointArray& punches,
                  std::int16_t stitchType, Mode mode)
{
    // Every value goes to both hashes.
    struct Both
    {
        CFingerprint& family;
        CFingerprint own;
        void Add(std::int64_t v) { family.Add(v), own.Add(v); }
        void AddDouble(double d) { family.AddDouble(d), own.AddDouble(d); }
        void AddNeedles(const CNeedlePointArray& n) { family.AddNeedles(n), own.AddNeedles(n); }
    } f{family, {}};
    const CSewingProperty property = RandomProperty(r, stitchType);
    const double mm = RandomScale(r);
    const int reverse = r.Between(0, 1);
    WORD start = 0, end = 0;
    Indices(r, punches, &start, &end);
    int wanted = 0;
    if (mode == Mode::ByCount) {
        DWORD length = 0;
        const bool measured = CalcOutlineLength(punches, &length);
        f.Add(measured);
        f.Add(length);
        if (measured) {
            wanted = static_cast<int>(length / static_cast<DWORD>(r.Between(40, 600)));
            wanted += r.Between(-2, 2);
        } else {
            wanted = r.Between(1, 50);
        }
    }
    CNeedlePointArray out;
    double used = -7.0;
    try {
        const short result =
            GenerateNeedlePoints(punches, reverse, start, end, static_cast<WORD>(r.Between(0, 15)), property,
                                 mode == Mode::ByCount, wanted, 0.0, 0.0, mm, out, &used);
        f.Add(result);
        f.AddDouble(used);
        f.AddNeedles(out);
        (result >= 0 ? family.succeeded : family.failed) += 1;
        family.needles += out.size();
        record.result = result;
        record.count = out.size();
        record.blocks = BlockHashes(out);
        record.needles = out;
        if (result >= 0) {
            AddTackStitches(punches, property, out);
            f.AddNeedles(out);
        }
    } catch (const std::exception&) {
        f.Add(-1000);
        record.result = -1000;
    }
    record.hash = f.own.Value();
}

struct Family
{
    const char* name;
    std::uint32_t seed;
    std::function<void(CFingerprint&, std::vector<OutlineRecord>&)> run;
};

std::vector<Family> Families()
{
    constexpr std::int16_t kRun = CSewingProperty::kStitchTypeRunning;
    constexpr std::int16_t kBorder = CSewingProperty::kStitchTypeBorder;
    auto many = [](std::uint32_t seed, int count, std::function<CPunchPointArray(Random&)> make,
                   std::int16_t type, Mode mode) {
        return [=](CFingerprint& f, std::vector<OutlineRecord>& records) {
            Random r(seed);
            for (int i = 0; i < count; ++i) {
                records.emplace_back();
                GenerateInto(f, records.back(), r, make(r), type, mode);
            }
        };
    };
    auto polyline = [](Random& r) {
        const int maxTurn = r.Between(5, 170);
        return RandomPolyline(r, r.Between(2, 40), maxTurn, false);
    };
    auto polygon = [](Random& r) {
        const int maxTurn = r.Between(5, 150);
        return RandomPolyline(r, r.Between(3, 30), maxTurn, true);
    };
    auto arc = [](Random& r) { return RandomArc(r); };
    auto curve = [](Random& r) {
        const int maxTurn = r.Between(5, 90);
        return RandomCurve(r, r.Between(2, 14), maxTurn);
    };
    auto mixed = [](Random& r) {
        const bool closed = r.Between(0, 1) == 1;
        return RandomMixedPath(r, r.Between(1, 8), closed);
    };
    auto circle = [](Random& r) { return RandomCircle(r); };
    auto ellipse = [](Random& r) { return RandomEllipse(r); };
    // One long straight segment at a fine pitch: many equal divisions.
    auto longLine = [](Random& r) {
        const CPoint a = RandomPoint(r, 3000);
        return Polyline({a, {a.x + r.Between(20000, 30000), a.y + r.Between(-3000, 3000)}});
    };
    return {
        {"RunningPolyline", 11, many(11, 60, polyline, kRun, Mode::Plain)},
        {"RunningPolygon", 12, many(12, 40, polygon, kRun, Mode::Plain)},
        {"RunningArc", 13, many(13, 60, arc, kRun, Mode::Plain)},
        {"RunningCurve", 14, many(14, 40, curve, kRun, Mode::Plain)},
        {"RunningMixed", 15, many(15, 40, mixed, kRun, Mode::Plain)},
        {"RunningCircle", 16, many(16, 60, circle, kRun, Mode::Plain)},
        {"RunningEllipse", 17, many(17, 40, ellipse, kRun, Mode::Plain)},
        {"RunningLongLine", 18, many(18, 6, longLine, kRun, Mode::Plain)},
        {"BorderPolyline", 21, many(21, 40, polyline, kBorder, Mode::Plain)},
        {"BorderPolygon", 22, many(22, 30, polygon, kBorder, Mode::Plain)},
        {"BorderArc", 23, many(23, 30, arc, kBorder, Mode::Plain)},
        {"BorderCurve", 24, many(24, 20, curve, kBorder, Mode::Plain)},
        {"BorderMixed", 25, many(25, 20, mixed, kBorder, Mode::Plain)},
        {"BorderCircle", 26, many(26, 30, circle, kBorder, Mode::Plain)},
        {"BorderEllipse", 27, many(27, 20, ellipse, kBorder, Mode::Plain)},
        {"ByCountPolyline", 31, many(31, 30, polyline, kRun, Mode::ByCount)},
        {"ByCountPolygon", 32, many(32, 20, polygon, kRun, Mode::ByCount)},
        {"ByCountArc", 33, many(33, 30, arc, kRun, Mode::ByCount)},
        {"ByCountCurve", 34, many(34, 20, curve, kRun, Mode::ByCount)},
        {"ByCountMixed", 35, many(35, 20, mixed, kRun, Mode::ByCount)},
        {"ByCountCircle", 36, many(36, 30, circle, kRun, Mode::ByCount)},
        {"ByCountEllipse", 37, many(37, 20, ellipse, kRun, Mode::ByCount)},
        {"ByCountLongLine", 38, many(38, 4, longLine, kRun, Mode::ByCount)},
    };
}

struct Expected
{
    const char* name;
    std::uint64_t value;
};

// Recorded with QV_RECORD_FINGERPRINTS=1 (see the top of this file). The three
// mixed families were recorded again when their seeds began to store curve corners
// with their repeated copy (before, the path check refused them); the old and the
// tightened check give the same values on the new seeds.
// clang-format off
const Expected kExpected[] = {
    {"RunningPolyline", 0xF0EF91890E42DDE0ull},
    {"RunningPolygon", 0x7F0B76B4AFDBA615ull},
    {"RunningArc", 0x6399856BE6068BFEull},
    {"RunningCurve", 0x2D582B03E61AE663ull},
    {"RunningMixed", 0x3E4109D710E3130Aull},
    {"RunningCircle", 0x6C7BEF5584B429C4ull},
    {"RunningEllipse", 0x22DA66C6634ADFC8ull},
    {"RunningLongLine", 0x44D0450913D1EB10ull},
    {"BorderPolyline", 0xA8D104B7C951963Dull},
    {"BorderPolygon", 0x2AC4F9C3EAD741DBull},
    {"BorderArc", 0x3B43AAE2D9A22559ull},
    {"BorderCurve", 0x27DE18913D61448Eull},
    {"BorderMixed", 0x8C0710C08AFC6208ull},
    {"BorderCircle", 0x49E91B4C31FFCDD9ull},
    {"BorderEllipse", 0x414EC40891D18D28ull},
    {"ByCountPolyline", 0x785CBE995811BE16ull},
    {"ByCountPolygon", 0x0652BF5798DDFBD9ull},
    {"ByCountArc", 0x95ADE990FAD15F1Cull},
    {"ByCountCurve", 0x511EA179BFB7B53Full},
    {"ByCountMixed", 0x860BD8F87DA6CAAEull},
    {"ByCountCircle", 0x36AC99148D55E2A5ull},
    {"ByCountEllipse", 0xE93957C4B5A5A1EEull},
    {"ByCountLongLine", 0xFB6DE5E5D99F7733ull},
};
// clang-format on

const char* const kRecordFile = QV_TEST_DATA_DIR "/stitch/fingerprints.txt";

std::string FormatRecord(const std::string& family, std::size_t index, const OutlineRecord& r)
{
    std::ostringstream s;
    s << family << ' ' << index << ' ' << r.result << ' ' << r.count << ' ' << std::hex << r.hash;
    for (std::uint32_t b : r.blocks)
        s << ' ' << b;
    return s.str();
}

// The recorded outlines by family; empty when the file is missing.
std::map<std::string, std::vector<OutlineRecord>> ReadRecords()
{
    std::map<std::string, std::vector<OutlineRecord>> records;
    std::ifstream in(kRecordFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string family;
        std::size_t index = 0;
        OutlineRecord r;
        s >> family >> index >> r.result >> r.count >> std::hex >> r.hash;
        std::uint32_t b = 0;
        while (s >> b)
            r.blocks.push_back(b);
        auto& list = records[family];
        if (list.size() <= index)
            list.resize(index + 1);
        list[index] = r;
    }
    return records;
}

// Names the first outline of a family whose generation differs from the record, and
// its first needle points that differ.
std::string FirstDifference(const Family& family, const std::vector<OutlineRecord>& now,
                            const std::vector<OutlineRecord>& recorded)
{
    std::ostringstream s;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (i < recorded.size() && now[i] == recorded[i])
            continue;
        s << "first differing outline: number " << i << " drawn from seed " << family.seed;
        if (i >= recorded.size()) {
            s << " (not recorded)";
            return s.str();
        }
        const OutlineRecord& was = recorded[i];
        const OutlineRecord& is = now[i];
        s << "; result " << was.result << " -> " << is.result << ", needle points " << was.count << " -> "
          << is.count;
        std::size_t block = 0;
        while (block < was.blocks.size() && block < is.blocks.size() && was.blocks[block] == is.blocks[block])
            ++block;
        const std::size_t first = block * kBlock;
        if (first < is.needles.size()) {
            s << "; the first difference lies in needle points " << first << " to "
              << std::min(is.needles.size(), first + kBlock) - 1 << ", which now begin at ("
              << is.needles[first].x << ", " << is.needles[first].y << ")";
        } else if (block < was.blocks.size() || block < is.blocks.size()) {
            s << "; the needle points differ from number " << first << " on";
        } else {
            s << "; the needle points are the same, the tacks or the used pitch differ";
        }
        return s.str();
    }
    return "every outline matches its record; the family's table value is stale";
}

} // namespace

TEST(GenerationFingerprint, EveryFamilyMatchesItsRecordedValue)
{
    const bool record = std::getenv("QV_RECORD_FINGERPRINTS") != nullptr;
    const std::map<std::string, std::vector<OutlineRecord>> recorded =
        record ? std::map<std::string, std::vector<OutlineRecord>>() : ReadRecords();
    std::string table;
    std::ostringstream file;
    for (const Family& family : Families()) {
        CFingerprint f;
        std::vector<OutlineRecord> outlines;
        family.run(f, outlines);
        char line[128];
        std::snprintf(line, sizeof line, "    {\"%s\", 0x%016llXull},\n", family.name,
                      static_cast<unsigned long long>(f.Value()));
        table += line;
        if (record) {
            std::cout << family.name << ": " << f.succeeded << " generated, " << f.failed << " refused, "
                      << f.needles << " needle points\n";
            for (std::size_t i = 0; i < outlines.size(); ++i)
                file << FormatRecord(family.name, i, outlines[i]) << '\n';
            continue;
        }
        const Expected* expected = nullptr;
        for (const Expected& e : kExpected)
            if (std::strcmp(e.name, family.name) == 0)
                expected = &e;
        ASSERT_NE(expected, nullptr) << family.name << " has no recorded value";
        if (f.Value() != expected->value) {
            const auto it = recorded.find(family.name);
            ADD_FAILURE() << family.name << " generates other needle points than recorded: "
                          << (it == recorded.end() ? std::string("no outline records in ") + kRecordFile
                                                   : FirstDifference(family, outlines, it->second));
        }
    }
    if (record) {
        std::ofstream(kRecordFile) << file.str();
        std::cout << "wrote " << kRecordFile << "\nconst Expected kExpected[] = {\n" << table << "};\n";
    }
}
