#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingJoins.h"
#include "document/formats/Dxf.h"
#include "model/Outline.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// What the join ("Outlines are connected automatically") costs an open: drawings of short
// lines whose paths join in different ways, each opened as the editor opens it (layer "0",
// fitted, millimetres, into a new design), joined and not, every open in a process of its
// own, so that its peak resident memory (the child's, from wait4) is its own. Prints for
// each drawing the wall time of the open and the process's peak memory, joined and
// unjoined, and their ratios (medians of the rounds; the two opens of a drawing run one
// after the other in each round, in turns which goes first).
//   qv_dxf_join_open_figure [rounds [lines [drawing]]]   (3 rounds of 1,500,000 lines; a
//   drawing named, e.g. "chain", alone)
// One open, timed, in this process, and a drawing written to a file:
//   qv_dxf_join_open_figure --open FILE 0|1
//   qv_dxf_join_open_figure --write DRAWING LINES FILE
// The joined design of many random small drawings (lines, polylines, arcs and circles on a
// few shared points, in a few colours), each opened joined as the editor opens it, every
// outline's records, indices and stitches written as a digest line per drawing, to compare
// the joins of two builds:
//   qv_dxf_join_open_figure --digest COUNT OUTPUT [seed]

namespace {

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Append(std::string& text, double v)
{
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, ec == std::errc() ? end : buffer);
    text += '\n';
}

struct Line
{
    double x1, y1, x2, y2;
};

void AppendLine(std::string& text, const Line& l)
{
    text += "0\nLINE\n8\n0\n10\n";
    Append(text, l.x1);
    text += "20\n";
    Append(text, l.y1);
    text += "11\n";
    Append(text, l.x2);
    text += "21\n";
    Append(text, l.y2);
}

const char* const kHeader =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
const char* const kFooter = "0\nENDSEC\n0\nEOF\n";

// The k-th vertex of a chain running to and fro over rows of `columns` vertices, 1 mm apart.
std::pair<double, double> ChainVertex(std::size_t k, std::size_t columns)
{
    const std::size_t row = k / columns, column = k % columns;
    const std::size_t x = row % 2 == 0 ? column : columns - 1 - column;
    return {static_cast<double>(x), static_cast<double>(row)};
}

// Chains of `links` lines each, 0.1 mm a link zigzagging 0.3 mm, side by side; their
// lines shuffled and a third of them written backwards.
std::vector<Line> ShuffledChains(std::size_t lines, std::size_t links)
{
    std::vector<Line> out;
    out.reserve(lines);
    const std::size_t chains = (lines + links - 1) / links;
    // About as wide as high: chains of 0.1 mm links side by side, rows 1 mm apart.
    const auto across =
        static_cast<std::size_t>(std::max(1.0, std::sqrt(static_cast<double>(chains) / (0.1 * links + 1.0))));
    for (std::size_t c = 0; c < chains; ++c) {
        const double x0 = static_cast<double>(c % across) * (0.1 * links + 1.0);
        const double y0 = static_cast<double>(c / across) * 1.0;
        for (std::size_t k = 0; k < links && out.size() < lines; ++k) {
            Line l{x0 + 0.1 * k, y0 + (k % 2) * 0.3, x0 + 0.1 * (k + 1), y0 + ((k + 1) % 2) * 0.3};
            if ((k + c) % 3 == 0)
                l = {l.x2, l.y2, l.x1, l.y1};
            out.push_back(l);
        }
    }
    std::mt19937 rng(7);
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::string Drawing(const std::string& kind, std::size_t lines)
{
    std::string text = kHeader;
    text.reserve(lines * 56);
    const auto columns = static_cast<std::size_t>(std::max(2.0, std::sqrt(static_cast<double>(lines))));
    if (kind == "separate") {
        for (std::size_t i = 0; i < lines; ++i) {
            const double x = static_cast<double>(i % columns), y = static_cast<double>(i / columns);
            AppendLine(text, {x, y, x + 0.5, y + 0.3});
        }
    } else if (kind == "chain" || kind == "offchain") {
        // Offset: each line starts 1e-12 mm off where the one before ended.
        const double off = kind == "offchain" ? 1e-12 : 0.0;
        for (std::size_t i = 0; i < lines; ++i) {
            const auto [x1, y1] = ChainVertex(i, columns);
            const auto [x2, y2] = ChainVertex(i + 1, columns);
            AppendLine(text, {x1 + (i > 0 ? off : 0.0), y1 + (i > 0 ? off : 0.0), x2, y2});
        }
    } else if (kind == "shuffledchain") {
        // The one chain's lines in random order.
        std::vector<Line> chain;
        chain.reserve(lines);
        for (std::size_t i = 0; i < lines; ++i) {
            const auto [x1, y1] = ChainVertex(i, columns);
            const auto [x2, y2] = ChainVertex(i + 1, columns);
            chain.push_back({x1, y1, x2, y2});
        }
        std::mt19937 rng(7);
        std::shuffle(chain.begin(), chain.end(), rng);
        for (const Line& l : chain)
            AppendLine(text, l);
    } else if (kind == "chains500" || kind == "chains50") {
        for (const Line& l : ShuffledChains(lines, kind == "chains500" ? 500 : 50))
            AppendLine(text, l);
    } else if (kind == "samepoints") {
        for (std::size_t i = 0; i < lines; ++i)
            AppendLine(text, {0.0, 0.0, 10.0, 5.0});
    }
    return text + kFooter;
}

const char* const kKinds[] = {"separate",   "chain",    "chains500",    "chains50",
                              "samepoints", "offchain", "shuffledchain"};

struct Opened
{
    double seconds = 0.0;
    double megabytes = 0.0;
    std::string said;
};

// One open in a process of its own: its wall time (as it tells it) and its peak memory.
Opened OpenInChild(const std::string& self, const std::string& file, bool join)
{
    Opened opened;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return opened;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string flag = join ? "1" : "0";
    std::string openArg = "--open";
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), openArg.data(),
                               const_cast<char*>(file.c_str()), flag.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    if (spawned != 0)
        return opened;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    opened.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::sscanf(out.c_str(), "%lf", &opened.seconds);
    if (const auto at = out.find(' '); at != std::string::npos)
        opened.said = out.substr(at + 1, out.find('\n') - at - 1);
    return opened;
}

int OpenHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    CMessageBoxRecorder boxes;
    CAppServices& services = GetAppServices();
    services.m_DxfLayers = {QStringLiteral("0")};
    services.m_DxfUnit = 0;
    services.m_DxfConnect = std::strcmp(argv[3], "1") == 0;
    CQV518KDoc doc;
    const double start = WallSeconds();
    const short status = doc.ReadDxfFile(QString::fromLocal8Bit(argv[2]));
    const double seconds = WallSeconds() - start;
    const CDesignCount made = CQV518KDoc::CountOutlines(doc.m_Outlines);
    std::printf("%.3f status %d, %zu outlines, %zu needle points\n", seconds, status, made.outlines,
                made.needlePoints);
    return 0;
}

// FNV-1a over the bytes of values.
struct Digest
{
    std::uint64_t h = 1469598103934665603ULL;
    template <class T> void Add(const T& v)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (const unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ULL;
    }
};

// A random small drawing whose paths often meet: lines, open and closed polylines (some
// bulged), arcs and circles with their points on a few shared places, in a few colours.
std::string RandomDrawing(std::mt19937& rng)
{
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int places = 2 + pick(10);
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < places; ++i)
        at.push_back({pick(40) * 0.5, pick(40) * 0.5});
    const auto place = [&] { return at[static_cast<std::size_t>(pick(places))]; };
    std::string text = kHeader;
    const int entities = 1 + pick(30);
    const int colours = 1 + pick(3);
    for (int e = 0; e < entities; ++e) {
        const std::string colour = "62\n" + std::to_string(1 + pick(colours) * 2) + "\n";
        const int kind = pick(10);
        if (kind < 6) {
            const auto [x1, y1] = place();
            const auto [x2, y2] = place();
            text += "0\nLINE\n8\n0\n" + colour + "10\n";
            Append(text, x1);
            text += "20\n";
            Append(text, y1);
            text += "11\n";
            Append(text, x2);
            text += "21\n";
            Append(text, y2);
        } else if (kind < 8) {
            const int vertices = 2 + pick(4);
            text += "0\nLWPOLYLINE\n8\n0\n" + colour + "90\n" + std::to_string(vertices) + "\n70\n" +
                    (pick(5) == 0 ? "1" : "0") + "\n";
            for (int v = 0; v < vertices; ++v) {
                const auto [x, y] = place();
                text += "10\n";
                Append(text, x);
                text += "20\n";
                Append(text, y);
                if (pick(4) == 0) {
                    text += "42\n";
                    Append(text, (pick(9) - 4) * 0.25);
                }
            }
        } else if (kind == 8) {
            const auto [x, y] = place();
            text += "0\nARC\n8\n0\n" + colour + "10\n";
            Append(text, x);
            text += "20\n";
            Append(text, y);
            text += "40\n";
            Append(text, 1.0 + pick(8));
            text += "50\n";
            Append(text, pick(8) * 45.0);
            text += "51\n";
            Append(text, pick(8) * 45.0 + 30.0);
        } else {
            const auto [x, y] = place();
            text += "0\nCIRCLE\n8\n0\n" + colour + "10\n";
            Append(text, x);
            text += "20\n";
            Append(text, y);
            text += "40\n";
            Append(text, 0.5 + pick(6));
        }
    }
    return text + kFooter;
}

