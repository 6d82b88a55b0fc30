#include "FrameTestSupport.h"
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The real program under a virtual X server, driven by xdotool: a click to take the
// keyboard, the Rectangle tool
// from the Shape menu's keys, two clicks; Straight Line, three clicks, Select (which
// leaves the open line as an outline); Ctrl+S. The saved design, read back with the
// design reader, holds both outlines. The view maps a pixel to model units by one
// scale on both axes and an offset: fitted on the rectangle's corners, the same
// mapping gives every other punch point from its clicked pixel.
TEST(DrawingProgram, DrawsARectangleAndAPolylineAndSavesThem)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xvfb || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    // An empty design file opens as a new design under its name.
    const QString design = dir.filePath(QStringLiteral("drawn.emb"));
    {
        QFile empty(design);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    QString steps = XDrawRectangleAndPolyline() + QStringLiteral("xdotool key ctrl+s; ") +
                    // The save is done when the empty file has bytes.
                    QStringLiteral("until_holds 'the save' test -s \"$2\"; sleep 0.5; ");
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral("\"$1\" \"$2\" & pid=$!; "
                       "until_holds 'a window of the program' visible '^QV518K' || exit 3; sleep 3; ") +
        steps + QStringLiteral("kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {design})) << run.ServerLog().toStdString();
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";

    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadEmbFile(design), 0) << run.readAllStandardError().toStdString();
    ASSERT_EQ(doc.m_Outlines.size(), 2u);
    const COutline& rect = *doc.m_Outlines[0];
    const COutline& line = *doc.m_Outlines[1];
    EXPECT_EQ(rect.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(line.m_Kind, COutline::kKindOpen);
    ASSERT_EQ(rect.m_PunchPoints.size(), 5u);
    ASSERT_EQ(line.m_PunchPoints.size(), 3u);
    EXPECT_GT(rect.m_NeedlePoints.size(), 4u) << "Generate All is on";
    EXPECT_GT(line.m_NeedlePoints.size(), 2u);

    // The mapping from the rectangle's corners.
    const CPunchPoint& a = rect.m_PunchPoints[0];
    const CPunchPoint& c = rect.m_PunchPoints[2];
    const double sx = double(c.x - a.x) / (kProgramRectangle[1].x - kProgramRectangle[0].x);
    const double sy = double(c.y - a.y) / (kProgramRectangle[1].y - kProgramRectangle[0].y);
    ASSERT_GT(sx, 0.0);
    EXPECT_NEAR(sx, sy, 0.05) << "one scale on both axes";
    const auto expected = [&](ScreenClick p) {
        return CPoint(int(std::lround(a.x + (p.x - kProgramRectangle[0].x) * sx)),
                      int(std::lround(a.y + (p.y - kProgramRectangle[0].y) * sx)));
    };
    // The other two corners are the rectangle rule's: exact.
    EXPECT_EQ(CPoint(rect.m_PunchPoints[1].x, rect.m_PunchPoints[1].y), CPoint(c.x, a.y));
    EXPECT_EQ(CPoint(rect.m_PunchPoints[3].x, rect.m_PunchPoints[3].y), CPoint(a.x, c.y));
    EXPECT_EQ(rect.m_PunchPoints[4].attribute, PP_CLOSING_LINE);
    // Each polyline point within rounding (a view unit is two model units; the fitted
    // scale adds at most a unit or two over these distances).
    for (size_t i = 0; i < 3; ++i) {
        const CPoint want = expected(kProgramPolyline[i]);
        EXPECT_NEAR(line.m_PunchPoints[i].x, want.x, 6) << i;
        EXPECT_NEAR(line.m_PunchPoints[i].y, want.y, 6) << i;
    }
    EXPECT_EQ(line.m_StartIndex, 0);
    EXPECT_EQ(line.m_EndIndex, 2);
}

} // namespace
