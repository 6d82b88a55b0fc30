#include "document/QV518KDoc.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "dxfopen/CurveDrawings.h"
#include "model/NeedlePoint.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/TackStitches.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// What the stitches of each kind of curve cost against circles: drawings of round
// holes as the editor meets them (circles of radius 40 mm, lines of 200 mm, closed
// two-vertex polylines bulged into circles of radius 40 mm, arcs of radius 40 mm from
// 0 to 270 degrees, ellipses of 40 by 20 mm), each of about the same needle points,
// converted as an open converts them (layer "0", fitted) and their outlines' stitches
// generated one after the other on this thread. Prints per kind the outlines, needle
// points, the generation's processor time and its time per needle point, and that time
// against the circles'.
//   qv_curve_cost_figure [needle points per kind [turns [kind]]]   (1,900,000 and 3 by default;
//   a kind named, e.g. "arcs", alone)
// The same drawings as files, for an open of the whole program (qv_dxf_open_count_figure 1 FILE):
//   qv_curve_cost_figure --write DIRECTORY [needle points per kind]
// Every needle point an open of a drawing's layers makes, in order, written to a file
// (x, y, colour, stitch or feed and code flags of each, as little-endian 32-bit words) with
// their count and an FNV-1a digest printed, to compare the stitches of two builds:
//   qv_curve_cost_figure --needles DRAWING OUTPUT
// The same for a sweep of smaller shapes (circles, arcs, bulged polylines open and closed,
// ellipses whole and in part, of many sizes, angles and directions, converted as an open
// converts them, and arcs and ellipses given as punch points) each generated at many
// pitches and scales, both divisions and both directions, plain and by count, tacks added:
//   qv_curve_cost_figure --sweep OUTPUT

namespace {

using namespace curvedrawings;

// About as many as a design holds, and a little fewer: each drawing opens whole.
constexpr double kDefaultNeedlePoints = 1.9e6;

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The drawing's outlines as an open makes them before their stitches, and the scale
// it fits them at.
bool Outlines(const std::string& text, std::vector<COutline>& outlines, double* scale)
{
    std::vector<CPunchPointArray> groups;
    if (!PunchGroups(text, groups, scale))
        return false;
    for (const CPunchPointArray& group : groups)
        outlines.push_back(MakeDxfOutline(group, 1, 0.0, 0.0, *scale, nullptr, false));
    return true;
}

int Timing(double needlePoints, int turns, const char* only)
{
    double circleCost = 0.0;
    for (const KindInfo& info : kKinds) {
        if (only != nullptr && std::strcmp(only, info.name) != 0)
            continue;
        std::vector<COutline> outlines;
        double scale = 0.0;
        if (!Outlines(Drawing(info.kind, ShapesFor(info, needlePoints)), outlines, &scale)) {
            std::printf("%s: the drawing could not be read\n", info.name);
            return 1;
        }
        std::vector<double> seconds;
        std::size_t points = 0;
        for (int t = 0; t < turns; ++t) {
            points = 0;
            const double start = ThreadSeconds();
            for (COutline& o : outlines) {
                o.GenerateStitches(0.0, 0.0, scale);
                points += o.m_NeedlePoints.size();
            }
            seconds.push_back(ThreadSeconds() - start);
        }
        std::sort(seconds.begin(), seconds.end());
        const double best = seconds.front();
        const double perPoint = best / static_cast<double>(std::max<std::size_t>(points, 1)) * 1e9;
        if (info.kind == Kind::Circle)
            circleCost = perPoint;
        std::printf("%-9s %7zu outlines %9zu needle points  %8.1f ms  %7.1f ns per needle point  %5.2f x "
                    "circles'  (scale %.5f, least of %d turns)\n",
                    info.name, outlines.size(), points, best * 1e3, perPoint,
                    circleCost > 0.0 ? perPoint / circleCost : 0.0, scale, turns);
    }
    return 0;
}

int Write(const char* directory, double needlePoints)
{
    for (const KindInfo& info : kKinds) {
        const std::string path = std::string(directory) + "/" + info.name + ".dxf";
        QFile file(QString::fromStdString(path));
        const std::string text = Drawing(info.kind, ShapesFor(info, needlePoints));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            std::printf("%s: not written\n", path.c_str());
            return 1;
        }
        std::printf("%s: %d shapes\n", path.c_str(), ShapesFor(info, needlePoints));
    }
    return 0;
}

