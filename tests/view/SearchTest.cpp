#include "ToolViewFixture.h"

#include "document/DocumentTestSupport.h"
#include "support/PixelTesting.h"

#include <QTimer>

#include <array>
#include <utility>

// Search and Show/Hide: the engine's code test against the rules worked by hand, the
// Search command with its dialog scripted through the frame, the hits stepped through,
// the marks on a painted view, and the display switches reaching the selection. Neither
// command changes the design, so neither takes an undo snapshot.

namespace search_test {

using Selectors = std::array<int, 9>;
enum
{
    kDecel,
    kSpeed,
    kFoot,
    kTension,
    kHeight,
    kSpeed2100,
    kAbsTension,
    kTriggerOn,
    kTriggerOff
};

Selectors With(int selector)
{
    Selectors s{};
    s[static_cast<size_t>(selector)] = 1;
    return s;
}

// The frame with the Search and Show/Hide dialogs scripted; each call is recorded.
struct SearchFrame : ScriptedFrame
{
    std::optional<SSearch> AskSearch(CQV518KView*) override
    {
        ++searchAsked;
        return search;
    }
    std::optional<ShowHideFlags> AskShowHide(CQV518KView*, const ShowHideFlags& flags) override
    {
        shownFlags.push_back(flags);
        return showHide;
    }
    std::optional<SSearch> search;
    int searchAsked = 0;
    std::optional<ShowHideFlags> showHide;
    std::vector<ShowHideFlags> shownFlags;
};

struct Hit
{
    int outline;
    std::vector<UINT> indices;
    friend bool operator==(const Hit&, const Hit&) = default;
    friend void PrintTo(const Hit& hit, std::ostream* os)
    {
        *os << "outline " << hit.outline << ":";
        for (UINT i : hit.indices)
            *os << " " << i;
    }
};

std::vector<Hit> HitsOf(const CDataEditor& editor)
{
    std::vector<Hit> hits;
    for (const CSearchResult& r : editor.m_SearchResults)
        hits.push_back({r.outline, r.indices});
    return hits;
}

// A stitch-only outline along the model points; the first point is a feed.
COutline Stitches(std::initializer_list<std::pair<int, int>> points)
{
    return MakeStitchOutline(points);
}

struct SearchFixture : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        view->SetFrameServices(&searchFrame);
    }
    void Add(COutline outline) { doc.m_Outlines.push_back(std::make_unique<COutline>(std::move(outline))); }
    // The design as it stands becomes the only snapshot, the view fitted to it.
    void Settle()
    {
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        view->FitToWindow();
        view->m_SetState.Update(ID_TOOL_SELECT);
    }
    void SearchFor(CFrameServices::SSearch search)
    {
        searchFrame.search = search;
        Run(ID_EDIT_SEARCH);
    }
    static CFrameServices::SSearch Codes(DWORD mask, Selectors selectors)
    {
        CFrameServices::SSearch s;
        s.stitchType = 2;
        s.codeSelection = 0;
        s.codeMask = mask;
        s.selectors = selectors;
        return s;
    }
    static CFrameServices::SSearch OfType(int type)
    {
        CFrameServices::SSearch s;
        s.stitchType = type;
        return s;
    }
    QImage Painted() const
    {
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The view point's device pixel, by the view's own mapping.
    QPoint Device(CPoint model) const
    {
        ModelToView(&model);
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&model);
        return QPoint(model.x, model.y);
    }
    QString LastBox() const { return boxes.Boxes().empty() ? QString() : boxes.Boxes().back().text; }

    SearchFrame searchFrame;
};

} // namespace search_test

using namespace search_test;

