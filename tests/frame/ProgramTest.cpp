#include "FrameTestSupport.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <climits>
#include <cstdint>

namespace {

// Reads the screen image Xvfb keeps in its frame-buffer folder (an X window dump:
// big-endian header, then the pixels at 32 bits, blue first).
QImage ReadXvfbScreen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    const auto be = [&](int at) {
        if (at + 4 > d.size())
            return 0u;
        return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) |
               (quint32(quint8(d[at + 2])) << 8) | quint32(quint8(d[at + 3]));
    };
    const quint32 headerSize = be(0);
    const int width = int(be(16));
    const int height = int(be(20));
    const quint32 bitsPerPixel = be(44);
    const quint32 bytesPerLine = be(48);
    const quint32 colours = be(76);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (bitsPerPixel != 32 || width <= 0 || height <= 0 || start + qint64(bytesPerLine) * height > d.size())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint8*>(d.constData() + start + qint64(y) * bytesPerLine);
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
    }
    return image;
}

QRect BoundsOf(const QImage& image, QRgb colour)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The real program on a design under a virtual X server: the two stitch lines of the
// corner design show where the view's mapping puts them (one scale on both axes, the
// horizontal line's right end on the vertical line's top).
TEST(Program, ShowsTheDesignOfItsCommandLine)
{
    const bool xvfb = XvfbToolsInstalled();
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    const QString fb = dir.filePath(QStringLiteral("fb"));
    ASSERT_TRUE(QDir().mkpath(fb));
    // The program runs until the test leaves a stop file (at most three minutes); once
    // its splash is closed (a click on the status bar) and gone it leaves a ready file.
    // Xvfb keeps its screen in a live file, read until both lines show and hold still.
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const QString script =
        XWaitFunctions() +
        QStringLiteral(
            "\"$1\" \"$2\" & pid=$!; started 300 762 || exit 3; : >\"$4\"; i=0; "
            "while running $pid && [ ! -e \"$3\" ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i+1)); done; "
            "kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {design, stop, ready}, QStringLiteral(" -fbdir ") + fb))
        << run.ServerLog().toStdString();
    const auto colour = [&](int i) {
        const COLORREF c = CQV518KDoc::kDefaultPalette[i];
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    QElapsedTimer starting;
    starting.start();
    while (!QFileInfo::exists(ready) && run.state() == QProcess::Running && starting.elapsed() < 120000)
        QThread::msleep(100);
    QImage screen;
    QRect horizontal;
    QRect vertical;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        QThread::msleep(500);
        const QImage now = ReadXvfbScreen(fb + QStringLiteral("/Xvfb_screen0"));
        if (now.isNull())
            continue;
        const QRect h = BoundsOf(now, colour(1));
        const QRect v = BoundsOf(now, colour(2));
        const bool settled = !h.isEmpty() && !v.isEmpty() && h == horizontal && v == vertical;
        screen = now;
        horizontal = h;
        vertical = v;
        if (settled)
            break;
    }
    QFile(stop).open(QIODevice::WriteOnly);
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";
    const std::string errors = run.readAllStandardError().toStdString();
    ASSERT_EQ(run.exitCode(), 0) << errors;
    ASSERT_FALSE(screen.isNull()) << "no screen image; " << errors;
    if (qEnvironmentVariableIsSet("QV_KEEP_SCREENSHOT"))
        screen.save(qEnvironmentVariable("QV_KEEP_SCREENSHOT"));

    ASSERT_FALSE(horizontal.isEmpty()) << errors;
    ASSERT_FALSE(vertical.isEmpty()) << errors;
    // Both lines are 8000 model units long at one scale. The horizontal one runs from
    // its left end to the corner on the vertical one's column (its end marks stand on
    // the ends, so the visible runs are shorter than the lines).
    EXPECT_EQ(horizontal.height(), 1);
    EXPECT_EQ(vertical.width(), 1);
    const int corner = vertical.left();
    const int row = horizontal.top();
    const int length = corner - horizontal.left();
    EXPECT_GT(length, 100) << "fit to window shows the design large";
    EXPECT_NEAR(horizontal.right() + 1, corner, 1);
    EXPECT_LE(vertical.top(), row + 20);
    // The vertical line ends one length below the corner: stitches just above that (above the end mark's
    // stem), the background just below.
    EXPECT_EQ(screen.pixel(corner, row + length - 30), colour(2));
    // The design has no machine: the window is all hoop colour (white), but for the grid,
    // one of whose columns (model 0) runs through the corner.
    EXPECT_EQ(screen.pixel(corner + 2, row + length + 20), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(corner - length / 2, row), colour(1));
}

// The dark pixels of a rectangle of a screen image.
int DarkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return n;
}

