#include "DxfTesting.h"

#include "platform/DC.h"

#include <QImage>

#include <cmath>

using namespace dxftesting;

namespace {

std::string Text(const QByteArray& pairs)
{
    return pairs.toStdString();
}

std::string ShapesDrawing(const QByteArray& entities, const QByteArray& blocks = {},
                          const QByteArray& tables = {})
{
    QByteArray out;
    if (!tables.isEmpty())
        out += Pairs({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER"}) + tables +
               Pairs({"0", "ENDTAB", "0", "ENDSEC"});
    if (!blocks.isEmpty())
        out += Pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + Pairs({"0", "ENDSEC"});
    out += Pairs({"0", "SECTION", "2", "ENTITIES"}) + entities + Pairs({"0", "ENDSEC", "0", "EOF"});
    return Text(out);
}

QByteArray Line(const char* x1, const char* y1, const char* x2, const char* y2, const char* layer = "0",
                const char* colour = "256")
{
    return Pairs({"0", "LINE", "8", layer, "62", colour, "10", x1, "20", y1, "11", x2, "21", y2});
}

QByteArray Layer(const char* name, const char* colour)
{
    return Pairs({"0", "LAYER", "2", name, "62", colour});
}

CShape Shape(int type, int attribute, CPoint p1, CPoint p2, CPoint p3 = {}, COLORREF colour = 0)
{
    CShape s;
    s.type = static_cast<BYTE>(type);
    s.attribute = static_cast<BYTE>(attribute);
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.colour = colour;
    return s;
}

void ExpectShapes(const CShapeList& got, const std::vector<CShape>& want)
{
    ASSERT_EQ(got.size(), want.size());
    auto it = got.begin();
    for (std::size_t i = 0; i < want.size(); ++i, ++it) {
        EXPECT_EQ(it->type, want[i].type) << "shape " << i;
        EXPECT_EQ(it->attribute, want[i].attribute) << "shape " << i;
        EXPECT_EQ(it->p1, want[i].p1) << "shape " << i << " p1 " << it->p1.x << "," << it->p1.y;
        EXPECT_EQ(it->p2, want[i].p2) << "shape " << i << " p2 " << it->p2.x << "," << it->p2.y;
        EXPECT_EQ(it->p3, want[i].p3) << "shape " << i << " p3 " << it->p3.x << "," << it->p3.y;
        EXPECT_EQ(it->colour, want[i].colour) << "shape " << i;
    }
}

// Reads the drawing and converts it without fitting at 0.0125 mm per model unit.
short Convert(const std::string& text, CShapeList& shapes, double unit = 0.0125, bool millimetres = true,
              bool fit = false, const QStringList* layers = nullptr,
              const std::vector<DWORD>* colours = nullptr)
{
    CDXF dxf;
    const short read = dxf.ReadBytes(text);
    EXPECT_GE(read, 0);
    return dxf.ConvertToShapes(layers, colours, millimetres, fit, &unit, shapes);
}

TEST(DxfColourTest, ColourNumbers)
{
    struct Case
    {
        int number;
        COLORREF colour;
    } cases[] = {
        {0, RGB(0, 0, 0)},        {1, RGB(255, 0, 0)},       {5, RGB(0, 0, 255)},     {7, RGB(0, 0, 0)},
        {8, RGB(128, 128, 128)},  {9, RGB(192, 192, 192)},   {10, RGB(255, 0, 0)},    {20, RGB(255, 63, 0)},
        {21, RGB(255, 159, 127)}, {130, RGB(0, 255, 255)},   {134, RGB(0, 153, 153)}, {249, RGB(76, 38, 47)},
        {250, RGB(51, 51, 51)},   {255, RGB(255, 255, 255)}, {256, RGB(0, 0, 0)},     {-1, RGB(0, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(CDXF::ColourOfNumber(c.number), c.colour) << c.number;
}

TEST(DxfColourTest, EntityColourByLayerAndBlock)
{
    CDXF dxf;
    ASSERT_EQ(dxf.ReadBytes(
                  ShapesDrawing(Line("0", "0", "1", "1"), {},
                                Layer("L", "1") + Layer("I", "5") + Layer("0", "3") + Layer("WIDE", "300"))),
              0);
    const QString L("L"), I("I"), zero("0"), none;
    struct Case
    {
        int colour;
        QString layer;
        bool inBlock;
        QString blockLayer;
        COLORREF want;
    } cases[] = {
        {0, L, false, none, RGB(0, 0, 0)},
        {2, L, false, none, RGB(255, 255, 0)},
        {256, L, false, none, RGB(255, 0, 0)},
        {-2, L, false, none, RGB(255, 255, 0)},
        {1000, L, false, none, RGB(255, 0, 0)},
        {256, QString("MISSING"), false, none, RGB(0, 0, 0)},
        {0, L, true, I, RGB(0, 0, 255)},
        {2, L, true, I, RGB(255, 255, 0)},
        {256, L, true, I, RGB(255, 0, 0)},
        {2, zero, true, zero, RGB(255, 255, 0)},
        {2, zero, true, I, RGB(0, 0, 255)},
        {256, zero, true, zero, RGB(0, 255, 0)},
        // A layer colour beyond the table draws black and reads nothing outside it.
        {256, QString("WIDE"), false, none, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxf.GetEntityColour(c.colour, c.layer, c.inBlock, c.blockLayer), c.want)
            << c.colour << " " << c.layer.toStdString() << " " << c.inBlock << " "
            << c.blockLayer.toStdString();

    // Without a layer table: by layer is 7, anything else its own number.
    CDXF bare;
    ASSERT_EQ(bare.ReadBytes(ShapesDrawing(Line("0", "0", "1", "1"))), 0);
    EXPECT_EQ(bare.GetEntityColour(256, L, false, none), RGB(0, 0, 0));
    EXPECT_EQ(bare.GetEntityColour(3, L, false, none), RGB(0, 255, 0));
}

TEST(DxfShapesTest, LinesArcsCirclesAndTheirLeftOuts)
{
    CShapeList shapes;
    const std::string text = ShapesDrawing(
        Line("0", "0", "0.004", "0") + Line("0", "0", "10", "5") +
        Pairs({"0", "ARC", "8", "0", "10", "0", "20", "0", "40", "10", "50", "0", "51", "360"}) +
        Pairs({"0", "ARC", "8", "0", "10", "0", "20", "0", "40", "10", "50", "350", "51", "10"}) +
        Pairs({"0", "CIRCLE", "8", "0", "10", "1", "20", "1", "40", "-2"}) +
        Pairs({"0", "CIRCLE", "8", "0", "10", "1", "20", "1", "40", "0"}) +
        Pairs({"0", "ELLIPSE", "8", "0", "10", "0", "20", "0", "11", "4", "21", "0", "40", "0.5", "41", "0",
               "42", "3.14"}) +
        Pairs({"0", "ELLIPSE", "8", "0", "10", "0", "20", "0", "11", "4", "21", "0", "40", "0.5", "41", "0",
               "42", "6.2831853"}));
    EXPECT_EQ(Convert(text, shapes),
              CDXF::kWarnZeroLine | CDXF::kWarnArc | CDXF::kWarnCircle | CDXF::kWarnEllipse);
    ExpectShapes(shapes, {
                             Shape(10, 10, {0, 0}, {800, -400}),
                             // 350 to 10 degrees: a 20-degree arc through 0 degrees.
                             Shape(20, 10, {788, 139}, {800, 0}, {788, -139}),
                             Shape(30, 10, {80, -80}, {240, -80}),
                             // Minor end: centre + 2 * (0, -4) / 4 drawing units, y reversed.
                             Shape(50, 10, {0, 0}, {320, 0}, {0, 160}),
                         });
    // The ellipse alone is bounded by its axes.
    EXPECT_EQ(CDXF::GetShapesRect({shapes.back()}), CRect(-320, -160, 320, 160));
}

TEST(DxfShapesTest, ClosedPolylineIsARunWithATerminator)
{
    CDXF dxf;
    ASSERT_EQ(dxf.ReadBytes(ShapesDrawing(
                  Pairs({"0",  "LWPOLYLINE", "8",  "0", "62", "1", "90", "4", "70", "1", "10", "0", "20", "0",
                         "10", "1",          "20", "0", "10", "1", "20", "1", "10", "0", "20", "1"}))),
              0);
    const COLORREF red = RGB(255, 0, 0);
    const std::vector<CShape> want = {
        Shape(10, 30, {0, 0}, {80, 0}, {}, red),
        Shape(10, 30, {80, 0}, {80, -80}, {}, red),
        Shape(10, 30, {80, -80}, {0, -80}, {}, red),
        Shape(10, 30, {0, -80}, {0, 0}, {}, red),
        Shape(0, 0, {}, {}, {}, red),
    };
    for (int pass = 0; pass < 2; ++pass) {
        double unit = 0.0125;
        CShapeList shapes;
        EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, false, &unit, shapes), 0);
        ExpectShapes(shapes, want);
    }
}

TEST(DxfShapesTest, BulgesAndFittedVertices)
{
    // Bulge 1: a half circle whose middle lies right of the direction (0,0)->(2,0),
    // at (1, -1) in the drawing. A bulge of 0 is a straight segment. A fitted vertex
    // closes an arc through the vertex after it.
    CShapeList shapes;
    EXPECT_EQ(Convert(ShapesDrawing(Pairs(
                          {"0", "POLYLINE", "8",  "0", "70",     "0",  "0", "VERTEX", "10", "0",  "20",
                           "0", "42",       "1",  "0", "VERTEX", "10", "2", "20",     "0",  "42", "0",
                           "0", "VERTEX",   "10", "4", "20",     "0",  "0", "VERTEX", "10", "5",  "20",
                           "1", "70",       "1",  "0", "VERTEX", "10", "6", "20",     "0",  "0",  "SEQEND"})),
                      shapes),
              0);
    ExpectShapes(shapes, {
                             Shape(20, 20, {0, 0}, {80, 80}, {160, 0}),
                             Shape(10, 20, {160, 0}, {320, 0}),
                             Shape(20, 20, {320, 0}, {400, -80}, {480, 0}),
                             Shape(0, 0, {}, {}),
                         });

    double out[6];
    EXPECT_EQ(CDXF::BulgeToPoints(0, 0, 2, 0, -1, out), 0);
    EXPECT_NEAR(out[2], 1.0, 1e-12);
    EXPECT_NEAR(out[3], 1.0, 1e-12);
    EXPECT_EQ(CDXF::BulgeToPoints(0, 0, 2, 0, 0.0, out), 0);
    EXPECT_EQ(out[3], 0.0);
    EXPECT_EQ(CDXF::BulgeToPoints(1, 1, 1.001, 1.004, 1, out), CDXF::kWarnArc);
}

TEST(DxfShapesTest, PolylineWithoutSegmentsWarnsAlone)
{
    CShapeList shapes;
    EXPECT_EQ(Convert(ShapesDrawing(Pairs({"0", "LWPOLYLINE", "8", "0", "90", "2", "10", "0", "20", "0", "10",
                                           "0.001", "20", "0"}) +
                                    Line("0", "0", "1", "0")),
                      shapes),
              CDXF::kWarnPolyline);
    EXPECT_EQ(shapes.size(), 1u);
}

TEST(DxfShapesTest, SmallDrawingsHalveTheUnit)
{
    struct Case
    {
        const char* size;
        double unit;
        int width;
    } cases[] = {{"4", 0.003125, 1280}, {"10", 0.00625, 1600}};
    for (const Case& c : cases) {
        CDXF dxf;
        ASSERT_EQ(dxf.ReadBytes(ShapesDrawing(Line("0", "0", c.size, c.size))), 0);
        double unit = 0.0125;
        CShapeList shapes;
        EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
        EXPECT_DOUBLE_EQ(unit, c.unit) << c.size;
        EXPECT_EQ(CDXF::GetShapesRect(shapes).Width(), c.width) << c.size;
    }
}

TEST(DxfShapesTest, FarDrawingIsCentred)
{
    CDXF dxf;
    ASSERT_EQ(dxf.ReadBytes(ShapesDrawing(Line("500", "0", "625", "0"))), 0);
    double unit = 0.0125;
    CShapeList shapes;
    EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, false, &unit, shapes), 0);
    EXPECT_EQ(unit, 0.0125);
    ExpectShapes(shapes, {Shape(10, 10, {-5000, 0}, {5000, 0})});
}

TEST(DxfShapesTest, LargeDrawingsFitOrFail)
{
    // 900 mm wide around the origin: 72000 model units, too wide to centre. Its
    // farthest corner alone would shrink the unit without end; the width sets it.
    CDXF dxf;
    ASSERT_EQ(dxf.ReadBytes(ShapesDrawing(Line("-450", "0", "450", "1"))), 0);
    double unit = 0.0125;
    CShapeList shapes;
    EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    EXPECT_NEAR(unit, 0.0125 * 72000.0 / 63000.0, 1e-9);
    const CRect r = CDXF::GetShapesRect(shapes);
    EXPECT_GE(r.left, -32000);
    EXPECT_LT(r.right, 32000);

    double fixed = 0.0125;
    EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, false, &fixed, shapes), CDXF::kDoesNotFit);
    EXPECT_EQ(fixed, 0.0125);
    // 100 m needs more than 0.5 mm per model unit.
    CDXF huge;
    ASSERT_EQ(huge.ReadBytes(ShapesDrawing(Line("-50000", "0", "50000", "0"))), 0);
    double u = 0.0125;
    EXPECT_EQ(huge.ConvertToShapes(nullptr, nullptr, true, true, &u, shapes), CDXF::kDoesNotFit);
}

// Entities far away that give no shape (a line of no length, a circle of no radius)
// leave the fitting as the shapes alone set it, though the drawing's points reach far
// beyond the model range: a drawing of 20 mm keeps the unit given, one of 4 mm has it
// halved twice, to 0.003125 mm.
TEST(DxfShapesTest, FarEntitiesWithoutShapesLeaveTheFitting)
{
    struct Case
    {
        const char* x2;
        const char* y2;
        double unit;
        CPoint end;
    } cases[] = {
        {"20", "10", 0.0125, {1600, -800}},
        {"4", "2", 0.003125, {1280, -640}},
    };
    for (const Case& c : cases) {
        CDXF dxf;
        ASSERT_EQ(dxf.ReadBytes(ShapesDrawing(
                      Line("5000", "5000", "5000", "5000") + Line("0", "0", c.x2, c.y2) +
                      Pairs({"0", "CIRCLE", "8", "0", "10", "-4000", "20", "-3000", "40", "0"}))),
                  0);
        double unit = 0.0125;
        CShapeList shapes;
        EXPECT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes),
                  CDXF::kWarnZeroLine | CDXF::kWarnCircle)
            << c.x2;
        EXPECT_EQ(unit, c.unit) << c.x2;
        ExpectShapes(shapes, {Shape(10, 10, {0, 0}, c.end)});
    }
}

