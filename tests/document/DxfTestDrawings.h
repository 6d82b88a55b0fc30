#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <vector>

// DXF drawings written as text for the tests of opening them: the entities of layer
// "0" in millimetres, and the file of a drawing made of them.
namespace dxfdrawings {

// A number as the entities write it.
inline QByteArray Num(double v)
{
    return QByteArray::number(v, 'g', 12);
}
inline QByteArray Line(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\n0\n10\n" + Num(x1) + "\n20\n" + Num(y1) + "\n11\n" + Num(x2) + "\n21\n" + Num(y2) +
           "\n";
}
inline QByteArray Circle(double x, double y, double r)
{
    return "0\nCIRCLE\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(r) + "\n";
}
inline QByteArray Arc(double x, double y, double r, double from, double to)
{
    return "0\nARC\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(r) + "\n50\n" + Num(from) +
           "\n51\n" + Num(to) + "\n";
}
inline QByteArray Ellipse(double x, double y, double major, double ratio)
{
    return "0\nELLIPSE\n8\n0\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n11\n" + Num(major) + "\n21\n0\n40\n" +
           Num(ratio) + "\n41\n0\n42\n6.283185\n";
}
// A closed LWPOLYLINE through the vertices (x, y, bulge).
inline QByteArray ClosedPolyline(const std::vector<std::array<double, 3>>& vertices)
{
    QByteArray text = "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(vertices.size()) + "\n70\n1\n";
    for (const auto& v : vertices) {
        text += "10\n" + Num(v[0]) + "\n20\n" + Num(v[1]) + "\n";
        if (v[2] != 0.0)
            text += "42\n" + Num(v[2]) + "\n";
    }
    return text;
}
// A round hole as CAD programs write it: two vertices a diameter apart, each bulge 1.
inline QByteArray Hole(double x, double y, double r)
{
    return ClosedPolyline({{x - r, y, 1.0}, {x + r, y, 1.0}});
}
// A curve-fitted POLYLINE: its flagged vertices make a curve.
inline QByteArray CurvePolyline(double x, double y)
{
    QByteArray text = "0\nPOLYLINE\n8\n0\n66\n1\n70\n2\n";
    const double points[][3] = {{0, 0, 0}, {10, 20, 1}, {20, 0, 0}, {30, 20, 1}, {40, 0, 0}};
    for (const auto& p : points)
        text += "0\nVERTEX\n8\n0\n10\n" + Num(x + p[0]) + "\n20\n" + Num(y + p[1]) + "\n70\n" +
                QByteArray::number(static_cast<int>(p[2])) + "\n";
    return text + "0\nSEQEND\n8\n0\n";
}

// `rows` rows of `perRow` lines of `length` mm end to end, centred on the origin (so the
// open moves none of them) and `gap` mm apart, each row sewn from its left end.
inline QByteArray RowsOfLines(int rows, int perRow, double length, double gap)
{
    QByteArray text;
    const double left = -length * perRow / 2.0;
    for (int r = 0; r < rows; ++r) {
        const double y = (r - (rows - 1) / 2.0) * gap;
        for (int i = 0; i < perRow; ++i)
            text += Line(left + length * i, y, left + length * (i + 1), y);
    }
    return text;
}
// The drawing of the entities, a millimetre drawing, as `name`.dxf in the folder.
inline QString WriteDrawing(const QTemporaryDir& dir, const QString& name, const QByteArray& entities)
{
    const QString path = dir.filePath(name + QStringLiteral(".dxf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
               "0\nENDSEC\n0\nEOF\n");
    return path;
}

} // namespace dxfdrawings
