#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <numbers>
#include <random>

namespace {

// One drawing call as a paint engine receives it, with the pen and brush in effect.
struct Record
{
    QString kind; // "line", "polyline", "polygon", "rect", "ellipse", "path", "text", "image"
    QPen pen;
    QBrush brush;
    std::vector<QPointF> points;
    QRectF rect;
    QPainterPath path;
    QString text;
    Qt::FillRule fillRule = Qt::OddEvenFill;
};

// A paint engine that keeps what it is asked to draw, so a test sees the figures a
// context gives a paged device instead of their rendering.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen) {
            pen = state.pen();
            ++penChanges;
        }
        if (state.state() & DirtyBrush)
            brush = state.brush();
        if (state.state() & DirtyClipRegion)
            clip = state.clipRegion().boundingRect();
        if (state.state() & DirtyClipPath)
            clip = state.clipPath().boundingRect().toRect();
        if (state.state() & DirtyClipEnabled)
            clipEnabled = state.isClipEnabled();
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add("line").points = {lines[i].p1(), lines[i].p2()};
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add("line").points = {QPointF(lines[i].p1()), QPointF(lines[i].p2())};
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add("rect").rect = rects[i];
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add("rect").rect = QRectF(rects[i]);
    }
    void drawEllipse(const QRectF& rect) override { Add("ellipse").rect = rect; }
    void drawEllipse(const QRect& rect) override { Add("ellipse").rect = QRectF(rect); }
    void drawPath(const QPainterPath& path) override { Add("path").path = path; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Record& r = Add(mode == PolylineMode ? "polyline" : "polygon");
        r.points.assign(points, points + count);
        r.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> converted(points, points + count);
        drawPolygon(converted.data(), count, mode);
    }
    void drawPoints(const QPointF* points, int count) override
    {
        Add("points").points.assign(points, points + count);
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add("image").rect = r; }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        Add("image").rect = r;
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        Record& r = Add("text");
        r.text = item.text();
        r.points = {at};
    }

    std::vector<Record> records;
    QPen pen;
    QBrush brush;
    QRect clip;
    bool clipEnabled = false;
    int penChanges = 0;

private:
    Record& Add(const QString& kind)
    {
        records.push_back({kind, pen, brush, {}, {}, {}, {}, Qt::OddEvenFill});
        return records.back();
    }
};

// A PDF writer whose painting goes to a recording engine: a paged device in every
// respect but its output.
class RecordingPdfWriter : public QPdfWriter
{
public:
    explicit RecordingPdfWriter(const QString& fileName) : QPdfWriter(fileName)
    {
        setResolution(600);
        setPageSize(QPageSize(QPageSize::A4));
        setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    RecordingEngine engine;

protected:
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }
};

class CDCPaged : public ::testing::Test
{
protected:
    // Draws through a context on a recording PDF writer and returns what reached it.
    std::vector<Record> Recorded(const std::function<void(CDC&)>& draw, RecordingEngine** engine = nullptr)
    {
        m_writer = std::make_unique<RecordingPdfWriter>(m_dir.filePath("recorded.pdf"));
        QPainter painter(m_writer.get());
        {
            CDC dc(painter);
            EXPECT_TRUE(dc.IsPrinting());
            draw(dc);
        }
        if (engine)
            *engine = &m_writer->engine;
        return m_writer->engine.records;
    }

    // A context in the mapping of a design drawn at six device pixels per unit.
    static void Scale6(CDC& dc)
    {
        dc.SetMapMode(MM_ISOTROPIC);
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(6000, 6000);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingPdfWriter> m_writer;
};

::testing::AssertionResult Near(QPointF actual, QPointF expected, double tolerance = 1e-6)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not ("
                                         << expected.x() << ", " << expected.y() << ")";
}

} // namespace

TEST_F(CDCPaged, EveryPagedDeviceIsPrintingAndNothingElse)
{
    {
        QPdfWriter writer(m_dir.filePath("writer.pdf"));
        QPainter painter(&writer);
        EXPECT_TRUE(CDC(painter).IsPrinting());
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath("printer.pdf"));
        QPainter painter(&printer);
        EXPECT_TRUE(CDC(painter).IsPrinting());
    }
    QImage image = MakeImage(10, 10);
    EXPECT_FALSE(CDC(image).IsPrinting());
    {
        QPainter painter(&image);
        EXPECT_FALSE(CDC(painter).IsPrinting());
    }
    QPicture picture;
    QPainter painter(&picture);
    EXPECT_FALSE(CDC(painter).IsPrinting());
}