// Each row: the point's codes, the dialog's mask and selectors, the matches by the rules
// (group A's first rule that applies, then group B's first selector set).
TEST(SearchCodeTest, MatchesFollowTheFirstRuleOfEachGroup)
{
    struct Case
    {
        const char* name;
        CNeedlePoint point;
        DWORD mask;
        Selectors selectors;
        int matches;
    };
    const auto point = [](auto&& edit) {
        CNeedlePoint p;
        edit(p);
        return p;
    };
    const Case cases[] = {
        {"triggers 1 and 3 on, trigger on",
         point([](CNeedlePoint& p) { p.m_Triggers[0].on = p.m_Triggers[2].on = 1; }), 0, With(kTriggerOn), 2},
        {"triggers on, trigger off asked", point([](CNeedlePoint& p) { p.m_Triggers[0].on = 1; }), 0,
         With(kTriggerOff), 0},
        {"trigger off goes before trigger on", point([](CNeedlePoint& p) {
             p.m_Triggers[1].off = 1;
             p.m_Triggers[3].on = p.m_Triggers[4].on = 1;
         }),
         0,
         [] {
             Selectors s = With(kTriggerOff);
             s[kTriggerOn] = 1;
             return s;
         }(),
         1},
        {"cutter in the mask decides, trim unseen",
         point([](CNeedlePoint& p) { p.m_CodeFlags = kCodeTrim; }),
         kCodeCutterOn | kCodeTrim,
         {},
         0},
        {"option 1 in the mask decides",
         point([](CNeedlePoint& p) { p.m_CodeFlags = kCodeOption1 | kCodeBaste; }),
         kCodeOption1 | kCodeBaste,
         {},
         1},
        {"two shared flags give one match",
         point([](CNeedlePoint& p) { p.m_CodeFlags = kCodeOption2 | kCodeOption3 | kCodeTack; }),
         kCodeOption2 | kCodeOption3,
         {},
         1},
        {"a flag the point lacks",
         point([](CNeedlePoint& p) { p.m_CodeFlags = kCodeTack; }),
         kCodeBaste,
         {},
         0},
        {"trim with level in one point", point([](CNeedlePoint& p) {
             p.m_CodeFlags = kCodeTrim;
             p.m_Deceleration = 0x02;
         }),
         kCodeTrim, With(kDecel), 2},
        {"speed code 2100", point([](CNeedlePoint& p) { p.m_SewingSpeedSet = 1; }), 0, With(kSpeed2100), 1},
        {"absolute tension", point([](CNeedlePoint& p) { p.m_AbsTensionSet = 1; }), 0, With(kAbsTension), 1},
        {"speed level", point([](CNeedlePoint& p) { p.m_Speed = 0x80; }), 0, With(kSpeed), 1},
        {"speed bits above the byte", point([](CNeedlePoint& p) { p.m_Speed = 0x100; }), 0, With(kSpeed), 0},
        {"presser foot", point([](CNeedlePoint& p) { p.m_PresserFoot = 0x01; }), 0, With(kFoot), 1},
        {"tension bit 9", point([](CNeedlePoint& p) { p.m_Tension = 0x200; }), 0, With(kTension), 1},
        {"tension bit 10 is no level", point([](CNeedlePoint& p) { p.m_Tension = 0x400; }), 0, With(kTension),
         0},
        {"presser-foot height", point([](CNeedlePoint& p) { p.m_PresserHeightSet = 1; }), 0, With(kHeight),
         1},
        {"deceleration first of the levels", point([](CNeedlePoint& p) { p.m_Speed = 0x04; }), 0,
         [] {
             Selectors s = With(kDecel);
             s[kSpeed] = 1;
             return s;
         }(),
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDataEditor::CountCodeMatches(c.point, c.mask, c.selectors), c.matches) << c.name;
}

// Bit n of the deceleration word is code 300 + n (bit 0 is 308): every one is a level,
// 305 (bit 5) included.
TEST(SearchCodeTest, EveryDecelerationBitIsFound)
{
    for (int bit = 0; bit < 8; ++bit) {
        CNeedlePoint p;
        p.m_Deceleration = static_cast<WORD>(1u << bit);
        EXPECT_EQ(CDataEditor::CountCodeMatches(p, 0, With(kDecel)), 1) << "bit " << bit;
    }
    CNeedlePoint high;
    high.m_Deceleration = 0x100;
    EXPECT_EQ(CDataEditor::CountCodeMatches(high, 0, With(kDecel)), 0);
}

TEST_F(SearchFixture, PointWithTwoTriggersIsListedTwiceAndVisitedTwice)
{
    COutline a = Stitches({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    a.m_NeedlePoints[2].m_Triggers[0].on = 1;
    a.m_NeedlePoints[2].m_Triggers[2].on = 1;
    Add(a);
    Settle();
    SearchFor(Codes(0, With(kTriggerOn)));
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {2, 2}}}));
    EXPECT_EQ(LastBox(), QStringLiteral("Search Result: 2 data"));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSearchResult);
    // Shown, the code hit is selected; the first step shows one hit at a time.
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[2].m_Selected, 1);
    CDataEditor& editor = view->m_DataEditor;
    std::vector<std::pair<int, int>> visited;
    for (int i = 0; i < 3; ++i) {
        editor.ShowSearchResults(1);
        visited.emplace_back(editor.m_CurResult, editor.m_CurIndex);
        EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[2].m_Selected, 1);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 0}}));
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SearchFixture, DecelerationLevelFiveIsFound)
{
    COutline a = Stitches({{0, 0}, {100, 0}, {200, 0}});
    a.m_NeedlePoints[1].m_Deceleration = 0x20; // code 305
    Add(a);
    Settle();
    SearchFor(Codes(0, With(kDecel)));
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1}}}));
    EXPECT_EQ(LastBox(), QStringLiteral("Search Result: 1 data"));
}

