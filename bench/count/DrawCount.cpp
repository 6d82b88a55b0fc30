// Instructions of our own drawing code (the objects of this build only: Qt's raster
// engine, which fills and copies the pictures, is not counted), a stitch or record
// drawn each: the drawing context drawing 100,000 stitches into an image (DrawScene.h),
// a full repaint of the editor view showing them (view/ViewRepaintScene.h), the
// program-list pictures of stitch streams, the zigzag dialogs' preview replaying its
// drawing file, and the Sequence window opened on a design of outlines (a thumbnail an
// outline). Each checks the pictures its counted call drew: the stitches' and the
// replay's pixels drawn over what was there before, the view's design apart from its
// background and grid, each preview's stitches where a bare painter draws them, each
// row's thumbnail showing its outline.
#include "DrawScene.h"
#include "count/Count.h"
#include "document/QV518KDoc.h"
#include "frame/SequenceDlg.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/StitchPreview.h"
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
#include <memory>
#include <optional>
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

// Pixels where two images of one size differ.
std::size_t Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return static_cast<std::size_t>(std::max(a.width() * a.height(), b.width() * b.height()));
    std::size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// The view's full repaint; its design must show apart from the background and grid: the
// window as drawn with no outline is the yardstick, which the design's stitches must
// change in hundreds of thousands of pixels.
bool CountViewRepaint()
{
    ViewRepaintScene scene;
    CDesignOutlines design;
    swap(design, scene.doc.m_Outlines);
    scene.RepaintView();
    const QImage bare = scene.windowPixels.copy();
    swap(design, scene.doc.m_Outlines);
    return CountDrawing(
        "view-repaint", "stitch", 1'030, kSceneStitches, [&] { scene.RepaintView(); },
        [&] { scene.windowPixels.fill(kUntouched); },
        [&] {
            const std::size_t shown = Differing(scene.windowPixels, bare);
            if (shown < 100'000)
                std::printf("view-repaint: the design changed %zu pixels of the window without it\n", shown);
            return Inked(scene.windowPixels, 10000, true) && shown >= 100'000;
        });
}

// The program-list pictures: each must show its stream's stitches where a bare painter
// draws them (solid lines one pixel wide from the stream's moves placed as the pictures
// place them), three in four of their pixels at least in the pictures' line colour (the
// two round a segment's ends apart by a pixel here and there).
bool CountPreviews()
{
    QRandomGenerator random(2000);
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<QImage> bare;
    for (int i = 0; i < kPictures; ++i) {
        std::vector<previewbench::Segment> segments;
        streams.push_back(previewbench::MakeStream(random, segments));
        QImage image(kStitchPreviewSize, kStitchPreviewSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 0), 0));
        for (const previewbench::Segment& segment : segments)
            if (segment.stitch)
                painter.drawLine(segment.from, segment.to);
        painter.end();
        bare.push_back(std::move(image));
    }
    CIptEptCommonFun common;
    CPreviewImageList list;
    int stitches = 0;
    const auto shown = [&] {
        if (stitches != kPictures * previewbench::kStreamStitches || list.GetImageCount() != kPictures)
            return false;
        for (int i = 0; i < kPictures; ++i) {
            const QImage picture = list.GetImage(i).convertToFormat(QImage::Format_RGB32);
            const QImage& lines = bare[static_cast<std::size_t>(i)];
            if (picture.size() != lines.size())
                return false;
            std::size_t drawn = 0, found = 0;
            for (int y = 0; y < lines.height(); ++y)
                for (int x = 0; x < lines.width(); ++x) {
                    if (lines.pixel(x, y) == qRgb(255, 255, 255))
                        continue;
                    ++drawn;
                    if (picture.pixel(x, y) == qRgb(0, 0, 255))
                        ++found;
                }
            if (drawn == 0 || found * 4 < drawn * 3) {
                std::printf("stitch-previews: picture %d shows %zu of its stitches' %zu pixels\n", i, found,
                            drawn);
                return false;
            }
        }
        return true;
    };
    return CountDrawing(
        "stitch-previews", "stitch", 1'610, kPictures * previewbench::kStreamStitches,
        [&] {
            for (const auto& stream : streams)
                common.DrawStitchPreview(stream, list, &stitches);
        },
        [&] {
            list = CPreviewImageList();
            stitches = 0;
        },
        shown);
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
// thumbnails drawn, its list filled, shown and painted. Each row's thumbnail must show its
// outline inside the picture's frame.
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
    std::optional<CSequenceDlg> window;
    const auto thumbnails = [&] {
        const QListWidget& list = *window->OrderList();
        if (list.count() != kSequenceOutlines)
            return false;
        for (int row = 0; row < list.count(); ++row) {
            const QImage picture = list.item(row)->icon().pixmap(list.iconSize()).toImage();
            // Inside the frame: the outline and its stitches, some dozens of pixels.
            std::size_t ink = 0;
            for (int y = 1; y + 1 < picture.height(); ++y)
                for (int x = 1; x + 1 < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) != 0 && (pixel & 0xFFFFFF) != 0xFFFFFF)
                        ++ink;
                }
            if (ink < 20) {
                std::printf("sequence-window: the thumbnail of row %d shows %zu pixels of its outline\n", row,
                            ink);
                return false;
            }
        }
        return true;
    };
    return CountDrawing(
        "sequence-window", "outline", 116'000, kSequenceOutlines,
        [&] {
            window.emplace(&view, false);
            window->resize(180, 695);
            window->show();
            window->OrderList()->viewport()->repaint();
        },
        [&] { window.reset(); }, thumbnails);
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
    ok = CountViewRepaint() && ok;
    ok = CountPreviews() && ok;
    ok = CountReplay(dir.path()) && ok;
    ok = CountSequenceWindow() && ok;
    return ok ? 0 : 1;
}
