// Linear cost of the DXF reader: a drawing of realistic size read into shapes as
// opening it does, and the hostile shapes that only hurt at size (millions of short
// lines, one huge line, one block inserted many times), each at 1x and 10x; and of
// connecting a drawing's outlines automatically, scattered lines and one long chain.
#include "DxfDrawingWriter.h"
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

using dxfbench::DrawingWriter;
using dxfbench::Number;

// A drawing of 20,000 entities per scale, of the same extent at every scale.
void MakeRealisticDrawing(int scale)
{
    dxfbench::WriteMixedDrawing(DrawingPath().toStdString(), 20'000 * scale, 1.3 / scale);
}

void Line(DrawingWriter& w)
{
    w.Pair(0, "LINE").Pair(8, "0").Pair(10, "1").Pair(20, "2").Pair(11, "3").Pair(21, "4");
}

// 1,000,000 pairs of two-byte lines per scale around one line entity.
void MakeShortLines(int scale)
{
    DrawingWriter w(DrawingPath().toStdString());
    w.Pair(0, "SECTION").Pair(2, "ENTITIES");
    for (int i = 0; i < 1'000'000 * scale; ++i)
        w.Raw("5\nA\n");
    Line(w);
    w.Pair(0, "ENDSEC").Pair(0, "EOF");
}

// A comment of 4 MiB per scale on one line.
void MakeHugeLine(int scale)
{
    DrawingWriter w(DrawingPath().toStdString());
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
    DrawingWriter w(DrawingPath().toStdString());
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

void MakeChain(int scale)
{
    g_outlines = dxfbench::ChainOutlines(static_cast<std::size_t>(2'000 * scale));
}

void ConnectAutomatically()
{
    dxfbench::Connect(g_outlines);
}

// The chain becomes one outline, or the check fails.
void ConnectChain()
{
    dxfbench::Connect(g_outlines);
    if (g_outlines.size() != 1)
        std::abort();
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
        {"DXF chain connected automatically (2,000 lines)", MakeChain, ConnectChain},
    });
}
