// Every dialog and tool window of the editor, opened offscreen in each of the five
// languages with the language's face, holds each text in its control, keeps its
// controls apart and its combo boxes one line high (WindowFit.h). With
// QV_SCREENSHOTS set to a folder, each window is also saved there as
// <language>/<window>.png, the main window with them (tools/screenshots.sh).
#include "WindowFit.h"
#include "FitLanguages.h"

#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "frame/AboutDlg.h"
#include "frame/AppStartup.h"
#include "frame/CodeSettingWnd.h"
#include "frame/EditorTexts.h"
#include "frame/GridlineSettingDlg.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SequenceDlg.h"
#include "frame/SnapSettingWnd.h"
#include "frame/Splash.h"
#include "frame/ToolBars.h"
#include "frame/dialogs/AutoSequenceDlg.h"
#include "frame/dialogs/DesignInfoDlg.h"
#include "frame/dialogs/HoopSettingDlg.h"
#include "frame/dialogs/InputOutlineDlg.h"
#include "frame/dialogs/InputPointDlg.h"
#include "frame/dialogs/OptionDlg.h"
#include "frame/dialogs/PrintSetupDlg.h"
#include "frame/dialogs/ResizeDlg.h"
#include "frame/dialogs/RotateDlg.h"
#include "frame/dialogs/SearchDlg.h"
#include "frame/dialogs/SewingDataListDlg.h"
#include "frame/dialogs/SlowDrawDlg.h"
#include "model/MachineFiles.h"
#include "model/MachineTable.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/ProgramFolders.h"
#include "platform/Folders.h"
#include "platform/Resources.h"
#include "view/DataSelecter.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace window_fit_test {

// A program folder with two machine models of long names, so that Machine Model
// Setting's list and Design Information show what a user's machines show.
struct SFitMachines
{
    SFitMachines()
        : override_(platform::ScopedFolderOverride::Folders{.program = program.path(),
                                                            .userData = data.path() + "/user"}),
          savedTable(g_MachineTable)
    {
        for (const auto& [name, type] : {std::pair{"AMS-224EN4530", 31}, {"PLK-J10050", 41}})
            machinefiles::Write(program.filePath(QString::fromLatin1(name) + ".PRM"),
                                machinefiles::Make(name, type));
        LoadMachineTable();
    }
    ~SFitMachines() { g_MachineTable = savedTable; }

    QTemporaryDir program;
    QTemporaryDir data;
    platform::ScopedFolderOverride override_;
    CMachineArray savedTable;
};

// An outline of three needle points along a row at a view position: what the sewing
// order windows list.
COutline FitStitchRun(int x, int y, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    for (int i = 0; i < 3; ++i) {
        CNeedlePoint n;
        const CPoint model = ViewToModelPoint(CPoint(x + 20 * i, y));
        n.x = model.x;
        n.y = model.y;
        n.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(n);
    }
    outline.UpdateGeometry();
    return outline;
}

// A run of needle points across the largest sewing area a machine has (500 x 300 mm at
// the document's 0.025 mm a unit), carrying function codes as a real design's points
// carry them, several at a point: what the sewing data list and the code windows show
// at their widest.
COutline FitCodeRun()
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 5;
    const CPoint corners[] = {{6384, 10384}, {26384, 10384}, {26384, 22384},
                              {6384, 22384}, {16384, 16384}, {6384, 22384}};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        CNeedlePoint n;
        const CPoint model = ViewToModelPoint(corners[i]);
        n.x = model.x;
        n.y = model.y;
        n.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(n);
    }
    auto& p = outline.m_NeedlePoints;
    p[1].m_Speed = 1u << 7;
    p[1].m_Deceleration = 1u << 7;
    p[1].m_PresserFoot = 1u << 7;
    p[1].m_Tension = 1u << 9;
    p[2].m_CodeFlags = kCodeTrim | kCodeThreadReleaseOn | kCodeStopUpper | kCodeTwoStepTension |
                       kCodeSlidePocketClamp | kCodeTack;
    for (CTriggerGroup& t : p[3].m_Triggers)
        t.on = 1;
    for (CTriggerGroup& t : p[4].m_Triggers)
        t.off = 1;
    p[5].m_PresserHeightSet = 1;
    p[5].m_PresserHeight = 125;
    p[5].m_AbsTensionSet = 1;
    p[5].m_AbsTension = 200;
    p[5].m_SewingSpeedSet = 1;
    p[5].m_SewingSpeed = 30;
    p[5].m_CodeFlags = kCodeBaste | kCodeStopLower | kCodeThreadReleaseOff;
    outline.UpdateGeometry();
    return outline;
}

