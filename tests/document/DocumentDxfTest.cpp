#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingJoins.h"
#include "document/formats/DxfTesting.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <vector>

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

// Clicks a button of the layer dialog once it is the modal box; gives up after two
// minutes of looks, far past any loaded machine's wait (the watchdog then closes the
// dialog and fails the test).
void ClickInLayerDialog(int button, int* shown)
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, button, shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD)) {
            ++*shown;
            dialog->findChild<QPushButton*>(QString::number(button))->click();
        } else if (++*tries < 12000) {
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

// One chain of 33,000 segments: an LWPOLYLINE through vertices 0 to 32,699 and 300
// LINEs on from its end to vertex 33,000. The vertices snake through rows of 200, 3.75
// mm (300 model units) apart, so the drawing fits at its own scale.
QByteArray LongChain()
{
    const auto vertex = [](int k) {
        const int row = k / 200, column = row % 2 == 0 ? k % 200 : 199 - k % 200;
        return std::pair<QByteArray, QByteArray>(QByteArray::number(column * 3.75, 'f', 2),
                                                 QByteArray::number(row * 3.75, 'f', 2));
    };
    QByteArray text = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nA\n62\n1\n90\n32700\n70\n0\n";
    for (int k = 0; k < 32700; ++k) {
        const auto [x, y] = vertex(k);
        text += "10\n" + x + "\n20\n" + y + "\n";
    }
    for (int k = 32699; k < 33000; ++k) {
        const auto [x1, y1] = vertex(k);
        const auto [x2, y2] = vertex(k + 1);
        text += "0\nLINE\n8\nA\n62\n1\n10\n" + x1 + "\n20\n" + y1 + "\n11\n" + x2 + "\n21\n" + y2 + "\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Opened with "Outlines are connected automatically.", the chain cannot be one
// outline: its last vertex would be record 33,000, past what an outline's 16-bit end
// index names. The joins stop at record 32,767 and the rest of the chain is a second
// outline from there; both are sewn, and one box says why.
TEST(DocumentDxf, AChainTooLongForOneOutlineOpensAsOutlinesThatFit)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("chain.dxf"), LongChain());
    GetAppServices().m_DxfLayers = {QStringLiteral("A")};
    GetAppServices().m_DxfColours = {RGB(255, 0, 0)};
    GetAppServices().m_DxfConnect = true;
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadDxfFile(path), 0);
    EXPECT_EQ(doc.m_Scale, 0.025);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadDocumentString(kIdsDxfOutlinesTooLong));
    ASSERT_EQ(doc.m_Outlines.size(), 2u);
    const COutline& first = *doc.m_Outlines[0];
    const COutline& second = *doc.m_Outlines[1];
    EXPECT_EQ(first.m_PunchPoints.size(), 32768u);
    EXPECT_EQ(first.m_EndIndex, 32767);
    EXPECT_EQ(second.m_PunchPoints.size(), 33001u - 32767u);
    EXPECT_EQ(second.m_EndIndex, 33000 - 32767);
    // The second goes on where the first ends, 300 model units on from the one before.
    EXPECT_EQ(CPoint(second.m_PunchPoints.front()), CPoint(first.m_PunchPoints.back()));
    EXPECT_EQ(CPoint(first.m_PunchPoints[1]) - CPoint(first.m_PunchPoints[0]), CPoint(300, 0));
    for (const COutline* o : {&first, &second}) {
        EXPECT_EQ(o->m_Kind, COutline::kKindOpen);
        ASSERT_GE(o->m_NeedlePoints.size(), 2u);
        EXPECT_EQ(CPoint(o->m_NeedlePoints.front()), CPoint(o->m_PunchPoints.front()));
        EXPECT_EQ(CPoint(o->m_NeedlePoints.back()), CPoint(o->m_PunchPoints.back()));
    }
}