// Hits (0: 1, 2) and (1: 1, 2, 3): Right from the last goes to the first, Left from the
// first to the last; the current stitch is red, the one left black.
TEST_F(SearchFixture, SteppingWrapsBothWays)
{
    Add(Stitches({{0, 0}, {300, 0}, {600, 0}}));
    Add(Stitches({{0, 400}, {300, 400}, {600, 400}, {900, 400}}));
    Settle();
    SearchFor(OfType(0));
    ASSERT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1, 2}}, {1, {1, 2, 3}}}));
    EXPECT_EQ(LastBox(), QStringLiteral("Search Result: 5 data"));
    CDataEditor& editor = view->m_DataEditor;
    struct Step
    {
        int step;
        int result;
        int index;
    };
    const Step steps[] = {{2, 0, 0}, {2, 1, 2}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
                          {1, 1, 2}, {1, 0, 0}, {2, 1, 2}, {2, 1, 1}, {2, 1, 0}, {2, 0, 1}};
    for (const Step& s : steps) {
        editor.ShowSearchResults(s.step);
        EXPECT_EQ(std::make_pair(editor.m_CurResult, editor.m_CurIndex), std::make_pair(s.result, s.index))
            << "after step " << s.step;
    }
    // The current hit (0, 1), outline 0's stitch from model (300, 0) to (600, 0), is red;
    // (1, 0), from (0, 400) to (300, 400), left earlier, is black again.
    const QImage image = Painted();
    EXPECT_EQ(image.pixel((Device({300, 0}) + Device({600, 0})) / 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel((Device({0, 400}) + Device({300, 400})) / 2), qRgb(0, 0, 0));
}

TEST_F(SearchFixture, OnlySelectedOutlinesAreSearched)
{
    for (int i = 0; i < 3; ++i)
        Add(Stitches({{0, 300 * i}, {300, 300 * i}, {600, 300 * i}}));
    Settle();
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 2),
                                     CSelectObject(CSelectObject::kOutline, 0)};
    SearchFor(OfType(0));
    // In scope order.
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{2, {1, 2}}, {0, {1, 2}}}));
    EXPECT_EQ(view->m_Selecter.m_aSearchScope.size(), 2u);

    // A scope of needle points limits nothing.
    CDataEditor& editor = view->m_DataEditor;
    editor.m_SearchResults.clear();
    CSelectObject points(CSelectObject::kNeedlePoints, 1);
    points.m_pIndices = CUIntArray{1};
    view->m_Selecter.m_aSearchScope = {points};
    editor.Search();
    EXPECT_EQ(HitsOf(editor), (std::vector<Hit>{{0, {1, 2}}, {1, {1, 2}}, {2, {1, 2}}}));

    // Search in Select Point drops the point selection first: every outline is searched.
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    doc.m_Outlines.Edit(1).m_NeedlePoints[1].m_Selected = 1;
    view->m_Selecter.m_aSelection = {points};
    SearchFor(OfType(0));
    EXPECT_TRUE(view->m_Selecter.m_aSearchScope.empty());
    EXPECT_TRUE(view->m_Selecter.m_aSelection.empty());
    EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints[1].m_Selected, 0);
    EXPECT_EQ(HitsOf(editor), (std::vector<Hit>{{0, {1, 2}}, {1, {1, 2}}, {2, {1, 2}}}));
}

