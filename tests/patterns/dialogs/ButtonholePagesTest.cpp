/*
 * Drives the pattern wizard's pages through real widgets and checks both what a page shows and
 * what reaches the pattern's parameters. The fixture registers the English texts and sets up a
 * temporary folder; a test then opens a wizard for one pattern kind, brings a page to the front
 * and types or clicks. A typed value is judged when the edit loses focus, and a refusal is read
 * from the beeps a recorder collects. A record that a test wants loaded has to be written to the
 * folder before the wizard opens. The last test stands outside the fixture because it needs its
 * own Japanese text table.
 */
#include "controls/ToolTipEdit.h"
#include "patterns/PatternButtonhole.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternSeriesBartack.h"
#include "patterns/dialogs/PageBackTack.h"
#include "patterns/dialogs/PageBarTackButtonhole.h"
#include "patterns/dialogs/PageExtra.h"
#include "patterns/dialogs/PageSeriesBartack.h"
#include "patterns/dialogs/PageTension.h"
#include "patterns/dialogs/PageUnderlay.h"
#include "patterns/dialogs/PageZigZag.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/PatternWizard.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Googletest builds a new fixture for each test, so each one has its own folder and a record
// written by one test is not seen by another.
class ButtonholePagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texts are registered before the scope below selects their module and language.
        RegisterPatternTexts(kLanguageEnglish, {});
        m_scope = std::make_unique<CResourceModuleScope>(
            ResourceModule{QString::fromLatin1(kModuleStitchPatterns), kLanguageEnglish});
        ASSERT_TRUE(m_dir.isValid());
        // Init, Load and the parameter file functions here are all given the folder with its
        // closing slash.
        m_folder = m_dir.path() + QLatin1Char('/');
    }
    // The wizards are locals of the test bodies, so they are destroyed before the scope ends here.
    void TearDown() override { m_scope.reset(); }

    // Hands the caller a wizard that is already on screen, so that clicks can be sent to it. The
    // checks are EXPECT and not ASSERT because an ASSERT needs a function that returns void.
    std::unique_ptr<CPSheetPatternWizard> Open(int kind, const char* name)
    {
        auto wizard = std::make_unique<CPSheetPatternWizard>();
        EXPECT_TRUE(wizard->Init(kind, QString::fromLatin1(name), m_folder, 3.0));
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return wizard;
    }

    // Shows page i (its first activation initialises it).
    template <class Page> static Page* Show(CPSheetPatternWizard& wizard, int i)
    {
        // If i is already the current tab, this changes nothing, and the page must have been
        // initialised when the wizard was shown. The check below covers both cases.
        wizard.Tabs()->setCurrentIndex(i);
        auto* page = dynamic_cast<Page*>(wizard.Page(i));
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            EXPECT_TRUE(page->IsInitialised());
        }
        return page;
    }

    // Writes the record of a buttonhole (its record number in the parameter file).
    void WriteRecord(int record, const stButtonholeParam& block)
    {
        // The file has to exist with its full layout before one record is replaced in place.
        // ReadWrite does not truncate it, so the other records stay as created.
        ASSERT_TRUE(CreatePatternParameterFile(m_folder));
        QFile file(PatternParameterFilePath(m_folder));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Records lie 304 bytes apart: record 18 starts at byte 5472.
        ASSERT_TRUE(file.seek(static_cast<qint64>(record) * 304));
        const std::vector<std::uint8_t> bytes = block.ToBytes();
        // The data is flushed when the QFile goes out of scope, so a wizard opened after this call
        // reads the new record.
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    // Gives the wizard's own pattern, not a copy, so a test sees each accepted change at once and
    // can also alter a parameter behind the page's back. Use it only with the buttonhole kinds, 4
    // to 23; the cast result is dereferenced unchecked.
    static CPPatternANA& Buttonhole(CPSheetPatternWizard& wizard)
    {
        return *dynamic_cast<CPPatternANA*>(wizard.Pattern());
    }

    // setText alone does not make the page judge the value. Sending the focus event directly
    // avoids depending on the window system's focus, and sendEvent returns only after the edit has
    // handled it.
    static void TypeAndLeave(CToolTipEdit* edit, const QString& text)
    {
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    // Types a value and tells whether the page refused it (one beep).
    static bool Refuses(CToolTipEdit* edit, const char* text)
    {
        // The recorder lives for this one entry, so earlier beeps do not count. Anything other
        // than exactly one exclamation beep gives false, which is why callers also look at the
        // stored value.
        CMessageBoxRecorder recorder;
        TypeAndLeave(edit, QString::fromLatin1(text));
        return recorder.Beeps() == std::vector<UINT>{MB_ICONEXCLAMATION};
    }

    static void ClickRadio(QRadioButton* radio)
    {
        // A radio button reacts only on its indicator and text, and the middle of a wide one can
        // lie beyond both. Six pixels from the left edge hits the indicator.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }

    // The edits of a page that are shown (to the page) among the ids given.
    static std::set<UINT> ShownEdits(CPPatternPage* page, std::initializer_list<UINT> ids)
    {
        std::set<UINT> shown;
        for (UINT id : ids) {
            // isVisibleTo ignores whether the page itself is on screen and tells only whether the
            // edit was hidden within it.
            if (page->Edit(id)->isVisibleTo(page)) {
                shown.insert(id);
            }
        }
        return shown;
    }

    std::unique_ptr<CResourceModuleScope> m_scope;
    QTemporaryDir m_dir;
    QString m_folder;
};

// Fourteen candidates from which each kind shows its own subset: kind 4 shows ten of them, kind 22
// five.
constexpr std::initializer_list<UINT> kRectangleEdits = {228, 230, 232, 249, 238, 233, 245,
                                                         247, 248, 244, 246, 234, 236, 237};

TEST_F(ButtonholePagesTest, EveryButtonholeKindGetsItsSixPagesAndGeneratesFromThem)
{
    // Indexed by kind - 4, so the order matters: kind 4 is names[0] and kind 23 is names[19].
    const char* names[] = {"_RECTANG", "_ROUND",   "_EYE_RCT", "_RADIAL",  "_RCT_RND", "_RND_RCT", "_EYE_RND",
                           "_RAD_RND", "_RCT_TCK", "_RND_TCK", "_EYE_TCK", "_RAD_TCK", "_RCT_RAD", "_RND_RAD",
                           "_EYE_RAD", "_RAD_RCT", "_RCT_TPR", "_RND_TPR", "_EYE_TPR", "_RAD_TPR"};
    for (int kind = 4; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        // This wizard is not shown and no tab is selected, so the copy back into the pattern must
        // also be right for pages that were never brought to the front.
        CPSheetPatternWizard wizard;
        ASSERT_TRUE(wizard.Init(kind, QString::fromLatin1(names[kind - 4]), m_folder, 3.0));
        ASSERT_EQ(wizard.PageCount(), 6);
        const QStringList tabs = {wizard.Tabs()->tabText(0), wizard.Tabs()->tabText(1),
                                  wizard.Tabs()->tabText(2), wizard.Tabs()->tabText(3),
                                  wizard.Tabs()->tabText(4), wizard.Tabs()->tabText(5)};
        EXPECT_EQ(tabs.join(QLatin1Char(',')),
                  QStringLiteral("ZIGZAG,BARTACK,BACKTACK,UNDERLAY,TENSION,EXTRA"));
        // Only _RADIAL and _EYE_RAD get the radial page. Other names containing RAD, such as
        // _RAD_RND or _RCT_RAD, use the rectangular one.
        const bool radial = kind == 7 || kind == 18;
        EXPECT_EQ(dynamic_cast<CPPageBarTackRad*>(wizard.Page(1)) != nullptr, radial);
        EXPECT_EQ(dynamic_cast<CPPageBarTackRct*>(wizard.Page(1)) != nullptr, !radial);
        // Copying every page into the pattern changes nothing and it generates.
        const stButtonholeParam before = Buttonhole(wizard).Parameters();
        wizard.PageToPattern();
        // The earlier state was copied by value, so a field that a page rounds or overwrites on
        // the way back shows up as a difference.
        EXPECT_TRUE(Buttonhole(wizard).Parameters() == before);
        EXPECT_TRUE(wizard.ValidateParameter(0));
        EXPECT_FALSE(wizard.Pattern()->Records().empty());
    }
}

TEST_F(ButtonholePagesTest, TheBartackPagesShowTheFieldsAndPictureOfTheKind)
{
    {
        auto wizard = Open(4, "_RECTANG");
        auto* page = Show<CPPageBarTackRct>(*wizard, 1);
        EXPECT_EQ(ShownEdits(page, kRectangleEdits),
                  (std::set<UINT>{228, 230, 232, 233, 245, 247, 248, 234, 236, 237}));
        EXPECT_TRUE(page->Radio(5026)->isVisibleTo(page));
        // The property tells which picture was chosen; the pixmap check that follows tells that an
        // image was really loaded for it.
        EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 224);
        EXPECT_FALSE(page->Picture()->pixmap().isNull());
        // Labels have no accessor like Edit or Radio, so they are found by object name, which is
        // their id in decimal.
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("5017"))->text(), QStringLiteral("_RECTANG"));
    }
    {
        auto wizard = Open(22, "_EYE_TPR");
        auto* page = Show<CPPageBarTackRct>(*wizard, 1);
        EXPECT_EQ(ShownEdits(page, kRectangleEdits), (std::set<UINT>{230, 232, 238, 244, 246}));
        EXPECT_FALSE(page->Radio(5026)->isVisibleTo(page));
        EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 214);
        // Label and unit go with their edit.
        EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("323"))->isVisibleTo(page));
        EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("313"))->isVisibleTo(page));
    }
    // Each row holds the kind, its name, the edits expected out of the five asked for, and the
    // picture. Both kinds share 228, 249 and 244; kind 7 adds 245, kind 18 adds 246.
    const std::tuple<int, const char*, std::set<UINT>, int> radial[] = {
        {7, "_RADIAL", {228, 249, 245, 244}, 219}, {18, "_EYE_RAD", {228, 249, 244, 246}, 211}};
    for (const auto& [kind, name, shown, picture] : radial) {
        auto wizard = Open(kind, name);
        auto* page = Show<CPPageBarTackRad>(*wizard, 1);
        EXPECT_EQ(ShownEdits(page, {228, 249, 245, 244, 246}), shown);
        EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), picture);
    }
}