class WindowFitTest : public ::testing::TestWithParam<SFitLanguage>
{
protected:
    void SetUp() override { LoadFitLibraries(); }
};

TEST_P(WindowFitTest, EveryDialogAndToolWindowHoldsItsTexts)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const SFitMachines machines;
    CQV518KApp app;
    CQV518KDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < 4; ++i)
        doc.AddOutline(FitStitchRun(100 + 150 * i, 100 + 40 * (i % 2), static_cast<WORD>(1 + i)), false);
    doc.AddOutline(FitCodeRun(), false);
    CQV518KView view(doc);
    CViewSettings settings;
    settings.language = l.index;
    view.OnInitialUpdate(settings);
    // The code run's point with four codes is selected: the sewing data list shows its
    // outline, the code windows the point.
    CSelectObject selected(CSelectObject::kNeedlePoints, 4);
    selected.m_pIndices = CUIntArray{1};
    view.m_Selecter.m_aSelection.push_back(selected);
    QPrinter printer;
    int checked = 0;

    {
        CDesignInfoDlg info;
        info.m_strDesignName = QStringLiteral("BARTACK-2");
        info.m_strModelName = QStringLiteral("PLK-J10050");
        info.m_strSewingArea = QStringLiteral("100.0 X 50.0");
        info.m_nMachineType = 41;
        info.m_bMachineSelected = TRUE;
        info.m_nMaxStitches = 20000;
        info.m_dMaxStitchLength = 12.7;
        info.m_dMinStitchLength = 0.1;
        info.m_dScale = 0.025;
        info.m_ptOrigin = CPoint(-2000, 1000);
        info.m_rcDesign = CRect(0, 0, 4000, 2000);
        CheckWindow(info, QStringLiteral("DesignInformation"), l, checked);
    }
    {
        CHoopSettingDlg hoop(std::array<COLORREF, 16>{});
        CMachineSelecter selection;
        hoop.SetDisplayInfo(&selection, 0, 0, 0, 0);
        CheckWindow(hoop, QStringLiteral("MachineModelSetting"), l, checked);
    }
    {
        CInputOutlineDlg outline;
        outline.m_pView = &view;
        CheckWindow(outline, QStringLiteral("InputOutline"), l, checked);
    }
    {
        CInputPointDlg point;
        CheckWindow(point, QStringLiteral("InputPoint"), l, checked);
        CInputPointNumDlg number;
        CheckWindow(number, QStringLiteral("InputStitchNumber"), l, checked);
    }
    {
        COptionDlg option;
        CheckWindow(option, QStringLiteral("OptionSetting"), l, checked);
        CPrintSetupDlg print(printer);
        CheckWindow(print, QStringLiteral("PrintSetup"), l, checked);
    }
    {
        CResizeDlg resize;
        resize.m_pView = &view;
        resize.m_dWidth = 100.0;
        resize.m_dHeight = 40.0;
        CheckWindow(resize, QStringLiteral("Resize"), l, checked);
        CScaleResizeDlg scale(12.3456, 0, 0, 100, 0);
        CheckWindow(scale, QStringLiteral("ResizeByMeasuredLength"), l, checked);
    }
    {
        CRotateDlg rotate;
        rotate.m_pView = &view;
        CheckWindow(rotate, QStringLiteral("Rotate"), l, checked);
        COffsetDlg offset;
        CheckWindow(offset, QStringLiteral("Offset"), l, checked);
    }
    {
        CSearchDlg search;
        CheckWindow(search, QStringLiteral("Search"), l, checked);
        CShowHideDlg showHide;
        CheckWindow(showHide, QStringLiteral("ShowHide"), l, checked);
        CSelShowDataTypeDlg dataType;
        CheckWindow(dataType, QStringLiteral("SelectDataType"), l, checked);
    }
    {
        CDispSewingDataDlg list;
        list.m_pView = &view;
        CheckWindow(list, QStringLiteral("SewingDataList"), l, checked);
        CSlowDrawDlg slow;
        slow.m_pView = &view;
        CheckWindow(slow, QStringLiteral("SlowDraw"), l, checked);
        CAboutDlg about;
        CheckWindow(about, QStringLiteral("About"), l, checked);
    }
    {
        CCodeSettingDlg codes;
        codes.SetView(&view);
        codes.show();
        codes.UpdateCodeLists();
        CheckWindow(codes, QStringLiteral("CodeSetting"), l, checked);
        EXPECT_GT(codes.m_treeCodes->topLevelItemCount(), 0);
        EXPECT_GT(codes.m_listCodes->count(), 0);
        for (int tab = 0; tab < 3; ++tab) {
            CTabPropertyDlg property(nullptr, tab);
            CheckWindow(property, QStringLiteral("Property%1").arg(tab), l, checked);
        }
        CReferenceDlg reference(nullptr);
        CheckWindow(reference, QStringLiteral("Reference"), l, checked);
        CSnapSetExDlg snap(app, nullptr);
        CheckWindow(snap, QStringLiteral("SnapSetting"), l, checked);
        CGridlineSetting grid;
        CheckWindow(grid, QStringLiteral("GridlineSetting"), l, checked);
    }
    {
        CSequenceDlg sequence(&view, false);
        CheckWindow(sequence, QStringLiteral("Sequence"), l, checked);
        CSequenceDlg manual(&view, true);
        CheckWindow(manual, QStringLiteral("SequenceManual"), l, checked);
        CSelSequenceType types;
        CheckWindow(types, QStringLiteral("SelectTypeOfSorting"), l, checked);
        std::array<bool, CAutoSequenceOrder::kMethodCount> every{};
        every.fill(true);
        CAutoSequence order(false, &view, &sequence, every);
        ASSERT_TRUE(order.ComputeOrders());
        CheckWindow(order, QStringLiteral("AutoSequence"), l, checked);
    }
    {
        CEmbFileDialog open;
        CheckWindow(open, QStringLiteral("Open"), l, checked);
        // A drawing of a line on each of the layers CAD programs make, as they name
        // them, in three colours.
        QTemporaryDir drawing;
        QFile dxf(drawing.filePath(QStringLiteral("layers.dxf")));
        ASSERT_TRUE(dxf.open(QIODevice::WriteOnly));
        dxf.write("0\nSECTION\n2\nENTITIES\n");
        int line = 0;
        for (const char* layer : {"0", "OUTLINE", "Defpoints", "POCKET_FLAP", "STITCH-LINES"}) {
            ++line;
            dxf.write(QByteArray("0\nLINE\n8\n") + layer + "\n62\n" + QByteArray::number(1 + line % 3) +
                      "\n10\n0\n20\n0\n11\n40\n21\n" + QByteArray::number(10 * line) + "\n");
        }
        dxf.write("0\nENDSEC\n0\nEOF\n");
        dxf.close();
        CLayerSelDlg layers;
        ASSERT_EQ(layers.ReadDxfFile(dxf.fileName()), 0);
        CheckWindow(layers, QStringLiteral("DxfLayers"), l, checked);
        CImportDesignDlg import;
        CheckWindow(import, QStringLiteral("ImportDesign"), l, checked);
    }
    EXPECT_EQ(checked, 31);

    // The main window, for the screenshots only: its menus and tool bars are sized by
    // their own layouts.
    const QString folder = ScreenshotFolder(l);
    if (!folder.isEmpty()) {
        CMainFrame frame(app);
        CreateToolBars(frame);
        frame.resize(1024, 700);
        frame.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window_fit::SaveScreenshot(frame, folder, QStringLiteral("MainWindow")));
        frame.hide();
    }
}

