// Instructions of our own drawing code (the objects of this build only: Qt's raster
// engine, which fills and copies the pictures, is not counted), a stitch or record
// drawn each: the drawing context drawing 100,000 stitches into an image (DrawScene.h),
// a full repaint of the editor view showing them (view/ViewRepaintScene.h), the
// program-list pictures of stitch streams, the zigzag dialogs' preview replaying its
// drawing file, and the Sequence window opened on a design of outlines (a thumbnail an
// outline). Each checks its pictures: the stitches' and the replay's pixels drawn over
// what was there before, the previews' stitches and the window's rows all there.
#include "DrawScene.h"
#include "count/Count.h"
#include "document/QV518KDoc.h"
#include "frame/SequenceDlg.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "preview/DrawRecords.h"
#include "preview/StitchStreams.h"
#include "view/QV518KView.h"
#include "view/ViewRepaintScene.h"
#include "view/ZigzagOutline.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using count::Scope;

constexpr int kPictures = 20;
constexpr int kSequenceOutlines = 100;

// Counts `draw` as the section after one uncounted call, as every drawing but the
// program's first meets it; `reset` is called before the counted call (outside the
// count) and `effect` after it, which says whether it drew what it should.
template <typename Draw, typename Reset, typename Effect>
bool CountDrawing(const char* label, const char* unit, double figure, double units, Draw&& draw,
                  Reset&& reset, Effect&& effect)
{
    draw();
    reset();
    return count::Section(
        label, unit, figure, units,
        [&] {
            draw();
            return true;
        },
        [&] {
            const bool drawn = effect();
            if (!drawn)
                std::printf("%s: the drawing did not draw what it should\n", label);
            return drawn;
        },
        Scope::kOwn);
}

// A colour no drawing here uses, put in an image before its counted drawing.
constexpr QRgb kUntouched = qRgb(1, 2, 3);

// Pixels of the image other than its commonest colour (the background): the ink drawn.
// With `cleared`, no pixel may keep the colour put there before the drawing.
bool Inked(const QImage& image, std::size_t least, bool cleared)
{
    std::unordered_map<QRgb, std::size_t> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
    std::size_t background = 0;
    for (const auto& [colour, n] : colours)
        background = std::max(background, n);
    const std::size_t ink = static_cast<std::size_t>(image.width()) * image.height() - background;
    return ink >= least && !(cleared && colours.count(kUntouched) != 0);
}

bool CountPreviews()
{
    QRandomGenerator random(2000);
    std::vector<std::vector<std::uint8_t>> streams;
    for (int i = 0; i < kPictures; ++i) {
        std::vector<previewbench::Segment> segments;
        streams.push_back(previewbench::MakeStream(random, segments));
    }
    CIptEptCommonFun common;
    int stitches = 0;
    return CountDrawing(
        "stitch-previews", "stitch", 1'610, kPictures * previewbench::kStreamStitches,
        [&] {
            CPreviewImageList list;
            stitches = 0;
            for (const auto& stream : streams)
                common.DrawStitchPreview(stream, list, &stitches);
        },
        [&] { stitches = 0; }, [&] { return stitches == kPictures * previewbench::kStreamStitches; });
}

bool CountReplay(const QString& folder)
{
    std::vector<previewbench::Line> lines;
    const QByteArray records = previewbench::MakeRecords(lines);
    const QString path = folder + "/drawdata.tmp";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(records) != records.size())
        return false;
    file.close();
    CPreICON preview;
    preview.m_strFileName = path;
    preview.m_nCtrlWidth = preview.m_nAreaWidth = previewbench::kReplayWidth;
    preview.m_nCtrlHeight = preview.m_nAreaHeight = previewbench::kReplayHeight;
    QImage image(previewbench::kReplayWidth, previewbench::kReplayHeight, QImage::Format_RGB32);
    // The lines cross the picture: thousands of their pixels at least.
    return CountDrawing(
        "record-replay", "record", 11'900, previewbench::kReplayRecords,
        [&] {
            QPainter painter(&image);
            CDC dc(painter);
            preview.ReplayDrawFile(dc);
        },
        [&] { image.fill(Qt::white); }, [&] { return Inked(image, 2000, false); });
}

// The Sequence window opened on outlines of 40 stitches scattered over the design: its
// thumbnails drawn, its list filled, shown and painted.
bool CountSequenceWindow()
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(100, 15000);
    for (int i = 0; i < kSequenceOutlines; ++i)
        doc.AddOutline(ZigzagOutline(place(random), place(random), 40, static_cast<WORD>(1 + i % 15)), false);
    CQV518KView view(doc);
    view.resize(800, 600);
    view.show();
    view.OnInitialUpdate();
    int listed = 0;
    return CountDrawing(
        "sequence-window", "outline", 116'000, kSequenceOutlines,
        [&] {
            CSequenceDlg window(&view, false);
            window.resize(180, 695);
            window.show();
            window.OrderList()->viewport()->repaint();
            listed = window.OrderList()->count();
        },
        [&] { listed = 0; }, [&] { return listed == kSequenceOutlines; });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const platform::ScopedFolderOverride folders({.userData = dir.path() + "/data"});

    // The stitches drawn over an image cleared first: a few hundred thousand pixels of them.
    QImage image = MakeSceneImage();
    bool ok = CountDrawing(
        "draw-stitches", "stitch", 770, kSceneStitches, [&] { DrawSceneThroughCDC(image); },
        [&] { image.fill(kUntouched); }, [&] { return Inked(image, 10000, true); });
    {
        // The window's every pixel painted, the stitches among them.
        ViewRepaintScene scene;
        ok = CountDrawing(
                 "view-repaint", "stitch", 1'030, kSceneStitches, [&] { scene.RepaintView(); },
                 [&] { scene.windowPixels.fill(kUntouched); },
                 [&] { return Inked(scene.windowPixels, 10000, true); }) &&
             ok;
    }
    ok = CountPreviews() && ok;
    ok = CountReplay(dir.path()) && ok;
    ok = CountSequenceWindow() && ok;
    return ok ? 0 : 1;
}