// Lines reach the device as lines through the centres of the raster pixels, with the
// pen's device width, cap and dash pattern.
TEST_F(CDCPaged, LinesArriveAsLinesWithTheirPen)
{
    RecordingEngine* engine = nullptr;
    const auto records = Recorded(
        [](CDC& dc) {
            Scale6(dc);
            dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 255)));
            dc.MoveTo(10, 20);
            dc.LineTo(110, 20); // device (60, 120) to (660, 120)
            dc.LineTo(110, 70);
            dc.SelectObject(CPen(PS_SOLID, 3, RGB(0, 0, 255)));
            dc.LineTo(10, 20);
            dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 255)));
            dc.MoveTo(0, 0);
            dc.LineTo(1, 0); // six steps: the next line's dots start at 6, a whole period on
            dc.LineTo(1, 1);
            dc.SelectObject(CPen(PS_DASH, 2, RGB(0, 0, 255)));
            dc.MoveTo(0, 0);
            dc.LineTo(0, 10);
            dc.MoveTo(5, 5);
            dc.LineTo(5, 5); // a wide pen on a line of no length still leaves a round dot
        },
        &engine);
    ASSERT_EQ(records.size(), 7u);
    for (const Record& r : records)
        EXPECT_EQ(r.kind, "line");
    EXPECT_TRUE(Near(records[0].points[0], {60.5, 120.5}));
    EXPECT_TRUE(Near(records[0].points[1], {660.5, 120.5}));
    EXPECT_TRUE(Near(records[1].points[1], {660.5, 420.5}));
    EXPECT_EQ(records[0].pen.color(), QColor(0, 0, 255));
    EXPECT_EQ(records[0].pen.widthF(), 1.0);
    EXPECT_EQ(records[0].pen.style(), Qt::SolidLine);
    EXPECT_EQ(records[0].pen.capStyle(), Qt::FlatCap);
    EXPECT_FALSE(records[0].pen.isCosmetic());
    // A geometric pen: three units at six pixels a unit, with round ends.
    EXPECT_EQ(records[2].pen.widthF(), 18.0);
    EXPECT_EQ(records[2].pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(records[2].pen.joinStyle(), Qt::RoundJoin);
    // Dots: three pixels on, three off, in units of the pen's width of one pixel; the
    // pattern runs on across LineTo.
    EXPECT_EQ(records[3].pen.dashPattern(), (QList<qreal>{3, 3}));
    EXPECT_EQ(records[3].pen.dashOffset(), 0.0);
    EXPECT_EQ(records[4].pen.dashOffset(), 0.0);
    // Dashes of a pen two units (twelve pixels) wide: 18 and 6 pen widths.
    EXPECT_EQ(records[5].pen.widthF(), 12.0);
    EXPECT_EQ(records[5].pen.dashPattern(), (QList<qreal>{18, 6}));
    EXPECT_TRUE(Near(records[6].points[0], records[6].points[1]));
}

