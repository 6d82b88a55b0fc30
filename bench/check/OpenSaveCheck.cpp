#include "check/PairedRatio.h"
#include "check/ProcessStatus.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dst.h"
#include "document/formats/EmbFile.h"
#include "model/NeedlePoint.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

// Opening and saving a design of 1,000,000 stitches against the bare work they cannot
// avoid, each side timed in one warm process (the editor has been running, as a user
// opens and saves from it), in rounds taken in turns, and each figure the median of the
// rounds' ratios, measured side to yardstick (check/PairedRatio.h): a slow spell of a
// loaded machine falls on one round, or on both sides of it alike, and moves neither the
// median nor the sides against each other. Every ratio of a figure is printed, with its
// median and range.
// - Opening a DST or ".emb" as a design (a new document and view made, untimed; the
//   file read, the design made, the view's first update, timed; the window closed,
//   untimed) against the least an open must do, done well: for a DST, reading the file,
//   decoding its records into one array of needle points (CDst::ReadFile) and centring
//   them, within kDstOpenLimit; for an ".emb", reading the file, decoding its records
//   and one pass over their needle points for the bounds and the count of stitches and
//   feeds that the first view and the status bar show, within kEmbOpenLimit; both by the
//   process's processor time, over kOpenRounds rounds. The time of reading the file's
//   bytes alone is reported beside them. The open's peak memory, in a child process of
//   its own (fork) so that its peak resident size is its own, is held within 1.5 times
//   the needle points' own size (points x sizeof(CNeedlePoint)) above the child's empty
//   editor (document and view created, nothing open).
// - Saving the design as an ".emb", both the document's writer alone and the Save a
//   user makes (the writer, the undo history restarted, the folder settings), each held
//   against the least a save of these points must do: writing, syncing and renaming the
//   same number of bytes through the same atomic save, and reading the needle points
//   once. In wall time (each side less the time its thread waited for a processor) the
//   writer within kWriterWallLimit times that write plus one read, the Save within
//   kSaveWallLimit; in processor time within kWriterProcessorLimit times that write plus
//   one read for the writer, within kSaveProcessorLimit times it plus two for the Save
//   (see CheckSave). After a warm-up, rounds of one plain
//   write, one writer's save and one user's Save in an order rotating from round to
//   round.
// Exit status 0 when every figure holds, 1 otherwise.

