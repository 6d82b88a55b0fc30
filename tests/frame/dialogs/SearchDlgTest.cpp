// Search, Show/Hide and Select Data Type, driven through their radios, boxes, list and
// fields; what each leaves in its members is what the view reads.

#include "DialogTestSupport.h"

#include "frame/dialogs/SearchDlg.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace search_dlg_test {

using namespace dialog_test;

bool Checked(const QWidget& dialog, int id)
{
    return Control<QAbstractButton>(dialog, id)->isChecked();
}

bool Enabled(const QWidget& dialog, int id)
{
    return Control<QWidget>(dialog, id)->isEnabled();
}

// Clicks a radio or check box on its indicator, where a click takes whatever the
// control's width beyond its text.
void ClickBox(const QWidget& dialog, int id)
{
    auto* button = Control<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Chooses a code as the user does with the keyboard: Home, then Down to its row.
void ChooseCode(CSearchDlg& dialog, const char* text)
{
    QComboBox* combo = dialog.m_cmbCode;
    const int index = combo->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

// The ten criteria, flags first, then the nine switches in the members' order.
struct Criteria
{
    DWORD flags = 0;
    std::array<BOOL, 9> switches{};
    friend bool operator==(const Criteria&, const Criteria&) = default;
};

Criteria CriteriaOf(const CSearchDlg& d)
{
    return {d.m_dwCodeFlags,
            {d.m_bDeceleration, d.m_bChangeSpeed, d.m_bPresserFootHeight, d.m_bThreadTension,
             d.m_bPresserFootHeightUtp, d.m_bSewingSpeed, d.m_bTriggerOn, d.m_bTriggerOff,
             d.m_bThreadTensionAbsolute}};
}

Criteria Flag(DWORD flag)
{
    return {flag, {}};
}

Criteria Switch(size_t index)
{
    Criteria c;
    c.switches[index] = TRUE;
    return c;
}

// The list sorts its items by text, whatever the order of adding; each item's data is
// its code number.
TEST(SearchDlgTest, CodeListIsSortedByTextWithTheCodeNumbers)
{
    const std::vector<std::pair<const char*, int>> expected = {
        {"Change Speed", 100},
        {"Cutter On", 200},
        {"Deceleration", 300},
        {"Option 1", 400},
        {"Option 2", 500},
        {"Option 3", 600},
        {"Presser Foot Height", 800},
        {"Presser Foot Height(UTP)", 1900},
        {"Sewing Speed", 2100},
        {"Slide Pocket Clamp", 1000},
        {"Split Needle Low", 1101},
        {"Split Needle Up", 1102},
        {"Tack", 1200},
        {"Thread Release Off", 1302},
        {"Thread Release On", 1301},
        {"Thread Tension", 1800},
        {"Thread Tension (Absolute)", 1811},
        {"Trigger Off", 1612},
        {"Trigger On", 1611},
        {"Trim", 1700},
        {"Two Step Tension", 1500},
    };
    CSearchDlg dialog;
    HideOnExit hide{dialog};
    dialog.show();
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < dialog.m_cmbCode->count(); ++i)
        items.emplace_back(dialog.m_cmbCode->itemText(i), dialog.m_cmbCode->itemData(i).toInt());
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(items[i].first, QString::fromLatin1(expected[i].first)) << i;
        EXPECT_EQ(items[i].second, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(dialog.m_cmbCode->currentIndex(), -1);
    EXPECT_FALSE(dialog.m_cmbCode->isEditable()) << "a drop-down list";
}

// Each code sets its one flag or switch; a new choice clears the last one first.
TEST(SearchDlgTest, EachCodeSetsOnlyItsCriterion)
{
    const std::vector<std::pair<const char*, Criteria>> cases = {
        {"Deceleration", Switch(0)},
        {"Change Speed", Switch(1)},
        {"Presser Foot Height", Switch(2)},
        {"Tack", Flag(0x200)},
        {"Trim", Flag(0x1)},
        {"Option 1", Flag(0x4)},
        {"Option 2", Flag(0x8)},
        {"Option 3", Flag(0x10)},
        {"Thread Release On", Flag(0x80)},
        {"Thread Release Off", Flag(0x100)},
        {"Two Step Tension", Flag(0x400)},
        {"Slide Pocket Clamp", Flag(0x800)},
        {"Cutter On", Flag(0x1000)},
        {"Trigger On", Switch(6)},
        {"Trigger Off", Switch(7)},
        {"Split Needle Up", Flag(0x20)},
        {"Split Needle Low", Flag(0x40)},
        {"Thread Tension", Switch(3)},
        {"Presser Foot Height(UTP)", Switch(4)},
        {"Sewing Speed", Switch(5)},
        {"Thread Tension (Absolute)", Switch(8)},
    };
    CSearchDlg dialog;
    const int result = RunModal(dialog, [&] {
        ClickBox(dialog, CSearchDlg::IDC_BY_STITCH_TYPE);
        // Every code after the one before it; "Trim" then "Cutter On" is among them.
        for (const auto& [text, criteria] : cases) {
            ChooseCode(dialog, text);
            EXPECT_EQ(CriteriaOf(dialog), criteria) << text;
            EXPECT_EQ(dialog.m_nCode, dialog.m_cmbCode->findText(QString::fromLatin1(text)));
        }
        ChooseCode(dialog, "Trim");
        ChooseCode(dialog, "Cutter On");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CriteriaOf(dialog), Flag(0x1000));
    EXPECT_EQ(dialog.m_nSearchBy, 0);
    EXPECT_EQ(dialog.m_nStitchKind, 2);
    EXPECT_EQ(dialog.m_nCode, 1) << "\"Cutter On\" is second in the list";
}

// Opened: by length, user setting, no kind checked, the kind radios and the list
// disabled; OK at once leaves both texts empty (the view then searches nothing).
TEST(SearchDlgTest, OpensByLengthAndOkAtOnceGivesEmptyTexts)
{
    CSearchDlg dialog;
    const int result = RunModal(dialog, [&] {
        EXPECT_TRUE(Checked(dialog, CSearchDlg::IDC_BY_STITCH_LENGTH));
        EXPECT_TRUE(Checked(dialog, CSearchDlg::IDC_SETTING_BY_USER));
        for (int id : {CSearchDlg::IDC_STITCH, CSearchDlg::IDC_FEED, CSearchDlg::IDC_CODE}) {
            EXPECT_FALSE(Checked(dialog, id)) << id;
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        }
        EXPECT_FALSE(Enabled(dialog, CSearchDlg::IDC_CODE_LIST));
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_FROM));
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_TO));
        EXPECT_TRUE(dialog.m_editFrom->text().isEmpty());
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nSearchBy, 1);
    EXPECT_EQ(dialog.m_nLengthMode, 1);
    EXPECT_EQ(dialog.m_nStitchKind, -1);
    EXPECT_TRUE(dialog.m_strFrom.isEmpty());
    EXPECT_TRUE(dialog.m_strTo.isEmpty());
}