TEST(DxfShapesTest, InchesAndColourChoice)
{
    CShapeList shapes;
    EXPECT_EQ(Convert(ShapesDrawing(Line("0", "0", "1", "0")), shapes, 0.0254, false), 0);
    ExpectShapes(shapes, {Shape(10, 10, {0, 0}, {1000, 0}, {}, RGB(0, 0, 0))});

    const std::string two =
        ShapesDrawing(Line("0", "0", "1", "0", "0", "1") + Line("0", "1", "1", "1", "0", "5"));
    const std::vector<DWORD> blue{RGB(0, 0, 255)};
    EXPECT_EQ(Convert(two, shapes, 0.0125, true, false, nullptr, &blue), 0);
    ExpectShapes(shapes, {Shape(10, 10, {0, -80}, {80, -80}, {}, RGB(0, 0, 255))});
    const std::vector<DWORD> green{RGB(0, 255, 0)};
    EXPECT_EQ(Convert(two, shapes, 0.0125, true, false, nullptr, &green), CDXF::kNoData);

    CDXF dxf;
    ASSERT_EQ(dxf.ReadBytes(two), 0);
    std::vector<DWORD> colours{7};
    ASSERT_TRUE(dxf.GetShapeColours(colours));
    EXPECT_EQ(colours, (std::vector<DWORD>{RGB(255, 0, 0), RGB(0, 0, 255)}));
}