int DigestDrawings(int argc, char** argv)
{
    QApplication app(argc, argv);
    CMessageBoxRecorder boxes;
    const int count = std::atoi(argv[2]);
    FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr)
        return 1;
    std::mt19937 rng(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("random.dxf"));
    Digest all;
    for (int d = 0; d < count; ++d) {
        const std::string text = RandomDrawing(rng);
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(text.data(), static_cast<qint64>(text.size()));
        }
        CAppServices& services = GetAppServices();
        services.m_DxfLayers = {QStringLiteral("0")};
        services.m_DxfUnit = 0;
        services.m_DxfConnect = true;
        CQV518KDoc doc;
        // The joined count of the same drawing (a thumbnail's mark), with no stop and with
        // one that never comes.
        double unit = doc.m_Scale * 0.5;
        CShapeList shapes;
        CDXF::ReadShapes(path, {QStringLiteral("0")}, {}, true, true, &unit, shapes);
        const auto colour = [](COLORREF c) { return static_cast<WORD>(c % 16); };
        const CDesignCount counted =
            CountJoinedDrawingDesign(shapes, unit * 2.0, doc.m_MaxPitch, doc.m_MinPitch, colour);
        std::atomic<bool> never{false};
        const CDesignCount heeding =
            CountJoinedDrawingDesign(shapes, unit * 2.0, doc.m_MaxPitch, doc.m_MinPitch, colour,
                                     {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &never);
        const short status = doc.ReadDxfFile(path);
        Digest one;
        one.Add(status);
        one.Add(counted.outlines), one.Add(counted.needlePoints), one.Add(counted.stopped);
        one.Add(heeding.outlines), one.Add(heeding.needlePoints), one.Add(heeding.stopped);
        for (const auto& o : doc.m_Outlines) {
            one.Add(o->m_DataType), one.Add(o->m_Kind), one.Add(o->m_Color), one.Add(o->m_StartIndex);
            one.Add(o->m_EndIndex), one.Add(o->m_Reverse);
            for (const CPunchPoint& p : o->m_PunchPoints)
                one.Add(p.x), one.Add(p.y), one.Add(p.attribute);
            for (const CNeedlePoint& n : o->m_NeedlePoints)
                one.Add(n.x), one.Add(n.y), one.Add(n.m_StitchOrFeed), one.Add(n.m_Color),
                    one.Add(n.m_CodeFlags);
            one.Add(o->m_PunchRectPrecise), one.Add(o->m_PunchRectControl), one.Add(o->m_NeedleRect);
            for (const CHitline& h : o->m_Hitlines)
                one.Add(h);
        }
        std::fprintf(out, "%d %d %zu %016llx\n", d, status, doc.m_Outlines.size(),
                     static_cast<unsigned long long>(one.h));
        all.Add(one.h);
    }
    std::fclose(out);
    std::printf("%d drawings, digest %016llx\n", count, static_cast<unsigned long long>(all.h));
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc > 3 && std::strcmp(argv[1], "--open") == 0)
        return OpenHere(argc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--digest") == 0)
        return DigestDrawings(argc, argv);
    if (argc > 4 && std::strcmp(argv[1], "--write") == 0) {
        const std::string text = Drawing(argv[2], std::strtoull(argv[3], nullptr, 10));
        FILE* f = std::fopen(argv[4], "wb");
        if (f == nullptr)
            return 1;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::size_t lines = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1'500'000;
    const std::string only = argc > 3 ? argv[3] : "";
    char selfPath[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string self = length > 0 ? std::string(selfPath, static_cast<std::size_t>(length)) : argv[0];
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/join-open-XXXXXX"));
    std::printf("%-11s %26s %26s %7s %7s\n", "drawing", "joined (s, MB)", "unjoined (s, MB)", "time",
                "memory");
    for (const char* kind : kKinds) {
        if (!only.empty() && only != kind)
            continue;
        const std::string file = dir.filePath(QString::fromLatin1(kind) + ".dxf").toStdString();
        {
            const std::string text = Drawing(kind, lines);
            FILE* f = std::fopen(file.c_str(), "wb");
            if (f == nullptr)
                return 1;
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        std::vector<double> joinedTime, plainTime, joinedMemory, plainMemory, timeRatio, memoryRatio;
        std::string joinedSaid, plainSaid;
        for (int r = 0; r < rounds; ++r) {
            Opened joined, plain;
            if (r % 2 == 0) {
                joined = OpenInChild(self, file, true);
                plain = OpenInChild(self, file, false);
            } else {
                plain = OpenInChild(self, file, false);
                joined = OpenInChild(self, file, true);
            }
            joinedTime.push_back(joined.seconds), plainTime.push_back(plain.seconds);
            joinedMemory.push_back(joined.megabytes), plainMemory.push_back(plain.megabytes);
            timeRatio.push_back(joined.seconds / plain.seconds);
            memoryRatio.push_back(joined.megabytes / plain.megabytes);
            joinedSaid = joined.said, plainSaid = plain.said;
        }
        std::printf("%-11s %10.2f s %9.0f MB %10.2f s %9.0f MB %6.2fx %6.2fx\n", kind, Median(joinedTime),
                    Median(joinedMemory), Median(plainTime), Median(plainMemory), Median(timeRatio),
                    Median(memoryRatio));
        std::printf("            joined: %s; unjoined: %s; time ratios", joinedSaid.c_str(),
                    plainSaid.c_str());
        for (const double t : timeRatio)
            std::printf(" %.2f", t);
        std::printf("\n");
        std::fflush(stdout);
        std::remove(file.c_str());
    }
    return 0;
}