// "Stitch Type" and OK without touching the list: "Code" checked, no code chosen. The
// length controls are disabled meanwhile; "Stitch" and "Feed" disable the list.
TEST(SearchDlgTest, StitchTypeChecksCodeWithNoCodeChosen)
{
    CSearchDlg dialog;
    const int result = RunModal(dialog, [&] {
        ClickBox(dialog, CSearchDlg::IDC_BY_STITCH_TYPE);
        EXPECT_TRUE(Checked(dialog, CSearchDlg::IDC_CODE));
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_CODE_LIST));
        for (int id : {CSearchDlg::IDC_LESS_THAN_1MM, CSearchDlg::IDC_SETTING_BY_USER, CSearchDlg::IDC_FROM,
                       CSearchDlg::IDC_TO})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        ClickBox(dialog, CSearchDlg::IDC_FEED);
        EXPECT_FALSE(Enabled(dialog, CSearchDlg::IDC_CODE_LIST));
        ClickBox(dialog, CSearchDlg::IDC_CODE);
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_CODE_LIST));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nSearchBy, 0);
    EXPECT_EQ(dialog.m_nStitchKind, 2);
    EXPECT_EQ(dialog.m_nCode, -1);
    EXPECT_EQ(CriteriaOf(dialog), Criteria{});
}

// "less than 1mm", "Stitch Type", "Stitch Length": From and To come back enabled while
// "less than 1mm" stays checked. The fields take two decimals and no minus; their texts
// are copied as typed.
TEST(SearchDlgTest, LengthControlsAndFields)
{
    CSearchDlg dialog;
    const int result = RunModal(dialog, [&] {
        Type(dialog.m_editFrom, "2.5");
        Type(dialog.m_editTo, "-3.456");
        EXPECT_EQ(dialog.m_strFrom, Localised("2.5"));
        EXPECT_EQ(dialog.m_strTo, Localised("3.45"));
        ClickBox(dialog, CSearchDlg::IDC_LESS_THAN_1MM);
        EXPECT_FALSE(Enabled(dialog, CSearchDlg::IDC_FROM));
        EXPECT_FALSE(Enabled(dialog, CSearchDlg::IDC_TO));
        ClickBox(dialog, CSearchDlg::IDC_BY_STITCH_TYPE);
        ClickBox(dialog, CSearchDlg::IDC_BY_STITCH_LENGTH);
        EXPECT_TRUE(Checked(dialog, CSearchDlg::IDC_LESS_THAN_1MM));
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_FROM));
        EXPECT_TRUE(Enabled(dialog, CSearchDlg::IDC_TO));
        EXPECT_EQ(dialog.m_editFrom->text(), Localised("2.5")) << "kept through Stitch Type";
        EXPECT_FALSE(Enabled(dialog, CSearchDlg::IDC_CODE_LIST));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nSearchBy, 1);
    EXPECT_EQ(dialog.m_nLengthMode, 0);
}

