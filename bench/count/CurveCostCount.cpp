// Instructions of an open's stitches for each kind of curve against circles, a needle
// point made each: round holes drawn as circles, as closed polylines of two half circles
// (bulges), arcs of three quarters of a circle and ellipses of half their width, as a
// drawing of a few thousand needle points of one kind (dxfopen/CurveDrawings.h) converted
// and fitted as an open converts it, each outline then made with its stitches as the
// open makes it. Each kind is held within a quarter of its figure and each curve against
// the circles within a quarter of its ratio: a curve whose needle points cost half as
// much again fails both. Each checks the outlines the counted open made: the needle points
// the drawing is made to give, each outline its share.
#include "count/Count.h"
#include "count/StitchesMade.h"
#include "document/formats/DrawingOutlines.h"
#include "dxfopen/CurveDrawings.h"
#include "platform/FileAccess.h"

#include <QApplication>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace curvedrawings;

// About as many needle points a kind: a few seconds under callgrind in all.
constexpr double kNeedlePoints = 4000.0;

struct Case
{
    Kind kind;
    const char* label;
    double figure; // instructions a needle point now
};

constexpr Case kCases[] = {
    {Kind::Circle, "curve-circles", 795},
    {Kind::Bulge, "curve-bulges", 3'250},
    {Kind::Arc, "curve-arcs", 3'200},
    {Kind::Ellipse, "curve-ellipses", 4'560},
};

struct RatioCase
{
    const char* label;
    const char* numerator;
    double figure;
};

constexpr RatioCase kRatios[] = {
    {"bulges-against-circles", "curve-bulges", 4.08},
    {"arcs-against-circles", "curve-arcs", 3.98},
    {"ellipses-against-circles", "curve-ellipses", 5.74},
};

const KindInfo& Info(Kind kind)
{
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind)
            return info;
    }
    return kKinds[0];
}

bool CountCase(const Case& c)
{
    std::vector<CPunchPointArray> groups;
    double scale = 0.0;
    if (!PunchGroups(Drawing(c.kind, ShapesFor(Info(c.kind), kNeedlePoints)), groups, &scale) ||
        groups.empty()) {
        std::printf("%s: the drawing could not be read\n", c.label);
        return false;
    }
    std::size_t points = 0;
    // The outlines the open made, kept for the check after the count (room for them made
    // before it).
    std::vector<COutline> made;
    made.reserve(groups.size());
    const auto open = [&] {
        points = 0;
        bool ok = true;
        for (const CPunchPointArray& group : groups) {
            short status = 0;
            made.push_back(MakeDxfOutline(group, 1, 0.0, 0.0, scale, &status));
            ok = ok && status >= 0;
            points += made.back().m_NeedlePoints.size();
        }
        return ok;
    };
    // The drawing is made to give about kNeedlePoints needle points, shared alike by its
    // shapes: each outline must have half its share at least, along a path.
    const auto followed = [&] {
        if (made.size() != groups.size() || points < 0.8 * kNeedlePoints || points > 1.25 * kNeedlePoints) {
            std::printf(
                "%s: %zu needle points made of %zu outlines, for about %.0f: the stitches were not made\n",
                c.label, points, made.size(), kNeedlePoints);
            return false;
        }
        const double share = kNeedlePoints / static_cast<double>(made.size());
        for (const COutline& outline : made) {
            const CNeedlePointArray& needles = outline.m_NeedlePoints;
            if (needles.size() < 0.5 * share || countstitches::PathLength(needles) <= 0.0) {
                std::printf(
                    "%s: an outline of %zu needle points, for about %.0f: its stitches were not made\n",
                    c.label, needles.size(), share);
                return false;
            }
        }
        return true;
    };
    // Once uncounted first, as every open but the program's first meets it.
    const bool warmed = open();
    made.clear();
    return warmed && count::Section(
                         c.label, "needle point", c.figure, [&] { return points; }, open, followed);
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // A new design's scale, read from the machine catalogue once, outside the sections.
    NewDesignScale();
    bool ok = true;
    for (const Case& c : kCases)
        ok = CountCase(c) && ok;
    for (const RatioCase& r : kRatios)
        count::Ratio(r.label, r.numerator, "curve-circles", r.figure);
    return ok ? 0 : 1;
}