TEST_F(SearchFixture, FeedsAndHiddenDataFollowTheRules)
{
    // The only feed is the first needle point: nothing. A stitch-only outline with a
    // second feed finds it, in the scope too; an outline of punch points only outside it.
    Add(Stitches({{0, 0}, {300, 0}, {600, 0}}));
    COutline feedAt2 = Stitches({{0, 300}, {300, 300}, {600, 300}});
    feedAt2.m_NeedlePoints[2].m_StitchOrFeed = kNeedleFeed;
    Add(feedAt2);
    COutline path = ToolPath({CPoint(0, 600), CPoint(600, 600)}, true, doc);
    ASSERT_GE(path.m_NeedlePoints.size(), 2u);
    path.m_NeedlePoints[1].m_StitchOrFeed = kNeedleFeed;
    Add(path);
    Settle();
    SearchFor(OfType(1));
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{1, {2}}, {2, {1}}}));

    CDataEditor& editor = view->m_DataEditor;
    editor.m_SearchResults.clear();
    view->m_Selecter.m_aSearchScope = {CSelectObject(CSelectObject::kOutline, 1),
                                       CSelectObject(CSelectObject::kOutline, 2)};
    editor.Search();
    EXPECT_EQ(HitsOf(editor), (std::vector<Hit>{{1, {2}}}));

    // Hidden stitches find no stitch and no length; the box says 0 and the mode stays.
    view->m_Selecter.m_aSearchScope.clear();
    doc.m_DisplaySwitches[2] = 0;
    doc.UpdateAllViews(nullptr, 10);
    SearchFor(OfType(0));
    EXPECT_TRUE(view->m_DataEditor.m_SearchResults.empty());
    EXPECT_EQ(LastBox(), QStringLiteral("Search Result: 0 data"));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

// From = 2.5 mm alone at scale 0.025: 100 to 127 / 0.025 = 5080 view units; the
// outline compares model lengths (two model units to the view unit) rounded: 200 and
// 10160 are in, 199 and 10161 out.
TEST_F(SearchFixture, LengthFromAloneSearchesUpTo127Millimetres)
{
    ASSERT_DOUBLE_EQ(doc.m_Scale, 0.025);
    Add(Stitches({{0, 0}, {199, 0}, {399, 0}, {10559, 0}, {20720, 0}}));
    Settle();
    CFrameServices::SSearch s;
    s.searchBy = 1;
    s.lengthOption = 1;
    s.fromMm = 2.5;
    SearchFor(s);
    EXPECT_EQ(view->m_SearchCriteria.minLength, 100.0);
    EXPECT_EQ(view->m_SearchCriteria.maxLength, 5080.0);
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {2, 3}}}));
    EXPECT_EQ(LastBox(), QStringLiteral("Search Result: 2 data"));

    // "less than 1mm": 0 to 40 view units, model lengths up to 80.
    doc.m_Outlines.clear();
    Add(Stitches({{0, 0}, {80, 0}, {161, 0}}));
    s.lengthOption = 0;
    SearchFor(s);
    EXPECT_EQ(view->m_SearchCriteria.maxLength, 40.0);
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1}}}));

    // Only To = 2 mm: 0 to 80 view units.
    s.lengthOption = 1;
    s.fromMm.reset();
    s.toMm = 2.0;
    SearchFor(s);
    EXPECT_EQ(view->m_SearchCriteria.minLength, 0.0);
    EXPECT_EQ(view->m_SearchCriteria.maxLength, 80.0);
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1, 2}}}));
    // Neither: no search and no box.
    const size_t shown = boxes.Boxes().size();
    s.toMm.reset();
    SearchFor(s);
    EXPECT_EQ(boxes.Boxes().size(), shown);
    EXPECT_TRUE(view->m_DataEditor.m_SearchResults.empty());
    EXPECT_FALSE(view->m_DataEditor.m_SearchActive);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(SearchFixture, CancelOrNoCodeChosenSearchesNothing)
{
    COutline a = Stitches({{0, 0}, {100, 0}});
    a.m_NeedlePoints[1].m_CodeFlags = kCodeTrim;
    Add(a);
    Settle();
    searchFrame.search.reset();
    Run(ID_EDIT_SEARCH);
    EXPECT_EQ(searchFrame.searchAsked, 1);
    CFrameServices::SSearch s = Codes(kCodeTrim, {});
    s.codeSelection = -1;
    SearchFor(s);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(view->m_DataEditor.m_SearchActive);
    // The mask's bits above the thirteen code flags are kept.
    view->m_SearchCriteria.codeMask = 0x8000;
    SearchFor(Codes(0xFFFF0000u | kCodeTrim, {}));
    EXPECT_EQ(view->m_SearchCriteria.codeMask, 0x8000u | kCodeTrim);
    EXPECT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1}}}));
}

