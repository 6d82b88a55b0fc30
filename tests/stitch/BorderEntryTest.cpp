#include "StitchTestSupport.h"

#include "model/SewingProperty.h"
#include "stitch/GenerateNeedlePoints.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stitchtest;

// Border stitches through the generation entry: the punch points as an outline
// stores them (closing record at (0, 0)), the default scale, and the duplicates the
// zigzag leaves removed.
TEST(BorderThroughGenerateNeedlePoints, OutlinesOfEveryKind)
{
    CSewingProperty border;
    border.m_StitchType = CSewingProperty::kStitchTypeBorder;
    const double mm = 0.0125; // half the default document scale
    struct Case
    {
        const char* name;
        CPunchPointArray punches;
        WORD start, end;
        bool closes; // ends on its first needle point
    };
    const std::vector<Case> cases = {
        {"closed square", Polygon({{-3000, -3000}, {3000, -3000}, {3000, 3000}, {-3000, 3000}}), 0, 4, true},
        {"open polyline", Polyline({{-4000, 0}, {0, 2500}, {4000, 0}}), 0, 2, false},
        {"arc", Arc({-4000, 0}, {0, -4000}, {4000, 0}), 0, 2, false},
        {"centre circle", CentreCircle({100, 200}, {3100, 200}), 1, 1, true},
        {"ellipse", Ellipse({0, 0}, 4000, 2500), 1, 1, true},
        {"curve", Curve({{-5000, 0}, {-2000, 2000}, {2000, -2000}, {5000, 0}}), 0, 6, false},
    };
    for (const Case& c : cases) {
        CNeedlePointArray out;
        double used = -1.0;
        ASSERT_EQ(
            GenerateNeedlePoints(c.punches, 0, c.start, c.end, 3, border, false, 0, 0.0, 0.0, mm, out, &used),
            0)
            << c.name;
        EXPECT_EQ(used, 0.0) << c.name;
        ASSERT_GT(out.size(), 50u) << c.name;
        for (std::size_t i = 1; i < out.size(); ++i)
            ASSERT_NE(CPoint(out[i - 1]), CPoint(out[i])) << c.name << " repeats at " << i;
        for (const CNeedlePoint& n : out)
            ASSERT_EQ(n.m_Color, 3) << c.name;
        if (c.closes) {
            EXPECT_EQ(CPoint(out.front()), CPoint(out.back())) << c.name;
        }
        // The default zigzag pitch is 2.0 mm: 160 model units between the needle
        // points on one side, so no stitch is much longer than the pitch and width.
        EXPECT_LT(LongestStitch(out), 400.0) << c.name;
    }
}