// The real program under a virtual X server: Caps Lock pressed through the keyboard
// (xdotool) lights the main status bar's CAP pane, read from X11's keyboard state; the
// bar's right end gains the pane's text.
TEST(Program, TheCapsLockPaneFollowsTheKeyboard)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xvfb || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString fb = dir.filePath(QStringLiteral("fb"));
    ASSERT_TRUE(QDir().mkpath(fb));
    // Two clicks: the first closes the splash, the second gives the window the keyboard
    // (there is no window manager). The screen is copied before and after the key.
    const QString script =
        XvfbWaitFunctions() +
        QStringLiteral(
            "\"$1\" & pid=$!; until_holds 'a window of the program' visible '^QV518K' || exit 3; sleep 3; "
            "xdotool mousemove 700 600 click 1; sleep 1; xdotool click 1; sleep 1.5; "
            "cp \"$2/Xvfb_screen0\" \"$3/before\"; xdotool key Caps_Lock; sleep 1.5; "
            "cp \"$2/Xvfb_screen0\" \"$3/after\"; kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {fb, dir.path()}, QStringLiteral(" -fbdir ") + fb))
        << run.ServerLog().toStdString();
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";
    const QImage before = ReadXvfbScreen(dir.filePath(QStringLiteral("before")));
    const QImage after = ReadXvfbScreen(dir.filePath(QStringLiteral("after")));
    ASSERT_FALSE(before.isNull() || after.isNull()) << run.readAllStandardError().toStdString();
    if (qEnvironmentVariableIsSet("QV_KEEP_SCREENSHOT"))
        after.save(qEnvironmentVariable("QV_KEEP_SCREENSHOT"));
    // The lock-key panes close the status bar on the right, at the screen's foot.
    const QRect panes(before.width() - 200, before.height() - 30, 200, 30);
    EXPECT_GT(DarkPixels(after, panes), DarkPixels(before, panes) + 10) << "CAP lit";
}