// The marks: icon 223 with its bottom-right corner on each mark, drawn by the paint while
// the results are on show; after the first paint the mode is Select Point. Clearing the
// results takes the marks, the code hits' selected flags and the criteria away.
TEST_F(SearchFixture, MarksAreDrawnAndClearedWithTheResults)
{
    COutline a = Stitches({{0, 0}, {300, 0}, {600, 0}});
    a.m_NeedlePoints[1].m_CodeFlags = kCodeTack;
    Add(a);
    Settle();
    const QRgb markRed = qRgb(230, 20, 20);
    const QPoint at = Device({300, 0});
    const auto marked = [&](const QImage& image) {
        return image.pixel(at - QPoint(1, 1)) == markRed && image.pixel(at - QPoint(3, 3)) == markRed;
    };
    ASSERT_FALSE(marked(Painted()));

    SearchFor(Codes(kCodeTack, {}));
    ASSERT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1}}}));
    CPoint expected(300, 0);
    ModelToView(&expected);
    EXPECT_EQ(view->m_DataEditor.m_MarkPoints, std::vector<CPoint>{expected});
    EXPECT_TRUE(marked(Painted()));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->IsCommandChecked(ID_TOOL_SELECT_POINT));
    EXPECT_TRUE(marked(Painted()));
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[1].m_Selected, 1);

    view->m_DataEditor.ClearSearchResults();
    view->Invalidate();
    EXPECT_FALSE(marked(Painted()));
    EXPECT_TRUE(view->m_DataEditor.m_SearchResults.empty());
    EXPECT_TRUE(view->m_DataEditor.m_MarkPoints.empty());
    EXPECT_FALSE(view->m_DataEditor.m_SearchActive);
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[1].m_Selected, 0);
    EXPECT_EQ(view->m_SearchCriteria.stitchType, 0);

    // A stitch search marks both ends of each stitch.
    SearchFor(OfType(0));
    CPoint p0(0, 0), p1(300, 0), p2(600, 0);
    ModelToView(&p0);
    ModelToView(&p1);
    ModelToView(&p2);
    EXPECT_EQ(view->m_DataEditor.m_MarkPoints, (std::vector<CPoint>{p0, p1, p1, p2}));
    EXPECT_EQ(Snapshots(), 1u);
}