TEST_F(ButtonholePagesTest, SewShapeEnablesTheRearTackStitchNumbersOnceThePatternAcceptsIt)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageBarTackRct>(*wizard, 1);
    EXPECT_TRUE(page->Radio(5026)->isChecked());
    EXPECT_FALSE(page->Edit(236)->isEnabled());
    EXPECT_FALSE(page->Edit(237)->isEnabled());
    CMessageBoxRecorder recorder;
    ClickRadio(page->Radio(5028));
    EXPECT_TRUE(recorder.Beeps().empty());
    // Radio 5028 stores 3 and 5027 stores 2. Edits 236 and 237 can be used at 3 and are switched
    // off again at 2.
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p37, 3);
    EXPECT_TRUE(page->Edit(236)->isEnabled());
    EXPECT_TRUE(page->Edit(237)->isEnabled());
    ClickRadio(page->Radio(5027));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p37, 2);
    EXPECT_FALSE(page->Edit(236)->isEnabled());
}

TEST_F(ButtonholePagesTest, ZigzagPageRules)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageZigZag>(*wizard, 0);
    CToolTipEdit* pitch = page->Edit(218);
    EXPECT_EQ(pitch->text(), QStringLiteral("0.350"));
    // 0.375 is 15 steps of 0.025 and is taken, while 0.36 would be 14.4 steps and is refused. An
    // accepted value must arrive in the edit, in the page's m_04 and in the pattern's p04.
    EXPECT_FALSE(Refuses(pitch, "0.375"));
    EXPECT_EQ(pitch->text(), QStringLiteral("0.375"));
    EXPECT_EQ(page->m_04, 0.375);
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p04, 0.375);
    EXPECT_TRUE(Refuses(pitch, "0.36"));
    EXPECT_EQ(pitch->text(), QStringLiteral("0.375"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p04, 0.375);

    CToolTipEdit* knifeY = page->Edit(224);
    // 0.33 lies between the steps of 0.05 (6.6 of them); 0.35 is exactly 7.
    EXPECT_TRUE(Refuses(knifeY, "0.33"));
    EXPECT_EQ(knifeY->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(Refuses(knifeY, "0.35"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p07, 0.35);
    // An off-grid Y space stored in the page fails every field, not only its own.
    page->Edit(224)->setText(QStringLiteral("0.33"));
    // Setting the text of 224 sent no focus event, so its 0.33 is first judged here, when 214 is
    // left. The refusal restores the whole page: 224 shows 0.35 again, the last value accepted.
    EXPECT_TRUE(Refuses(page->Edit(214), "13.0"));
    EXPECT_EQ(knifeY->text(), QStringLiteral("0.35"));

    EXPECT_TRUE(page->Edit(222)->m_bAllowMinus);
    EXPECT_FALSE(page->Edit(214)->m_bAllowMinus);
    // Only the two ends of the tip are compared, which leaves the upper bound open.
    EXPECT_TRUE(
        page->Edit(226)->ToolTip().GetText(CToolTipEdit::kToolId).endsWith(QStringLiteral(") 0.01 Step")));
    EXPECT_TRUE(
        page->Edit(226)->ToolTip().GetText(CToolTipEdit::kToolId).startsWith(QStringLiteral("(0.30 - ")));
}

TEST_F(ButtonholePagesTest, OddAndEvenStitchCountsOnTheBartackPages)
{
    {
        auto wizard = Open(16, "_RCT_RAD");
        auto* page = Show<CPPageBarTackRct>(*wizard, 1);
        // Edit 249 takes odd counts and 236 even ones: 6 is refused and 9 taken in the first, 5
        // refused and 6 taken in the second. The tip reflects this with a step of 2.
        EXPECT_TRUE(Refuses(page->Edit(249), "6"));
        EXPECT_EQ(page->Edit(249)->text(), QStringLiteral("7"));
        EXPECT_FALSE(Refuses(page->Edit(249), "9"));
        EXPECT_EQ(Buttonhole(*wizard).Parameters().p24, 9);
        EXPECT_TRUE(Refuses(page->Edit(236), "5"));
        EXPECT_FALSE(Refuses(page->Edit(236), "6"));
        EXPECT_EQ(Buttonhole(*wizard).Parameters().p38, 6);
        EXPECT_EQ(page->Edit(249)->ToolTip().GetText(CToolTipEdit::kToolId).right(7),
                  QStringLiteral(" 2 Step"));
    }
    {
        auto wizard = Open(7, "_RADIAL");
        auto* page = Show<CPPageBarTackRad>(*wizard, 1);
        // On the radial page both 249 and 244 want odd counts, so 6 and 8 are refused and both
        // parameters keep their 7.
        EXPECT_TRUE(Refuses(page->Edit(249), "6"));
        EXPECT_TRUE(Refuses(page->Edit(244), "8"));
        EXPECT_EQ(Buttonhole(*wizard).Parameters().p24, 7);
        EXPECT_EQ(Buttonhole(*wizard).Parameters().p34, 7);
    }
}

TEST_F(ButtonholePagesTest, BacktackPageRulesAndAByteBeyond255IsNeverWrapped)
{
    auto wizard = Open(5, "_ROUND");
    auto* page = Show<CPPageBackTack>(*wizard, 2);
    EXPECT_TRUE(Refuses(page->Edit(251), "3"));
    EXPECT_FALSE(Refuses(page->Edit(251), "4"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p40, 4);
    // 260 keeps 4 in its low byte, which would pass every rule.
    EXPECT_TRUE(Refuses(page->Edit(251), "260"));
    // This value alone proves little, because a wrapped 260 would also store 4. The beep checked
    // just above is what shows that the number was judged before it was narrowed to a byte.
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p40, 4);
    EXPECT_TRUE(Refuses(page->Edit(255), "0.33"));
    EXPECT_FALSE(Refuses(page->Edit(255), "0.35"));
    // The rear tack width stays hidden for a round hole.
    EXPECT_FALSE(page->Edit(258)->isVisibleTo(page));
    EXPECT_FALSE(page->RearTackWidthBox()->isVisibleTo(page));
}

TEST_F(ButtonholePagesTest, TheRearTackWidthBox)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageBackTack>(*wizard, 2);
    QCheckBox* box = page->RearTackWidthBox();
    CToolTipEdit* width = page->Edit(258);
    ASSERT_TRUE(box->isVisibleTo(page));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(width->isEnabled());
    // While the box is clear the edit is empty and shows no 0.0, because the zero in p68 means
    // that no separate width is set.
    EXPECT_TRUE(width->text().isEmpty());

    CMessageBoxRecorder recorder;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(width->isEnabled());
    // Ticking the box supplies a valid width by itself, so the pattern accepts the change without
    // a beep and before anything is typed.
    EXPECT_EQ(width->text(), QStringLiteral("0.5"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p68, 0.5);
    EXPECT_TRUE(recorder.Beeps().empty());
    EXPECT_TRUE(width->ToolTip().GetText(CToolTipEdit::kToolId).startsWith(QStringLiteral("(0.1 - ")));
    // 0.0 is what the cleared box means: typed, it is below the page's minimum.
    EXPECT_TRUE(Refuses(width, "0.0"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p68, 0.5);

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    // Clearing the box stores 0.0 directly, although the same number is refused when typed.
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p68, 0.0);
    EXPECT_FALSE(width->isEnabled());
    EXPECT_TRUE(width->text().isEmpty());
    // The other fields still take their changes with the box cleared.
    EXPECT_FALSE(Refuses(page->Edit(257), "3"));
}

TEST_F(ButtonholePagesTest, UnderlayEnableTable)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageUnderlay>(*wizard, 3);
    // Reads the state of the nine edits afresh on each call, so the same lambda can be compared
    // before and after a change.
    const auto enabled = [page] {
        std::set<UINT> on;
        for (UINT id : {259u, 275u, 263u, 265u, 267u, 269u, 271u, 273u, 274u}) {
            if (page->Edit(id)->isEnabled()) {
                on.insert(id);
            }
        }
        return on;
    };
    // The fields open in stages. At first only the two counts 259 and 275 can be edited; a 1 in
    // 275 adds 263, 265, 267, 269 and 274; radio 5043 then adds 271 and 273.
    EXPECT_EQ(enabled(), (std::set<UINT>{259, 275}));
    // The four radios stay usable even while the fields that depend on them are off.
    for (UINT id : {5042u, 5043u, 5044u, 5045u}) {
        EXPECT_TRUE(page->Radio(id)->isEnabled());
    }
    EXPECT_FALSE(Refuses(page->Edit(275), "1"));
    EXPECT_EQ(enabled(), (std::set<UINT>{259, 275, 263, 267, 269, 265, 274}));
    CMessageBoxRecorder recorder;
    ClickRadio(page->Radio(5043));
    EXPECT_TRUE(recorder.Beeps().empty());
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p46, 1);
    EXPECT_EQ(enabled(), (std::set<UINT>{259, 275, 263, 267, 269, 265, 274, 271, 273}));
}