namespace {

constexpr int kStitches = 1000000;
constexpr int kOpenRounds = 9;
constexpr int kWarmUpRounds = 2;
constexpr int kTimedRounds = 21;
// A save's ready wall time against the plain write's plus one read of the points': the
// writer takes 1.05 to 1.3 times that floor (1.4 where the write costs almost nothing, on
// a file system in memory), and its limit fails it once it is half as slow again. The
// Save, whose snapshot is made beside the write on a helper thread, takes 1.2 to 1.5 at
// rest (1.8 in memory) and up to 2.4 beside busy processes, whose turns its helper waits
// out and its wall time keeps (only the saving thread's own waits are taken off): its
// wall limit is a floor that catches a Save gone more than twice as slow; its processor
// time catches half as slow again.
constexpr double kWriterWallLimit = 1.6;
constexpr double kSaveWallLimit = 3.0;
// Processor time against the least each save must do: the writer takes 1.2 to 1.4 times
// it, at rest and beside busy processes, and its limit fails it once it is half as slow
// again. The Save takes 1.25 to 1.45, and up to 1.85 in a spell where fresh memory costs
// more (its snapshot takes fresh memory, the reads of the yardstick none): its limit
// passes that, and a Save half as slow again fails it, or its wall time, every time.
constexpr double kWriterProcessorLimit = 1.6;
constexpr double kSaveProcessorLimit = 2.0;
// Opening a DST against reading, decoding and centring its points: the open takes 3.0 to
// 3.5 times that (it measures the file before it reads it, checks the range, drops
// repeated points, splits them by colour into outlines, finds each outline's bounds,
// counts them for the status bar and leaves the undo history its snapshot, every pass
// over 1,000,000 points of 120 bytes); an ".emb" against reading its records and one pass
// over their points: 1.6 to 2.15 times. Both yardsticks pass over the points as the
// opens do, so where memory is slow (other programs busy with theirs) both sides slow
// together. Each limit passes those and fails its open once it is half as slow again
// (4.6 and 2.8 or more).
constexpr double kDstOpenLimit = 4.0;
constexpr double kEmbOpenLimit = 2.4;

// Processor time of the whole process, every thread, in seconds.
double ProcessProcessorSeconds()
{
    return ProcessCpuMilliseconds() / 1e3;
}

struct ChildFigure
{
    double seconds = 0;  // processor time of the measured step
    double aboveKiB = 0; // the child's peak resident size after it, less its peak before it
    double beforeKiB = 0;
};

// Runs prepare() then, timed, work() in a child; false when the child fails.
bool RunInChild(const std::function<void()>& prepare, const std::function<bool()>& work, ChildFigure& figure)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        alarm(300); // a child that waits on a message box fails instead of hanging
        prepare();
        const double before = static_cast<double>(StatusKiB("VmHWM:"));
        const double start = ProcessProcessorSeconds();
        const bool ok = work();
        const double took[3] = {ProcessProcessorSeconds() - start,
                                static_cast<double>(StatusKiB("VmHWM:")) - before, before};
        const ssize_t written = write(fds[1], took, sizeof took);
        _exit(ok && written == static_cast<ssize_t>(sizeof took) ? 0 : 1);
    }
    close(fds[1]);
    double took[3] = {-1, -1, -1};
    const ssize_t got = read(fds[0], took, sizeof took);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    if (got != static_cast<ssize_t>(sizeof took) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figure.seconds = took[0];
    figure.aboveKiB = took[1];
    figure.beforeKiB = took[2];
    return true;
}

// A DST of kStitches records: a meander of rows 1000 stitches long (3 file units, 0.3 mm,
// a stitch, 1 unit between rows: 300 x 100 mm) in three colours, with a trim (three
// jumps) every 50,000 stitches.
std::vector<std::uint8_t> MakeDst()
{
    std::vector<std::uint8_t> file(kDstHeaderBytes, 0x20);
    file[0] = 0x4C;
    file[1] = 0x41;
    file[2] = 0x3A;
    file.reserve(kDstHeaderBytes + 3 * static_cast<std::size_t>(kStitches + 100));
    auto put = [&](std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
        file.push_back(b0);
        file.push_back(b1);
        file.push_back(b2);
    };
    for (int i = 0; i < kStitches; ++i) {
        if (i == kStitches / 3 || i == 2 * kStitches / 3)
            put(0x00, 0x00, 0xC3); // colour change
        if (i % 50000 == 49999)
            for (int j = 0; j < 3; ++j)
                put(0x01, 0x00, 0x83); // jump x +1
        // 3 file units right on even rows, left on odd ones; 1 down each row.
        const bool left = (i / 1000) % 2 == 1;
        const std::uint8_t b0 = i % 1000 == 0 ? 0x40 : 0x00; // y -1
        put(b0, left ? 0x02 : 0x01, 0x03);
    }
    put(0x00, 0x00, 0xF3);
    return file;
}

bool WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// The editor of a child (or of this process, for the save): application, document and
// view, nothing open.
struct Editor
{
    Editor()
    {
        static int argc = 1;
        static char name[] = "qv_open_save_check";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        doc = std::make_unique<CQV518KDoc>();
        doc->OnNewDocument();
        view = std::make_unique<CQV518KView>(*doc);
        view->resize(1280, 800);
        view->OnInitialUpdate();
    }
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CQV518KDoc> doc;
    std::unique_ptr<CQV518KView> view;
};

std::unique_ptr<Editor>& ChildEditor()
{
    static std::unique_ptr<Editor> editor;
    return editor;
}

