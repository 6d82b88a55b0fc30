// Instructions of opening and saving a design, a needle point of the design each: the
// editor's open of a DST, of the ".emb" the editor saved from it and of an IF2 program
// (the file read, the design made, the view's first update), the design file writer
// alone, the editor's Save (the writer, the undo history restarted on the saved design's
// version, the folder settings) and its Save as DXF (every stitch a vertex of a
// polyline), in one warm editor as a user opens and saves from it. Each checks what it
// made: the opens the needle points of the file (the ".emb" as many as the DST it was
// saved from), the saves a file that holds them.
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

// Counts the open of `path` in a new window, which stays open for what follows; the
// design must hold at least `least` needle points, or exactly `exactly` when given.
bool CountOpen(const char* label, double figure, const QString& path, std::unique_ptr<Window>& window,
               std::size_t least, std::size_t exactly = 0)
{
    window = std::make_unique<Window>();
    CQV518KDoc& doc = window->doc;
    const auto points = [&] { return CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints; };
    return count::Section(
        label, "needle point", figure, points,
        [&] {
            if (!doc.OnOpenDocument(path))
                return false;
            window->view->OnInitialUpdate();
            return doc.HasOutlines();
        },
        [&] {
            const std::size_t n = points();
            const bool opened = exactly != 0 ? n == exactly : n >= least;
            if (!opened)
                std::printf("%s: the open made %zu needle points\n", label, n);
            return opened;
        });
}

// The bytes of a written file, empty when there is none.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Times `word` stands as a line of its own in DXF text.
std::size_t DxfLines(const QByteArray& text, const char* word)
{
    const QByteArray line = QByteArray("\r\n") + word + "\r\n";
    std::size_t n = 0;
    for (qsizetype at = text.indexOf(line); at >= 0; at = text.indexOf(line, at + 1))
        ++n;
    return n;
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
    // The IF2 program's rows are some 40 needle points each; the DST's every stitch is one.
    ok = CountOpen("open-if2", 3'990, if2, window, kStitches / 2) && ok;
    ok = CountOpen("open-dst", 820, dst, window, kStitches) && ok;
    const std::size_t dstPoints = CQV518KDoc::CountOutlines(window->doc.m_Outlines).needlePoints;
    ok = CountOpen("open-emb", 444, emb, window, 0, dstPoints) && ok;
    CQV518KDoc& doc = window->doc;
    const std::size_t points = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
    // A file of the design's size at least: a needle point takes bytes of its own.
    const auto written = [&](const QString& path) {
        return [&, path] {
            const bool whole = QFile(path).size() >= static_cast<qint64>(points);
            if (!whole)
                std::printf("%s: the file written is too short\n", qPrintable(path));
            return whole;
        };
    };
    QFile::remove(saved);
    ok = count::Section(
             "write-emb", "needle point", 169, points, [&] { return doc.WriteEmbFile(saved) == 0; },
             written(saved)) &&
         ok;
    // The Save after a change the view has committed: its version made, the design
    // marked changed. The history then holds more than one version, and the Save leaves
    // one.
    doc.SetModifiedFlag(true);
    doc.PushUndoStock();
    if (doc.HistorySize() < 2)
        return 1;
    QFile::remove(saved);
    ok = count::Section(
             "save-emb", "needle point", 172, points, [&] { return doc.OnSaveDocument(saved); },
             [&] {
                 const bool restarted = doc.HistorySize() == 1 && doc.m_UndoIndex == 1;
                 if (!restarted)
                     std::printf("save-emb: the history was not restarted on the saved design\n");
                 return written(saved)() && !doc.IsModified() && restarted;
             }) &&
         ok;
    // Save as DXF of the same design, once uncounted first: every needle point but a
    // feed that starts nothing is a vertex, each polyline a feed and the stitches after it.
    const QString drawing = dir.filePath("saved.dxf");
    if (!doc.OnSaveDocument(drawing))
        return 1;
    QFile::remove(drawing);
    ok = count::Section(
             "save-dxf", "needle point", 2'470, points, [&] { return doc.OnSaveDocument(drawing); },
             [&] {
                 const QByteArray text = FileBytes(drawing);
                 const std::size_t vertices = DxfLines(text, "VERTEX");
                 const bool whole = vertices > points - points / 10 && vertices <= points &&
                                    DxfLines(text, "POLYLINE") == DxfLines(text, "SEQEND") &&
                                    text.endsWith("EOF\r\n");
                 if (!whole)
                     std::printf("save-dxf: %zu vertices written of %zu needle points\n", vertices, points);
                 return whole;
             }) &&
         ok;
    window.reset();
    return NoBox(boxes) && ok ? 0 : 1;
}