TEST_F(ButtonholePagesTest, UnderlayWithCloseShapeOnly)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageUnderlay>(*wizard, 3);
    ASSERT_FALSE(Refuses(page->Edit(259), "1"));
    std::set<UINT> on;
    for (UINT id : {263u, 265u, 267u, 269u, 271u, 273u, 274u}) {
        if (page->Edit(id)->isEnabled()) {
            on.insert(id);
        }
    }
    // With 259 at 1 and 275 left alone, only three fields open. Edits 265 and 274 came on in the
    // test above when 275 was set, and 271 and 273 followed with radio 5043.
    EXPECT_EQ(on, (std::set<UINT>{263, 267, 269}));
}

TEST_F(ButtonholePagesTest, StitchTypeCodesRoundTrip)
{
    for (int code = 0; code < 16; ++code) {
        // The four choices start at -1, so a decode that failed to set the front choice would make
        // the encoder return -1 and fail the comparison.
        int f = -1;
        int r = -1;
        int l = -1;
        int g = -1;
        CPPageTension::DecodeStitchType(code, f, r, l, g);
        EXPECT_EQ(CPPageTension::EncodeStitchType(f, r, l, g), code);
    }
    int f = 1;
    int r = 1;
    int l = 0;
    int g = 1;
    // 16 is one past the last code. Whatever the decoder does with the choices, they must encode
    // to 15 afterwards.
    CPPageTension::DecodeStitchType(16, f, r, l, g);
    EXPECT_EQ(CPPageTension::EncodeStitchType(f, r, l, g), 15);
    EXPECT_EQ(CPPageTension::EncodeStitchType(-1, 0, 0, 0), -1);
}