// Every value written, as little-endian 32-bit words, and their FNV-1a digest.
class CNeedleRecord
{
public:
    void Add(std::uint32_t v)
    {
        m_Words.push_back(v);
        for (int i = 0; i < 4; ++i) {
            m_Hash ^= (v >> (8 * i)) & 0xFF;
            m_Hash *= 0x100000001B3ull;
        }
    }
    void AddNeedles(const CNeedlePointArray& needles)
    {
        Add(0xFFFFFFFFu);
        Add(static_cast<std::uint32_t>(needles.size()));
        for (const CNeedlePoint& n : needles) {
            Add(static_cast<std::uint32_t>(n.x));
            Add(static_cast<std::uint32_t>(n.y));
            Add(static_cast<std::uint32_t>(n.m_Color));
            Add(static_cast<std::uint32_t>(n.m_StitchOrFeed));
            Add(static_cast<std::uint32_t>(n.m_CodeFlags));
        }
        m_Points += needles.size();
    }
    bool Write(const char* output) const
    {
        QFile file(QString::fromLocal8Bit(output));
        const auto bytes = static_cast<qint64>(m_Words.size() * sizeof(std::uint32_t));
        if (file.open(QIODevice::WriteOnly) &&
            file.write(reinterpret_cast<const char*>(m_Words.data()), bytes) == bytes)
            return true;
        std::printf("%s: not written\n", output);
        return false;
    }
    std::size_t Points() const { return m_Points; }
    unsigned long long Digest() const { return m_Hash; }

private:
    std::vector<std::uint32_t> m_Words;
    std::uint64_t m_Hash = 0xCBF29CE484222325ull;
    std::size_t m_Points = 0;
};

int Needles(const char* drawing, const char* output)
{
    CMessageBoxRecorder boxes;
    {
        // Every layer of the drawing.
        CDXF dxf;
        QStringList layers;
        if (dxf.ReadFile(QString::fromLocal8Bit(drawing)) < 0 || !dxf.GetLayerNames(layers) ||
            layers.isEmpty())
            layers = QStringList{QStringLiteral("0")};
        GetAppServices().m_DxfLayers = layers;
    }
    CQV518KDoc doc;
    const short status = doc.ReadDxfFile(QString::fromLocal8Bit(drawing));
    CNeedleRecord record;
    for (const auto& outline : doc.m_Outlines)
        record.AddNeedles(outline->m_NeedlePoints);
    if (!record.Write(output))
        return 1;
    std::printf("%s: status %d, %zu outlines, %zu needle points, digest %016llx\n", drawing, status,
                doc.m_Outlines.size(), record.Points(), record.Digest());
    return 0;
}

