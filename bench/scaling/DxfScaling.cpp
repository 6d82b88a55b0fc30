// Linear cost of the DXF reader: a drawing of realistic size read into shapes as
// opening it does, and the hostile shapes that only hurt at size (millions of short
// lines, one huge line, one block inserted many times), each at 1x and 10x; and of
// connecting a drawing's outlines automatically.
#include "DxfOutlineDrawing.h"
#include "ScalingCheck.h"

#include "document/formats/Dxf.h"
#include "platform/FileAccess.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QString g_folder;

QString DrawingPath()
{
    return g_folder + QStringLiteral("/drawing.dxf");
}

// Writes the drawing in pieces, so making it takes little memory of its own.
class DrawingWriter
{
public:
    DrawingWriter() : m_file(std::fopen(DrawingPath().toLocal8Bit().constData(), "wb")) {}
    ~DrawingWriter()
    {
        Flush();
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    DrawingWriter(const DrawingWriter&) = delete;
    DrawingWriter& operator=(const DrawingWriter&) = delete;

    // Group code and value pairs, one per line.
    DrawingWriter& Pair(int code, const std::string& value)
    {
        m_buffer += std::to_string(code);
        m_buffer += '\n';
        m_buffer += value;
        m_buffer += '\n';
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }
    DrawingWriter& Raw(const std::string& text)
    {
        m_buffer += text;
        if (m_buffer.size() > (1u << 20))
            Flush();
        return *this;
    }

private:
    void Flush()
    {
        if (m_file != nullptr && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            std::abort();
        m_buffer.clear();
    }
    std::FILE* m_file;
    std::string m_buffer;
};

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// The entity head as an R2000 drawing writes it: handle, owner, subclass, layer.
void EntityHead(DrawingWriter& w, const char* kind, int handle, int layer, const char* subclass)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", handle);
    w.Pair(0, kind).Pair(5, hex).Pair(330, "1F").Pair(100, "AcDbEntity");
    w.Pair(8, "L" + std::to_string(layer)).Pair(100, subclass);
}

// A drawing of 20,000 entities per scale, the mix of a typical outline drawing (lines,
// circles, short polylines with a bulge, arcs, ellipses) on eight coloured layers.
void MakeRealisticDrawing(int scale)
{
    DrawingWriter w;
    w.Pair(0, "SECTION").Pair(2, "HEADER").Pair(9, "$ACADVER").Pair(1, "AC1015").Pair(0, "ENDSEC");
    w.Pair(0, "SECTION").Pair(2, "TABLES").Pair(0, "TABLE").Pair(2, "LAYER").Pair(70, "8");
    for (int i = 0; i < 8; ++i)
        w.Pair(0, "LAYER").Pair(2, "L" + std::to_string(i)).Pair(70, "0").Pair(62, std::to_string(i + 1));
    w.Pair(0, "ENDTAB").Pair(0, "ENDSEC");
    w.Pair(0, "SECTION").Pair(2, "ENTITIES");
    const int entities = 20'000 * scale;
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 250) * 1.7, y = (i / 250) * 1.3 / scale;
        const int layer = i % 8, handle = 0x100 + i, kind = i % 10;
        if (kind < 4) {
            EntityHead(w, "LINE", handle, layer, "AcDbLine");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0");
            w.Pair(11, Number(x + 1.2)).Pair(21, Number(y + 0.7 - 0.3 * kind)).Pair(31, "0.0");
        } else if (kind < 6) {
            EntityHead(w, "CIRCLE", handle, layer, "AcDbCircle");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0").Pair(40, "0.5");
        } else if (kind < 8) {
            EntityHead(w, "LWPOLYLINE", handle, layer, "AcDbPolyline");
            w.Pair(90, "4").Pair(70, kind == 7 ? "1" : "0");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(42, "0.4");
            w.Pair(10, Number(x + 0.6)).Pair(20, Number(y + 0.2));
            w.Pair(10, Number(x + 1.0)).Pair(20, Number(y + 0.9));
            w.Pair(10, Number(x + 0.3)).Pair(20, Number(y + 1.1));
        } else if (kind == 8) {
            EntityHead(w, "ARC", handle, layer, "AcDbCircle");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0").Pair(40, "0.6");
            w.Pair(100, "AcDbArc").Pair(50, "15.0").Pair(51, "200.0");
        } else {
            EntityHead(w, "ELLIPSE", handle, layer, "AcDbEllipse");
            w.Pair(10, Number(x)).Pair(20, Number(y)).Pair(30, "0.0");
            w.Pair(11, "0.8").Pair(21, "0.2").Pair(31, "0.0").Pair(40, "0.5").Pair(41, "0.0");
            w.Pair(42, "6.283185307179586");
        }
    }
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