TEST(DxfShapesTest, BlocksOffsetTheirEntitiesAndLendTheirLayer)
{
    const QByteArray blocks = Pairs({"0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "1", "20", "1"}) +
                              Line("1", "1", "3", "1") + Line("1", "1", "1", "3", "OWN") +
                              Pairs({"0", "ENDBLK"});
    const std::string text =
        ShapesDrawing(Pairs({"0", "INSERT", "8", "INS", "2", "B", "10", "20", "20", "30"}) +
                          Pairs({"0", "INSERT", "8", "INS", "2", "B", "10", "0", "20", "0", "41", "2"}),
                      blocks, Layer("INS", "5") + Layer("OWN", "1"));
    CShapeList shapes;
    const QStringList ins{QStringLiteral("INS")};
    EXPECT_EQ(Convert(text, shapes, 0.0125, true, false, &ins), CDXF::kWarnInsert);
    // Layer "0" inside the block takes the insertion's layer and its colour.
    ExpectShapes(shapes, {Shape(10, 10, {1600, -2400}, {1760, -2400}, {}, RGB(0, 0, 255))});
    const QStringList zero{QStringLiteral("0")};
    EXPECT_EQ(Convert(text, shapes, 0.0125, true, false, &zero), CDXF::kNoData);
    EXPECT_EQ(Convert(text, shapes), CDXF::kWarnInsert);
    EXPECT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.back().colour, RGB(255, 0, 0));
}

// Each layer of one walk converts as that layer alone converts: the same status, unit
// and shapes in the same order, whatever the colours, units and fitting.
TEST(DxfShapesTest, EachLayerConvertsAsThatLayerAlone)
{
    CDXF dxf;
    ASSERT_GE(dxf.ReadBytes(Text(LayeredDrawing())), 0);
    QStringList names;
    ASSERT_TRUE(dxf.GetLayerNames(names));
    // The block's layer-"0" entities lie on "0" where the block is inserted by another.
    EXPECT_EQ(names, (QStringList{"Walls", "0", "Doors", "Parts", "Nest", "Big", "Tiny", "Empty"}));
    names += QStringList{"Missing", "Walls"};
    std::vector<DWORD> all;
    ASSERT_TRUE(dxf.GetShapeColours(all));
    const std::vector<DWORD> red{RGB(255, 0, 0)};
    const std::vector<DWORD> none;
    struct Case
    {
        const std::vector<DWORD>* colours;
        bool millimetres;
        bool fit;
        double unit;
    } cases[] = {{&all, true, true, 0.025},  {nullptr, true, true, 0.025},   {&red, false, true, 0.025},
                 {&none, true, true, 0.025}, {nullptr, true, false, 0.0125}, {&all, false, false, 0.0125},
                 {nullptr, true, true, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colours " << (c.colours ? c.colours->size() : 999) << " mm "
                                        << c.millimetres << " fit " << c.fit << " unit " << c.unit);
        const std::vector<CDXF::CLayerShapes> each =
            dxf.ConvertEachLayer(names, c.colours, c.millimetres, c.fit, c.unit);
        ASSERT_EQ(each.size(), static_cast<std::size_t>(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            const QStringList one{names[i]};
            double unit = c.unit;
            CShapeList alone;
            const short status = dxf.ConvertToShapes(&one, c.colours, c.millimetres, c.fit, &unit, alone);
            const CDXF::CLayerShapes& got = each[static_cast<std::size_t>(i)];
            EXPECT_EQ(got.status, status);
            if (status >= 0) {
                EXPECT_EQ(got.unit, unit);
            }
            // What a failed fitting leaves is drawn as well, so it must agree too.
            std::vector<CShape> want(alone.begin(), alone.end());
            ExpectShapes(got.shapes, want);
            auto it = got.shapes.begin();
            for (std::size_t k = 0; k < want.size() && it != got.shapes.end(); ++k, ++it)
                EXPECT_EQ(it->p4, want[k].p4) << "shape " << k;
        }
    }

    // The dialog's conversion, worked by hand, so the comparison above covers what the
    // drawing means to cover.
    const std::vector<CDXF::CLayerShapes> dialog = dxf.ConvertEachLayer(names, &all, true, true, 0.025);
    struct Want
    {
        std::size_t shapes;
        double unit;
    } wants[] = {
        // Walls (40 mm wide): two lines, the block's line and arc, a bulged triangle.
        {8, 0.025},
        // 0, Parts and Nest, a few millimetres: the unit halved three times. 0: the
        // line and arc of the block inserted by the other block; Parts: the block's
        // line and arc, none of the scaled insertion; Nest: the other block's line.
        {2, 0.003125},
        // Doors (31 mm wide): an arc and the block's circle in its three insertions.
        {4, 0.025},
        {2, 0.003125},
        {1, 0.003125},
        // Big: (0, -10000)-(80000, 10000) at the first unit, too wide to centre, so
        // the farthest corner sets the unit, and then it fits centred.
        {2, 0.025 * std::hypot(80000.0, 10000.0) / std::hypot(32000.0, 32000.0)},
        {2, 0.003125}, // Tiny: 0.5 mm wide, so the unit is halved three times
    };
    for (std::size_t i = 0; i < std::size(wants); ++i) {
        SCOPED_TRACE(names[static_cast<qsizetype>(i)].toStdString());
        EXPECT_EQ(dialog[i].status, CDXF::kWarnInsert);
        EXPECT_EQ(dialog[i].shapes.size(), wants[i].shapes);
        EXPECT_DOUBLE_EQ(dialog[i].unit, wants[i].unit);
    }
    EXPECT_EQ(dialog[7].status, CDXF::kNoData);
    EXPECT_EQ(dialog[8].status, CDXF::kNoData);
    EXPECT_EQ(dialog[9].shapes.size(), 8u);
}

// A drawing of the peer's, converted by hand: millimetres, 0.0125 mm per model unit.
TEST(DxfShapesTest, ConvertsEzdxfDrawing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peer.dxf"));
    ASSERT_TRUE(RunPeer(QStringLiteral(R"(
d = ezdxf.new('R2000')
d.layers.add('RED', color=1)
d.layers.add('OFF', color=3).off()
m = d.modelspace()
m.add_line((1, 2), (10, -3), dxfattribs={'layer': 'RED'})
m.add_circle((-4, 1), 1.25, dxfattribs={'layer': 'OFF', 'color': 20})
m.add_lwpolyline([(0, 0, 0, 0, 1), (2, 0, 0, 0, 0)], format='xyseb', dxfattribs={'layer': 'OFF'})
b = d.blocks.new('PART', base_point=(1, 1))
b.add_line((1, 1), (3, 1))
m.add_blockref('PART', (20, 30), dxfattribs={'layer': 'RED'})
d.saveas(sys.argv[1])
)"),
                        {path})
                    .ok);
    CDXF dxf;
    ASSERT_EQ(dxf.ReadFile(path), 0);
    QStringList layers;
    ASSERT_TRUE(dxf.GetLayerNames(layers));
    EXPECT_EQ(layers, (QStringList{"RED", "OFF", "0"}));
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, false, &unit, shapes), 0);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), orange = RGB(255, 63, 0);
    ExpectShapes(shapes, {
                             Shape(10, 10, {80, -160}, {800, 240}, {}, red),
                             Shape(30, 10, {-320, -80}, {-220, -80}, {}, orange),
                             Shape(20, 20, {0, 0}, {80, 80}, {160, 0}, green),
                             Shape(0, 0, {}, {}, {}, green),
                             Shape(10, 10, {1600, -2400}, {1760, -2400}, {}, red),
                         });
}