// The sweep's drawing: shapes of many sizes, angles and directions on layer "0", 150 mm
// apart.
std::string SweepDrawing()
{
    std::string text;
    Pair(text, 0, "SECTION");
    Pair(text, 2, "ENTITIES");
    int cell = 0;
    const auto at = [&cell](double* x, double* y) {
        *x = (cell % 12) * 150.0;
        *y = (cell / 12) * 150.0;
        ++cell;
    };
    double x = 0.0, y = 0.0;
    for (const double r : {0.3, 2.0, 7.5, 40.0, 71.3}) {
        at(&x, &y);
        Pair(text, 0, "CIRCLE");
        Pair(text, 8, "0");
        Pair(text, 10, dxfbench::Number(x));
        Pair(text, 20, dxfbench::Number(y));
        Pair(text, 40, dxfbench::Number(r));
    }
    const double angles[][2] = {{0, 270}, {10, 20}, {350, 10}, {90, 89}, {200, 15}, {0, 180}, {33.3, 301.7}};
    for (const double r : {0.5, 3.0, 40.0, 70.0}) {
        for (const auto& a : angles) {
            at(&x, &y);
            Pair(text, 0, "ARC");
            Pair(text, 8, "0");
            Pair(text, 10, dxfbench::Number(x));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 40, dxfbench::Number(r));
            Pair(text, 50, dxfbench::Number(a[0]));
            Pair(text, 51, dxfbench::Number(a[1]));
        }
    }
    // Closed two-vertex polylines (round holes and lens shapes) and open ones.
    const double bulges[][2] = {{1, 1}, {-1, -1}, {0.5, 0.5}, {1, 0}, {2, 0.3}, {-0.7, 1.4}};
    for (const double chord : {5.0, 80.0, 123.4}) {
        for (const auto& b : bulges) {
            for (const int closed : {1, 0}) {
                at(&x, &y);
                const double angle = chord * 0.37;
                const double dx = std::cos(angle) * chord * 0.5, dy = std::sin(angle) * chord * 0.5;
                Pair(text, 0, "LWPOLYLINE");
                Pair(text, 8, "0");
                Pair(text, 90, "2");
                Pair(text, 70, closed ? "1" : "0");
                Pair(text, 10, dxfbench::Number(x - dx));
                Pair(text, 20, dxfbench::Number(y - dy));
                Pair(text, 42, dxfbench::Number(b[0]));
                Pair(text, 10, dxfbench::Number(x + dx));
                Pair(text, 20, dxfbench::Number(y + dy));
                Pair(text, 42, dxfbench::Number(b[1]));
            }
        }
    }
    for (const int closed : {0, 1}) {
        at(&x, &y);
        Pair(text, 0, "LWPOLYLINE");
        Pair(text, 8, "0");
        Pair(text, 90, "4");
        Pair(text, 70, closed ? "1" : "0");
        const double v[][3] = {{-50, -40, 0.4}, {30, -45, -0.8}, {55, 20, 0}, {-20, 50, 0.25}};
        for (const auto& p : v) {
            Pair(text, 10, dxfbench::Number(x + p[0]));
            Pair(text, 20, dxfbench::Number(y + p[1]));
            Pair(text, 42, dxfbench::Number(p[2]));
        }
    }
    const double majors[][2] = {{40, 0}, {30, 30}, {0, -12}, {3, 1}, {-60, 5}};
    const double params[][2] = {{0, 6.283185307179586}, {0.5, 4}, {5, 1}};
    for (const auto& m : majors) {
        for (const double ratio : {0.5, 0.1, 0.99, 1.0}) {
            for (const auto& t : params) {
                at(&x, &y);
                Pair(text, 0, "ELLIPSE");
                Pair(text, 8, "0");
                Pair(text, 10, dxfbench::Number(x));
                Pair(text, 20, dxfbench::Number(y));
                Pair(text, 11, dxfbench::Number(m[0]));
                Pair(text, 21, dxfbench::Number(m[1]));
                Pair(text, 40, dxfbench::Number(ratio));
                Pair(text, 41, dxfbench::Number(t[0]));
                Pair(text, 42, dxfbench::Number(t[1]));
            }
        }
    }
    Pair(text, 0, "ENDSEC");
    Pair(text, 0, "EOF");
    return text;
}

CPunchPointArray PunchArc(CPoint c, double radius, double from, double sweep)
{
    const auto at = [&](double a) {
        return CPunchPoint(c.x + static_cast<int>(std::lround(radius * std::cos(a))),
                           c.y + static_cast<int>(std::lround(radius * std::sin(a))), PP_START);
    };
    CPunchPointArray arc{at(from), at(from + sweep * 0.5), at(from + sweep)};
    arc[1].attribute = PP_ARC_MIDDLE;
    arc[2].attribute = PP_ARC_END;
    return arc;
}

CPunchPointArray PunchEllipse(CPoint c, double a, double b, double angle)
{
    const double ca = std::cos(angle), sa = std::sin(angle);
    const auto p = [&](double x, double y) {
        return CPunchPoint(c.x + static_cast<int>(std::lround(x * ca - y * sa)),
                           c.y + static_cast<int>(std::lround(x * sa + y * ca)), PP_ELLIPSE);
    };
    return {CPunchPoint(c.x, c.y, PP_ELLIPSE), p(a, 0), p(0, b), p(-a, 0), p(0, -b)};
}