void Line(DrawingWriter& w)
{
    w.Pair(0, "LINE").Pair(8, "0").Pair(10, "1").Pair(20, "2").Pair(11, "3").Pair(21, "4");
}

// 1,000,000 pairs of two-byte lines per scale around one line entity.
void MakeShortLines(int scale)
{
    DrawingWriter w;
    w.Pair(0, "SECTION").Pair(2, "ENTITIES");
    for (int i = 0; i < 1'000'000 * scale; ++i)
        w.Raw("5\nA\n");
    Line(w);
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

// A comment of 4 MiB per scale on one line.
void MakeHugeLine(int scale)
{
    DrawingWriter w;
    w.Pair(0, "SECTION").Pair(2, "ENTITIES").Raw("999\n");
    const std::string piece(1024, 'c');
    for (int i = 0; i < 4096 * scale; ++i)
        w.Raw(piece);
    w.Raw("\n");
    Line(w);
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

// A block of 40 lines inserted 1,000 times per scale.
void MakeSharedBlock(int scale)
{
    DrawingWriter w;
    w.Pair(0, "SECTION").Pair(2, "BLOCKS").Pair(0, "BLOCK").Pair(8, "0").Pair(2, "B").Pair(70, "0");
    w.Pair(10, "0").Pair(20, "0");
    for (int i = 0; i < 40; ++i)
        Line(w);
    w.Pair(0, "ENDBLK").Pair(8, "0").Pair(0, "ENDSEC");
    w.Pair(0, "SECTION").Pair(2, "ENTITIES");
    for (int i = 0; i < 1'000 * scale; ++i)
        w.Pair(0, "INSERT").Pair(8, "0").Pair(2, "B").Pair(10, Number(i % 100)).Pair(20, Number(i / 100));
    Line(w);
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

// Reads the drawing into shapes as opening it does; a failure fails the check.
void ReadIntoShapes()
{
    CDXF dxf;
    if (dxf.ReadFile(DrawingPath()) < 0)
        std::abort();
    CShapeList shapes;
    double unit = 0.0125;
    if (dxf.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) < 0 || shapes.empty())
        std::abort();
}

std::vector<COutline> g_outlines;

void MakeOutlines(int scale)
{
    g_outlines = dxfbench::DrawingOutlines(static_cast<std::size_t>(1'000 * scale));
}

void ConnectAutomatically()
{
    dxfbench::Connect(g_outlines);
}

} // namespace

int main()
{
    platform::IgnoreFileSizeSignal();
    const QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    g_folder = folder.path();
    return RunScalingChecks({
        {"DXF drawing into shapes (20,000 entities)", MakeRealisticDrawing, ReadIntoShapes},
        {"DXF of short lines (1,000,000 pairs)", MakeShortLines, ReadIntoShapes},
        {"DXF of one huge line (4 MiB)", MakeHugeLine, ReadIntoShapes},
        {"DXF of one block inserted 1,000 times", MakeSharedBlock, ReadIntoShapes},
        {"DXF outlines connected automatically (1,000 lines)", MakeOutlines, ConnectAutomatically},
    });
}