void MakeEditor()
{
    ChildEditor() = std::make_unique<Editor>();
}

// The editor's open: the document reads the file, the view makes its first update.
bool OpenInEditor(const QString& path)
{
    Editor& editor = *ChildEditor();
    if (!editor.doc->OnOpenDocument(path))
        return false;
    editor.view->OnInitialUpdate();
    return editor.doc->HasOutlines();
}

std::size_t CountNeedlePoints(const CQV518KDoc& doc)
{
    std::size_t points = 0;
    for (const auto& outline : doc.m_Outlines)
        points += outline->m_NeedlePoints.size();
    return points;
}

// The bounds of needle points and their count of stitches and feeds, found in one pass:
// what a design's first view (fitted to its bounds) and its status bar (the count) need
// of an open.
struct PointsScan
{
    std::int64_t left = INT_MAX;
    std::int64_t top = INT_MAX;
    std::int64_t right = INT_MIN;
    std::int64_t bottom = INT_MIN;
    std::size_t stitches = 0;
    std::size_t feeds = 0;

    void Add(const CNeedlePointArray& points)
    {
        for (const CNeedlePoint& point : points) {
            left = std::min<std::int64_t>(left, point.x);
            right = std::max<std::int64_t>(right, point.x);
            top = std::min<std::int64_t>(top, point.y);
            bottom = std::max<std::int64_t>(bottom, point.y);
            stitches += point.m_StitchOrFeed == kNeedleStitch ? 1 : 0;
            feeds += point.m_StitchOrFeed == kNeedleFeed ? 1 : 0;
        }
    }
    // True when points were seen. The figures go to memory the compiler must write, so
    // the pass is kept.
    bool Keep() const
    {
        const std::int64_t figures =
            right - left + bottom - top + static_cast<std::int64_t>(stitches + feeds);
        volatile std::int64_t kept = figures;
        return kept == figures && stitches + feeds > 0;
    }
};

// The yardstick of opening a DST, what an open done well must do and no more: the file
// read and its records decoded into one array of needle points (CDst::ReadFile), the
// design centred (one pass for its bounds and its count of stitches and feeds, one moving
// every point). The reader is made and its points freed outside the time.
double TimeDstPlain(const QString& path)
{
    CDst dst;
    CNeedlePointArray points;
    return SideMilliseconds(ProcessCpuMilliseconds, [&] {
        if (dst.ReadFile(path, 3, 0.0125) != 0)
            return false;
        points = dst.TakeNeedlePoints();
        PointsScan scan;
        scan.Add(points);
        const int dx = static_cast<int>(-(scan.left + scan.right) / 2);
        const int dy = static_cast<int>(-(scan.top + scan.bottom) / 2);
        for (CNeedlePoint& point : points) {
            point.x += dx;
            point.y += dy;
        }
        return scan.Keep() && points.size() > 1;
    });
}

// The yardstick of opening an ".emb": the file read, its outline section's records
// decoded into plain arrays, and one pass over their needle points for the design's
// bounds and its count of stitches and feeds. The arrays are freed outside the time.
double TimeEmbPlain(const QString& path)
{
    QByteArray bytes;
    std::vector<EmbFileRecord> records;
    return SideMilliseconds(ProcessCpuMilliseconds, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
        int version = 0;
        EmbSections sections;
        EmbDesignHead head;
        if (ReadEmbHeads(data, version, sections, head) < 0)
            return false;
        if (ReadEmbOutlineSection(data, version, sections, 255, records) < 0 || records.empty())
            return false;
        PointsScan scan;
        for (const EmbFileRecord& record : records)
            scan.Add(record.needlePoints);
        return scan.Keep();
    });
}

// The file's bytes read into memory and nothing more: reported beside the check, to show
// how much of the plain read is the reading of the file itself.
double TimeBytesOnly(const QString& path)
{
    QByteArray bytes;
    return SideMilliseconds(ProcessCpuMilliseconds, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return !bytes.isEmpty();
    });
}