// In millimetres, in this order: a polyline (1,7)-(0.5,0) of colour 1, a line
// (7.5,4)-(4,4) of colour 1, a line (4.003,4)-(0,5) of colour 5 (the open's scale puts
// its start on the point (4,4)), a line (1,7)-(4,4) of colour 1 and a line
// (0.5,0)-(7.5,4) of colour 5.
QByteArray ChainMetByAnotherColour()
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nA\n62\n1\n90\n2\n70\n0\n"
                      "10\n1\n20\n7\n10\n0.5\n20\n0\n";
    const auto line = [&text](const char* colour, const char* x1, const char* y1, const char* x2,
                              const char* y2) {
        text += QByteArray("0\nLINE\n8\nA\n62\n") + colour + "\n10\n" + x1 + "\n20\n" + y1 + "\n11\n" + x2 +
                "\n21\n" + y2 + "\n";
    };
    line("1", "7.5", "4", "4", "4");
    line("5", "4.003", "4", "0", "5");
    line("1", "1", "7", "4", "4");
    line("5", "0.5", "0", "7.5", "4");
    return text + "0\nENDSEC\n0\nEOF\n";
}

// Opened with "Outlines are connected automatically.", the colour-1 chain is one
// outline. Worked by the rules, in model units (y down, 160 to the millimetre):
// A (160,-1120)-(80,0), B (1200,-640)-(640,-640), D (640,-640)-(0,-800), C
// (160,-1120)-(640,-640), E (80,0)-(1200,-640). The ordering gives A, E, B, then D
// (its start ties with C's end at (640,-640); the first in array order wins), then C
// from its start, nearer (0,-800); no two neighbours share a colour, so the passes join
// nothing. Last, A meets C at (160,-1120): A turned round, C after it, ending at
// (640,-640), where B, passed over before, now meets it: B turned round goes on to
// (1200,-640). The ordering of the whole then takes E and D each turned round.
TEST(DocumentDxf, AChainMetByAnotherColourAtItsPointsOpensAsOneOutline)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("chain.dxf"), ChainMetByAnotherColour());
    GetAppServices().m_DxfLayers = {QStringLiteral("A")};
    GetAppServices().m_DxfColours = {RGB(255, 0, 0), RGB(0, 0, 255)};
    GetAppServices().m_DxfConnect = true;
    CQV518KDoc doc;
    ASSERT_EQ(doc.ReadDxfFile(path), 0);
    const auto points = [&doc](std::size_t i) {
        return std::vector<CPoint>(doc.m_Outlines[i]->m_PunchPoints.begin(),
                                   doc.m_Outlines[i]->m_PunchPoints.end());
    };
    ASSERT_EQ(doc.m_Outlines.size(), 3u);
    EXPECT_EQ(points(0), (std::vector<CPoint>{{80, 0}, {160, -1120}, {640, -640}, {1200, -640}}));
    EXPECT_EQ(points(1), (std::vector<CPoint>{{1200, -640}, {80, 0}}));
    EXPECT_EQ(points(2), (std::vector<CPoint>{{0, -800}, {640, -640}}));
    EXPECT_NE(doc.m_Outlines[0]->m_Color, doc.m_Outlines[1]->m_Color);
    EXPECT_EQ(doc.m_Outlines[1]->m_Color, doc.m_Outlines[2]->m_Color);
    for (std::size_t i = 0; i < 3; ++i) {
        const COutline& o = *doc.m_Outlines[i];
        EXPECT_EQ(o.m_Kind, COutline::kKindOpen);
        EXPECT_EQ(o.m_StartIndex, 0);
        EXPECT_EQ(o.m_EndIndex, static_cast<int>(o.m_PunchPoints.size()) - 1);
        ASSERT_GE(o.m_NeedlePoints.size(), 2u);
        EXPECT_EQ(CPoint(o.m_NeedlePoints.back()), CPoint(o.m_PunchPoints.back()));
    }
}