TEST_F(CDCPaged, DashPatternContinuesAcrossLineTo)
{
    const auto records = Recorded([](CDC& dc) {
        dc.SelectObject(CPen(PS_DASHDOT, 0, RGB(0, 0, 0)));
        dc.MoveTo(0, 0);
        dc.LineTo(10, 4); // ten steps along x
        dc.LineTo(10, 17);
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pen.dashPattern(), (QList<qreal>{9, 6, 3, 6}));
    EXPECT_EQ(records[0].pen.dashOffset(), 0.0);
    EXPECT_EQ(records[1].pen.dashOffset(), 10.0);
}

// Figures arrive as figures: one polyline, a rectangle, an ellipse, a path of curves.
TEST_F(CDCPaged, FiguresArriveAsFigures)
{
    const auto records = Recorded([](CDC& dc) {
        Scale6(dc);
        dc.SelectObject(CBrush(RGB(255, 0, 0)));
        const CPoint polyline[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        dc.Polyline(polyline, 4);
        dc.Rectangle(0, 0, 100, 50); // device pixels 0..599 by 0..299
        dc.Ellipse(100, 50, 0, 0);   // the same box, corners in any order
        const CPoint curve[] = {{0, 0}, {10, 30}, {20, -30}, {30, 0}};
        dc.PolyBezier(curve, 4);
        const CPoint star[] = {{0, 0}, {40, 10}, {5, 40}, {30, 0}, {20, 45}};
        dc.Polygon(star, 5);
        dc.SelectStockObject(NULL_PEN);
        dc.Rectangle(0, 0, 100, 50); // the fill alone stops a pixel short
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(0, 0, 100, 50); // nothing to draw
    });
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].kind, "polyline");
    ASSERT_EQ(records[0].points.size(), 4u);
    EXPECT_TRUE(Near(records[0].points[2], {60.5, 60.5}));
    EXPECT_EQ(records[0].pen.widthF(), 1.0);

    EXPECT_EQ(records[1].kind, "rect");
    EXPECT_EQ(records[1].rect, QRectF(0.5, 0.5, 599, 299));
    EXPECT_EQ(records[1].brush.color(), QColor(255, 0, 0));
    EXPECT_EQ(records[1].pen.color(), QColor(0, 0, 0));

    EXPECT_EQ(records[2].kind, "ellipse");
    EXPECT_EQ(records[2].rect, QRectF(0.5, 0.5, 599, 299));

    EXPECT_EQ(records[3].kind, "path");
    const QPainterPath& bezier = records[3].path;
    ASSERT_EQ(bezier.elementCount(), 4);
    EXPECT_EQ(bezier.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_TRUE(Near(bezier.elementAt(1), {60.5, 180.5}));
    EXPECT_TRUE(Near(bezier.elementAt(3), {180.5, 0.5}));
    EXPECT_EQ(records[3].brush.style(), Qt::NoBrush);

    EXPECT_EQ(records[4].kind, "polygon");
    EXPECT_EQ(records[4].points.size(), 5u);
    EXPECT_EQ(records[4].fillRule, Qt::OddEvenFill);

    EXPECT_EQ(records[5].kind, "rect");
    EXPECT_EQ(records[5].rect, QRectF(0, 0, 599, 299));
    EXPECT_EQ(records[5].pen.style(), Qt::NoPen);
}

// An arc runs counter-clockwise on the device from the start ray to the end ray, or
// clockwise when asked: here the top-right quarter of a circle, then the other three.
TEST_F(CDCPaged, ArcsFollowTheirRaysAndDirection)
{
    const auto records = Recorded([](CDC& dc) {
        Scale6(dc);
        dc.Arc(0, 0, 100, 100, 100, 50, 50, 0); // device box 0..599, centre (300, 300)
        dc.SetArcDirection(AD_CLOCKWISE);
        dc.Arc(0, 0, 100, 100, 100, 50, 50, 0);
        dc.SetArcDirection(AD_COUNTERCLOCKWISE);
        dc.Arc(0, 0, 100, 100, 3, 3, 3, 3); // equal rays: the whole circle
    });
    ASSERT_EQ(records.size(), 3u);
    const QPainterPath& quarter = records[0].path;
    EXPECT_TRUE(Near(quarter.pointAtPercent(0), {599.5, 300}, 1));
    EXPECT_TRUE(Near(quarter.pointAtPercent(1), {300, 0.5}, 1));
    EXPECT_TRUE(
        Near(quarter.pointAtPercent(0.5), {300 + 299.5 / std::sqrt(2.0), 300 - 299.5 / std::sqrt(2.0)}, 1));
    EXPECT_EQ(records[0].brush.style(), Qt::NoBrush);

    const QPainterPath& rest = records[1].path;
    EXPECT_TRUE(Near(rest.pointAtPercent(0), {599.5, 300}, 1));
    EXPECT_TRUE(Near(rest.pointAtPercent(1.0 / 3), {300, 599.5}, 1));
    EXPECT_TRUE(Near(rest.pointAtPercent(2.0 / 3), {0.5, 300}, 1));
    EXPECT_TRUE(Near(rest.pointAtPercent(1), {300, 0.5}, 1));

    EXPECT_NEAR(records[2].path.length(), 2 * std::numbers::pi * 299.5, 1);
}

// Text arrives as text, pixels and fills as filled rectangles.
TEST_F(CDCPaged, TextIsTextAndFillsAreRectangles)
{
    const auto records = Recorded([](CDC& dc) {
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(100, 200, QStringLiteral("Number of stitches: 20000"));
        dc.SetPixel(7, 9, RGB(0, 128, 0));
        dc.FillSolidRect(10, 20, 30, 40, RGB(9, 9, 9));
    });
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "text");
    EXPECT_EQ(records[0].text, QStringLiteral("Number of stitches: 20000"));
    EXPECT_EQ(records[1].kind, "rect");
    EXPECT_EQ(records[1].rect, QRectF(7, 9, 1, 1));
    EXPECT_EQ(records[1].brush.color(), QColor(0, 128, 0));
    EXPECT_EQ(records[2].rect, QRectF(10, 20, 30, 40));
}

