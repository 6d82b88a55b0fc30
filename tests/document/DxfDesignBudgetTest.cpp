// Drawings of a few bytes that ask for millions of shapes: what they would make is
// counted before it is made, against what one design may hold (model/DesignLimits.h).
// Each is written by tests/support/hostile_dxf.py and opened, imported or previewed in
// a child process whose private memory may grow by a bound only, so a runaway ends the
// child, not the test program; the child reports what it saw and the parent checks it.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/DxfOutlines.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "stitch/DesignEstimate.h"
#include "support/ChildCost.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace designbudget {

// Writes one of the script's drawings into the folder.
QString MakeDrawing(const QTemporaryDir& dir, const QString& kind, int count = 0)
{
    const QString path = dir.filePath(kind + QString::number(count) + QStringLiteral(".dxf"));
    QStringList args{QStringLiteral(QV_TEST_SUPPORT_DIR "/hostile_dxf.py"), kind, path};
    if (count > 0)
        args << QString::number(count);
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return path;
}

// Holds the process's private memory (VmData) to what it has now and `headroom` more.
void LimitMemoryGrowth(std::size_t headroom)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmData:"))
            continue;
        const rlim_t now = static_cast<rlim_t>(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
        rlimit limit{};
        if (getrlimit(RLIMIT_DATA, &limit) == 0 &&
            (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > now + headroom)) {
            limit.rlim_cur = now + headroom;
            setrlimit(RLIMIT_DATA, &limit);
        }
    }
}

constexpr std::size_t kHeadroom = std::size_t{1} << 30;
// The peak an open may reach: the reader's own bound on what insertions make (32 MiB)
// and what the design it becomes holds, a few times over for the shapes, the punch
// points and the sanitizer's own share.
constexpr long kMostPeakKiB = 768 * 1024;

struct ClearChoice
{
    ~ClearChoice()
    {
        GetAppServices().m_DxfLayers.clear();
        GetAppServices().m_DxfColours.clear();
    }
};

// What a child saw: 1 refused with the design's limit, 2 opened within it, 0 anything
// else (another status, another box, a design past the limit).
enum Outcome
{
    kOther = 0,
    kRefused = 1,
    kOpened = 2,
};

int OpenAndTell(const QString& path)
{
    LimitMemoryGrowth(kHeadroom);
    RegisterDocumentStrings();
    CMessageBoxRecorder boxes;
    // The layer choice as the dialog's OK with layer "0" chosen gives it.
    GetAppServices().m_DxfLayers = {QStringLiteral("0")};
    CQV518KDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    if (!opened) {
        return boxes.Boxes().size() == 1 && boxes.Boxes()[0].text == LoadString(kIdsDesignTooLarge) &&
                       doc.m_Outlines.empty()
                   ? kRefused
                   : kOther;
    }
    const CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    return FitsOneDesign({}, held) ? kOpened : kOther;
}

struct TableCase
{
    const char* kind;
    int count;
    Outcome expected;
};

} // namespace designbudget

using designbudget::kMostPeakKiB;
using designbudget::kOpened;
using designbudget::kRefused;
using designbudget::TableCase;

// The drawings that ended the editor: each is refused with the limit's own message, or
// opens within the limit, and the open's peak stays far below what it used to take
// (gigabytes), in a child that may not take more than 1 GiB.
TEST(DxfDesignBudget, TheTableOfHostileDrawingsOpensOrIsRefusedWithinTheBound)
{
    designbudget::ClearChoice clear;
    QTemporaryDir dir;
    const TableCase cases[] = {
        // 10^6 circles asked, 129,279 kept, each of some 800 stitches.
        {"nested-circle", 0, kRefused},
        {"circles", 40000, kRefused},
        {"nested4-circle", 0, kRefused},
        // 125,413 lines: more outlines than a design file counts.
        {"nested-line", 0, kRefused},
        // The block's 20,000 vertices in each insertion the reader keeps.
        {"polyline-block", 5000, kRefused},
        {"polyline-block", 1000, kRefused},
        // Small enough to hold: 1,000 circles of 400 mm.
        {"circles", 1000, kOpened},
    };
    for (const TableCase& c : cases) {
        const QString path = designbudget::MakeDrawing(dir, QString::fromLatin1(c.kind), c.count);
        int outcome = -1;
        const ChildCost cost = MeasureInChild([&] { return designbudget::OpenAndTell(path); }, &outcome);
        ASSERT_TRUE(cost.ok) << c.kind << " " << c.count << ": the child did not report";
        EXPECT_EQ(outcome, c.expected) << c.kind << " " << c.count;
        EXPECT_LT(cost.peakGrowthKiB, kMostPeakKiB) << c.kind << " " << c.count;
        std::printf("%s %d: outcome %d, %.1f s, peak +%ld MiB\n", c.kind, c.count, outcome, cost.seconds,
                    cost.peakGrowthKiB / 1024);
    }
}
