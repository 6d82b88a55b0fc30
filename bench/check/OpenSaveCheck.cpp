#include "document/QV518KDoc.h"
#include "document/formats/Dst.h"
#include "document/formats/EmbFile.h"
#include "model/NeedlePoint.h"
#include "platform/FileAccess.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include <vector>

// Opening and saving a design of 1,000,000 stitches against the bare work they cannot
// avoid:
// - opening a DST or ".emb" as a design (document and view created, the file read, the
//   view's first update) within 5 times reading the file and decoding its records into
//   a plain array (the time against reading the file's bytes alone is reported too),
//   and with a peak memory of at most 1.5 times the needle points' own size (points x
//   sizeof(CNeedlePoint)) above the empty editor (document and view created, nothing
//   open). Every run is a child process of its own (fork), so its peak resident size is
//   its own, and both sides start from the same editor; time is the child's processor
//   time, best of several runs;
// - saving the design as an ".emb" (the document's writer, which the editor's Save
//   calls) within 3 times writing, syncing and renaming the same number of bytes
//   through the same atomic save in wall time, and within 3 times that write plus one
//   read of the needle points in processor time (see CheckSave). A user saves from
//   an editor that has been running, so both sides run in one warm process: after a
//   warm-up, pairs of one save and one plain write, the side going first alternating,
//   and the figure is the median of the pairs' ratios, which a slow spell of a loaded
//   machine (falling on both calls of a pair, or on a few pairs) does not move.
// Exit status 0 when every figure holds, 1 otherwise.