// A page has no pixels to mix with: each operation draws the colour it gives over
// white paper, and R2_NOP draws nothing.
TEST_F(CDCPaged, RasterOperationsDrawTheirColourOverWhitePaper)
{
    constexpr COLORREF blue = RGB(0, 0, 255);
    const struct
    {
        int rop;
        QColor expected;
    } cases[] = {
        {R2_COPYPEN, QColor(0, 0, 255)},   {R2_XORPEN, QColor(255, 255, 0)},
        {R2_NOTXORPEN, QColor(0, 0, 255)}, {R2_NOT, QColor(0, 0, 0)},
        {R2_MASKPEN, QColor(0, 0, 255)},   {R2_NOTCOPYPEN, QColor(255, 255, 0)},
        {R2_WHITE, QColor(255, 255, 255)}, {R2_BLACK, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto records = Recorded([&](CDC& dc) {
            dc.SelectObject(CPen(PS_SOLID, 0, blue));
            dc.SelectObject(CBrush(blue));
            dc.SetROP2(c.rop);
            dc.MoveTo(0, 0);
            dc.LineTo(100, 0);
            dc.Rectangle(0, 0, 10, 10);
        });
        ASSERT_EQ(records.size(), 2u) << c.rop;
        EXPECT_EQ(records[0].pen.color(), c.expected) << c.rop;
        EXPECT_EQ(records[1].brush.color(), c.expected) << c.rop;
        EXPECT_EQ(records[1].pen.style(), Qt::SolidLine);
    }
    const auto none = Recorded([](CDC& dc) {
        dc.SetROP2(R2_NOP);
        dc.MoveTo(0, 0);
        dc.LineTo(100, 0);
        dc.Ellipse(0, 0, 10, 10);
    });
    EXPECT_TRUE(none.empty());
}

// A long run of lines sets the pen once; the clip goes to the painter only when it
// changes; the caller's painter comes back as it was.
TEST_F(CDCPaged, StateReachesThePainterOnlyWhenItChanges)
{
    auto writer = std::make_unique<RecordingPdfWriter>(m_dir.filePath("state.pdf"));
    QPainter painter(writer.get());
    painter.setPen(QPen(Qt::green, 5));
    painter.translate(100, 100);
    {
        CDC dc(painter);
        dc.SelectObject(CPen(PS_SOLID, 0, RGB(1, 2, 3)));
        dc.MoveTo(0, 0);
        dc.LineTo(1, 1);
        const int before = writer->engine.penChanges;
        for (int i = 2; i <= 1000; ++i)
            dc.LineTo(i, i % 7);
        EXPECT_EQ(writer->engine.records.size(), 1000u);
        EXPECT_EQ(writer->engine.penChanges, before);
        // The lines' bounds, a pixel wider for the pen, within the page.
        EXPECT_EQ(dc.TakeDirtyRect(), CRect(0, 0, 1002, 8));
        // The painter's translation is not the context's: device (0, 0) is the page's.
        EXPECT_TRUE(Near(writer->engine.records[0].points[0], {0.5, 0.5}));

        dc.IntersectClipRect(10, 20, 110, 220);
        dc.MoveTo(0, 0);
        dc.LineTo(500, 500);
        EXPECT_TRUE(writer->engine.clipEnabled);
        EXPECT_EQ(writer->engine.clip, QRect(10, 20, 100, 200));
        EXPECT_EQ(dc.TakeDirtyRect(), CRect(10, 20, 110, 220));
    }
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 5));
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(100, 100));
    EXPECT_FALSE(painter.hasClipping());
}