// From the first to the last pixel of one colour on a row of the screen.
int Span(const QImage& image, int y, QRgb colour)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == colour) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The real program with two designs on its command line, under a virtual X server: each
// opens in a window of its own (both reach the recent-file list), maximised (the design's
// white sewing field runs across nearly the whole screen, not a window of 640 pixels), the
// second in front; Ctrl+F6 brings the first to the front.
TEST(Program, OpensEveryDesignOfItsCommandLineMaximised)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xvfb || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.emb"));
    const QString second = dir.filePath(QStringLiteral("second.emb"));
    ASSERT_TRUE(WriteCornerDesign(first, 1, 2));
    ASSERT_TRUE(WriteCornerDesign(second, 3, 4));
    const QString fb = dir.filePath(QStringLiteral("fb"));
    ASSERT_TRUE(QDir().mkpath(fb));
    // The program runs until the test leaves a stop file. Once its splash is gone it
    // leaves a ready file; once the test has seen the second design it leaves a go file,
    // and the script clicks into the design (which gives the window the keyboard: there
    // is no window manager) and presses Ctrl+F6.
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const QString script =
        XWaitFunctions() +
        QStringLiteral(
            "\"$1\" \"$2\" \"$3\" & pid=$!; started 300 762 || exit 3; : >\"$6\"; i=0; "
            "while running $pid && [ ! -e \"$4\" ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i+1)); done; "
            "sleep 0.6; xdotool mousemove 900 650 click 1; sleep 0.5; xdotool key ctrl+F6; "
            "while running $pid && [ ! -e \"$5\" ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i+1)); done; "
            "kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, {first, second, go, stop, ready},
                                   QStringLiteral(" -fbdir ") + fb))
        << run.ServerLog().toStdString();
    const auto colour = [&](int i) {
        const COLORREF c = CQV518KDoc::kDefaultPalette[i];
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // The screen once the lines of one design show and hold still (colours whose
    // components are 0 or 255 reach the screen exactly).
    const auto settled = [&](int horizontalColour, int verticalColour) {
        QImage screen;
        QRect horizontal;
        QRect vertical;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            QThread::msleep(500);
            const QImage now = ReadXvfbScreen(fb + QStringLiteral("/Xvfb_screen0"));
            if (now.isNull())
                continue;
            const QRect h = BoundsOf(now, colour(horizontalColour));
            const QRect v = BoundsOf(now, colour(verticalColour));
            const bool still = !h.isEmpty() && !v.isEmpty() && h == horizontal && v == vertical;
            screen = now;
            horizontal = h;
            vertical = v;
            if (still)
                return screen;
        }
        return QImage();
    };
    QElapsedTimer starting;
    starting.start();
    while (!QFileInfo::exists(ready) && run.state() == QProcess::Running && starting.elapsed() < 120000)
        QThread::msleep(100);
    const QImage front = settled(3, 4);
    QFile(go).open(QIODevice::WriteOnly);
    const QImage switched = settled(1, 2);
    QFile(stop).open(QIODevice::WriteOnly);
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";
    if (qEnvironmentVariableIsSet("QV_KEEP_SCREENSHOT")) {
        front.save(qEnvironmentVariable("QV_KEEP_SCREENSHOT") + QStringLiteral(".front.png"));
        switched.save(qEnvironmentVariable("QV_KEEP_SCREENSHOT") + QStringLiteral(".switched.png"));
    }

    ASSERT_FALSE(front.isNull()) << "the second design never showed";
    EXPECT_TRUE(BoundsOf(front, colour(1)).isEmpty()) << "the first design is behind the second";
    // The design window fills the screen's width but for the vertical ruler and scroll
    // bar: its white sewing field (under the grid) runs across it.
    const QRect lines = BoundsOf(front, colour(3)) | BoundsOf(front, colour(4));
    const int row = lines.bottom() + 30;
    EXPECT_GT(Span(front, row, qRgb(255, 255, 255)), 900) << "maximised";
    ASSERT_FALSE(switched.isNull()) << "Ctrl+F6 did not bring the first design to the front";
    EXPECT_TRUE(BoundsOf(switched, colour(3)).isEmpty()) << "the second design is behind the first";
    EXPECT_GT(Span(switched, row, qRgb(255, 255, 255)), 900) << "still maximised";

    // Every opened design enters the recent-file list: both opened.
    QFile ini(dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd./QV518K.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    EXPECT_TRUE(settings.contains("first.emb")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("second.emb")) << settings.toStdString();
}

// Whether a pixel of row y within one column of x is black (a line's column is where
// the view's mapping rounds it).
bool BlackNear(const QImage& image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        if (image.valid(x + dx, y) && image.pixel(x + dx, y) == qRgb(0, 0, 0))
            return true;
    return false;
}