TEST_F(ButtonholePagesTest, TensionPageRowsAndTimings)
{
    // All fields but p11 keep their defaults. Record 18 is the one that kind 4 loads, as the
    // ASSERT after opening confirms.
    stButtonholeParam stored;
    stored.p11 = 5;
    WriteRecord(18, stored);
    auto wizard = Open(4, "_RECTANG");
    ASSERT_EQ(Buttonhole(*wizard).Parameters().p11, 5);
    auto* page = Show<CPPageTension>(*wizard, 4);
    // Code 5: front whip, rear whip, left purl, right whip.
    EXPECT_TRUE(page->Radio(5025)->isChecked());
    EXPECT_TRUE(page->Radio(5027)->isChecked());
    EXPECT_TRUE(page->Radio(5030)->isChecked());
    EXPECT_TRUE(page->Radio(5031)->isChecked());
    // Decoding the code into four radio rows and encoding it again must give 5 back while nothing
    // has been clicked.
    wizard->PageToPattern();
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p11, 5);
    ClickRadio(page->Radio(5026));
    // Changing only the front row takes the code from 5 to 8, which is not a change of one bit.
    // The code therefore has to be computed from all four rows together.
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p11, 8);

    EXPECT_FALSE(Refuses(page->Edit(282), "-4"));
    EXPECT_EQ(page->Edit(282)->text(), QStringLiteral("-4"));
    // The parameter is a signed byte, so -4 is held as 256 - 4 = 252, or 0xFC.
    EXPECT_EQ(static_cast<std::uint8_t>(Buttonhole(*wizard).Parameters().p63), 0xFC);
    // Both numbers exceed what their byte can hold: 200 would turn into -56 in a signed byte, and
    // 260 would leave 4. Here the stored 0 does show that nothing was wrapped.
    EXPECT_TRUE(Refuses(page->Edit(282), "200"));
    EXPECT_TRUE(Refuses(page->Edit(284), "260"));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p64, 0);
    EXPECT_EQ(page->Edit(284)->text(), QStringLiteral("0"));
    EXPECT_EQ(page->Edit(290)->ToolTip().GetText(CToolTipEdit::kToolId),
              QStringLiteral("(-5 - 0)stitch 1 Step"));
}

