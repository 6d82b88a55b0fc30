#pragma once

#include "DxfDrawingWriter.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

// Drawings of round holes as the editor meets them, one kind of shape each, for the
// figure and the counted check of each kind of curve's stitches against circles:
// circles of radius 40 mm, lines of 200 mm, closed two-vertex polylines bulged into
// circles of radius 40 mm, arcs of radius 40 mm from 0 to 270 degrees and ellipses of 40
// by 20 mm, each kind about the same needle points for the same count.
namespace curvedrawings {

enum class Kind
{
    Circle,
    Line,
    Bulge,
    Arc,
    Ellipse
};

struct KindInfo
{
    Kind kind;
    const char* name;
    // Shapes of the kind in a drawing of 2,000,000 needle points.
    int perTwoMillion;
};

inline constexpr KindInfo kKinds[] = {
    {Kind::Circle, "circles", 15000}, {Kind::Line, "lines", 19801},       {Kind::Bulge, "bulges", 15748},
    {Kind::Arc, "arcs", 20833},       {Kind::Ellipse, "ellipses", 20408},
};

inline void Pair(std::string& text, int code, const std::string& value)
{
    text += std::to_string(code);
    text += '\n';
    text += value;
    text += '\n';
}

// `count` shapes of the kind on layer "0", in a square grid.
inline std::string Drawing(Kind kind, int count)
{
    std::string text;
    Pair(text, 0, "SECTION");
    Pair(text, 2, "HEADER");
    Pair(text, 9, "$INSUNITS");
    Pair(text, 70, "4");
    Pair(text, 0, "ENDSEC");
    Pair(text, 0, "SECTION");
    Pair(text, 2, "ENTITIES");
    // A square grid 500 mm across, whatever the count: the shapes overlap, and the
    // drawing fits a design at a new design's scale, as a drawing of real parts does.
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const double step = 500.0 / columns;
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) * step;
        const double y = (i / columns) * step;
        switch (kind) {
        case Kind::Circle:
            Pair(text, 0, "CIRCLE");
            Pair(text, 8, "0");
            Pair(text, 10, dxfbench::Number(x));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 40, "40");
            break;
        case Kind::Line:
            Pair(text, 0, "LINE");
            Pair(text, 8, "0");
            Pair(text, 10, dxfbench::Number(x));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 11, dxfbench::Number(x + 200.0));
            Pair(text, 21, dxfbench::Number(y));
            break;
        case Kind::Bulge:
            // Two half circles: a bulge of 1 on each vertex.
            Pair(text, 0, "LWPOLYLINE");
            Pair(text, 8, "0");
            Pair(text, 90, "2");
            Pair(text, 70, "1");
            Pair(text, 10, dxfbench::Number(x - 40.0));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 42, "1");
            Pair(text, 10, dxfbench::Number(x + 40.0));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 42, "1");
            break;
        case Kind::Arc:
            Pair(text, 0, "ARC");
            Pair(text, 8, "0");
            Pair(text, 10, dxfbench::Number(x));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 40, "40");
            Pair(text, 50, "0");
            Pair(text, 51, "270");
            break;
        case Kind::Ellipse:
            Pair(text, 0, "ELLIPSE");
            Pair(text, 8, "0");
            Pair(text, 10, dxfbench::Number(x));
            Pair(text, 20, dxfbench::Number(y));
            Pair(text, 11, "40");
            Pair(text, 21, "0");
            Pair(text, 40, "0.5");
            Pair(text, 41, "0");
            Pair(text, 42, "6.283185307179586");
            break;
        }
    }
    Pair(text, 0, "ENDSEC");
    Pair(text, 0, "EOF");
    return text;
}

// The shapes of the kind in a drawing of about `needlePoints` needle points.
inline int ShapesFor(const KindInfo& info, double needlePoints)
{
    return std::max(1, static_cast<int>(info.perTwoMillion * needlePoints / 2.0e6 + 0.5));
}

// A new design's scale, from which an open fits a drawing (a design is made once: it
// reads the machine catalogue).
inline double NewDesignScale()
{
    static const double scale = CQV518KDoc().m_Scale;
    return scale;
}

// The drawing's layer "0" converted as an open converts it (fitted at a new design's
// scale): its punch groups, one an outline, and the scale the outlines are made at.
inline bool PunchGroups(const std::string& text, std::vector<CPunchPointArray>& groups, double* scale)
{
    CDXF dxf;
    if (dxf.ReadBytes(text) < 0)
        return false;
    const QStringList layers{QStringLiteral("0")};
    double unit = NewDesignScale() * 0.5;
    CShapeList shapes;
    if (dxf.ConvertToShapes(&layers, nullptr, true, true, &unit, shapes) < 0)
        return false;
    *scale = unit * 2.0;
    ForEachDxfPunchGroup(shapes, *scale, [&](CDxfPunchGroup&& group) {
        groups.push_back(std::move(group.points));
        return true;
    });
    return true;
}

} // namespace curvedrawings
