#include "FrameTestSupport.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace {

// The tool windows' buttons, each opening its window: Property, Reference, Snap
// Setting, Code Setting and Sequence.
constexpr UINT kToolWindowButtons[] = {ID_VIEW_PROPERTY, ID_VIEW_REFERENCE_WINDOW, ID_VIEW_SNAP_SETTING,
                                       ID_VIEW_CODE, ID_VIEW_SEQUENCE_WINDOW};
// A button of the third tool bar, the lowest (Straight Line).
constexpr UINT kThirdBarButton = 32801;

// One line of the script's report.
struct SReported
{
    int language = -1;
    QString what;
    QList<int> numbers;
};

QList<SReported> ReadReport(const QString& path)
{
    QList<SReported> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        SReported r;
        r.language = words[0].toInt();
        r.what = words[1];
        for (qsizetype i = 2; i < words.size(); ++i)
            r.numbers.push_back(words[i].toInt());
        lines.push_back(r);
    }
    return lines;
}

// The real program in Chinese, Japanese and English (the menu bars of the first two are
// the tallest) under a virtual X server with a window manager (IceWM) that frames
// windows with title bars and keeps a task bar at the screen's foot: each tool window
// opened for the first time (no place saved) from its button has its whole frame,
// title bar included, below the tool bars' buttons and inside the work area. Only under
// a manager's title bars does the fault show: the manager puts its frame around the
// client area where the program asked, so a client area placed where the frame should
// go leaves the title bar over the tool bars.
TEST(ToolWindowPlacementProgram, FirstOpenedToolWindowsLieBelowTheToolBars)
{
    const bool xvfb = XvfbToolsInstalled();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString icewm = QStandardPaths::findExecutable(QStringLiteral("icewm"));
    if (!xvfb || xdotool.isEmpty() || icewm.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, icewm, xwininfo or xprop is not installed";
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    const QString config = dir.filePath(QStringLiteral("config/Tavrik Industries, Ltd."));
    ASSERT_TRUE(QDir().mkpath(config));
    const QString report = dir.filePath(QStringLiteral("report"));
    QString buttons;
    for (const UINT id : kToolWindowButtons)
        buttons += QString::number(id) + QLatin1Char(' ');
    // Per language ($9): the settings name it and no tool window place; the splash goes at a
    // key; the buttons are found on screenshots by their pictures, the lowest bar's
    // too ("bar" and the lowest button's centre row); each click shows one more window
    // of the program, whose client area (xwininfo) and frame extents (xprop) are
    // reported as "window id x y width height left right top bottom". The work area
    // the manager leaves is reported as "area x y width height".
    const QString script = XWaitFunctions() + QStringLiteral(R"sh(
ini="$5/QV518K.ini"; report="$6"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
mine() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
newwin() { for c in $(mine | grep -vxF "$before"); do
  xwininfo -id "$c" | grep -q 'Override Redirect State: no' && { echo "$c"; return 0; }; done; return 1; }
framed() { xprop -id "$w" _NET_FRAME_EXTENTS | grep -q =; }
start_wm || exit 3
for lang in $9; do
  printf '[Settings]\nLanguage=%s\n' "$lang" >"$ini"
  "$1" "$2" & pid=$!
  until_holds 'the main window' visible '^QV518K - \[' || exit 3
  sleep 1; xdotool key Escape
  until_holds 'the splash to close' invisible '^QV518K$' || exit 3
  sleep 2
  echo "$lang area $(xprop -root _NET_WORKAREA | sed 's/.*= //' | tr -d ',' | cut -d' ' -f1-4)" >>"$report"
  lowest=0
  for id in $7 $8; do
    at=$("$3" find "$4/16/$id.png" 0 16) || { echo "$lang missing $id" >>"$report"; continue; }
    y=${at#* }; [ "$y" -gt "$lowest" ] && lowest=$y
  done
  echo "$lang bar $lowest" >>"$report"
  for id in $7; do
    before=$(mine)
    at=$("$3" find "$4/16/$id.png" 0 16) || { echo "$lang missing $id" >>"$report"; continue; }
    xdotool mousemove $at click 1 mousemove 600 700
    until_holds "the window of $id" newwin || exit 3
    w=$(newwin)
    [ -n "$w" ] || { echo "$lang nowindow $id" >>"$report"; continue; }
    until_holds "the frame of $id" framed || exit 3
    sleep 1
    client=$(xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /  Width:/{w=$2} /  Height:/{h=$2} END{print x, y, w, h}')
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //' | tr -d ',')
    echo "$lang window $id $client $extents" >>"$report"
  done
  kill $pid; wait $pid
done
kill $wm; wait $wm; exit 0
)sh");
    XvfbRun run;
    QStringList args{
        design,
        QStringLiteral(QV_SCREEN_TOOL),
        QStringLiteral(QV_TOOLBAR_IMAGES),
        config,
        report,
        buttons.trimmed(),
        QString::number(kThirdBarButton),
        QStringLiteral("%1 %2 %3").arg(kLanguageChinese).arg(kLanguageJapanese).arg(kLanguageEnglish)};
    ASSERT_TRUE(StartProgramUnderX(run, dir, script, args)) << run.ServerLog().toStdString();
    const bool ended = run.Finish();
    ASSERT_TRUE(ended) << "the program did not end; "
                       << QString::fromLocal8Bit(run.readAllStandardError()).toStdString();
    const std::string errors = QString::fromLocal8Bit(run.readAllStandardError()).toStdString();
    ASSERT_EQ(run.exitCode(), 0) << errors;

    std::map<int, int> barBottom;
    std::map<int, QList<int>> area;
    std::map<int, int> windows;
    for (const SReported& r : ReadReport(report)) {
        if (r.what == QStringLiteral("missing") || r.what == QStringLiteral("nowindow")) {
            ADD_FAILURE() << "language " << r.language << ": " << r.what.toStdString() << " "
                          << r.numbers.value(0) << "; " << errors;
        } else if (r.what == QStringLiteral("bar") && r.numbers.size() == 1) {
            // The buttons' pictures are 16 pixels high about the reported centre.
            barBottom[r.language] = r.numbers[0] + 8;
        } else if (r.what == QStringLiteral("area") && r.numbers.size() == 4) {
            area[r.language] = r.numbers;
        } else if (r.what == QStringLiteral("window") && r.numbers.size() == 9) {
            ++windows[r.language];
            const int id = r.numbers[0];
            const int x = r.numbers[1], y = r.numbers[2], w = r.numbers[3], h = r.numbers[4];
            const int left = r.numbers[5], right = r.numbers[6], top = r.numbers[7], bottom = r.numbers[8];
            EXPECT_GT(top, 0) << "the manager gave window " << id << " a title bar";
            const QRect frame(QPoint(x - left, y - top), QPoint(x + w + right - 1, y + h + bottom - 1));
            ASSERT_TRUE(barBottom.count(r.language)) << r.language;
            EXPECT_GE(frame.top(), barBottom[r.language])
                << "language " << r.language << ": the frame of tool window " << id << " (top " << frame.top()
                << ") covers the tool bars (their buttons end at " << barBottom[r.language] << ")";
            ASSERT_TRUE(area.count(r.language)) << r.language;
            const QList<int> a = area[r.language];
            const QRect work(a[0], a[1], a[2], a[3]);
            EXPECT_TRUE(work.contains(frame)) << "language " << r.language << ": the frame of tool window "
                                              << id << " leaves the work area";
        }
    }
    for (const int language : {kLanguageChinese, kLanguageJapanese, kLanguageEnglish})
        EXPECT_EQ(windows[language], 5) << "language " << language << "; " << errors;
}

} // namespace
