#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "support/ChildTestEnvironment.h"
#include "support/XvfbProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// A design of two stitch lines meeting at one corner, written as a design file: a
// horizontal line in palette colour 1 (model x -4000..4000 at y -4000) and a vertical
// one in colour 2 (model y -4000..4000 at x 4000), in stitches of 400 model units; other
// palette colours when given.
inline bool WriteCornerDesign(const QString& path, WORD horizontalColour = 1, WORD verticalColour = 2)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    const auto line = [](int x0, int y0, int x1, int y1, WORD colour) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = colour;
        for (int i = 0; i <= 20; ++i) {
            CNeedlePoint np;
            np.x = x0 + (x1 - x0) * i / 20;
            np.y = y0 + (y1 - y0) * i / 20;
            np.m_Color = colour;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        return outline;
    };
    doc.AddOutline(line(-4000, -4000, 4000, -4000, horizontalColour), false);
    doc.AddOutline(line(4000, -4000, 4000, 4000, verticalColour), false);
    doc.m_DesignText = QStringLiteral("Corner");
    return doc.WriteEmbFile(path) == 0;
}

// Shell functions for the scripts that drive the real program under a virtual X server
// with xdotool (XvfbWaitFunctions), and
//   started X Y               the main window up with its design, the splash closed by
//                             a click at X Y and seen gone
inline QString XWaitFunctions()
{
    return XvfbWaitFunctions() +
           QStringLiteral(
               "started() { until_holds 'the main window with its design' visible '^QV518K - \\[' && "
               "xdotool mousemove \"$1\" \"$2\" click 1 && until_holds 'the splash to close' invisible "
               "'^QV518K$'; "
               "}; ");
}

// A point of the virtual screen the whole-program tests click on.
struct ScreenClick
{
    int x;
    int y;
};

// The shell steps of a left click at c, and of the Shape menu's entry of key k.
inline QString XClick(ScreenClick c)
{
    return QStringLiteral("xdotool mousemove %1 %2 click 1; sleep 0.5; ").arg(c.x).arg(c.y);
}
inline QString XShapeMenu(const QString& key)
{
    return QStringLiteral("xdotool key alt+s; sleep 0.8; xdotool key %1; sleep 0.8; ").arg(key);
}

// The rectangle and the polyline the whole-program tests draw, in screen pixels (the
// main window fills the screen from its top-left corner, so they land in the design
// window's drawing area).
inline constexpr ScreenClick kProgramRectangle[] = {{300, 300}, {500, 450}};
inline constexpr ScreenClick kProgramPolyline[] = {{350, 350}, {450, 380}, {420, 420}};

// The steps that draw them: a first click in Select gives the window the keyboard
// (there is no window manager); Rectangle from the Shape menu's keys and its two
// corners; Straight Line and the polyline's three points; Select, which leaves the open
// line as an outline.
inline QString XDrawRectangleAndPolyline()
{
    QString steps = XClick({700, 600}) + XShapeMenu(QStringLiteral("r"));
    for (ScreenClick c : kProgramRectangle)
        steps += XClick(c);
    steps += XShapeMenu(QStringLiteral("l"));
    for (ScreenClick c : kProgramPolyline)
        steps += XClick(c);
    return steps + XShapeMenu(QStringLiteral("s"));
}

// Starts script under a virtual X server of its own (XvfbRun::Start) with $1 the editor
// and $2.. args.
inline bool StartProgramUnderX(XvfbRun& run, const QTemporaryDir& dir, const QString& script,
                               const QStringList& args, const QString& serverOptions = {},
                               QSize screen = QSize(1024, 768))
{
    return run.Start(dir, script, QStringLiteral(QV518K_PROGRAM), args, serverOptions, screen);
}

// Runs this test program again on one offscreen screen of 1280 x 1024, with `marker`
// set in its environment, for the tests of `filter` only (whichever shard runs the
// caller), and returns its output; the caller's test fails when the child's test did
// not pass alone, was skipped or did not end within timeoutMs.
inline QString RunChildTestOn1280By1024(const char* marker, const QString& filter, int timeoutMs)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile f(config);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1280, "height": 1024,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    QProcess child;
    QProcessEnvironment env = ChildTestEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended)
        child.kill();
    EXPECT_TRUE(ended) << "the child test did not end";
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("SKIPPED"))) << out.toStdString();
    return out;
}

// Runs answer on the next modal dialog of type Dialog once it shows. A dialog of
// another type, or one the answer leaves open, is rejected, so no test hangs on it.
template <class Dialog> inline void AnswerNextDialog(std::function<void(Dialog&)> answer)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (++*tries > 12000)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (auto* dialog = dynamic_cast<Dialog*>(modal))
            answer(*dialog);
        // A dialog may confirm in a step of its own; one still open a while later is
        // rejected.
        QTimer::singleShot(30000, [box = QPointer<QWidget>(modal)] {
            if (auto* dialog = qobject_cast<QDialog*>(box.data());
                dialog && dialog == QApplication::activeModalWidget())
                dialog->reject();
        });
    });
    timer->start(10);
}