// Sets colour `to` in every stitch group of a design file whose colour is `from` (the
// group's attribute byte a1, in the stitch section: blocks of a tag, a unit count and
// four bytes a unit); returns how many.
int SetGroupColours(const QString& path, std::uint8_t from, std::uint8_t to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    const auto u32 = [&](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
               quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
    };
    int set = 0;
    qsizetype at = u32(50); // the stitch section's offset
    const qsizetype end = at + u32(54);
    while (at + 3 <= end && end <= bytes.size()) {
        const int tag = quint8(bytes[at]);
        const int units = quint8(bytes[at + 1]) | quint8(bytes[at + 2]) << 8;
        if (tag == 14 && units == 2 && quint8(bytes[at + 4]) == from) {
            bytes[at + 4] = static_cast<char>(to);
            ++set;
        }
        at += 3 + 4 * units;
    }
    file.seek(0);
    file.write(bytes);
    return set;
}

// The real program on a design whose file names a colour its 16-entry palette lacks:
// the vertical stitch line's group says colour 255. The editor keeps running and shows
// that line in colour 8 (black), the colour the reader takes for it, beside the
// horizontal line in its own colour 1.
TEST(Program, ShowsAColourOutsideThePaletteAsColourEight)
{
    const bool xvfb = XvfbToolsInstalled();
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("outside.emb"));
    ASSERT_TRUE(WriteCornerDesign(design, 1, 2));
    ASSERT_GT(SetGroupColours(design, 2, 255), 0);
    const QString fb = dir.filePath(QStringLiteral("fb"));
    ASSERT_TRUE(QDir().mkpath(fb));
    // As in ShowsTheDesignOfItsCommandLine; before stopping the program the script notes
    // whether it is still running.
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const QString alive = dir.filePath(QStringLiteral("alive"));
    const QString script =
        XWaitFunctions() +
        QStringLiteral(
            "\"$1\" \"$2\" & pid=$!; started 300 762 || exit 3; : >\"$4\"; i=0; "
            "while running $pid && [ ! -e \"$3\" ] && [ $i -lt 6000 ]; do sleep 0.1; i=$((i+1)); done; "
            "kill -0 $pid && echo alive >\"$5\"; kill $pid; wait $pid; exit 0");
    XvfbRun run;
    ASSERT_TRUE(
        StartProgramUnderX(run, dir, script, {design, stop, ready, alive}, QStringLiteral(" -fbdir ") + fb))
        << run.ServerLog().toStdString();
    const COLORREF c = CQV518KDoc::kDefaultPalette[1];
    const QRgb horizontalColour = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    QElapsedTimer starting;
    starting.start();
    while (!QFileInfo::exists(ready) && run.state() == QProcess::Running && starting.elapsed() < 120000)
        QThread::msleep(100);
    // The screen once the horizontal line holds still and the vertical one shows below
    // its right end.
    QImage screen;
    QRect horizontal;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        QThread::msleep(500);
        const QImage now = ReadXvfbScreen(fb + QStringLiteral("/Xvfb_screen0"));
        if (now.isNull())
            continue;
        const QRect h = BoundsOf(now, horizontalColour);
        const bool still = !h.isEmpty() && h == horizontal;
        screen = now;
        horizontal = h;
        if (still && BlackNear(now, h.right() + 1, h.top() + (h.right() + 1 - h.left()) - 30))
            break;
    }
    QFile(stop).open(QIODevice::WriteOnly);
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end";
    const std::string errors = run.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(alive)) << "the program stopped on its own; " << errors;
    ASSERT_FALSE(screen.isNull()) << "no screen image; " << errors;
    ASSERT_FALSE(horizontal.isEmpty()) << errors;
    // The vertical line runs down from the horizontal line's right end, one length long:
    // black stitches just above its end mark, the white field beside it.
    const int corner = horizontal.right() + 1;
    const int length = corner - horizontal.left();
    EXPECT_GT(length, 100);
    EXPECT_TRUE(BlackNear(screen, corner, horizontal.top() + length - 30));
    EXPECT_TRUE(BlackNear(screen, corner, horizontal.top() + length / 2));
    EXPECT_EQ(screen.pixel(corner + 3, horizontal.top() + length / 2), qRgb(255, 255, 255));
}

} // namespace
