#include "ToolViewFixture.h"
#include "ViewTestSupport.h"

#include "document/AppServices.h"
#include "document/DocumentTestSupport.h"
#include "model/MachineTable.h"
#include "platform/Folders.h"

#include <QStringList>

#include <set>

// The view's Edit, View and Help commands, run through the view's command dispatch as
// the frame's menu runs them. Designs are built here; expected outlines are the
// originals with the rules' offsets applied by hand (a move of d view units is 2 d
// model units), and every change is undone and redone through the command ids.

namespace {

// Deep copies with the selected flags cleared, as a snapshot keeps them.
template <typename Outlines> COutlineArray EditState(const Outlines& outlines)
{
    COutlineArray copies;
    for (const auto& outline : outlines) {
        auto copy = std::make_unique<COutline>(*outline);
        for (CPunchPoint& p : copy->m_PunchPoints)
            p.selected = 0;
        for (CNeedlePoint& n : copy->m_NeedlePoints)
            n.m_Selected = 0;
        copies.push_back(std::move(copy));
    }
    return copies;
}

COutline EditShifted(const COutline& outline, int dx, int dy)
{
    COutline moved = outline;
    for (CPunchPoint& p : moved.m_PunchPoints) {
        p.x += dx;
        p.y += dy;
    }
    for (CNeedlePoint& n : moved.m_NeedlePoints) {
        n.x += dx;
        n.y += dy;
    }
    moved.UpdateGeometry();
    return moved;
}

// The scripted frame, also recording the Show Grid setting it is asked to save.
struct EditFrame : ScriptedFrame
{
    void SaveShowGrid(bool show) override { savedGrid.push_back(show); }
    std::vector<bool> savedGrid;
};

struct EditCommands : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&editFrame);
        GetAppServices().m_Clipboard.clear();
        CQV518KView::SetHelpOpener([this](const QString& path) { opened << path; });
    }
    void TearDown() override
    {
        CQV518KView::SetHelpOpener(nullptr);
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
    // Three open paths; the design as it stands becomes the only snapshot.
    void ThreePaths()
    {
        for (int i = 0; i < 3; ++i) {
            const int y = 200 + 400 * i;
            doc.m_Outlines.push_back(std::make_unique<COutline>(
                ToolPath({CPoint(100, y), CPoint(700, y), CPoint(700, y + 300)}, true, doc)));
        }
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    void SelectOutline(WORD index)
    {
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, index)};
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    bool Enabled(UINT id) const { return view->IsCommandEnabled(static_cast<int>(id)); }
    // Undo then Redo through the commands: the design before, then the design after.
    void ExpectUndoRedo(const COutlineArray& before)
    {
        const COutlineArray after = EditState(doc.m_Outlines);
        ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
        Run(ID_EDIT_UNDO);
        EXPECT_TRUE(SameOutlines(EditState(doc.m_Outlines), before)) << "undo";
        EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
        ASSERT_TRUE(Enabled(ID_EDIT_REDO));
        Run(ID_EDIT_REDO);
        EXPECT_TRUE(SameOutlines(EditState(doc.m_Outlines), after)) << "redo";
        EXPECT_FALSE(Enabled(ID_EDIT_REDO)) << "nothing further to redo";
    }

    EditFrame editFrame;
    QStringList opened;
};

} // namespace

TEST_F(EditCommands, HelpOpensTheFileOfTheLanguageInTheProgramFolder)
{
    const std::pair<int, const char*> cases[] = {
        {3, "QV518KENU.chm"}, {0, "QV518KCHS.chm"},  {2, "QV518KJPN.chm"},
        {1, "QV518KENU.chm"}, {-1, "QV518KENU.chm"},
    };
    for (const auto& [language, file] : cases) {
        CViewSettings settings;
        settings.language = language;
        view->OnInitialUpdate(settings);
        opened.clear();
        EXPECT_TRUE(Enabled(ID_HELP_HELP));
        Run(ID_HELP_HELP);
        EXPECT_EQ(opened, QStringList{platform::ProgramFolder() + QString::fromLatin1(file)}) << language;
    }
}

