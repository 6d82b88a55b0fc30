#include "document/DxfImportDialogs.h"
#include "document/DxfOutlines.h"
#include "document/QV518KDoc.h"
#include "document/formats/DxfTesting.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace dxftesting;

namespace {

// Two 100 mm lines of one red layer meeting end to end: (0,0)-(100,0), (200,0)-(100,0).
QByteArray TwoLines()
{
    return Pairs({"0", "SECTION", "2",   "ENTITIES", "0",  "LINE", "8",      "A",   "62",
                  "1", "10",      "0",   "20",       "0",  "11",   "100",    "21",  "0",
                  "0", "LINE",    "8",   "A",        "62", "1",    "10",     "200", "20",
                  "0", "11",      "100", "21",       "0",  "0",    "ENDSEC", "0",   "EOF"});
}

// Clicks a button of the layer dialog once it is the modal box; gives up after a few
// seconds (the watchdog then closes the dialog and fails the test).
void ClickInLayerDialog(int button, int* shown)
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, button, shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD)) {
            ++*shown;
            dialog->findChild<QPushButton*>(QString::number(button))->click();
        } else if (++*tries < 200) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete tries;
    });
    timer->start(10);
}

struct ClearChoice
{
    ~ClearChoice()
    {
        GetAppServices().m_DxfLayers.clear();
        GetAppServices().m_DxfColours.clear();
        GetAppServices().m_DxfConnect = false;
    }
};

TEST(DocumentDxf, OpeningWithAStoredChoiceJoinsTheLines)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("two.dxf"), TwoLines());
    GetAppServices().m_DxfLayers = {QStringLiteral("A")};
    GetAppServices().m_DxfColours = {RGB(255, 0, 0)};
    GetAppServices().m_DxfConnect = true;
    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadDxfFile(path), 0);
    EXPECT_EQ(doc.m_Scale, 0.025);
    ASSERT_EQ(doc.m_Outlines.size(), 1u);
    const COutline& o = *doc.m_Outlines.front();
    EXPECT_EQ(o.m_Kind, COutline::kKindOpen);
    ASSERT_EQ(o.m_PunchPoints.size(), 3u);
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]) - CPoint(o.m_PunchPoints[0]), CPoint(16000, 0));
    EXPECT_GT(o.m_NeedlePoints.size(), 2u);
    EXPECT_EQ(doc.m_DisplaySwitches, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 0}));
    // The choice served this one opening.
    EXPECT_TRUE(GetAppServices().m_DxfLayers.isEmpty());
    EXPECT_TRUE(GetAppServices().m_DxfColours.empty());
}

TEST(DocumentDxf, OpeningAsksForLayersEveryTime)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("two.dxf"), TwoLines());
    int shown = 0;
    {
        CQV518KDoc doc;
        ClickInLayerDialog(IDCANCEL, &shown);
        EXPECT_EQ(doc.ReadDxfFile(path), 0x1000);
        EXPECT_TRUE(doc.m_Outlines.empty());
    }
    for (int round = 0; round < 2; ++round) {
        CQV518KDoc doc;
        ClickInLayerDialog(IDOK, &shown);
        EXPECT_EQ(doc.ReadDxfFile(path), 0);
        // Without automatic connection the two lines stay apart.
        EXPECT_EQ(doc.m_Outlines.size(), 2u);
    }
    EXPECT_EQ(shown, 3);
    // A drawing the dialog cannot read opens with its own status, and no dialog.
    CQV518KDoc doc;
    EXPECT_EQ(doc.ReadDxfFile(dir.filePath(QStringLiteral("missing.dxf"))), CDXF::kCannotOpen);
    EXPECT_EQ(shown, 3);
}

TEST(DocumentDxf, ImageImportReplacesTheImageOutlines)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("two.dxf"), TwoLines());
    int shown = 0;
    CQV518KDoc doc;
    ClickInLayerDialog(IDCANCEL, &shown);
    EXPECT_FALSE(doc.ImportDxfAsImage(path));
    EXPECT_TRUE(doc.m_ImageOutlines.empty());

    ClickInLayerDialog(IDOK, &shown);
    ASSERT_TRUE(doc.ImportDxfAsImage(path));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(doc.m_Scale, 0.025);
    // Joined like an opening's outlines, and stitched again by the joining.
    ASSERT_EQ(doc.m_ImageOutlines.size(), 1u);
    EXPECT_EQ(doc.m_ImageOutlines[0]->m_PunchPoints.size(), 3u);
    EXPECT_TRUE(doc.m_Outlines.empty());
}

TEST(DocumentDxf, SavingWritesThePatternsStitches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.dxf"));
    CQV518KDoc empty;
    EXPECT_EQ(empty.WriteDxfFile(path), CDXF::kWarnNoStitches);
    EXPECT_FALSE(QFileInfo::exists(path));

    CQV518KDoc doc;
    doc.AddOutline(MakeDxfOutline({CPunchPoint(0, 0, PP_START), CPunchPoint(800, -400, PP_LINE)}, 1,
                                  doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale),
                   false);
    ASSERT_EQ(doc.WriteDxfFile(path), 0);
    const PythonResult peer = RunPeer(QStringLiteral(R"(
d = ezdxf.readfile(sys.argv[1])
for e in d.modelspace():
    v = list(e.vertices)
    print(e.dxftype(), e.dxf.layer, '%.4f,%.4f' % (v[-1].dxf.location[0], v[-1].dxf.location[1]))
)"),
                                      {path});
    ASSERT_TRUE(peer.ok);
    // The last needle point is the line's end, (800, -400) at 0.0125 mm per unit.
    EXPECT_TRUE(peer.out.endsWith(QStringLiteral("POLYLINE 0 10.0000,5.0000"))) << peer.out.toStdString();
}

} // namespace

// Importing into an open design: the drawing at this design's scale (100 mm is 8000
// model units at 0.025 mm per view unit), appended to the caller's waiting outlines;
// the design itself and the scale are untouched; a cancelled choice adds nothing.
TEST(DocumentDxf, ImportAppendsTheDrawingAtTheDesignsScale)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("two.dxf"), TwoLines());
    CQV518KDoc doc;
    COutlineArray waiting;
    waiting.push_back(std::make_unique<COutline>());
    int shown = 0;
    ClickInLayerDialog(IDCANCEL, &shown);
    EXPECT_EQ(doc.ImportDxf(path, waiting), 0x1000);
    EXPECT_EQ(waiting.size(), 1u);

    ClickInLayerDialog(IDOK, &shown);
    ASSERT_EQ(doc.ImportDxf(path, waiting), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(doc.m_Outlines.empty());
    EXPECT_EQ(doc.m_Scale, 0.025);
    ASSERT_EQ(waiting.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const COutline& o = *waiting[i];
        ASSERT_EQ(o.m_PunchPoints.size(), 2u);
        EXPECT_EQ(std::abs(o.m_PunchPoints[1].x - o.m_PunchPoints[0].x), 8000) << i;
        EXPECT_EQ(o.m_PunchPoints[1].y, o.m_PunchPoints[0].y) << i;
        EXPECT_GT(o.m_NeedlePoints.size(), 2u) << i;
    }
    // A drawing that cannot be read gives its own status and adds nothing.
    EXPECT_EQ(doc.ImportDxf(dir.filePath(QStringLiteral("missing.dxf")), waiting), CDXF::kCannotOpen);
    EXPECT_EQ(waiting.size(), 3u);
}