struct Boxes
{
    bool codes, connections, image, feeds, stitches, outlines, sewingData, startEnd;
    friend bool operator==(const Boxes&, const Boxes&) = default;
};

Boxes Shown(const CShowHideDlg& d)
{
    return {Checked(d, CShowHideDlg::IDC_CODES),       Checked(d, CShowHideDlg::IDC_CONNECTIONS),
            Checked(d, CShowHideDlg::IDC_IMAGE),       Checked(d, CShowHideDlg::IDC_FEEDS),
            Checked(d, CShowHideDlg::IDC_STITCHES),    Checked(d, CShowHideDlg::IDC_OUTLINES),
            Checked(d, CShowHideDlg::IDC_SEWING_DATA), Checked(d, CShowHideDlg::IDC_START_END)};
}

// Sewing Data over its four: opened with only Feeds it is checked; unchecking it
// unchecks the four and OK hands them back cleared; checking it checks them all.
TEST(ShowHideDlgTest, SewingDataSetsItsFourBoxes)
{
    CShowHideDlg dialog;
    dialog.m_bFeeds = TRUE;
    dialog.m_bImage = TRUE;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(Shown(dialog), (Boxes{false, false, true, true, false, false, true, false}));
        ClickBox(dialog, CShowHideDlg::IDC_SEWING_DATA);
        EXPECT_EQ(Shown(dialog), (Boxes{false, false, true, false, false, false, false, false}));
        ClickBox(dialog, CShowHideDlg::IDC_SEWING_DATA);
        EXPECT_EQ(Shown(dialog), (Boxes{true, true, true, true, true, false, true, false}));
        ClickBox(dialog, CShowHideDlg::IDC_SEWING_DATA);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(dialog.m_bFeeds || dialog.m_bStitches || dialog.m_bCodes || dialog.m_bConnections ||
                 dialog.m_bSewingData);
    EXPECT_TRUE(dialog.m_bImage);
}

// Unchecking the last of the four unchecks Sewing Data; with it unchecked, checking
// Stitches leaves it unchecked until the next opening.
TEST(ShowHideDlgTest, LastPartUnchecksSewingDataButFirstDoesNotCheckIt)
{
    CShowHideDlg dialog;
    dialog.m_bFeeds = TRUE;
    dialog.m_bCodes = TRUE;
    const int result = RunModal(dialog, [&] {
        ClickBox(dialog, CShowHideDlg::IDC_FEEDS);
        EXPECT_TRUE(Checked(dialog, CShowHideDlg::IDC_SEWING_DATA)) << "Codes is still set";
        ClickBox(dialog, CShowHideDlg::IDC_CODES);
        EXPECT_FALSE(Checked(dialog, CShowHideDlg::IDC_SEWING_DATA));
        ClickBox(dialog, CShowHideDlg::IDC_STITCHES);
        EXPECT_FALSE(Checked(dialog, CShowHideDlg::IDC_SEWING_DATA));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.m_bStitches);
    EXPECT_FALSE(dialog.m_bSewingData);

    CShowHideDlg again;
    again.m_bStitches = TRUE;
    HideOnExit hide{again};
    again.show();
    EXPECT_TRUE(Checked(again, CShowHideDlg::IDC_SEWING_DATA));
}

// Sewing Area's box is hidden and disabled: its value passes through either way.
TEST(ShowHideDlgTest, SewingAreaPassesThrough)
{
    for (const BOOL area : {FALSE, TRUE}) {
        CShowHideDlg dialog;
        dialog.m_bSewingArea = area;
        const int result = RunModal(dialog, [&] {
            const auto* box = Control<QCheckBox>(dialog, CShowHideDlg::IDC_SEWING_AREA);
            EXPECT_FALSE(box->isVisible());
            EXPECT_FALSE(box->isEnabled());
            ClickBox(dialog, CShowHideDlg::IDC_OUTLINES);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_bSewingArea, area);
        EXPECT_TRUE(dialog.m_bOutlines);
    }
}

// Opens on the punch points; a click stores its choice; Cancel answers IDCANCEL.
TEST(SelShowDataTypeDlgTest, ChoiceAndCancel)
{
    struct Case
    {
        int click; // 0 none
        int button;
        int result;
        int choice;
    } cases[] = {{0, IDOK, IDOK, 0},
                 {CSelShowDataTypeDlg::IDC_SEWING_DATA, IDOK, IDOK, 1},
                 {CSelShowDataTypeDlg::IDC_SEWING_DATA, IDCANCEL, IDCANCEL, 1}};
    for (const Case& c : cases) {
        CSelShowDataTypeDlg dialog;
        const int result = RunModal(dialog, [&] {
            EXPECT_TRUE(Checked(dialog, CSelShowDataTypeDlg::IDC_PUNCH_POINTS));
            if (c.click != 0)
                ClickBox(dialog, c.click);
            Click(dialog, c.button);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.m_nChoice, c.choice);
    }
}

} // namespace search_dlg_test