TEST_F(EditCommands, GridlinesDrawTheGridAtTheSetSpacingAndOffNone)
{
    const QRgb magenta = qRgb(255, 0, 255);
    CViewSettings settings;
    settings.showGrid = false;
    settings.gridlineColor = RGB(255, 0, 255);
    settings.gridHorizontal = 10.0; // 400 view units at 0.025 mm: 40 pixels at actual size
    settings.gridVertical = 5.0;    // 200 view units: 20 pixels
    view->OnInitialUpdate(settings);
    Run(ID_VIEW_ACTUAL_SIZE);
    // The columns and rows of grid colour along the middle of a cell.
    const auto gridPixels = [&](std::set<int>* columns, std::set<int>* rows) {
        const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        columns->clear();
        rows->clear();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (magenta & 0xFFFFFF);
        // A line runs across the whole view: a column is a line where every pixel is.
        for (int x = 0; x < image.width(); ++x) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                n += (image.pixel(x, y) & 0xFFFFFF) == (magenta & 0xFFFFFF);
            if (n == image.height())
                columns->insert(x);
        }
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (magenta & 0xFFFFFF);
            if (n == image.width())
                rows->insert(y);
        }
        return count;
    };
    std::set<int> columns, rows;
    EXPECT_EQ(gridPixels(&columns, &rows), 0) << "hidden grid";
    EXPECT_FALSE(view->IsCommandChecked(ID_VIEW_GRIDLINES));

    Run(ID_VIEW_GRIDLINES);
    EXPECT_TRUE(view->IsCommandChecked(ID_VIEW_GRIDLINES));
    EXPECT_EQ(editFrame.savedGrid, std::vector<bool>{true});
    gridPixels(&columns, &rows);
    // Expected lines: view 16384 + k * 400 across, 16384 + k * 200 down, mapped by the
    // view's own transformation.
    std::set<int> wantColumns, wantRows;
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        for (int k = -40; k <= 40; ++k) {
            CPoint p(16384 + 400 * k, 16384 + 200 * k);
            dc.LPtoDP(&p);
            if (p.x >= 0 && p.x < Port()->width())
                wantColumns.insert(p.x);
            if (p.y >= 0 && p.y < Port()->height())
                wantRows.insert(p.y);
        }
    }
    ASSERT_GE(wantColumns.size(), 5u);
    ASSERT_GE(wantRows.size(), 5u);
    EXPECT_EQ(columns, wantColumns);
    EXPECT_EQ(rows, wantRows);
    // The spacing itself: 40 and 20 pixels between neighbours.
    for (auto a = wantColumns.begin(), b = std::next(a); b != wantColumns.end(); ++a, ++b)
        EXPECT_EQ(*b - *a, 40);
    for (auto a = wantRows.begin(), b = std::next(a); b != wantRows.end(); ++a, ++b)
        EXPECT_EQ(*b - *a, 20);

    Run(ID_VIEW_GRIDLINES);
    EXPECT_FALSE(view->IsCommandChecked(ID_VIEW_GRIDLINES));
    EXPECT_EQ(editFrame.savedGrid, (std::vector<bool>{true, false}));
    EXPECT_EQ(gridPixels(&columns, &rows), 0) << "grid off";
}

TEST_F(EditCommands, UndoAndRedoThroughTheCommandsRestoreDeepCopies)
{
    ThreePaths();
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO)) << "the opened state is the first snapshot";
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    Run(ID_EDIT_UNDO); // disabled: changes nothing
    EXPECT_EQ(doc.m_UndoIndex, 1);

    // Delete outline 1.
    const COutlineArray start = EditState(doc.m_Outlines);
    SelectOutline(1);
    Run(ID_EDIT_DELETE);
    ASSERT_EQ(Outlines(), 2u);
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[1], *start[2]));
    EXPECT_TRUE(doc.IsModified());
    ExpectUndoRedo(start);

    // Duplicate outline 0: a copy 40 view units (80 model units) right and down.
    const COutlineArray beforeDuplicate = EditState(doc.m_Outlines);
    SelectOutline(0);
    Run(ID_EDIT_DUPLICATE);
    ASSERT_EQ(Outlines(), 3u);
    EXPECT_TRUE(SameOutline(*EditState(doc.m_Outlines)[2], EditShifted(*beforeDuplicate[0], 80, 80)));
    ASSERT_EQ(GetAppServices().m_Clipboard.size(), 1u);
    EXPECT_TRUE(SameOutline(GetAppServices().m_Clipboard[0], *beforeDuplicate[0])) << "the originals";
    ExpectUndoRedo(beforeDuplicate);

    // Cut outline 2: copied to the clipboard and removed.
    const COutlineArray beforeCut = EditState(doc.m_Outlines);
    SelectOutline(2);
    Run(ID_EDIT_CUT);
    ASSERT_EQ(Outlines(), 2u);
    ASSERT_EQ(GetAppServices().m_Clipboard.size(), 1u);
    EXPECT_TRUE(SameOutline(*EditState(GetAppServices().m_Clipboard)[0], *beforeCut[2]));
    ExpectUndoRedo(beforeCut);

    // Two undos in a row walk back two snapshots.
    Run(ID_EDIT_UNDO);
    Run(ID_EDIT_UNDO);
    EXPECT_TRUE(SameOutlines(EditState(doc.m_Outlines), beforeDuplicate));
}

TEST_F(EditCommands, RotateModesMakeDeleteCopyAndDuplicateDoNothing)
{
    ThreePaths();
    const COutlineArray start = EditState(doc.m_Outlines);
    for (BYTE mode : {CToolState::kModeRotateByDrag, CToolState::kModeRotateByPoint}) {
        view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
        view->m_ToolState.m_ToolMode = mode;
        for (UINT id : {ID_EDIT_DELETE, ID_EDIT_COPY, ID_EDIT_DUPLICATE, ID_EDIT_PASTE, ID_EDIT_INSERT})
            Run(id);
        EXPECT_TRUE(SameOutlines(EditState(doc.m_Outlines), start)) << int(mode);
        EXPECT_TRUE(GetAppServices().m_Clipboard.empty());
        EXPECT_EQ(Snapshots(), 1u);
    }
}

