#include "MeanderDst.h"
#include "check/ProcessStatus.h"
#include "document/QV518KDoc.h"
#include "model/NeedlePoint.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// The memory of opening a design of 1,000,000 stitches: a DST, and the ".emb" the editor
// saves of it, each opened in a child process of its own (fork), so that its peak
// resident size is its own, must take at most the given ratio (default 1.5) times the
// needle points' own size (points x sizeof(CNeedlePoint)) above the child's empty editor
// (document and view made, nothing open). Exit status 0 when both hold, 1 otherwise.

namespace {

constexpr int kStitches = 1000000;

// What a child tells: the needle points it opened (0 when its work failed), its peak
// resident size before the work and the growth of that peak by the work.
struct ChildFigure
{
    double points = 0;
    double beforeKiB = 0;
    double aboveKiB = 0;
};

// Runs work() in a child and gives what it tells; false when the child fails or its
// work does.
bool RunInChild(const std::function<ChildFigure()>& work, ChildFigure& figure)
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
        const ChildFigure told = work();
        const ssize_t written = write(fds[1], &told, sizeof told);
        _exit(told.points > 0 && written == static_cast<ssize_t>(sizeof told) ? 0 : 1);
    }
    close(fds[1]);
    ChildFigure told;
    const ssize_t got = read(fds[0], &told, sizeof told);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        got != static_cast<ssize_t>(sizeof told))
        return false;
    figure = told;
    return true;
}

// The editor of a child: application, document and view, nothing open.
struct Editor
{
    Editor() : app(argc, argv)
    {
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(1280, 800);
        view->OnInitialUpdate();
    }
    // The needle points of the design opened from path, 0 when it fails.
    double Open(const QString& path)
    {
        if (!doc.OnOpenDocument(path))
            return 0;
        view->OnInitialUpdate();
        return static_cast<double>(CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints);
    }
    static inline int argc = 1;
    static inline char name[] = "qv_open_memory_check";
    static inline char* argv[] = {name, nullptr};
    QApplication app;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// The open's peak memory, in a child of its own.
bool MeasureOpen(const QString& path, ChildFigure& figure)
{
    return RunInChild(
        [&] {
            Editor editor;
            ChildFigure told;
            told.beforeKiB = static_cast<double>(StatusKiB("VmHWM:"));
            told.points = editor.Open(path);
            told.aboveKiB = static_cast<double>(StatusKiB("VmHWM:")) - told.beforeKiB;
            return told;
        },
        figure);
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.5;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    ScopedSettingsDirectory settings(dir.filePath("settings"));
    const QString dst = dir.filePath("design.dst");
    const QString emb = dir.filePath("design.emb");
    {
        const std::vector<std::uint8_t> bytes = MakeMeanderDst(kStitches, 50000);
        QFile file(dst);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()))
            return 1;
    }
    ChildFigure made;
    if (!RunInChild(
            [&] {
                Editor editor;
                ChildFigure told;
                told.points = editor.Open(dst) >= kStitches && editor.doc.WriteEmbFile(emb) == 0 ? 1.0 : 0.0;
                return told;
            },
            made)) {
        std::printf("the design could not be made\n");
        return 1;
    }
    bool ok = true;
    for (const auto& [kind, path] : {std::pair{"DST", dst}, std::pair{".emb", emb}}) {
        ChildFigure figure;
        if (!MeasureOpen(path, figure)) {
            std::printf("open %s: the child failed\n", kind);
            return 1;
        }
        const double pointsKiB = figure.points * sizeof(CNeedlePoint) / 1024.0;
        const double ratio = figure.aboveKiB / pointsKiB;
        const bool held = ratio <= limit;
        std::printf(
            "open %s of %.0f points: peak %.0f KiB above the empty editor (%.0f KiB), points %.0f KiB; "
            "ratio %.2f (limit %.2f)%s\n",
            kind, figure.points, figure.aboveKiB, figure.beforeKiB, pointsKiB, ratio, limit,
            held ? "" : "  FAILED");
        ok = held && ok;
    }
    return ok ? 0 : 1;
}