TEST_F(ButtonholePagesTest, ARefusedStitchTypeSpringsBackWithABeep)
{
    auto wizard = Open(4, "_RECTANG");
    auto* page = Show<CPPageTension>(*wizard, 4);
    // A copy is needed, since the wizard's pattern may generate again during the test.
    const std::vector<EMBDATA> before = wizard->Pattern()->Records();
    ASSERT_EQ(Buttonhole(*wizard).Parameters().p11, 1);
    // The word the pattern checks for the stitch type is out of its range: every
    // choice is refused.
    Buttonhole(*wizard).Parameters().stitchType = 16;
    CMessageBoxRecorder recorder;
    ClickRadio(page->Radio(5026));
    EXPECT_EQ(recorder.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    // The button, the page's m_front and the pattern's p11 must all return to the old choice. If
    // one of them stayed behind, the page would show something the pattern does not hold.
    EXPECT_TRUE(page->Radio(5025)->isChecked());
    EXPECT_EQ(page->m_front, 0);
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p11, 1);
    EXPECT_EQ(wizard->Pattern()->Records().size(), before.size());
}

TEST_F(ButtonholePagesTest, ExtraPageChoices)
{
    stButtonholeParam stored;
    stored.p44 = 3;
    WriteRecord(18, stored);
    auto wizard = Open(4, "_RECTANG");
    ASSERT_EQ(Buttonhole(*wizard).Parameters().p44, 3);
    auto* page = Show<CPPageExtra>(*wizard, 5);
    // The stored 3 belongs to a radio that is checked but hidden, so the user sees the three
    // visible ones all unchecked. Clicking 5033 below replaces the 3 with 2.
    EXPECT_TRUE(page->Radio(5032)->isChecked());
    EXPECT_FALSE(page->Radio(5032)->isVisibleTo(page));
    for (UINT id : {5030u, 5031u, 5033u}) {
        EXPECT_FALSE(page->Radio(id)->isChecked());
    }
    EXPECT_FALSE(page->Edit(294)->isEnabled());
    EXPECT_FALSE(page->Edit(296)->isEnabled());
    ClickRadio(page->Radio(5035));
    // Radio 5035 sets p55 to 1, and that opens edits 294 and 296.
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p55, 1);
    EXPECT_TRUE(page->Edit(294)->isEnabled());
    EXPECT_TRUE(page->Edit(296)->isEnabled());
    ClickRadio(page->Radio(5033));
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p44, 2);
    EXPECT_TRUE(
        page->Edit(294)->ToolTip().GetText(CToolTipEdit::kToolId).endsWith(QStringLiteral(") 1 Step")));
    EXPECT_TRUE(page->Edit(294)->ToolTip().GetText(CToolTipEdit::kToolId).startsWith(QStringLiteral("(")));
    // This range is not a number of stitches, so its tip must lack the unit that the tip of edit
    // 290 on the tension page carries.
    EXPECT_FALSE(
        page->Edit(294)->ToolTip().GetText(CToolTipEdit::kToolId).contains(QStringLiteral("stitch")));
}

