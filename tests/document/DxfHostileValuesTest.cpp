// Every value a DXF drawing gives that later counts, sizes, indexes or picks something
// (group codes, colour numbers, counts, flags, scales, coordinates, angles, ratios and
// bulges), at its hostile extremes: one past the end of its range, the largest its type
// holds, negative where it is signed, beyond any double. Each drawing goes through the
// real reader, its layer and colour lists, the conversion with and without fitting, the
// open dialog's picture and the document's opening; the sanitizer build reports any
// access out of bounds or undefined conversion on the way. Expected statuses are worked
// from the reading and conversion rules by hand.
#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "document/formats/DxfTesting.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <QImage>

#include <set>
#include <vector>

using namespace dxftesting;

// Named, as the test programs are built as one unit per several files.
namespace dxfhostilevalues {

// A red line on layer 0 beside the probe, so that a drawing whose probe gives nothing
// still converts.
const QByteArray kAnchor =
    Pairs({"0", "LINE", "8", "0", "62", "1", "10", "0", "20", "0", "11", "10", "21", "10"});

QByteArray Drawing(const QByteArray& probe, const QByteArray& blocks = {}, const QByteArray& layers = {})
{
    QByteArray out;
    if (!layers.isEmpty())
        out += Pairs({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER"}) + layers +
               Pairs({"0", "ENDTAB", "0", "ENDSEC"});
    if (!blocks.isEmpty())
        out += Pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + Pairs({"0", "ENDSEC"});
    out += Pairs({"0", "SECTION", "2", "ENTITIES"}) + kAnchor + probe + Pairs({"0", "ENDSEC", "0", "EOF"});
    return out;
}

QByteArray LineTo(const char* x2)
{
    return Pairs({"0", "LINE", "8", "0", "10", "1", "20", "1", "11", x2, "21", "5"});
}

QByteArray LineCoded(const char* codeOfX2)
{
    return Pairs({"0", "LINE", "8", "0", "10", "1", "20", "1", codeOfX2, "7", "21", "5"});
}

QByteArray ColouredLine(const char* colour, const char* layer = "0")
{
    return Pairs({"0", "LINE", "8", layer, "62", colour, "10", "1", "20", "1", "11", "7", "21", "5"});
}

QByteArray LwPolyline(const char* count, const char* flags = "0")
{
    return Pairs(
        {"0", "LWPOLYLINE", "8", "0", "90", count, "70", flags, "10", "0", "20", "0", "10", "10", "20", "0"});
}

QByteArray Bulged(const char* bulge)
{
    return Pairs(
        {"0", "LWPOLYLINE", "8", "0", "90", "2", "10", "5", "20", "5", "42", bulge, "10", "15", "20", "5"});
}

QByteArray OldPolyline(const char* code, const char* value, const char* vertexFlags = "0")
{
    return Pairs({"0",      "POLYLINE", "8", "0",  "66", "1",  code, value, "0",
                  "VERTEX", "8",        "0", "10", "0",  "20", "0",  "70",  vertexFlags,
                  "0",      "VERTEX",   "8", "0",  "10", "10", "20", "0",   "0",
                  "VERTEX", "8",        "0", "10", "10", "20", "10", "0",   "SEQEND"});
}

QByteArray Block(const char* flags = "0", const char* baseX = "0")
{
    return Pairs({"0",    "BLOCK", "8", "0",  "2", "B",  "70", flags, "10", baseX, "20", "0", "0",
                  "LINE", "8",     "0", "10", "0", "20", "0",  "11",  "3",  "21",  "3",  "0", "ENDBLK"});
}

QByteArray Insert(const char* code = "41", const char* value = "1", const char* x = "5")
{
    return Pairs({"0", "INSERT", "8", "0", "2", "B", "10", x, "20", "5", code, value});
}

QByteArray Arc(const char* radius, const char* start = "0", const char* end = "90")
{
    return Pairs({"0", "ARC", "8", "0", "10", "5", "20", "5", "40", radius, "50", start, "51", end});
}

QByteArray Ellipse(const char* majorX, const char* ratio, const char* start = "0", const char* end = "6.2832")
{
    return Pairs({"0", "ELLIPSE", "8", "0", "10", "5", "20", "5", "11", majorX, "21", "0", "40", ratio, "41",
                  start, "42", end});
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr short kAny = 0x4000; // the conversion's status is one of `maybe`, see the case

struct Case
{
    const char* what;
    QByteArray text;
    short read;
    short converted;               // with fitting from 0.0125 mm per model unit; kAny: see maybe
    std::vector<COLORREF> colours; // of the whole drawing, when converted; empty: not checked
    std::set<short> maybe = {};
};

std::vector<Case> Cases()
{
    const short k16 = CDXF::kWarnInsert;
    return {
        // Coordinates beyond the model range at any unit the fitting may take.
        {"x 1e308", Drawing(LineTo("1e308")), 0, CDXF::kDoesNotFit, {}},
        {"x -1e308", Drawing(LineTo("-1e308")), 0, CDXF::kDoesNotFit, {}},
        {"x the largest double", Drawing(LineTo("1.7976931348623157e308")), 0, CDXF::kDoesNotFit, {}},
        // Values that are no finite number read as 0 (the line then runs to x = 0).
        {"x denormal", Drawing(LineTo("4.9e-324")), 0, 0, {kRed, kBlack}},
        {"x nan", Drawing(LineTo("nan")), 0, 0, {}},
        {"x inf", Drawing(LineTo("inf")), 0, 0, {}},
        {"x -inf", Drawing(LineTo("-inf")), 0, 0, {}},
        {"x beyond a double", Drawing(LineTo("1e999")), 0, 0, {}},
        {"x empty", Drawing(LineTo("")), 0, 0, {}},
        // Group codes are kept to 16 bits: 65547 and -65525 are code 11.
        {"code 65547", Drawing(LineCoded("65547")), 0, 0, {}},
        {"code -65525", Drawing(LineCoded("-65525")), 0, 0, {}},
        // The largest int and anything beyond it are code 65535: the line never gets
        // its code 11 and the lines run out.
        {"code 2147483647", Drawing(LineCoded("2147483647")), CDXF::kBadData, 0, {}},
        {"code 4294967307", Drawing(LineCoded("4294967307")), CDXF::kBadData, 0, {}},
        {"code -1", Drawing(LineCoded("-1")), CDXF::kBadData, 0, {}},
        // Entity colours: beyond 256 by layer, which without a table is number 7, black;
        // negative numbers by their absolute value.
        {"colour 257", Drawing(ColouredLine("257")), 0, 0, {kRed, kBlack}},
        {"colour largest int", Drawing(ColouredLine("2147483647")), 0, 0, {kRed, kBlack}},
        {"colour beyond an int", Drawing(ColouredLine("99999999999")), 0, 0, {kRed, kBlack}},
        {"colour smallest int", Drawing(ColouredLine("-2147483648")), 0, 0, {kRed, kBlack}},
        {"colour -3", Drawing(ColouredLine("-3")), 0, 0, {kRed, kGreen}},
        {"colour 0", Drawing(ColouredLine("0")), 0, 0, {kRed, kBlack}},
        // Layer colours beyond the table draw black; -3 is layer colour 3, green.
        {"layer colour smallest int",
         Drawing(ColouredLine("256", "L"), {}, Pairs({"0", "LAYER", "2", "L", "62", "-2147483648"})),
         0,
         0,
         {kRed, kBlack}},
        {"layer colour 300",
         Drawing(ColouredLine("256", "L"), {}, Pairs({"0", "LAYER", "2", "L", "62", "300"})),
         0,
         0,
         {kRed, kBlack}},
        {"layer colour -3",
         Drawing(ColouredLine("256", "L"), {}, Pairs({"0", "LAYER", "2", "L", "62", "-3"})),
         0,
         0,
         {kRed, kGreen}},
        // Vertex counts: none for a count below 1 (the polyline then gives no segment,
        // bit 512); one vertex for 1 (the same); beyond the file the count stops at the
        // pairs left after the first vertex's x, five here, so six vertices: (0, 0),
        // (10, 0) and four at (0, 0), whose three zero segments give bit 1.
        {"count -1", Drawing(LwPolyline("-1")), 0, CDXF::kWarnPolyline, {}},
        {"count 0", Drawing(LwPolyline("0")), 0, CDXF::kWarnPolyline, {}},
        {"count smallest int", Drawing(LwPolyline("-2147483648")), 0, CDXF::kWarnPolyline, {}},
        {"count 1", Drawing(LwPolyline("1")), 0, CDXF::kWarnPolyline, {}},
        {"count largest int", Drawing(LwPolyline("2147483647")), 0, CDXF::kWarnZeroLine, {}},
        {"count beyond an int", Drawing(LwPolyline("4294967298")), 0, CDXF::kWarnZeroLine, {}},
        {"count of twenty digits", Drawing(LwPolyline("99999999999999999999")), 0, CDXF::kWarnZeroLine, {}},
        // Flags: every bit set closes a polyline; only the sign bit set leaves it open.
        {"lwpolyline flags -1", Drawing(LwPolyline("2", "-1")), 0, 0, {}},
        {"lwpolyline flags smallest int", Drawing(LwPolyline("2", "-2147483648")), 0, 0, {}},
        {"polyline flags -1", Drawing(OldPolyline("70", "-1")), 0, 0, {}},
        {"polyline surface type -1", Drawing(OldPolyline("75", "-1")), CDXF::kWarnSpline, 0, {}},
        {"vertex flags -1", Drawing(OldPolyline("70", "0", "-1")), 0, 0, {}},
        // Block flags: -1 and the largest int mark an external block; the sign bit
        // alone nothing.
        {"block flags -1", Drawing(Insert(), Block("-1")), CDXF::kWarnExternalBlock, 0, {}},
        {"block flags largest int", Drawing(Insert(), Block("2147483647")), CDXF::kWarnExternalBlock, 0, {}},
        {"block flags smallest int", Drawing(Insert(), Block("-2147483648")), 0, 0, {}},
        // Insertion counts, scales, rotation and spacing other than the plain ones are
        // read and not converted (bit 16).
        {"columns -1", Drawing(Insert("70", "-1"), Block()), 0, k16, {}},
        {"columns 0", Drawing(Insert("70", "0"), Block()), 0, k16, {}},
        {"columns largest int", Drawing(Insert("70", "2147483647"), Block()), 0, k16, {}},
        {"rows smallest int", Drawing(Insert("71", "-2147483648"), Block()), 0, k16, {}},
        {"x scale 1e308", Drawing(Insert("41", "1e308"), Block()), 0, k16, {}},
        {"y scale -1", Drawing(Insert("42", "-1"), Block()), 0, k16, {}},
        {"rotation 1e308", Drawing(Insert("50", "1e308"), Block()), 0, k16, {}},
        {"column spacing -1e308", Drawing(Insert("44", "-1e308"), Block()), 0, k16, {}},
        // Insertion points and base points whose offset leaves any range, or whose
        // difference overflows a double.
        {"insertion at 1e308", Drawing(Insert("41", "1", "1e308"), Block()), 0, CDXF::kDoesNotFit, {}},
        {"insertion 1e308 from base -1e308",
         Drawing(Insert("41", "1", "1e308"), Block("0", "-1e308")),
         0,
         CDXF::kDoesNotFit,
         {}},
        {"insertion 1e308 on base 1e308", Drawing(Insert("41", "1", "1e308"), Block("0", "1e308")), 0, 0, {}},
        // Arcs: a radius beyond the range, none, or too small to leave the centre.
        {"radius -1e308", Drawing(Arc("-1e308")), 0, CDXF::kDoesNotFit, {}},
        {"radius 0", Drawing(Arc("0")), 0, CDXF::kWarnArc, {}},
        {"radius denormal", Drawing(Arc("4.9e-324")), 0, CDXF::kWarnArc, {}},
        // Angles whose hundredths leave any integer: the turn cannot be told, so the
        // arc is drawn or left out (bit 2) as its points fall.
        {"angles 1e308 and -1e308", Drawing(Arc("1", "1e308", "-1e308")), 0, kAny, {}, {0, CDXF::kWarnArc}},
        // Ellipses: a ratio beyond the range, no axis, no ratio, and parameters whose
        // hundredths leave any integer (not a whole ellipse, bit 8).
        {"ratio 1e308", Drawing(Ellipse("3", "1e308")), 0, CDXF::kDoesNotFit, {}},
        {"major axis 0", Drawing(Ellipse("0", "0.5")), 0, CDXF::kWarnEllipse, {}},
        {"ratio 0", Drawing(Ellipse("3", "0")), 0, CDXF::kWarnEllipse, {}},
        {"start parameter -1e308", Drawing(Ellipse("3", "0.5", "-1e308")), 0, CDXF::kWarnEllipse, {}},
        {"end parameter 1e308", Drawing(Ellipse("3", "0.5", "0", "1e308")), 0, CDXF::kWarnEllipse, {}},
        // Bulges: a half turn's worth either way puts the middle point beyond any range.
        {"bulge 1e308", Drawing(Bulged("1e308")), 0, CDXF::kDoesNotFit, {}},
        {"bulge -1e308", Drawing(Bulged("-1e308")), 0, CDXF::kDoesNotFit, {}},
        {"bulge 1e-308", Drawing(Bulged("1e-308")), 0, 0, {}},
    };
}

class DxfHostileValues : public ::testing::Test
{
protected:
    ~DxfHostileValues() override
    {
        GetAppServices().m_DxfLayers.clear();
        GetAppServices().m_DxfColours.clear();
    }
    QTemporaryDir dir;
};

TEST_F(DxfHostileValues, ReadConvertedDrawnAndOpenedWithoutFault)
{
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const QString path = WriteText(dir, QStringLiteral("v%1.dxf").arg(index++), c.text);
        CDXF dxf;
        ASSERT_EQ(dxf.ReadFile(path), c.read);
        if (c.read < 0)
            continue;
        QStringList layers;
        EXPECT_TRUE(dxf.GetLayerNames(layers));
        std::vector<DWORD> colours;
        const bool coloured = dxf.GetShapeColours(colours);
        EXPECT_EQ(coloured, c.converted >= 0);
        if (!c.colours.empty()) {
            EXPECT_EQ(colours, std::vector<DWORD>(c.colours.begin(), c.colours.end()));
        }

        CShapeList shapes;
        double unit = 0.0125;
        const short converted = dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes);
        if (c.converted == kAny) {
            EXPECT_TRUE(c.maybe.count(converted) == 1) << converted;
        } else {
            EXPECT_EQ(converted, c.converted);
        }
        CShapeList unfitted;
        double plain = 0.0125;
        const short asIs = dxf.ConvertToShapes(nullptr, nullptr, true, false, &plain, unfitted);
        EXPECT_TRUE(asIs >= 0 || asIs == CDXF::kDoesNotFit || asIs == CDXF::kNoData) << asIs;

        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(image);
            EXPECT_EQ(CDXF::DrawPreview(path, &dc, 0, 0, 32, 32) != 0, converted >= 0);
        }

        CMessageBoxRecorder boxes;
        GetAppServices().m_DxfLayers = layers;
        CQV518KDoc doc;
        const short opened = doc.ReadDxfFile(path);
        EXPECT_EQ(opened, converted < 0 ? converted : static_cast<short>(c.read | converted));
        EXPECT_EQ(doc.m_Outlines.empty(), converted < 0);
    }
}

// A bulge too small to bend its segment measurably gives the straight segment, its
// middle point on the chord: the rule's radius for it is beyond any double.
TEST_F(DxfHostileValues, TinyBulgeIsAStraightSegment)
{
    CDXF dxf;
    ASSERT_EQ(dxf.ReadFile(WriteText(dir, QStringLiteral("b.dxf"), Drawing(Bulged("1e-308")))), 0);
    CShapeList shapes;
    double unit = 0.0125;
    ASSERT_EQ(dxf.ConvertToShapes(nullptr, nullptr, true, false, &unit, shapes), 0);
    // The anchor's line, the segment from (5, 5) to (15, 5) as a line, the terminator.
    ASSERT_EQ(shapes.size(), 3u);
    const CShape& segment = *std::next(shapes.begin());
    EXPECT_EQ(segment.type, CShape::kLine);
    EXPECT_EQ(segment.p1, CPoint(400, -400));
    EXPECT_EQ(segment.p2, CPoint(1200, -400));
    double middle[6];
    ASSERT_EQ(CDXF::BulgeToPoints(5, 5, 15, 5, 1e-308, middle), 0);
    EXPECT_EQ(middle[2], 10.0);
    EXPECT_EQ(middle[3], 5.0);
}

} // namespace dxfhostilevalues