TEST_F(EditCommands, SelectAllSelectsEveryOutlineInTheSelectModeOnly)
{
    ThreePaths();
    view->m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    Run(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty()) << "not while drawing";

    Run(ID_TOOL_SELECT);
    Run(ID_EDIT_SELECT_ALL);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 3u);
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(view->m_Selecter.m_aSelection[i].m_nKind, CSelectObject::kOutline);
        EXPECT_EQ(view->m_Selecter.m_aSelection[i].m_nOutline, i);
    }
    EXPECT_TRUE(view->IsCommandChecked(ID_TOOL_SELECT));
    EXPECT_TRUE(Enabled(ID_EDIT_CUT)) << "the states follow the new selection";
    EXPECT_EQ(Snapshots(), 1u) << "selecting changes no design";
}

TEST_F(EditCommands, EnabledStatesFollowTheCommandStates)
{
    ThreePaths();
    // No selection, empty clipboard.
    for (UINT id :
         {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_DUPLICATE, ID_EDIT_PASTE, ID_EDIT_INSERT})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(ID_VIEW_GRIDLINES));
    EXPECT_FALSE(Enabled(ID_VIEW_FIT_SEWING_AREA)) << "no machine";

    SelectOutline(0);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_DUPLICATE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_INSERT));
    Run(ID_EDIT_COPY);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE)) << "the clipboard holds an outline";
    EXPECT_TRUE(Enabled(ID_EDIT_INSERT));
    EXPECT_EQ(Snapshots(), 1u) << "Copy changes no design";

    // A needle-point selection: Copy yes, Cut no.
    CSelectObject points(CSelectObject::kNeedlePoints, 0);
    points.m_pIndices = CUIntArray{0, 1};
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view->m_Selecter.m_aSelection = {points};
    view->m_SetState.Update(ID_TOOL_SELECT_POINT);
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));

    // Outside the select modes the clipboard commands are off.
    view->m_ToolState.m_ToolMode = CToolState::kModeDrawing;
    view->m_SetState.Update(0);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_PASTE, ID_EDIT_UNDO})
        EXPECT_FALSE(Enabled(id)) << id;

    // The tool windows' checks are the frame's shown flags; the commands toggle them.
    EXPECT_FALSE(view->IsCommandChecked(ID_VIEW_REFERENCE_WINDOW));
    Run(ID_VIEW_REFERENCE_WINDOW);
    Run(ID_VIEW_SEQUENCE_WINDOW);
    Run(ID_VIEW_SNAP_SETTING);
    Run(ID_VIEW_PROPERTY);
    EXPECT_EQ(editFrame.toggles[2], 1);
    EXPECT_EQ(editFrame.toggles[3], 1);
    EXPECT_EQ(editFrame.toggles[4], 1);
    EXPECT_EQ(editFrame.toggles[0], 1);
    for (UINT id :
         {ID_VIEW_REFERENCE_WINDOW, ID_VIEW_SEQUENCE_WINDOW, ID_VIEW_SNAP_SETTING, ID_VIEW_PROPERTY})
        EXPECT_TRUE(view->IsCommandChecked(id)) << id;
}

TEST_F(EditCommands, FitSewingAreaShowsTheAreaWithATenthToSpare)
{
    const double zoom = view->GetZoomScale();
    Run(ID_VIEW_FIT_SEWING_AREA); // no machine: nothing
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), zoom);

    const CAreaMachineCatalogue catalogue;
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_FALSE(doc.m_MachineSelecter.m_NoHoop);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16000, 15000, kHoopRefCentre));
    const CRect area = doc.m_MachineSelecter.GetSewingRect();
    ASSERT_FALSE(area.IsRectEmpty());
    ASSERT_TRUE(Enabled(ID_VIEW_FIT_SEWING_AREA));
    Run(ID_VIEW_FIT_SEWING_AREA);
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view->OnPrepareDC(&dc);
    CRect device = area;
    dc.LPtoDP(&device);
    device.NormalizeRect();
    const double width = Port()->width();
    const double height = Port()->height();
    // The area's centre at the window's centre; the tighter side fills 1 / 1.1 of it.
    EXPECT_NEAR((device.left + device.right) / 2.0, width / 2, 1.5);
    EXPECT_NEAR((device.top + device.bottom) / 2.0, height / 2, 1.5);
    const double fill = std::max(device.Width() / width, device.Height() / height);
    EXPECT_NEAR(fill, 1 / 1.1, 0.01);
    view.reset(); // no paint of the machine after the catalogue is restored
}