// The splash's three notice lines each fit the picture's text box, whatever their
// length in the language.
TEST_P(WindowFitTest, TheSplashsNoticeLinesFitThePicture)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const unsigned lines[] = {startup::kIdsSplashNotice, startup::kIdsSplashNotice2,
                              startup::kIdsSplashNotice3};
    for (const unsigned id : lines) {
        const QString text = startup::LoadStartupString(id);
        const QFontMetrics metrics(CSplashWnd::NoticeFont(text));
        EXPECT_LE(metrics.horizontalAdvance(text), CSplashWnd::kNoticeWidth)
            << l.name << ": " << text.toStdString();
    }
    const QString folder = ScreenshotFolder(l);
    if (!folder.isEmpty()) {
        EXPECT_TRUE(CSplashWnd::Picture().save(folder + QStringLiteral("/Splash.png")));
    }
}

// Each tool window is at least as wide as a window manager's title bar needs to show
// the title whole: the title in a 12-point bold sans-serif face (IceWM's default title
// face), and room for the window's icon and three buttons, a line high each. A window
// narrower than that has its title cut ("Réglage de l'ai…").
TEST_P(WindowFitTest, EveryToolWindowIsAsWideAsItsTitle)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    CQV518KApp app;
    CQV518KDoc doc;
    doc.OnNewDocument();
    CQV518KView view(doc);
    CViewSettings settings;
    settings.language = l.index;
    view.OnInitialUpdate(settings);
    CCodeSettingDlg codes;
    CTabPropertyDlg property(nullptr, 0);
    CReferenceDlg reference(nullptr);
    CSnapSetExDlg snap(app, nullptr);
    CSequenceDlg sequence(&view, false);
    CSequenceDlg manual(&view, true);
    QFont bold(QStringLiteral("Sans Serif"));
    bold.setPointSize(12);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&codes, &property, &reference, &snap, &sequence, &manual}) {
        window->show();
        const QString title = window->windowTitle();
        ASSERT_FALSE(title.isEmpty());
        const int needed = metrics.horizontalAdvance(title) + 4 * metrics.height();
        EXPECT_GE(window->width(), needed) << l.name << ": " << title.toStdString();
        window->hide();
    }
}

// Gridline Setting's two spacing fields each have a label naming them: pressing its
// letter focuses the field.
TEST_P(WindowFitTest, TheGridSpacingFieldsAreLabelled)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    CGridlineSetting grid;
    for (const auto& [field, text] : {std::pair{CGridlineSetting::IDC_HORIZONTAL, kIdsGridlineHorizontal},
                                      std::pair{CGridlineSetting::IDC_VERTICAL, kIdsGridlineVertical}}) {
        const auto* edit = grid.findChild<QLineEdit*>(QString::number(field));
        ASSERT_NE(edit, nullptr) << field;
        const QLabel* named = nullptr;
        for (const QLabel* label : grid.findChildren<QLabel*>())
            if (label->buddy() == edit)
                named = label;
        ASSERT_NE(named, nullptr) << l.name << ": field " << field << " has no label";
        EXPECT_EQ(named->text(), LoadFrameString(text)) << l.name;
        EXPECT_FALSE(named->text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowFitTest, ::testing::ValuesIn(kFitLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace window_fit_test
