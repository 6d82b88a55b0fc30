// Instructions of opening and saving a design, a needle point of the design each: the
// editor's open of a DST, of the ".emb" the editor saved from it and of an IF2 program
// (the file read, the design made, the view's first update), the design file writer
// alone, and the editor's Save (the writer, the undo history restarted with a snapshot
// of the saved state, the folder settings), in one warm editor as a user opens and
// saves from it.
#include "MeanderDst.h"
#include "count/Count.h"
#include "document/QV518KDoc.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStitches = 100000;

// An IF2 program of about kStitches needle points: rows of rapid moves, straight moves
// divided by the pitch, single stitches, pitch and code words and a short curve now and
// then, each row going the other way from the last.
std::string MakeIf2()
{
    std::string text = "O1000 sample\n%\nG0 X0 Y0\nG91 G99 X25\n";
    for (int i = 0; i < kStitches / 40; ++i) {
        const char* sign = (i / 20) % 2 == 0 ? "" : "-";
        text += std::string("G0 X") + sign + "120 Y-50\nM20\nG1 X400 Y0\nG48 X25 Y25\nG48 X-25 Y25\nL67\n";
        text += "G1 X-400 Y0\n";
        text += i % 10 == 0 ? std::string("G7\nX") + sign + "40 Y40\nX" + sign + "40 Y-40\nG7\n"
                            : std::string("G99 X") + sign + "25 L71\n";
        if (i % 20 == 19)
            text += "G0 X0 Y30\n";
    }
    text += "M30\n";
    return text;
}

template <typename Bytes> bool WriteFile(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

// A design's window as the editor makes it before reading the file into it.
struct Window
{
    Window()
    {
        doc.OnNewDocument();
        view = std::make_unique<CQV518KView>(doc);
        view->resize(1280, 800);
        view->OnInitialUpdate();
    }
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
};

// A box shown means the work did not go as a user's does: it is named and fails the check.
bool NoBox(const CMessageBoxRecorder& boxes)
{
    for (const CMessageBoxRecorder::Box& box : boxes.Boxes())
        std::printf("a box was shown: %s\n", qPrintable(box.text));
    return boxes.Boxes().empty();
}

// Counts the open of `path` in a new window, which stays open for what follows.
bool CountOpen(const char* label, double figure, const QString& path, std::unique_ptr<Window>& window)
{
    window = std::make_unique<Window>();
    CQV518KDoc& doc = window->doc;
    return count::Section(
        label, "needle point", figure, [&] { return CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints; },
        [&] {
            if (!doc.OnOpenDocument(path))
                return false;
            window->view->OnInitialUpdate();
            return doc.HasOutlines();
        });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const CMessageBoxRecorder boxes;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The Save writes the folder settings: into a folder of the check's own.
    ScopedSettingsDirectory settings(dir.filePath("settings"));
    const QString dst = dir.filePath("design.dst");
    const QString emb = dir.filePath("design.emb");
    const QString if2 = dir.filePath("program.if2");
    const QString saved = dir.filePath("saved.emb");
    if (!WriteFile(dst, MakeMeanderDst(kStitches, 10000)) || !WriteFile(if2, MakeIf2()))
        return 1;
    {
        // The editor warmed by an open and a save of the design, as a user's has been.
        Window warm;
        if (!warm.doc.OnOpenDocument(dst) || warm.doc.WriteEmbFile(emb) != 0 ||
            !warm.doc.OnSaveDocument(saved))
            return 1;
    }

    bool ok = true;
    std::unique_ptr<Window> window;
    ok = CountOpen("open-if2", 3'990, if2, window) && ok;
    ok = CountOpen("open-dst", 820, dst, window) && ok;
    ok = CountOpen("open-emb", 444, emb, window) && ok;
    CQV518KDoc& doc = window->doc;
    const std::size_t points = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
    ok = count::Section("write-emb", "needle point", 169, points,
                        [&] { return doc.WriteEmbFile(saved) == 0; }) &&
         ok;
    // The Save after a change the view has committed: its snapshot pushed, the design
    // marked changed.
    doc.SetModifiedFlag(true);
    doc.PushUndoStock();
    ok = count::Section("save-emb", "needle point", 284, points, [&] { return doc.OnSaveDocument(saved); }) &&
         ok;
    window.reset();
    return NoBox(boxes) && ok ? 0 : 1;
}
