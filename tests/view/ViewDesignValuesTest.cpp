// A design whose file names colours outside its 16-entry palette, painted by the real
// view: the outline head's colour WORD and a stitch group's colour byte, one past the
// end and the largest each holds. The reader takes such an index as colour 8, so the view
// shows exactly the design whose file says 8, and never stops in its paint.
#include "ToolViewFixture.h"

#include <QFile>

#include <cstring>

namespace view_design_values_test {

QByteArray GoldenWith(const char* name, std::size_t at, std::uint16_t value, int width)
{
    QFile file(QStringLiteral(QV_TEST_DATA_DIR "/emb/") + QLatin1String(name));
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.size() >= static_cast<qsizetype>(at) + width)
        std::memcpy(bytes.data() + at, &value, static_cast<std::size_t>(width));
    return bytes;
}

// What a real view of the design shows, zoomed to the design.
QImage Painted(const QByteArray& bytes)
{
    CZoomView::SetScreenMillimetresPerPixel(0.25);
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    ScriptedFrame frame;
    CQV518KDoc doc;
    if (!bytes.isEmpty()) {
        EXPECT_EQ(doc.ParseEmbData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size()))),
                  0);
    }
    CQV518KView view(doc);
    view.SetFrameServices(&frame);
    view.resize(400, 300);
    view.show();
    view.OnInitialUpdate();
    view.ZoomToRect(RECT{16300, 16300, 16500, 16500}); // model -168..232 around the designs
    view.Invalidate();
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    CZoomView::SetScreenMillimetresPerPixel(0);
    return shot;
}

TEST(ViewDesignValues, ColoursOutsideThePalettePaintAsColourEight)
{
    struct Case
    {
        const char* file;
        std::size_t at; // the outline head's colour WORD, or a stitch group's colour byte
        int width;
        std::uint16_t hostile;
    };
    const Case cases[] = {
        {"circle.emb", 2372, 2, 16},      {"circle.emb", 2372, 2, 512}, {"circle.emb", 2372, 2, 0xFFFF},
        {"closed.emb", 2512, 1, 16},      {"closed.emb", 2512, 1, 255}, {"stitchonly.emb", 2400, 1, 16},
        {"stitchonly.emb", 2400, 1, 255},
    };
    const QImage empty = Painted(QByteArray());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " value " + std::to_string(c.hostile));
        const QImage eight = Painted(GoldenWith(c.file, c.at, 8, c.width));
        EXPECT_NE(eight, empty); // the design shows
        EXPECT_EQ(Painted(GoldenWith(c.file, c.at, c.hostile, c.width)), eight);
    }
}

} // namespace view_design_values_test