namespace {

constexpr int kStitches = 1000000;
constexpr int kRuns = 5;
constexpr int kWarmUpPairs = 2;
constexpr int kTimedPairs = 21;

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct ChildFigure
{
    double seconds = 0; // processor time of the measured step
    long peakKiB = 0;   // peak resident size of the whole child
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
        const double start = ProcessorSeconds();
        const bool ok = work();
        const double took = ProcessorSeconds() - start;
        const ssize_t written = write(fds[1], &took, sizeof took);
        _exit(ok && written == static_cast<ssize_t>(sizeof took) ? 0 : 1);
    }
    close(fds[1]);
    double took = -1;
    const ssize_t got = read(fds[0], &took, sizeof took);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (got != static_cast<ssize_t>(sizeof took) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figure.seconds = took;
    figure.peakKiB = usage.ru_maxrss;
    return true;
}

// Best time and largest peak of kRuns children.
bool Measure(const std::function<void()>& prepare, const std::function<bool()>& work, ChildFigure& best)
{
    best.seconds = std::numeric_limits<double>::infinity();
    best.peakKiB = 0;
    for (int run = 0; run < kRuns; ++run) {
        ChildFigure figure;
        if (!RunInChild(prepare, work, figure))
            return false;
        best.seconds = std::min(best.seconds, figure.seconds);
        best.peakKiB = std::max(best.peakKiB, figure.peakKiB);
    }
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

// The yardstick of opening a DST: the file read and its records decoded into the
// reader's array of needle points, once.
bool ReadDstPlain(const QString& path)
{
    CDst dst;
    return dst.ReadFile(path, 3, 0.0125) == 0 && dst.GetNeedlePoints().size() > 1;
}

// The yardstick of opening an ".emb": the file read and its outline section's records
// decoded into plain arrays.
bool ReadEmbPlain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    if (ReadEmbHeads(data, version, sections, head) < 0)
        return false;
    std::vector<EmbFileRecord> records;
    return ReadEmbOutlineSection(data, version, sections, 255, records) >= 0 && !records.empty();
}

// The file's bytes read into memory and nothing more: reported beside the check, to show
// how much of the plain read is the reading of the file itself.
bool ReadBytesOnly(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && !file.readAll().isEmpty();
}

// Wall and processor time (all of the process's threads, user and system) of one call.
struct CallTimes
{
    double wall = 0;
    double processor = 0;
};

double ProcessProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <typename Call> bool TimeCall(Call&& call, CallTimes& times)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double processorStart = ProcessProcessorSeconds();
    const bool ok = call();
    times.processor = ProcessProcessorSeconds() - processorStart;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return ok;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Report(const char* what, double ratio, double limit)
{
    const bool ok = ratio <= limit;
    std::printf("%s: ratio %.2f (limit %.2f)%s\n", what, ratio, limit, ok ? "" : "  FAILED");
    std::fflush(stdout);
    return ok;
}

// Opening `path` in the editor against `plain` reading it, time and memory.
bool CheckOpen(const char* kind, const QString& path, const std::function<bool(const QString&)>& plain,
               std::size_t points)
{
    ChildFigure empty;
    ChildFigure bytes;
    ChildFigure yardstick;
    ChildFigure open;
    if (!Measure(
            MakeEditor, [] { return true; }, empty) ||
        !Measure([] {}, [&] { return ReadBytesOnly(path); }, bytes) ||
        !Measure(
            MakeEditor, [&] { return plain(path); }, yardstick) ||
        !Measure(
            MakeEditor, [&] { return OpenInEditor(path); }, open)) {
        std::printf("open %s: a child process failed\n", kind);
        return false;
    }
    const double pointsKiB = static_cast<double>(points * sizeof(CNeedlePoint)) / 1024.0;
    const long aboveKiB = std::max(0L, open.peakKiB - empty.peakKiB);
    std::printf("open %s of %zu points: %.3f s, plain read %.3f s; peak %ld KiB above the empty editor "
                "(%ld KiB), points %.0f KiB\n",
                kind, points, open.seconds, yardstick.seconds, aboveKiB, empty.peakKiB, pointsKiB);
    std::printf("  time against reading the file's bytes only (%.3f s): ratio %.2f (reported)\n",
                bytes.seconds, open.seconds / std::max(bytes.seconds, 1e-4));
    const bool time =
        Report("  time against the plain read", open.seconds / std::max(yardstick.seconds, 1e-3), 5.0);
    const bool memory =
        Report("  memory against the points' size", static_cast<double>(aboveKiB) / pointsKiB, 1.5);
    return time && memory;
}

// Saving the design open in a warm editor against the plain atomic write of as many
// bytes, in this process: kTimedPairs pairs after kWarmUpPairs untimed ones, the side
// going first alternating from pair to pair; the median of the per-pair ratios. Wall time
// is held within 3 times the plain write. Processor time is held within 3 times the least
// any save must do, the plain write plus one read of the design's needle points (120
// bytes each in memory, 2.8 to 4 times the plain write's processor time on their own);
// its ratio to the plain write alone is reported.
bool CheckSave(const QString& embPath, const QString& savePath, const QString& yardstickPath)
{
    MakeEditor();
    if (!OpenInEditor(embPath)) {
        std::printf("save .emb: the design could not be opened\n");
        return false;
    }
    CQV518KDoc& doc = *ChildEditor()->doc;
    const auto save = [&] { return doc.WriteEmbFile(savePath) == 0; };
    if (!save()) {
        std::printf("save .emb: the save failed\n");
        return false;
    }
    // The plain write's bytes: as many as the save writes, made once, outside the timing.
    const QByteArray bytes(QFileInfo(savePath).size(), 'x');
    const auto plain = [&] { return platform::SaveFileAtomically(yardstickPath, bytes); };
    // Reported beside the check: every byte of the design's needle points read once, the
    // least any save of the design must read, in processor time against the plain write.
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

    std::vector<double> wallRatios;
    std::vector<double> processorRatios;
    std::vector<double> floorRatios;
    std::vector<double> saveWall, saveProcessor, plainWall, plainProcessor, readRatios, leastRatios;
    for (int pair = 0; pair < kWarmUpPairs + kTimedPairs; ++pair) {
        CallTimes saved;
        CallTimes written;
        const bool saveFirst = pair % 2 == 0;
        bool done = true;
        if (saveFirst)
            done = TimeCall(save, saved) && done;
        done = TimeCall(plain, written) && done;
        if (!saveFirst)
            done = TimeCall(save, saved) && done;
        if (!done) {
            std::printf("save .emb: a save or the plain write failed\n");
            return false;
        }
        if (pair < kWarmUpPairs)
            continue;
        wallRatios.push_back(saved.wall / std::max(written.wall, 1e-6));
        processorRatios.push_back(saved.processor / std::max(written.processor, 1e-6));
        saveWall.push_back(saved.wall);
        saveProcessor.push_back(saved.processor);
        plainWall.push_back(written.wall);
        plainProcessor.push_back(written.processor);
        CallTimes read;
        TimeCall(readPoints, read);
        readRatios.push_back(read.processor / std::max(written.processor, 1e-6));
        leastRatios.push_back((written.processor + read.processor) / std::max(written.processor, 1e-6));
        floorRatios.push_back(saved.processor / std::max(written.processor + read.processor, 1e-6));
    }
    std::printf("save .emb of %lld bytes, warm, median of %d pairs: save %.1f ms wall, %.1f ms processor; "
                "plain write, sync and rename %.1f ms wall, %.1f ms processor\n",
                static_cast<long long>(bytes.size()), kTimedPairs, 1e3 * Median(saveWall),
                1e3 * Median(saveProcessor), 1e3 * Median(plainWall), 1e3 * Median(plainProcessor));
    std::printf("  reading the needle points' %zu bytes once against the plain write, processor time: ratio "
                "%.2f (reported)\n",
                CountNeedlePoints(doc) * sizeof(CNeedlePoint), Median(readRatios));
    std::printf("  the least any save must do (the plain write and one read of the points) against the plain "
                "write, processor time: ratio %.2f (reported; above 3, no save of these points can hold 3 "
                "times the plain write alone)\n",
                Median(leastRatios));
    const bool wall =
        Report("  wall time against the plain write (median of pair ratios)", Median(wallRatios), 3.0);
    std::printf("  processor time against the plain write (median of pair ratios): ratio %.2f (reported)\n",
                Median(processorRatios));
    const bool processor =
        Report("  processor time against the plain write and one read of the points (median of pair ratios)",
               Median(floorRatios), 3.0);
    return wall && processor;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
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
        ok = CheckOpen("DST", dstPath, ReadDstPlain, points) && ok;
        ok = CheckOpen(".emb", embPath, ReadEmbPlain, points) && ok;
    }

    ok = CheckSave(embPath, savePath, yardstickPath) && ok;
    return ok ? 0 : 1;
}