// The editor's open in the warm editor: a new document and view made as the editor
// makes a design's window, untimed; the file read and the view's first update, timed;
// the window closed, untimed.
double TimeOpen(const QString& path)
{
    auto doc = std::make_unique<CQV518KDoc>();
    doc->OnNewDocument();
    auto view = std::make_unique<CQV518KView>(*doc);
    view->resize(1280, 800);
    view->OnInitialUpdate();
    const double ms = SideMilliseconds(ProcessCpuMilliseconds, [&] {
        if (!doc->OnOpenDocument(path))
            return false;
        view->OnInitialUpdate();
        return doc->HasOutlines();
    });
    view.reset();
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// Wall and processor time (all of the process's threads, user and system) of one call,
// and the time the calling thread spent ready to run but waiting for a processor.
struct CallTimes
{
    double wall = 0;
    double processor = 0;
    double waitingForProcessor = 0;
    // The wall time the call takes with a processor free for its thread: on a quiet
    // machine the wall time itself; on a busy one the turns other processes took on the
    // processors are left out, and every wait of the call's own (the disk, its helper
    // thread) stays in.
    double Ready() const { return wall - waitingForProcessor; }
};

// The calling thread's time waiting on a run queue so far, from the scheduler's own
// account (/proc/thread-self/schedstat: time run, time waiting to run, turns, in ns);
// 0 where the system keeps none.
double ThreadRunQueueSeconds()
{
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return 0;
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    const bool read = std::fscanf(file, "%llu %llu", &ran, &waited) == 2;
    std::fclose(file);
    return read ? static_cast<double>(waited) / 1e9 : 0;
}

template <typename Call> bool TimeCall(Call&& call, CallTimes& times)
{
    const double waitStart = ThreadRunQueueSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    const double processorStart = ProcessProcessorSeconds();
    const bool ok = call();
    times.processor = ProcessProcessorSeconds() - processorStart;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    times.waitingForProcessor = std::clamp(ThreadRunQueueSeconds() - waitStart, 0.0, times.wall);
    return ok;
}

// A figure that is the median of rounds' ratios, printed with every ratio and their range.
bool ReportRounds(const char* what, const std::vector<double>& ratios, double limit)
{
    const double median = MedianOf(ratios);
    const bool ok = median <= limit;
    std::printf("%s: ratios", what);
    for (const double r : ratios)
        std::printf(" %.2f", r);
    std::printf("; median %.2f (%.2f-%.2f over %zu rounds) (limit %.2f)%s\n", median,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), ratios.size(), limit, ok ? "" : "  FAILED");
    std::fflush(stdout);
    return ok;
}

bool Report(const char* what, double ratio, double limit)
{
    const bool ok = ratio <= limit;
    std::printf("%s: ratio %.2f (limit %.2f)%s\n", what, ratio, limit, ok ? "" : "  FAILED");
    std::fflush(stdout);
    return ok;
}

// What an open is held against: the least work of its kind, timed, its name and the
// limit of the open's time against it.
struct OpenYardstick
{
    double (*time)(const QString&);
    const char* name;
    double limit;
};

// The peak memory of opening `path`, in a child of its own (before the warm editor of
// this process is made): the child's peak after the open less its peak with the empty
// editor. False when the child fails.
bool MeasureOpenMemory(const QString& path, ChildFigure& figure)
{
    return RunInChild(
        MakeEditor, [&] { return OpenInEditor(path); }, figure);
}