// Outlines whose stitches cannot be generated again after joining are said to be so,
// once, and are left without stitches rather than with those of a piece of them.
TEST(DocumentDxf, ConnectingTellsOfStitchesThatCannotBeGenerated)
{
    CQV518KDoc doc;
    COutlineArray outlines;
    for (int i = 0; i < 3; ++i) {
        COutline o = MakeDxfOutline({CPunchPoint(0, 400 * i, PP_START), CPunchPoint(800, 400 * i, PP_LINE)},
                                    1, doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
        if (i > 0)
            o.m_Property.m_StitchType = 0; // a stitch type the generator refuses
        outlines.push_back(std::make_unique<COutline>(std::move(o)));
    }
    CMessageBoxRecorder boxes;
    EXPECT_TRUE(doc.ConnectOutlines(outlines));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadDocumentString(41619));
    ASSERT_EQ(outlines.size(), 3u);
    std::size_t sewn = 0;
    for (const auto& o : outlines)
        sewn += o->m_NeedlePoints.empty() ? 0 : 1;
    EXPECT_EQ(sewn, 1u);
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

// An open or import of a drawing runs under the wait cursor, but its layer choice shows
// the ordinary one with its lists already filled; the ordinary cursor is back after
// the choice is made or cancelled and after a read that fails.
TEST(DocumentDxf, TheLayerChoiceShowsTheOrdinaryCursorAndTheOpenRestoresItHoweverItEnds)
{
    ClearChoice clear;
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("two.dxf"), TwoLines());
    struct CSeen
    {
        int shown = 0;
        bool ordinary = false;
        int layers = 0;
    };
    const auto click = [](int button, CSeen* seen) {
        auto* timer = new QTimer;
        auto* tries = new int(0);
        QObject::connect(timer, &QTimer::timeout, [timer, tries, button, seen] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->objectName() == QString::number(CLayerSelDlg::IDD)) {
                ++seen->shown;
                seen->ordinary = QApplication::overrideCursor() == nullptr;
                seen->layers =
                    dialog->findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST))->count();
                dialog->findChild<QPushButton*>(QString::number(button))->click();
            } else if (++*tries < 12000) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            delete tries;
        });
        timer->start(10);
    };
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    for (const int button : {IDOK, IDCANCEL}) {
        {
            CSeen seen;
            CQV518KDoc doc;
            click(button, &seen);
            EXPECT_EQ(doc.ReadDxfFile(path), button == IDOK ? 0 : 0x1000);
            EXPECT_EQ(seen.shown, 1);
            EXPECT_TRUE(seen.ordinary);
            EXPECT_EQ(seen.layers, 1);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        {
            CSeen seen;
            CQV518KDoc doc;
            COutlineArray out;
            click(button, &seen);
            EXPECT_EQ(doc.ImportDxf(path, out), button == IDOK ? 0 : 0x1000);
            EXPECT_EQ(seen.shown, 1);
            EXPECT_TRUE(seen.ordinary);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        {
            CSeen seen;
            CQV518KDoc doc;
            click(button, &seen);
            EXPECT_EQ(doc.ImportDxfAsImage(path), button == IDOK);
            EXPECT_EQ(seen.shown, 1);
            EXPECT_TRUE(seen.ordinary);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    EXPECT_EQ(doc.ReadDxfFile(dir.filePath(QStringLiteral("missing.dxf"))), CDXF::kCannotOpen);
    EXPECT_FALSE(doc.ImportDxfAsImage(dir.filePath(QStringLiteral("missing.dxf"))));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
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
    // Joined like an opening's outlines, but without stitches: an image is not sewn.
    ASSERT_EQ(doc.m_ImageOutlines.size(), 1u);
    EXPECT_EQ(doc.m_ImageOutlines[0]->m_PunchPoints.size(), 3u);
    EXPECT_TRUE(doc.m_ImageOutlines[0]->m_NeedlePoints.empty());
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