int Sweep(const char* output)
{
    struct Shape
    {
        CPunchPointArray points;
        int start;
        int end;
    };
    std::vector<Shape> shapes;
    {
        CDXF dxf;
        CShapeList read;
        double unit = NewDesignScale() * 0.5;
        const QStringList layers{QStringLiteral("0")};
        if (dxf.ReadBytes(SweepDrawing()) < 0 ||
            dxf.ConvertToShapes(&layers, nullptr, true, true, &unit, read) < 0) {
            std::printf("the sweep's drawing could not be read\n");
            return 1;
        }
        ForEachDxfPunchGroup(read, unit * 2.0, [&](CDxfPunchGroup&& group) {
            const COutline o = MakeDxfOutline(group.points, 1, 0.0, 0.0, unit * 2.0, nullptr, false);
            shapes.push_back({o.m_PunchPoints, o.m_StartIndex, o.m_EndIndex});
            return true;
        });
    }
    for (const double radius : {25.0, 260.0, 3100.0, 24000.0}) {
        for (const double from : {0.0, 1.1, 4.0}) {
            for (const double sweep : {0.2, 1.7, -2.9, 4.71238898038469, -6.1}) {
                CPunchPointArray arc = PunchArc({1000, -2000}, radius, from, sweep);
                shapes.push_back({std::move(arc), 0, 2});
            }
        }
    }
    const double axes[][2] = {{3000, 1500}, {1500, 3000}, {800, 790}, {20000, 300}, {300, 5000}, {160, 80}};
    for (const auto& ab : axes) {
        for (const double angle : {0.0, 0.5, 1.75}) {
            for (const int start : {1, 2, 4}) {
                shapes.push_back({PunchEllipse({-500, 700}, ab[0], ab[1], angle), start, start});
            }
        }
    }
    CNeedleRecord record;
    std::size_t generations = 0, failed = 0;
    for (const Shape& shape : shapes) {
        for (const std::int16_t pitch : {3, 7, 15, 20, 28, 45, 80}) {
            for (const double mm : {0.0125, 0.03, 0.1}) {
                for (const std::int16_t division : {0, 1}) {
                    for (const int reverse : {0, 1}) {
                        for (const bool byCount : {false, true}) {
                            // By count only at the default pitch's place, to keep the sweep short.
                            if (byCount && (pitch != 20 || division != 0))
                                continue;
                            CSewingProperty property;
                            property.m_RunningPitch = pitch;
                            property.m_Division = division;
                            property.m_StartTackMethod = static_cast<std::int16_t>(reverse + 1);
                            property.m_EndTackMethod = static_cast<std::int16_t>(2 - reverse);
                            int wanted = 0;
                            if (byCount) {
                                DWORD length = 0;
                                wanted = CalcOutlineLength(shape.points, &length)
                                             ? static_cast<int>(length * mm / 2.3) + reverse
                                             : 7;
                            }
                            CNeedlePointArray out;
                            double used = -7.0;
                            const short result =
                                GenerateNeedlePoints(shape.points, reverse, static_cast<WORD>(shape.start),
                                                     static_cast<WORD>(shape.end), 3, property, byCount,
                                                     wanted, 0.0, 0.0, mm, out, &used);
                            if (result >= 0)
                                AddTackStitches(shape.points, property, out);
                            record.Add(static_cast<std::uint32_t>(result));
                            const auto bits = std::bit_cast<std::uint64_t>(used);
                            record.Add(static_cast<std::uint32_t>(bits));
                            record.Add(static_cast<std::uint32_t>(bits >> 32));
                            record.AddNeedles(out);
                            ++generations;
                            failed += result < 0 ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    if (!record.Write(output))
        return 1;
    std::printf("sweep: %zu shapes, %zu generations (%zu failed), %zu needle points, digest %016llx\n",
                shapes.size(), generations, failed, record.Points(), record.Digest());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--write") == 0)
        return Write(argv[2], argc > 3 ? std::atof(argv[3]) : kDefaultNeedlePoints);
    if (argc > 3 && std::strcmp(argv[1], "--needles") == 0)
        return Needles(argv[2], argv[3]);
    if (argc > 2 && std::strcmp(argv[1], "--sweep") == 0)
        return Sweep(argv[2]);
    const double needlePoints = argc > 1 ? std::atof(argv[1]) : kDefaultNeedlePoints;
    const int turns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    return Timing(needlePoints, turns, argc > 3 ? argv[3] : nullptr);
}