// Show/Hide hands the dialog the eight flags and takes them back (the sewing area
// always shown); a selection holding what became hidden goes; the view paints again.
TEST_F(SearchFixture, ShowHideSwitchesReachTheSelectionAndTheView)
{
    Add(Stitches({{0, 0}, {300, 0}, {600, 0}}));
    Settle();
    using Flags = CFrameServices::ShowHideFlags;
    const auto select = [&](BYTE kind) {
        view->m_Selecter.ClearSelection(true);
        CSelectObject entry(kind, 0);
        if (kind == CSelectObject::kNeedlePoints || kind == CSelectObject::kPunchPoints)
            entry.m_pIndices = CUIntArray{};
        view->m_Selecter.m_aSelection = {entry};
    };
    struct Case
    {
        BYTE kind;
        int hide; // flag index hidden
        bool cleared;
    };
    const Case cases[] = {
        {CSelectObject::kOutline, 1, true},      {CSelectObject::kOutline, 2, true},
        {CSelectObject::kOutline, 3, true},      {CSelectObject::kOutline, 0, false},
        {CSelectObject::kPunchPoints, 1, true},  {CSelectObject::kPunchPoints, 2, false},
        {CSelectObject::kNeedlePoints, 3, true}, {CSelectObject::kNeedlePoints, 1, false},
        {CSelectObject::kImage, 0, true},        {CSelectObject::kImage, 2, false},
        {CSelectObject::kOutline, 5, false},
    };
    for (const Case& c : cases) {
        searchFrame.showHide = Flags{1, 1, 1, 1, 1, 1, 1, 1};
        Run(ID_VIEW_SHOW_HIDE);
        select(c.kind);
        Flags flags{1, 1, 1, 1, 1, 1, 0, 1};
        flags[static_cast<size_t>(c.hide)] = 0;
        searchFrame.showHide = flags;
        Run(ID_VIEW_SHOW_HIDE);
        EXPECT_EQ(view->m_Selecter.m_aSelection.empty(), c.cleared) << int(c.kind) << " hide " << c.hide;
        Flags expected = flags;
        expected[6] = 1;
        const CShowFlags show = view->GetShowFlags();
        EXPECT_EQ(show.image, expected[0]);
        EXPECT_EQ(show.outlines, expected[1]);
        EXPECT_EQ(show.stitches, expected[2]);
        EXPECT_EQ(show.feeds, expected[3]);
        EXPECT_EQ(show.sewingArea, 1);
        EXPECT_EQ(view->m_ShowCodes, expected[5] != 0);
        EXPECT_EQ(doc.m_DisplaySwitches, expected);
    }
    // The dialog is shown the flags as they are.
    EXPECT_EQ(searchFrame.shownFlags.back(), (Flags{1, 1, 1, 1, 1, 1, 1, 1}));

    // Stitches hidden: the painted stitches turn from their palette colour to grey.
    searchFrame.showHide = Flags{1, 1, 1, 1, 1, 1, 1, 1};
    Run(ID_VIEW_SHOW_HIDE);
    const QPoint mid = (Device({0, 0}) + Device({300, 0})) / 2;
    const QRgb before = Painted().pixel(mid);
    searchFrame.showHide = Flags{1, 1, 0, 1, 1, 1, 1, 1};
    Run(ID_VIEW_SHOW_HIDE);
    EXPECT_NE(Painted().pixel(mid), before);
    // Cancel changes nothing; neither command takes a snapshot.
    searchFrame.showHide.reset();
    Run(ID_VIEW_SHOW_HIDE);
    EXPECT_FALSE(view->m_ShowStitches);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

// Results name outlines as they were when the search ran: with the outlines gone,
// stepping, showing and clearing touch nothing and end cleanly.
TEST_F(SearchFixture, StaleResultsAreSkipped)
{
    COutline a = Stitches({{0, 0}, {300, 0}, {600, 0}});
    a.m_NeedlePoints[1].m_CodeFlags = kCodeTack;
    a.m_NeedlePoints[2].m_CodeFlags = kCodeTack;
    Add(a);
    Settle();
    SearchFor(Codes(kCodeTack, {}));
    ASSERT_EQ(HitsOf(view->m_DataEditor), (std::vector<Hit>{{0, {1, 2}}}));
    CDataEditor& editor = view->m_DataEditor;
    editor.m_SearchActive = false; // no repaint searches again
    editor.m_SearchResults.push_back({2, 7, {0, 1}});
    doc.m_Outlines.Edit(0).m_NeedlePoints.resize(2);
    editor.ShowSearchResults(1);
    editor.ShowSearchResults(2);
    editor.ShowSearchResults(2);
    EXPECT_EQ(std::make_pair(editor.m_CurResult, editor.m_CurIndex), std::make_pair(1, 0));
    editor.m_CurIndex = 5; // beyond its list: the next result's first hit
    editor.ShowSearchResults(1);
    EXPECT_EQ(std::make_pair(editor.m_CurResult, editor.m_CurIndex), std::make_pair(0, 0));
    editor.ShowSearchResults(0);
    EXPECT_EQ(editor.m_MarkPoints.size(), 1u);
    doc.m_Outlines.clear();
    editor.ShowSearchResults(0);
    EXPECT_TRUE(editor.m_MarkPoints.empty());
    editor.ClearSearchResults();
    EXPECT_TRUE(editor.m_SearchResults.empty());
}

// A large hostile shape: 200,000 needle points with all five triggers on list a million
// hits, one pass over the points.
TEST_F(SearchFixture, MillionHitsOfOneOutline)
{
    COutline big;
    big.m_DataType = COutline::kDataStitchOnly;
    big.m_NeedlePoints.resize(200000);
    for (size_t i = 0; i < big.m_NeedlePoints.size(); ++i) {
        CNeedlePoint& p = big.m_NeedlePoints[i];
        p.x = static_cast<int>(i % 20000);
        p.y = static_cast<int>(i / 20000);
        for (CTriggerGroup& t : p.m_Triggers)
            t.on = 1;
    }
    Add(std::move(big));
    CSearchCriteria& criteria = view->m_SearchCriteria;
    criteria.stitchType = 2;
    criteria.selectors = With(kTriggerOn);
    view->m_DataEditor.Search();
    ASSERT_EQ(view->m_DataEditor.m_SearchResults.size(), 1u);
    const CUIntArray& hits = view->m_DataEditor.m_SearchResults[0].indices;
    ASSERT_EQ(hits.size(), 1000000u);
    EXPECT_EQ(hits[4], 0u);
    EXPECT_EQ(hits[5], 1u);
    EXPECT_EQ(hits.back(), 199999u);
}

// The search takes a shortcut when one flag test and one level test decide a point; it
// lists what the code test counts, point by point, for every kind of question.
TEST_F(SearchFixture, SearchListsWhatTheCodeTestCounts)
{
    COutline a;
    a.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < 96; ++i) {
        CNeedlePoint p;
        p.x = i;
        p.m_CodeFlags = static_cast<DWORD>((i * 0x9E5) & 0x1FFF);
        p.m_Deceleration = static_cast<WORD>((i % 3 == 0) ? 1u << (i % 8) : 0x100);
        p.m_Speed = static_cast<WORD>(i % 5 == 0 ? 0x10 : 0);
        p.m_Tension = static_cast<WORD>(i % 4 == 0 ? 0x200 : 0x400);
        p.m_PresserHeightSet = i % 6 == 0;
        p.m_SewingSpeedSet = i % 7 == 0;
        p.m_AbsTensionSet = i % 9 == 0;
        p.m_Triggers[static_cast<size_t>(i % 5)].on = 1;
        p.m_Triggers[static_cast<size_t>((i + 2) % 5)].off = i % 2;
        a.m_NeedlePoints.push_back(p);
    }
    Add(a);
    const std::pair<DWORD, Selectors> questions[] = {
        {kCodeTrim, {}},
        {kCodeTack, With(kDecel)},
        {kCodeCutterOn | kCodeTack, With(kSpeed)},
        {kCodeOption1, {}},
        {0, With(kTension)},
        {kCodeTrim | kCodeBaste, With(kHeight)},
        {0, With(kTriggerOn)},
        {kCodeTrim, With(kTriggerOff)},
        {kCodeTrim, With(kSpeed2100)},
        {0, With(kAbsTension)},
        {kCodeSlidePocketClamp, With(kFoot)},
    };
    CSearchCriteria& criteria = view->m_SearchCriteria;
    criteria.stitchType = 2;
    for (const auto& [mask, selectors] : questions) {
        criteria.codeMask = mask;
        criteria.selectors = selectors;
        CUIntArray expected;
        for (UINT i = 0; i < 96; ++i)
            for (int n = CDataEditor::CountCodeMatches(a.m_NeedlePoints[i], mask, selectors); n > 0; --n)
                expected.push_back(i);
        view->m_DataEditor.m_SearchResults.clear();
        view->m_DataEditor.Search();
        const CUIntArray found = view->m_DataEditor.m_SearchResults.empty()
                                     ? CUIntArray{}
                                     : view->m_DataEditor.m_SearchResults[0].indices;
        EXPECT_EQ(found, expected) << "mask " << mask;
        EXPECT_FALSE(expected.empty()) << "mask " << mask;
    }
}