namespace {

// Runs a program with fixed arguments; false when it is not installed or fails.
bool RunTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Draws through a context at 600 pixels per inch, with no margins: a 24-pixel line
// across at one inch down from 1 to 5 inches, one downward at 2 inches across from 2
// to 7 inches, one sloping from (1, 8) to (5, 10) inches, a dashed one; and a line of
// text.
void DrawCheckPage(QPainter& painter)
{
    CDC dc(painter);
    ASSERT_TRUE(dc.IsPrinting());
    dc.SelectObject(CPen(PS_SOLID, 24, RGB(0, 0, 0)));
    dc.MoveTo(600, 600);
    dc.LineTo(3000, 600);
    dc.MoveTo(1200, 1200);
    dc.LineTo(1200, 4200);
    dc.MoveTo(600, 4800);
    dc.LineTo(3000, 6000);
    // Dashes of 18 pen widths (432 pixels) and gaps of 6 (144), from 1 to 5 inches
    // across at 7.5 inches down.
    dc.SelectObject(CPen(PS_DASH, 24, RGB(0, 0, 0)));
    dc.MoveTo(600, 4500);
    dc.LineTo(3000, 4500);
    CFont font;
    font.CreateFont(-120, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    dc.SelectObject(font);
    dc.TextOut(600, 6600, QStringLiteral("Stitch data 518"));
}

} // namespace

// The page as a reader renders it: the lines are where they were drawn. Checked with
// poppler's tools, where installed.
TEST_F(CDCPaged, PdfPagesShowTheLinesWhereDrawn)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    for (bool throughPrinter : {false, true}) {
        const QString pdf = m_dir.filePath(throughPrinter ? "printer.pdf" : "writer.pdf");
        if (throughPrinter) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(600);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setFullPage(true);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&printer);
            DrawCheckPage(painter);
        } else {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            DrawCheckPage(painter);
        }
        // At 50 pixels per inch a 24-pixel pen is two pixels wide.
        const QString prefix = m_dir.filePath(throughPrinter ? "printer" : "writer");
        ASSERT_TRUE(RunTool("pdftoppm", {"-r", "50", "-gray", "-singlefile", pdf, prefix}));
        const QImage page(prefix + ".pgm");
        ASSERT_FALSE(page.isNull());
        const auto grey = [&](double x, double y) { return qGray(page.pixel(int(x), int(y))); };
        const auto dark = [&](double x, double y) {
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, grey(x, y + dy));
            return darkest < 96;
        };
        for (double t = 0.05; t < 1; t += 0.05) {
            EXPECT_TRUE(dark(50 + 200 * t, 50)) << throughPrinter << " across at " << t;
            EXPECT_GT(grey(50 + 200 * t, 45), 200) << throughPrinter;
            EXPECT_GT(grey(50 + 200 * t, 55), 200) << throughPrinter;
            EXPECT_TRUE(dark(100, 100 + 250 * t)) << throughPrinter << " down at " << t;
            EXPECT_GT(grey(95, 100 + 250 * t), 200) << throughPrinter;
            EXPECT_TRUE(dark(50 + 200 * t, 400 + 100 * t)) << throughPrinter << " sloping at " << t;
            EXPECT_GT(grey(50 + 200 * t, 394 + 100 * t), 200) << throughPrinter;
        }
        EXPECT_GT(grey(300, 50), 200) << "the line stops at five inches";
        // At 50 pixels per inch the dashes are 36 pixels long and start every 48; the
        // gaps, 12 less a pixel of round end on each side.
        for (int dash = 0; dash < 4; ++dash) {
            EXPECT_TRUE(dark(50 + 48 * dash + 18, 375)) << throughPrinter << " dash " << dash;
            EXPECT_GT(grey(50 + 48 * dash + 42, 375), 200) << throughPrinter << " gap " << dash;
        }
        EXPECT_GT(grey(100, 380), 200) << "the line stops at seven inches";

        QByteArray text;
        ASSERT_TRUE(RunTool("pdftotext", {pdf, "-"}, &text));
        EXPECT_TRUE(text.contains("Stitch data 518")) << text.constData();
    }
}