// Opening `path` in the warm editor of this process against the yardstick, kOpenRounds
// rounds in turns; `memory` is the open's figure from its child.
bool CheckOpen(const char* kind, const QString& path, const OpenYardstick& yardstick, std::size_t points,
               const ChildFigure& memory)
{
    std::vector<double> bytesMs;
    const PairedRatios paired = PairRounds(
        kOpenRounds, 1, [&] { return TimeOpen(path); },
        [&] {
            // The file's bytes alone, beside the pair.
            bytesMs.push_back(TimeBytesOnly(path));
            return yardstick.time(path);
        });
    if (paired.failed) {
        std::printf("open %s: an open or its yardstick failed\n", kind);
        return false;
    }
    const double pointsKiB = static_cast<double>(points * sizeof(CNeedlePoint)) / 1024.0;
    std::printf("open %s of %zu points, warm, processor time: %.1f ms, %s %.1f ms, the file's bytes alone "
                "%.1f ms (medians); peak %.0f KiB above the empty editor (%.0f KiB), points %.0f KiB\n",
                kind, points, paired.MeasuredMedianMs(), yardstick.name, paired.YardstickMedianMs(),
                MedianOf(bytesMs), memory.aboveKiB, memory.beforeKiB, pointsKiB);
    std::printf("  ratios:");
    for (const double r : paired.ratios)
        std::printf(" %.2f", r);
    std::printf("\n  time against the %s: ", yardstick.name);
    paired.Print();
    const bool time = paired.Median() <= yardstick.limit;
    std::printf(" (limit %.2f)%s\n", yardstick.limit, time ? "" : "  FAILED");
    const bool memoryOk = Report("  memory against the points' size", memory.aboveKiB / pointsKiB, 1.5);
    return time && memoryOk;
}

