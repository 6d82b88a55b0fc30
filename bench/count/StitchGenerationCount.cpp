// Instructions of stitch generation (GenerateNeedlePoints), a needle point made each,
// for representative outlines (StitchOutlines.h) in running and border stitches and in
// running stitches by count (the pitch searched for a wanted number of points). A new
// case is a row of kCases; a kind of outline held against another (an ellipse's
// points against a circle's) is a row of kRatios. Each checks the needle points it made:
// they must follow the whole outline (count/StitchesMade.h).
#include "StitchOutlines.h"
#include "count/Count.h"
#include "count/StitchesMade.h"
#include "platform/FileAccess.h"
#include "stitch/GenerateNeedlePoints.h"

#include <cstdio>
#include <string>

namespace {

using namespace stitchbench;

// Outlines four times the base length of StitchOutlines.h: some thousands of points each.
constexpr int kScale = 4;
constexpr std::int16_t kRunning = CSewingProperty::kStitchTypeRunning;
constexpr std::int16_t kBorder = CSewingProperty::kStitchTypeBorder;

struct Case
{
    const char* label;
    const char* kind; // as stitchbench::Make takes it
    std::int16_t stitchType;
    bool byCount;  // the pitch searched for about one needle point every 2 mm
    double figure; // instructions a needle point now
};

constexpr Case kCases[] = {
    {"running-polyline", "polyline", kRunning, false, 16'600},
    {"running-curve", "curve", kRunning, false, 40'800},
    {"running-circle", "circle", kRunning, false, 922},
    {"running-ellipse", "ellipse", kRunning, false, 2'770},
    {"border-polyline", "polyline", kBorder, false, 922},
    {"border-curve", "curve", kBorder, false, 20'800},
    {"border-circle", "circle", kBorder, false, 10'600},
    {"border-ellipse", "ellipse", kBorder, false, 25'700},
    {"count-polyline", "polyline", kRunning, true, 164'000},
    {"count-curve", "curve", kRunning, true, 78'900},
    {"count-circle", "circle", kRunning, true, 1'430},
    {"count-ellipse", "ellipse", kRunning, true, 3'800},
};

struct RatioCase
{
    const char* label;
    const char* numerator;
    const char* denominator;
    double figure;
};

constexpr RatioCase kRatios[] = {
    {"ellipse-against-circle", "running-ellipse", "running-circle", 3.0},
};

bool CountCase(const Case& c)
{
    const Outline outline = Make(c.kind, kScale);
    const CSewingProperty property = Property(c.stitchType);
    int wanted = 0;
    if (c.byCount) {
        DWORD length = 0;
        CalcOutlineLength(outline.punches, &length);
        wanted = static_cast<int>(length / 150);
    }
    CNeedlePointArray out;
    const auto generate = [&] {
        out.clear();
        double used = 0.0;
        return GenerateNeedlePoints(outline.punches, 0, outline.start, outline.end, 1, property, c.byCount,
                                    wanted, 0.0, 0.0, kMm, out, &used) >= 0;
    };
    // Once uncounted first, as every generation but an editor's first meets it.
    return generate() && count::Section(
                             c.label, "needle point", c.figure, [&] { return out.size(); }, generate,
                             [&] { return countstitches::FollowOutline(c.label, out, outline.punches); });
}

} // namespace

int main()
{
    platform::IgnoreFileSizeSignal();
    bool ok = true;
    for (const Case& c : kCases)
        ok = CountCase(c) && ok;
    for (const RatioCase& r : kRatios)
        count::Ratio(r.label, r.numerator, r.denominator, r.figure);
    return ok ? 0 : 1;
}