TEST_F(ButtonholePagesTest, ADamagedRecordOpensWithTheDefaultsAndEveryFieldTakesAValidChange)
{
    // _RECTANG's record with an even front tack count, a field its pages hide.
    stButtonholeParam damaged;
    // Edit 249 carries p24 and is hidden for kind 4, so no page could correct an even count that
    // was loaded. p21 is changed too, to show that p24 is not the only field put back to its
    // default.
    damaged.p24 = 6;
    damaged.p21 = 2.0;
    WriteRecord(18, damaged);
    auto wizard = Open(4, "_RECTANG");
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p24, 7);
    EXPECT_EQ(Buttonhole(*wizard).Parameters().p21, 1.0);
    for (int i = 0; i < wizard->PageCount(); ++i) {
        // Selecting the tab initialises the page, which must happen before its edits hold values
        // worth retyping.
        wizard->Tabs()->setCurrentIndex(i);
        CPPatternPage* page = wizard->Page(i);
        for (CToolTipEdit* edit : page->findChildren<CToolTipEdit*>()) {
            // Hidden and disabled edits are skipped, as they cannot be typed into and may be
            // empty, like the rear tack width while its box is clear.
            if (!edit->isVisibleTo(page) || !edit->isEnabled()) {
                continue;
            }
            SCOPED_TRACE(edit->objectName().toStdString());
            // Retyping the shown text must be accepted. One bad value anywhere would make each
            // field beep, since a page is judged as a whole. The temporary byte array lives until
            // the call returns, so the pointer into it stays valid.
            EXPECT_FALSE(Refuses(edit, edit->text().toLatin1().constData()));
        }
    }
}

} // namespace