// An inch drawing of the peer's with a bulged closed polyline, converted in inches
// at 0.0254 mm per model unit (1000 model units to the inch), worked by hand.
TEST(DxfShapesTest, ConvertsEzdxfInchDrawingWithBulges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inch.dxf"));
    ASSERT_TRUE(RunPeer(QStringLiteral(R"(
d = ezdxf.new('R12')
d.units = ezdxf.units.IN
m = d.modelspace()
p = m.add_polyline2d([(0, 0), (2, 0), (2, 1)], close=True)
p.vertices[0].dxf.bulge = 1
d.saveas(sys.argv[1])
)"),
                        {path})
                    .ok);
    CDXF dxf;
    ASSERT_EQ(dxf.ReadFile(path), 0);
    double unit = 0.0254;
    CShapeList shapes;
    ASSERT_EQ(dxf.ConvertToShapes(nullptr, nullptr, false, false, &unit, shapes), 0);
    // The half circle from (0,0) to (2,0) bulges to (1,-1) in the drawing; the closing
    // segment runs back from (2,1) to the start.
    ExpectShapes(shapes, {
                             Shape(20, 30, {0, 0}, {1000, 1000}, {2000, 0}),
                             Shape(10, 30, {2000, 0}, {2000, -1000}),
                             Shape(10, 30, {2000, -1000}, {0, 0}),
                             Shape(0, 0, {}, {}),
                         });
}

TEST(DxfPreviewTest, DrawsTheDrawingFittedOnGrey)
{
    QTemporaryDir dir;
    const QString path =
        WriteText(dir, QStringLiteral("p.dxf"),
                  QByteArray::fromStdString(ShapesDrawing(Line("0", "0", "10", "0", "0", "1"))));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        EXPECT_NE(CDXF::DrawPreview(path, &dc, 0, 0, 40, 40), 0);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(210, 210, 210));
    // The line runs through the middle, in red, from one side of the frame to the other.
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 20), qRgb(255, 0, 0));
    QImage untouched(10, 10, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    CDC dc(untouched);
    EXPECT_EQ(CDXF::DrawPreview(dir.filePath(QStringLiteral("missing.dxf")), &dc, 0, 0, 10, 10), 0);
    EXPECT_EQ(untouched.pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