namespace {

// A running-stitch design of 20,000 stitches of 1 to 6 mm in a 200 mm hoop, in 0.1 mm.
std::vector<CPoint> StitchDesign()
{
    std::mt19937 random(518);
    std::uniform_int_distribution<int> length(10, 60);
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    std::vector<CPoint> points{{1000, 1000}};
    double heading = 0;
    while (points.size() < 20001) {
        heading += turn(random);
        const int step = length(random);
        CPoint next(points.back().x + int(std::lround(step * std::cos(heading))),
                    points.back().y + int(std::lround(step * std::sin(heading))));
        if (next.x < 0 || next.x > 2000 || next.y < 0 || next.y > 2000) {
            heading += std::numbers::pi / 2;
            continue;
        }
        points.push_back(next);
    }
    return points;
}

// The design's mapping on a page at 600 pixels per inch: 200 mm to 4000 pixels, with
// a margin of 300 pixels.
void MapDesign(CDC& dc)
{
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(2000, 2000);
    dc.SetViewportExt(4000, 4000);
    dc.SetViewportOrg(300, 300);
}

struct PdfRun
{
    double seconds;
    qint64 bytes;
};

// The processor time of this thread: unlike the wall clock it does not grow when other
// programs share the machine, so the comparison holds on a loaded test machine.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

PdfRun PrintDesign(const QString& file, const std::function<void(QPainter&)>& draw)
{
    const double start = ThreadSeconds();
    {
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        draw(painter);
    }
    return {ThreadSeconds() - start, QFileInfo(file).size()};
}

} // namespace

// A 20,000-stitch design printed to PDF through the context costs about what the same
// lines drawn with bare QPainter calls cost, in file size and in processor time (the
// best of five runs each, taken in turn).
TEST_F(CDCPaged, StitchDesignPrintsLikeBareQPainter)
{
    const std::vector<CPoint> design = StitchDesign();
    std::vector<CPoint> device = design;
    {
        QImage scratch(1, 1, QImage::Format_RGB32);
        CDC dc(scratch);
        MapDesign(dc);
        dc.LPtoDP(device.data(), static_cast<int>(device.size()));
    }
    const auto throughContext = [&](QPainter& painter) {
        CDC dc(painter);
        MapDesign(dc);
        dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 160)));
        dc.MoveTo(design[0]);
        for (std::size_t i = 1; i < design.size(); ++i)
            dc.LineTo(design[i]);
    };
    const auto bare = [&](QPainter& painter) {
        QPen pen(QColor(0, 0, 160), 1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        for (std::size_t i = 1; i < device.size(); ++i)
            painter.drawLine(
                QLineF(device[i - 1].x + 0.5, device[i - 1].y + 0.5, device[i].x + 0.5, device[i].y + 0.5));
    };
    PdfRun best[2] = {{1e9, 0}, {1e9, 0}};
    for (int run = 0; run < 5; ++run) {
        for (int which = 0; which < 2; ++which) {
            const QString file = m_dir.filePath(QStringLiteral("design%1.pdf").arg(which));
            const PdfRun r = PrintDesign(file, which == 0 ? std::function<void(QPainter&)>(throughContext)
                                                          : std::function<void(QPainter&)>(bare));
            best[which].seconds = std::min(best[which].seconds, r.seconds);
            best[which].bytes = r.bytes;
        }
    }
    const PdfRun& context = best[0];
    const PdfRun& plain = best[1];
    ASSERT_GT(plain.bytes, 0);
    RecordProperty("context_seconds", std::to_string(context.seconds));
    RecordProperty("bare_seconds", std::to_string(plain.seconds));
    std::cout << "20000 stitches to PDF: context " << context.seconds << " s, " << context.bytes
              << " bytes; bare QPainter " << plain.seconds << " s, " << plain.bytes << " bytes\n";
    EXPECT_LE(context.bytes, 2 * plain.bytes);
    EXPECT_GE(2 * context.bytes, plain.bytes);
    EXPECT_LE(context.seconds, 2 * plain.seconds);
}
