#include "FrameTestSupport.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

namespace {

// The Select Point button's picture as tool bar 138 paints it, 16 pixels square.
constexpr const char* kSelectPointPicture = "16/32795.png";

// Whether the icon's opaque pixels stand in the picture centred near (x, y): its pixel
// (15, 15) within `slack` pixels of the point.
bool MarksIconNear(const QImage& picture, UINT iconId, int x, int y, int slack)
{
    const QImage icon = CIcon::Load(iconId).GetImage().convertToFormat(QImage::Format_ARGB32);
    for (int dy = -slack; dy <= slack; ++dy) {
        for (int dx = -slack; dx <= slack; ++dx) {
            bool all = true;
            for (int iy = 0; iy < icon.height() && all; ++iy) {
                for (int ix = 0; ix < icon.width() && all; ++ix) {
                    const QRgb p = icon.pixel(ix, iy);
                    const int px = x + dx - 15 + ix, py = y + dy - 15 + iy;
                    if (qAlpha(p) == 255)
                        all = picture.rect().contains(px, py) &&
                              (picture.pixel(px, py) & 0xFFFFFF) == (p & 0xFFFFFF);
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

// The real program under a virtual X server, driven by xdotool as a designer would: a
// rectangle and a polyline drawn from the Shape menu's keys, Select; then the Select
// Point button of tool bar 138, found on a screenshot by its image, and a click on the
// polyline's middle corner; a wheel turn over it zooms about it, so the view is painted
// anew with the point where it was. The last screenshot shows the point's selected mark
// there, the needle-point marks of Select Point, and the connection line from the
// rectangle's end (its first corner) to the polyline's first point, dotted blue (a Feed),
// moved as the zoom by 1.25 about the cursor moves them.
TEST(MarksProgram, SelectPointShowsTheMarkAndTheConnectionLine)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xvfb || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("marks.emb"));
    {
        QFile empty(design);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QString steps = XDrawRectangleAndPolyline();
    // The button where its image stands on the screen (looked for again while a loaded
    // machine is still painting the bar).
    steps += QStringLiteral("xdotool mousemove 1000 700; sleep 1; button=; "
                            "for i in $(seq 600); do running $pid || break; "
                            "button=$(\"$3\" find \"$4/%1\" 0 16) && break; sleep 1; done; "
                            "[ -n \"$button\" ] || { echo no-button >&2; kill $pid; exit 3; }; "
                            "xdotool mousemove $button click 1; sleep 1.5; ")
                 .arg(QString::fromLatin1(kSelectPointPicture));
    steps += XClick(kProgramPolyline[1]) + QStringLiteral("sleep 1; ");
    steps += QStringLiteral("xdotool click 4; sleep 2; \"$3\" shot \"$5\"; ");
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral("\"$1\" \"$2\" & pid=$!; "
                       "until_holds 'a window of the program' visible '^QV518K' || exit 3; sleep 3; ") +
        steps + QStringLiteral("kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(
        run, dir, script, {design, QStringLiteral(QV_SCREEN_TOOL), QStringLiteral(QV_TOOLBAR_IMAGES), shot}))
        << run.ServerLog().toStdString();
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
    const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull()) << errors.toStdString();

    // The selected point stays under the cursor through the zoom.
    const ScreenClick picked = kProgramPolyline[1];
    EXPECT_TRUE(MarksIconNear(screen, IDI_POINT_SELECTED, picked.x, picked.y, 3)) << "the selected mark";
    // Every other needle point is marked: the rectangle's far corner (away from the
    // outlines' start and end flags), moved by the zoom.
    const auto zoomed = [&](ScreenClick c) {
        return ScreenClick{int(std::lround(picked.x + (c.x - picked.x) * 1.25)),
                           int(std::lround(picked.y + (c.y - picked.y) * 1.25))};
    };
    const ScreenClick corner = zoomed(kProgramRectangle[1]);
    EXPECT_TRUE(MarksIconNear(screen, IDI_NEEDLE_POINT, corner.x, corner.y, 4)) << "the needle-point marks";
    // The connection: blue pixels along the middle of the segment.
    const ScreenClick a = zoomed(kProgramRectangle[0]);
    const ScreenClick b = zoomed(kProgramPolyline[0]);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    int samples = 0, blue = 0;
    for (double t = 0.2; t <= 0.8; t += 1.0 / length) {
        const int x = int(std::lround(a.x + (b.x - a.x) * t));
        const int y = int(std::lround(a.y + (b.y - a.y) * t));
        ++samples;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = (screen.pixel(x + dx, y + dy) & 0xFFFFFF) == 0x0000FF;
        blue += found ? 1 : 0;
    }
    std::cout << blue << " of " << samples << " points of the connection line are blue\n";
    EXPECT_GT(samples, 20);
    EXPECT_GE(blue * 10, samples * 4) << "the dotted connection line";
}

} // namespace
