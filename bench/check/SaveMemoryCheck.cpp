#include "check/ProcessStatus.h"
#include "document/DocumentStrings.h"
#include "document/QV518KDoc.h"
#include "model/DesignLimits.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Saving a design of all it may hold, 2,000,000 needle points in 2,000 outlines, and what
// the save needs of memory beyond the design (each step a child process of its own, so
// what one leaves does not count for the next):
// - the peak resident size a Save as ".emb" (the file written, the undo history
//   restarted) and a Save As ".dxf" reach above the resident size before the save, against
//   the design's own memory (its outlines and undo history, as it stands after an edit):
//   within `limit` times it (default 1; the figures print);
// - a Save that finds no memory (the address space held to what the child has mapped and
//   a few megabytes more, RLIMIT_AS) is a failed save told once as "Failed to write the
//   file.", the old file kept byte for byte and no other file left in its folder, the
//   design still changed;
// - the same Save with the memory it needs saves.
// Exit status 0 when every step holds, 1 otherwise.

namespace {

constexpr std::size_t kOutlines = 2000;
constexpr std::size_t kPointsEach = kMaxDesignNeedlePoints / kOutlines;

// Starts the peak resident size (VmHWM) again from the resident size now.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The design, as an edit leaves it: every outline a stitch line, the undo history's
// snapshot taken (unless not: a history holding none of its points, which the save's
// snapshot then packs), the design changed.
void MakeDesign(CQV518KDoc& doc, bool snapshot = true)
{
    doc.OnNewDocument();
    for (std::size_t k = 0; k < kOutlines; ++k) {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = static_cast<WORD>(1 + k % 8);
        o.m_NeedlePoints.resize(kPointsEach);
        for (std::size_t i = 0; i < kPointsEach; ++i) {
            CNeedlePoint& p = o.m_NeedlePoints[i];
            p.x = -30000 + static_cast<int>(i % 500) * 120;
            p.y = -30000 + static_cast<int>(k) * 30 + static_cast<int>(i / 500) * 6;
            p.m_Color = o.m_Color;
            p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        }
        o.UpdateGeometry();
        doc.AddOutline(std::move(o), true);
    }
    if (snapshot)
        doc.PushUndoStock();
    doc.SetModifiedFlag(true);
}

// Runs fn in a child; its result (0 to 255), or -1 when the child did not end by itself.
int InChild(const std::function<int()>& fn)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        alarm(600);
        const int result = fn();
        std::fflush(stdout);
        _exit(result);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        std::printf("  a child ended by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return -1;
    }
    return WEXITSTATUS(status);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The save's peak above the design, in hundredths of the design's own memory.
int SavePeakPercent(const QString& path, bool snapshot)
{
    return InChild([&] {
        const long empty = StatusKiB("VmRSS:");
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        MakeDesign(doc, snapshot);
        const long design = StatusKiB("VmRSS:") - empty;
        ResetPeak();
        const long before = StatusKiB("VmRSS:");
        if (!doc.OnSaveDocument(path) || !boxes.Boxes().empty())
            return 255;
        const long peak = StatusKiB("VmHWM:") - before;
        std::printf("  save as %s: design %ld KiB, save's peak above it %ld KiB\n",
                    QFileInfo(path).suffix().toLatin1().constData(), design, peak);
        std::fflush(stdout);
        return design > 0 ? std::min(254, static_cast<int>(100 * peak / design)) : 255;
    });
}

// Takes the memory the process holds but does not use (free heap, kept pages) but for a
// little (for a message): what is to be made next finds none.
struct TakeAllButALittle
{
    TakeAllButALittle()
    {
        for (std::size_t block : {std::size_t{1} << 20, std::size_t{1} << 16}) {
            try {
                for (;;)
                    taken.push_back(std::make_unique<char[]>(block));
            } catch (const std::bad_alloc&) {
            }
        }
        try {
            for (;;)
                small.push_back(std::make_unique<char[]>(std::size_t{1} << 12));
        } catch (const std::bad_alloc&) {
        }
        small.resize(small.size() > 64 ? small.size() - 64 : 0);
    }
    std::vector<std::unique_ptr<char[]>> taken;
    std::vector<std::unique_ptr<char[]>> small;
};

enum class Saving
{
    Save,     // the user's Save (CQV518KDoc::OnSaveDocument): a failure is told
    Autosave, // the autosave's writer (WriteEmbFile): a failure waits for the next time
};

// The changed design saved over path with the address space held to what the child has
// mapped and `headroom` more (with none, the unused memory taken as well): 1 when it
// failed as it must (told once as "Failed to write the file." by a Save, not at all by
// the autosave; the old file whole, no other file beside it, the design still changed),
// 2 when it saved, 0 otherwise.
int SaveUnder(const QString& path, std::size_t headroom, Saving how)
{
    return InChild([&] {
        CMessageBoxRecorder boxes;
        CQV518KDoc doc;
        MakeDesign(doc);
        const QByteArray old = ReadAll(path);
        const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files);
        const QString failed = LoadString(41481);
        const rlim_t mapped = static_cast<rlim_t>(StatusKiB("VmSize:")) * 1024;
        const rlimit limit{mapped + headroom, mapped + headroom};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            std::printf("  no address-space limit could be set\n");
            return 0;
        }
        bool saved = false;
        {
            std::optional<TakeAllButALittle> starve;
            if (headroom == 0)
                starve.emplace();
            saved = how == Saving::Save ? doc.OnSaveDocument(path) : doc.WriteEmbFile(path) == 0;
        }
        if (saved) {
            // Only a design file saved by the user clears the changed mark.
            const bool clears = how == Saving::Save && path.endsWith(QLatin1String(".emb"));
            const bool whole = boxes.Boxes().empty() && ReadAll(path) != old && doc.IsModified() != clears;
            if (!whole)
                std::printf("  saved, but with %zu boxes or still changed\n", boxes.Boxes().size());
            return whole ? 2 : 0;
        }
        const bool told = how == Saving::Save ? boxes.Boxes().size() == 1 && boxes.Boxes()[0].text == failed
                                              : boxes.Boxes().empty();
        const bool kept =
            ReadAll(path) == old && QDir(QFileInfo(path).path()).entryList(QDir::Files) == before;
        if (!told || !kept || !doc.IsModified())
            std::printf("  failed: told as it should %d, old file kept %d, still changed %d\n", told, kept,
                        doc.IsModified());
        return told && kept && doc.IsModified() ? 1 : 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    RegisterDocumentStrings();
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.0;
    QTemporaryDir dir;
    bool ok = true;

    std::printf("Saving %zu needle points in %zu outlines:\n", kMaxDesignNeedlePoints, kOutlines);
    for (const auto& [name, snapshot] :
         {std::pair{"design.emb", true}, std::pair{"first.emb", false}, std::pair{"design.dxf", true}}) {
        const int percent = SavePeakPercent(dir.filePath(QString::fromLatin1(name)), snapshot);
        const bool holds = percent >= 0 && percent <= 100 * limit;
        std::printf("  %s%s: the save's peak is %.2f times the design's memory (limit %.2f) %s\n", name,
                    snapshot ? "" : " (a history without its points)", percent / 100.0, limit,
                    holds ? "ok" : "FAILED");
        ok = holds && ok;
    }

    // The old files a failed save must keep: a small design saved with room to spare.
    for (const auto& [name, how, what] :
         {std::tuple{"kept.emb", Saving::Save, "Save"}, std::tuple{"kept.dxf", Saving::Save, "Save As .dxf"},
          std::tuple{"kept.ema", Saving::Autosave, "autosave"}}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        {
            CMessageBoxRecorder boxes;
            CQV518KDoc doc;
            doc.OnNewDocument();
            COutline o;
            o.m_DataType = COutline::kDataStitchOnly;
            o.m_NeedlePoints.resize(3);
            o.m_NeedlePoints[1].x = 100;
            o.m_NeedlePoints[2].x = 200;
            o.UpdateGeometry();
            doc.AddOutline(std::move(o), true);
            const bool written = how == Saving::Save ? doc.OnSaveDocument(path) : doc.WriteEmbFile(path) == 0;
            ok = written && ok;
        }
        const int starved = SaveUnder(path, 0, how);
        std::printf("  %s with no memory to spare: %s\n", what,
                    starved == 1 ? "failed as a save, the old file kept (ok)" : "FAILED");
        const int roomy = SaveUnder(path, std::size_t{2} << 30, how);
        std::printf("  %s with 2 GiB of address space to spare: %s\n", what,
                    roomy == 2 ? "saved (ok)" : "FAILED");
        ok = starved == 1 && roomy == 2 && ok;
    }
    return ok ? 0 : 1;
}