namespace {

TEST_F(ButtonholePagesTest, SeriesBartackPages)
{
    auto wizard = Open(3, "_BARTACK(355Series)");
    ASSERT_EQ(wizard->PageCount(), 3);
    // Refers to the wizard's own pattern, so it follows each accepted edit and is valid only as
    // long as the wizard.
    auto& bartack = *dynamic_cast<CPPattern_BARTACK*>(wizard->Pattern());
    auto* first = Show<CPPageBarTack355BarTack>(*wizard, 0);
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("5017"))->text(),
              QStringLiteral("_BARTACK(355Series)"));
    EXPECT_EQ(first->Edit(201)->text(), QStringLiteral("13.0"));
    // Off its grid inside the range: the previous value, without a beep.
    EXPECT_FALSE(Refuses(first->Edit(201), "13.05"));
    EXPECT_EQ(first->Edit(201)->text(), QStringLiteral("13.0"));
    EXPECT_EQ(bartack.Parameters().p13, 13.0);
    // A running length 0.1 mm above the bartack length.
    EXPECT_TRUE(Refuses(first->Edit(204), "13.1"));
    EXPECT_EQ(first->Edit(204)->text(), QStringLiteral("11.0"));
    // Equality is allowed: with a bartack length of 13.0, a running length of 13.0 passes and 13.1
    // does not.
    EXPECT_FALSE(Refuses(first->Edit(204), "13.0"));
    EXPECT_EQ(bartack.Parameters().p17, 13.0);
    EXPECT_EQ(first->Edit(201)->ToolTip().GetText(CToolTipEdit::kToolId),
              QStringLiteral("(13.0 - 40.0)mm 0.1 Step"));

    auto* back = Show<CPPageBackTack355BarTack>(*wizard, 1);
    QCheckBox* box = back->RearTackWidthBox();
    ASSERT_TRUE(box->isVisibleTo(back));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(Refuses(back->Edit(251), "3"));
    {
        CMessageBoxRecorder recorder;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        // Unlike the buttonhole page, this box supplies no width. Ticking it beeps, yet it stays
        // ticked with p68 still 0.0 until a width such as 0.5 is typed.
        EXPECT_EQ(recorder.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    }
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(bartack.Parameters().p68, 0.0);
    EXPECT_FALSE(Refuses(back->Edit(258), "0.5"));
    EXPECT_EQ(bartack.Parameters().p68, 0.5);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(bartack.Parameters().p68, 0.0);

    auto* extra = Show<CPPageExtra355BarTack>(*wizard, 2);
    EXPECT_TRUE(extra->Edit(221)->m_bAllowMinus);
    // Edit 221 accepts a minus sign, and its value may not rise to 1.
    EXPECT_FALSE(Refuses(extra->Edit(221), "-5"));
    EXPECT_EQ(bartack.Parameters().p67, -5);
    EXPECT_TRUE(Refuses(extra->Edit(221), "1"));
    EXPECT_FALSE(Refuses(extra->Edit(298), "4"));
    // 260 has 4 in its low byte, the value already stored, so again the beep is the evidence and
    // not p59.
    EXPECT_TRUE(Refuses(extra->Edit(298), "260"));
    EXPECT_EQ(bartack.Parameters().p59, 4);

    wizard->accept();
    ASSERT_TRUE(wizard->SaveParameters());
    // A new pattern that reads the same folder shows that the values reached the file and not only
    // the wizard's memory. No Generate call follows, so the records must come from Load itself.
    CPPattern_BARTACK reloaded;
    ASSERT_TRUE(reloaded.Load(m_folder));
    EXPECT_EQ(reloaded.Parameters().p17, 13.0);
    EXPECT_EQ(reloaded.Parameters().p67, -5);
    EXPECT_FALSE(reloaded.Records().empty());
}

} // namespace