// Saving the design open in a warm editor against the plain atomic write of as many
// bytes, in this process. Two saves are timed: the design file writer alone
// (CQV518KDoc::WriteEmbFile) and the Save a user makes (CQV518KDoc::OnSaveDocument: the
// writer, the undo history restarted with one snapshot of the saved state, the folder
// settings), each round after a change the view has committed (its snapshot pushed, the
// design marked changed), as a user saves after editing. kTimedRounds rounds follow
// kWarmUpRounds untimed ones; each round times the plain write, the writer and the Save
// in an order that rotates from round to round, and a figure is the median of the
// rounds' ratios.
// - Wall time of both is held against the plain write's plus one read of the needle
//   points' (kWriterWallLimit, kSaveWallLimit), each side's wall time taken less the
//   time its thread waited for a processor (CallTimes::Ready): the same figure on a
//   quiet machine, and one that processes keeping every processor busy do not move. No
//   save can beat that floor: it writes the file and reads every point. The plain write
//   alone is no yardstick: its cost is the disk's sync (almost nothing where the
//   temporary folder is in memory), the read's is the memory's, and machines differ in
//   the one against the other. The ratios to the plain write alone are reported.
// - Processor time is held against the least each must do, as no save of these points
//   can hold the plain write's alone: a needle point keeps every field at full
//   width (120 bytes), and reading 1,000,000 of them costs one to several times the
//   plain write's processor time (printed). The writer must write the file, the plain
//   write and one read of the points; the Save must besides leave a snapshot of the
//   saved state, which reads every point again (to pack it, or to find the last
//   snapshot holding it as it is): the plain write and two reads. Each is held within
//   kWriterProcessorLimit and kSaveProcessorLimit times its least. The ratios to the
//   plain write alone, and the undo restart timed on its own (all on one thread), are
//   reported.
bool CheckSave(const QString& embPath, const QString& savePath, const QString& yardstickPath)
{
    if (!ChildEditor())
        MakeEditor();
    if (!OpenInEditor(embPath)) {
        std::printf("save .emb: the design could not be opened\n");
        return false;
    }
    CQV518KDoc& doc = *ChildEditor()->doc;
    const auto write = [&] { return doc.WriteEmbFile(savePath) == 0; };
    const auto save = [&] { return doc.OnSaveDocument(savePath); };
    if (!write() || !save()) {
        std::printf("save .emb: the save failed\n");
        return false;
    }
    // The plain write's bytes: as many as the save writes, made once, outside the timing.
    const QByteArray bytes(QFileInfo(savePath).size(), 'x');
    const auto plain = [&] { return platform::SaveFileAtomically(yardstickPath, bytes); };
    const auto restart = [&] {
        doc.RestartUndoHistory();
        return true;
    };
    // Every byte of the design's needle points read once.
    const auto readPoints = [&] {
        std::uint64_t sum = 0;
        for (const auto& outline : doc.m_Outlines) {
            const CNeedlePointArray& points = outline->m_NeedlePoints;
            const auto* data = reinterpret_cast<const unsigned char*>(points.data());
            const std::size_t size = points.size() * sizeof(CNeedlePoint);
            for (std::size_t at = 0; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
                std::uint64_t word = 0;
                std::memcpy(&word, data + at, sizeof word);
                sum |= word;
            }
        }
        volatile std::uint64_t sink = sum;
        return sink == sum;
    };

    // Per-round ratios of one side to the plain write (or to its least), and its times.
    struct Figures
    {
        std::vector<double> ready, readyLeast, wall, processor, least, readyMs, wallMs, processorMs;
    };
    Figures writer, user, undo, plainFigures, readFigures;
    std::vector<double> readRatios;
    for (int round = 0; round < kWarmUpRounds + kTimedRounds; ++round) {
        // The change a user saves: the view's snapshot of it pushed, the design changed.
        doc.SetModifiedFlag(true);
        doc.PushUndoStock();
        CallTimes written, wrote, saved;
        bool done = true;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((round + turn) % 3) {
            case 0:
                done = TimeCall(plain, written) && done;
                break;
            case 1:
                done = TimeCall(write, wrote) && done;
                break;
            default:
                done = TimeCall(save, saved) && done;
                break;
            }
        }
        CallTimes restarted, read;
        done = TimeCall(restart, restarted) && TimeCall(readPoints, read) && done;
        if (!done || doc.IsModified() || doc.m_UndoStocks.size() != 1 || doc.m_UndoIndex != 1) {
            std::printf("save .emb: a save or the plain write failed\n");
            return false;
        }
        if (round < kWarmUpRounds)
            continue;
        const auto add = [&](Figures& figures, const CallTimes& times, int reads) {
            figures.ready.push_back(times.Ready() / std::max(written.Ready(), 1e-6));
            figures.readyLeast.push_back(times.Ready() / std::max(written.Ready() + read.Ready(), 1e-6));
            figures.wall.push_back(times.wall / std::max(written.wall, 1e-6));
            figures.processor.push_back(times.processor / std::max(written.processor, 1e-6));
            figures.least.push_back(times.processor /
                                    std::max(written.processor + reads * read.processor, 1e-6));
            figures.readyMs.push_back(1e3 * times.Ready());
            figures.wallMs.push_back(1e3 * times.wall);
            figures.processorMs.push_back(1e3 * times.processor);
        };
        add(writer, wrote, 1);
        add(user, saved, 2);
        add(undo, restarted, 1);
        add(plainFigures, written, 0);
        add(readFigures, read, 0);
        readRatios.push_back(read.processor / std::max(written.processor, 1e-6));
    }
    std::printf("save .emb of %lld bytes, warm, median of %d rounds (ms: ready wall / wall / processor):\n",
                static_cast<long long>(bytes.size()), kTimedRounds);
    for (const auto& [name, figures] :
         {std::pair<const char*, const Figures&>{"plain write, sync and rename", plainFigures},
          std::pair<const char*, const Figures&>{"writer", writer},
          std::pair<const char*, const Figures&>{"the user's Save", user},
          std::pair<const char*, const Figures&>{"the undo restart alone", undo},
          std::pair<const char*, const Figures&>{"one read of the needle points", readFigures}})
        std::printf("  %s: %.1f / %.1f / %.1f\n", name, MedianOf(figures.readyMs), MedianOf(figures.wallMs),
                    MedianOf(figures.processorMs));
    std::printf("  reading the needle points' %zu bytes once against the plain write, processor time: ratio "
                "%.2f (reported; with the plain write, the least a save must do: %.2f)\n",
                CountNeedlePoints(doc) * sizeof(CNeedlePoint), MedianOf(readRatios),
                1 + MedianOf(readRatios));
    std::printf(
        "  the undo restart alone against the plain write: ready wall %.2f, processor %.2f (reported)\n",
        MedianOf(undo.ready), MedianOf(undo.processor));
    bool ok = true;
    for (const auto& [name, figures, least, wallLimit, processorLimit] :
         {std::tuple<const char*, const Figures&, const char*, double, double>{
              "writer", writer, "one read", kWriterWallLimit, kWriterProcessorLimit},
          std::tuple<const char*, const Figures&, const char*, double, double>{
              "user's Save", user, "two reads", kSaveWallLimit, kSaveProcessorLimit}}) {
        std::printf("  %s: against the plain write alone: ready wall %.2f, wall %.2f, processor %.2f "
                    "(reported)\n",
                    name, MedianOf(figures.ready), MedianOf(figures.wall), MedianOf(figures.processor));
        ok = ReportRounds((std::string("  ") + name +
                           ": ready wall time against the plain write's and one read of the points'")
                              .c_str(),
                          figures.readyLeast, wallLimit) &&
             ok;
        ok = ReportRounds((std::string("  ") + name + ": processor time against the plain write and " +
                           least + " of the points")
                              .c_str(),
                          figures.least, processorLimit) &&
             ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The Save writes the folder settings: into a folder of the check's own.
    ScopedSettingsDirectory settings(dir.filePath("settings"));
    const QString dstPath = dir.filePath("design.dst");
    const QString embPath = dir.filePath("design.emb");
    const QString savePath = dir.filePath("saved.emb");
    const QString yardstickPath = dir.filePath("yardstick.emb");
    if (!WriteBytes(dstPath, MakeDst()))
        return 1;

    // The ".emb" of the same design, and the number of its needle points, from a child.
    ChildFigure made;
    if (!RunInChild(
            MakeEditor,
            [&] {
                return OpenInEditor(dstPath) && ChildEditor()->doc->WriteEmbFile(embPath) == 0 &&
                       CountNeedlePoints(*ChildEditor()->doc) >= static_cast<std::size_t>(kStitches);
            },
            made)) {
        std::printf("the design could not be made\n");
        return 1;
    }
    std::size_t points = 0;
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            MakeEditor();
            std::size_t n = OpenInEditor(embPath) ? CountNeedlePoints(*ChildEditor()->doc) : 0;
            _exit(write(pipeFds[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n) ? 0 : 1);
        }
        close(pipeFds[1]);
        if (read(pipeFds[0], &points, sizeof points) != static_cast<ssize_t>(sizeof points))
            points = 0;
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    if (points == 0) {
        std::printf("the saved design could not be opened\n");
        return 1;
    }

    bool ok = true;
    const bool onlyWrite = argc > 1 && std::string(argv[1]) == "write";
    if (!onlyWrite) {
        // The opens' memory first, each in a child of its own made before this process's
        // editor; then the times, in this process's warm editor.
        ChildFigure dstMemory;
        ChildFigure embMemory;
        if (!MeasureOpenMemory(dstPath, dstMemory) || !MeasureOpenMemory(embPath, embMemory)) {
            std::printf("open: a child process failed\n");
            return 1;
        }
        MakeEditor();
        ok = CheckOpen("DST", dstPath, {TimeDstPlain, "plain read and centring", kDstOpenLimit}, points,
                       dstMemory) &&
             ok;
        ok = CheckOpen(".emb", embPath, {TimeEmbPlain, "plain read and scan", kEmbOpenLimit}, points,
                       embMemory) &&
             ok;
    }

    ok = CheckSave(embPath, savePath, yardstickPath) && ok;
    // The editor ends before main returns: destroyed among the exit handlers, its
    // application would outlive statics of Qt's that it still uses.
    ChildEditor().reset();
    return ok ? 0 : 1;
}