// The range tips of whole-number fields name their unit in the language of the table in
// effect, whatever its script.
TEST(ButtonholePageTips, TheUnitsOfTheRangeTipsComeFromTheTable)
{
    RegisterPatternTexts(kLanguageEnglish, {});
    // The table holds just the pieces these tips are built from: two range formats with different
    // units, and the step text that is joined on after a space.
    const StringResource japanese[] = {{5320, "(%d - %d)針"}, {5321, "(%d - %d)回"}, {5035, "1 ステップ"}};
    RegisterPatternTexts(kLanguageJapanese, japanese);
    // Declared before the wizard and therefore destroyed after it, so Japanese stays in effect for
    // the wizard's whole life.
    const CResourceModuleScope scope({QString::fromLatin1(kModuleStitchPatterns), kLanguageJapanese});
    QTemporaryDir dir;
    CPSheetPatternWizard wizard;
    ASSERT_TRUE(wizard.Init(4, QStringLiteral("_RECTANG"), dir.path() + QLatin1Char('/'), 3.0));
    wizard.show();
    wizard.Tabs()->setCurrentIndex(3);
    auto* page = dynamic_cast<CPPageUnderlay*>(wizard.Page(3));
    ASSERT_NE(page, nullptr);
    // The tips can be read whether or not the field is enabled; edit 273 starts out disabled for
    // this kind.
    const auto tip = [page](UINT id) { return page->Edit(id)->ToolTip().GetText(CToolTipEdit::kToolId); };
    EXPECT_TRUE(tip(259).startsWith(QStringLiteral("(0 - "))) << tip(259).toStdString();
    // Edit 259 takes its unit from text 5321 and edit 273 from 5320, so a page that used one
    // format for both would fail one of these checks.
    EXPECT_TRUE(tip(259).endsWith(QStringLiteral(")回 1 ステップ"))) << tip(259).toStdString();
    EXPECT_TRUE(tip(273).endsWith(QStringLiteral(")針 1 ステップ"))) << tip(273).toStdString();
}
