/*
 * Runs the pattern wizard as a user would and compares what the page shows with what the pattern
 * holds. Open creates a wizard on a temporary folder, and the tests then type into edits, click
 * radio buttons and check texts, tips, pictures, beeps, parameters and generated records. Leaving
 * an edit starts the central cycle: the value is checked, then either refused and put back, or
 * accepted, after which dependent values, records and tips are renewed. Wizards opened within one
 * test share its folder and therefore its parameter file. The last part adds a page of its own to
 * the sheet to test the rules that pages can override.
 */
#include "patterns/dialogs/PatternWizard.h"
#include "controls/ToolTipEdit.h"
#include "patterns/Pattern.h"
#include "patterns/PatternBartack.h"
#include "patterns/PatternEyelet.h"
#include "patterns/PatternHalfMoon.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PageBarTackBarTack.h"
#include "patterns/dialogs/PatternPage.h"
#include "patterns/dialogs/PatternStrings.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder, so parameters saved by one test cannot change the
// defaults another one opens with.
class PatternWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPatternTexts(kLanguageEnglish, {});
        m_scope = std::make_unique<CResourceModuleScope>(
            ResourceModule{QString::fromLatin1(kModuleStitchPatterns), kLanguageEnglish});
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is part of the folder's form here: the tests append names directly,
        // as in m_folder + "missing/".
        m_folder = m_dir.path() + QLatin1Char('/');
    }
    void TearDown() override { m_scope.reset(); }

    // Opens the wizard of a kind, not modal, with its first page initialised.
    std::unique_ptr<CPSheetPatternWizard> Open(int kind, const char* name)
    {
        auto wizard = std::make_unique<CPSheetPatternWizard>();
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form. A failed Init is reported, but the wizard is still returned.
        EXPECT_TRUE(wizard->Init(kind, QString::fromLatin1(name), m_folder, 3.0));
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return wizard;
    }

    // Types a text into an edit and takes the focus away from it.
    static void TypeAndLeave(CToolTipEdit* edit, const QString& text)
    {
        edit->setText(text);
        // setText moves no focus, so the FocusOut event is sent to the edit directly. sendEvent
        // returns after the event is handled, so callers can check the outcome at once.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }

    // A click on the button's indicator (its middle may lie beyond its short text).
    static void ClickRadio(QRadioButton* radio)
    {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }

    static QString TipOf(const CToolTipEdit* edit) { return edit->ToolTip().GetText(CToolTipEdit::kToolId); }

    std::unique_ptr<CResourceModuleScope> m_scope;
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(PatternWizardTest, InitMakesTheParameterFileAndThePagesOfTheKind)
{
    const std::pair<int, const char*> kinds[] = {{0, "BARTACK"}, {1, "EYELET"}, {2, "HALFMOON"}};
    for (const auto& [kind, name] : kinds) {
        CPSheetPatternWizard wizard;
        ASSERT_TRUE(wizard.Init(kind, QString::fromLatin1(name), m_folder, 3.0));
        // The folder is shared by all three rounds, so the file must have the same size after each
        // kind, not grow with every Init.
        EXPECT_EQ(QFileInfo(PatternParameterFilePath(m_folder)).size(), 7296);
        ASSERT_EQ(wizard.PageCount(), 1);
        EXPECT_EQ(wizard.Tabs()->tabText(0), QString::fromLatin1(name));
    }
    CPSheetPatternWizard none;
    // Kinds run from 0 to 23, so 24 is the first one that does not exist.
    EXPECT_FALSE(none.Init(24, QStringLiteral("NONE"), m_folder, 3.0));
    CPSheetPatternWizard nowhere;
    EXPECT_FALSE(nowhere.Init(0, QStringLiteral("BARTACK"), m_folder + QStringLiteral("missing/"), 3.0));
    // The failed Init must not have created the folder on its way.
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("missing")));
}

TEST_F(PatternWizardTest, EnterInAPageDoesNotCloseTheWizard)
{
    auto wizard = Open(0, "BARTACK");
    CToolTipEdit* edit = wizard->Page(0)->Edit(201);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // Return went to the edit, while Enter, the keypad's key, goes to the sheet itself; neither
    // may accept it.
    QTest::keyClick(wizard.get(), Qt::Key_Enter);
    EXPECT_TRUE(wizard->isVisible());
    // Zero is also the value of QDialog::Rejected, so this only rules out acceptance; the
    // visibility check is what shows that the wizard stayed open.
    EXPECT_EQ(wizard->result(), 0);
}

TEST_F(PatternWizardTest, OkRunsTheCycleOfTheEditHoldingTheFocus)
{
    auto wizard = Open(0, "BARTACK");
    CToolTipEdit* edit = wizard->Page(0)->Edit(201);
    // The tack length edit takes the focus when the page is shown.
    ASSERT_EQ(wizard->focusWidget(), edit);
    // No focus event follows, so the new length exists only as text until accept() runs the edit's
    // cycle.
    edit->setText(QStringLiteral("20"));
    wizard->accept();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(dynamic_cast<CPPatternBARTACK*>(wizard->Pattern())->Parameters().a, 20.0);
    // The dependent value has to follow too: a length of 20 gives 18, just as 10 gives 8 when the
    // edit is left in the ordinary way.
    EXPECT_EQ(dynamic_cast<CPPatternBARTACK*>(wizard->Pattern())->Parameters().c, 18.0);
}

TEST_F(PatternWizardTest, AValueAboveTheMaximumIsPutBackWithOneBeepAndThePatternUnchanged)
{
    auto wizard = Open(0, "BARTACK");
    auto* bartack = dynamic_cast<CPPatternBARTACK*>(wizard->Pattern());
    ASSERT_NE(bartack, nullptr);
    // The records and the parameters are copied, because the pattern would change its own in place
    // if the refused value got through.
    const std::vector<EMBDATA> before = bartack->Records();
    const BartackParameters block = bartack->Parameters();
    CToolTipEdit* edit = wizard->Page(0)->Edit(201);
    ASSERT_EQ(edit->text(), QStringLiteral("16.0"));

    CMessageBoxRecorder recorder;
    // The maximum is 40.0 and the step 0.1, so 40.1 is the smallest value on the grid that must be
    // refused.
    TypeAndLeave(edit, QStringLiteral("40.1"));
    EXPECT_EQ(edit->text(), QStringLiteral("16.0"));
    EXPECT_EQ(recorder.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(wizard->focusWidget(), edit);
    // The whole restored text is selected, so the next key typed replaces it.
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_TRUE(bartack->Parameters() == block);
    // The sizes must agree before the comparison below, as memcmp reads before.size() records from
    // both buffers.
    ASSERT_EQ(bartack->Records().size(), before.size());
    EXPECT_EQ(std::memcmp(bartack->Records().data(), before.data(), before.size() * sizeof(EMBDATA)), 0);
    EXPECT_TRUE(recorder.Boxes().empty());
}

TEST_F(PatternWizardTest, AnAcceptedValueAdjustsItsDependentsRegeneratesAndRenewsTheTips)
{
    auto wizard = Open(0, "BARTACK");
    CPPatternPage* page = wizard->Page(0);
    EXPECT_EQ(TipOf(page->Edit(201)), QStringLiteral("(3.0 - 40.0)mm 0.1 Step"));
    // The upper end is the current length, 16.0, and not a constant: it falls to 10.0 once the
    // length is 10.
    EXPECT_EQ(TipOf(page->Edit(205)), QStringLiteral("(1.0 - 16.0)mm 0.1 Step"));
    EXPECT_EQ(TipOf(page->Edit(222)), QStringLiteral("(10 - 300)stitch 1 Step"));

    CMessageBoxRecorder recorder;
    TypeAndLeave(page->Edit(201), QStringLiteral("10"));
    EXPECT_TRUE(recorder.Beeps().empty());
    // a 10 sets c to 8 and d (3.6) stays below it; the tack's range follows.
    EXPECT_EQ(page->Edit(201)->text(), QStringLiteral("10.0"));
    EXPECT_EQ(page->Edit(205)->text(), QStringLiteral("8.0"));
    auto* bartack = dynamic_cast<CPPatternBARTACK*>(wizard->Pattern());
    EXPECT_EQ(bartack->Parameters().a, 10.0);
    EXPECT_EQ(bartack->Parameters().c, 8.0);
    EXPECT_EQ(TipOf(page->Edit(205)), QStringLiteral("(1.0 - 10.0)mm 0.1 Step"));
    // The running line now ends at 8 mm = 3200 units along.
    bool reaches = false;
    for (const EMBDATA& r : bartack->Records()) {
        // One record ending at exactly 3200 is enough. At 400 units to the millimetre that is 8
        // mm, so the records were made anew from the adjusted value.
        reaches = reaches || r.x2 == 3200;
    }
    EXPECT_TRUE(reaches);
}

TEST_F(PatternWizardTest, TheTipsOfEachPageGiveThePatternsRangesAndSteps)
{
    struct Tip
    {
        UINT id;
        const char* text;
    };
    const Tip eyelet[] = {{201, "(1.0 - 30.0)mm 0.1 Step"}, {202, "(0.0 - 10.0)mm 0.1 Step"},
                          {205, "(2.0 - 10.0)mm 0.1 Step"}, {222, "(15 - 300)stitch 1 Step"},
                          {211, "(0 - 3)stitch 1 Step"},    {207, "(0 - 3)stitch 1 Step"}};
    const Tip moon[] = {{201, "(3.0 - 30.0)mm 0.1 Step"}, {205, "(1.0 - 10.0)mm 0.1 Step"},
                        {207, "(0.1 - 3.0)mm 0.1 Step"},  {209, "(0.1 - 10.0)mm 0.1 Step"},
                        {215, "(3.0 - 7.0)mm 0.1 Step"},  {211, "(0 - 1)stitch 1 Step"}};
    {
        // The inner block destroys the eyelet's wizard before the half moon's is opened on the
        // same folder.
        auto wizard = Open(1, "EYELET");
        for (const Tip& tip : eyelet) {
            EXPECT_EQ(TipOf(wizard->Page(0)->Edit(tip.id)), QString::fromLatin1(tip.text)) << tip.id;
        }
    }
    auto wizard = Open(2, "HALFMOON");
    for (const Tip& tip : moon) {
        EXPECT_EQ(TipOf(wizard->Page(0)->Edit(tip.id)), QString::fromLatin1(tip.text)) << tip.id;
    }
    EXPECT_TRUE(TipOf(wizard->Page(0)->Edit(222)).isEmpty()); // shown only
}

TEST_F(PatternWizardTest, EditsSelectTheirTextOnFocusButTheRunningPitchKeepsItsCaret)
{
    auto wizard = Open(0, "BARTACK");
    for (UINT id : {201u, 207u}) {
        CToolTipEdit* edit = wizard->Page(0)->Edit(id);
        // Clears any selection left from showing the page and puts the caret inside the text, so
        // that a selection found below can only come from the FocusIn event.
        edit->deselect();
        edit->setCursorPosition(1);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(edit, &in);
        // The expected value is true for 201 and false for 207, the running pitch.
        EXPECT_EQ(edit->hasSelectedText(), id != 207) << id;
    }
}

TEST_F(PatternWizardTest, SpecificationMethodSwitchesTheEditsAndTheRotationTheBitmap)
{
    auto wizard = Open(0, "BARTACK");
    CPPatternPage* page = wizard->Page(0);
    // Edits 209 and 222 exclude each other: the stitch count (222) is open at the start, and radio
    // 213 hands over to 209.
    EXPECT_FALSE(page->Edit(209)->isEnabled());
    EXPECT_TRUE(page->Edit(222)->isEnabled());
    EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 230);
    ClickRadio(page->Radio(213));
    EXPECT_TRUE(page->Edit(209)->isEnabled());
    EXPECT_FALSE(page->Edit(222)->isEnabled());
    auto* bartack = dynamic_cast<CPPatternBARTACK*>(wizard->Pattern());
    EXPECT_EQ(bartack->Parameters().method, 0.0);
    ClickRadio(page->Radio(219));
    // The picture goes from 230 to 233 although the stored rotation is 1, so its number is not
    // simply 230 plus the rotation.
    EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 233);
    EXPECT_EQ(bartack->Parameters().rotation, 1);
}

TEST_F(PatternWizardTest, TheBartackPageOpensAtZeroDegreesThoughTheRotationWasSaved)
{
    {
        // This wizard lives only in the inner block, so the second one has to take its values from
        // the saved file.
        auto wizard = Open(0, "BARTACK");
        ClickRadio(wizard->Page(0)->Radio(220));
        ASSERT_TRUE(wizard->SaveParameters());
    }
    QFile file(PatternParameterFilePath(m_folder));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Proves that the save worked. Without this check, the zero degrees found below could just as
    // well mean that the rotation had been lost.
    EXPECT_EQ(file.readAll().at(52), 2); // the rotation is in the file
    auto wizard = Open(0, "BARTACK");
    EXPECT_TRUE(wizard->Page(0)->Radio(218)->isChecked());
    EXPECT_EQ(wizard->Page(0)->Picture()->property("bitmapId").toInt(), 230);
}

TEST_F(PatternWizardTest, TheHalfMoonShowsItsStoredCountUntilTheFirstAcceptedEdit)
{
    auto wizard = Open(2, "HALFMOON");
    CPPatternPage* page = wizard->Page(0);
    EXPECT_EQ(page->Edit(222)->text(), QStringLiteral("67"));
    // The field says 67 while the pattern has 64 records: opening shows the count as stored and
    // does not work it out again.
    EXPECT_EQ(wizard->Pattern()->Records().size(), 64u);
    // Leaving an edit unchanged still runs the whole cycle.
    TypeAndLeave(page->Edit(201), page->Edit(201)->text());
    EXPECT_EQ(page->Edit(222)->text(), QStringLiteral("65"));
    // The count edit is shown only: leaving it does nothing.
    CMessageBoxRecorder recorder;
    TypeAndLeave(page->Edit(222), QStringLiteral("9999"));
    EXPECT_TRUE(recorder.Beeps().empty());
    // Checks the pattern's count instead of the edit's text: it keeps the 65 from the accepted
    // edit, and 9999 never reaches it.
    EXPECT_EQ(dynamic_cast<CPPatternHALFMOON*>(wizard->Pattern())->Parameters().n, 65);
}

TEST_F(PatternWizardTest, EyeletStartFeedOffDropsTheFeedAndChangesThePicture)
{
    auto wizard = Open(1, "EYELET");
    CPPatternPage* page = wizard->Page(0);
    EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 234);
    // The first record tells the two states apart: a feed leads to the eyelet at the start, and
    // with the feed off the records begin with a stitch.
    EXPECT_EQ(wizard->Pattern()->Records().front().code, kEmbFeed);
    ClickRadio(page->Radio(216));
    EXPECT_EQ(page->Picture()->property("bitmapId").toInt(), 235);
    EXPECT_EQ(wizard->Pattern()->Records().front().code, kEmbStitch);
    EXPECT_EQ(wizard->Pattern()->Records().size(), 39u);
}

TEST_F(PatternWizardTest, ThePreviewFrameDrawsThePatternsStitches)
{
    auto wizard = Open(0, "BARTACK");
    QWidget* frame = wizard->Page(0)->PreviewFrame();
    ASSERT_NE(frame, nullptr);
    const QImage image = frame->grab().toImage();
    int black = 0;
    int fill = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Masks out the alpha byte, so that only the colour counts. The fill colour below
            // needs the same mask, because qRgb sets its alpha to 255.
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            black += p == 0;
            fill += p == (qRgb(212, 208, 200) & 0xFFFFFF);
        }
    }
    // Both limits are lower bounds, as the exact numbers depend on the size of the grabbed frame.
    EXPECT_GT(black, 50);
    EXPECT_GT(fill, 1000);
}

} // namespace

namespace {

// A page of the framework with a step rule of its own: the tack width (index 1) at the
// 0.05 step must lie on the 0.05 grid, whichever field was edited.
class GridRulePage : public CPPatternPage
{
public:
    GridRulePage() : CPPatternPage(9001, QStringLiteral("GRID"))
    {
        // After the label come the value's index, its step code and the member the edit works on.
        // The step code must be the one SetParameters rounds with: 1 stands for 0.1 mm and 2 for
        // 0.05 mm.
        AddEdit(301, pattern_text::kBarTackLength, 0, 1, &m_a);
        AddEdit(302, pattern_text::kBarTackWidth, 1, 2, &m_b);
        AddPreview(209);
    }
    // Copies from the pattern to the page and rounds only the page's copies. For a pattern that is
    // not a bartack the cast gives null and the members keep their values.
    void SetParameters(CPPattern& pattern) override
    {
        if (auto* bartack = dynamic_cast<CPPatternBARTACK*>(&pattern)) {
            m_a = bartack->Parameters().a;
            m_b = bartack->Parameters().b;
            RoundPatternValueToStep(m_a, 1);
            RoundPatternValueToStep(m_b, 2);
        }
    }
    // The way back from page to pattern, without rounding: what the members hold is stored as it
    // is.
    void GetParameters(CPPattern& pattern) override
    {
        if (auto* bartack = dynamic_cast<CPPatternBARTACK*>(&pattern)) {
            bartack->Parameters().a = m_a;
            bartack->Parameters().b = m_b;
        }
    }

    double m_a = 0.0;
    double m_b = 0.0;

protected:
    // Looks at the width whichever edit was left; returning false refuses the edit, even if its
    // own value is good.
    bool CheckStepRules() override { return PatternValueIsMultipleOf005(m_b); }
};

// Adds nothing to the fixture: it lends Open, TypeAndLeave and TipOf to a suite with a name of its
// own.
class PatternPageFrameworkTest : public PatternWizardTest
{};

TEST_F(PatternPageFrameworkTest, AStepRuleBrokenOnAnotherFieldRefusesTheEditLeft)
{
    auto wizard = Open(0, "BARTACK");
    wizard->AddPage(std::make_unique<GridRulePage>());
    // Choosing the tab has to initialise the added page; the assertion below makes sure of it
    // before its edits are read.
    wizard->Tabs()->setCurrentIndex(1);
    CPPatternPage* page = wizard->Page(1);
    ASSERT_TRUE(page->IsInitialised());
    // The 0.05 step shows two decimals, where a field with the 0.1 step shows one, as in "16.0".
    EXPECT_EQ(page->Edit(302)->text(), QStringLiteral("2.00"));
    EXPECT_EQ(TipOf(page->Edit(302)), QStringLiteral("(0.50 - 10.00)mm 0.05 Step"));

    CMessageBoxRecorder recorder;
    // 2.55 lies on the grid (as a double it is 254.999... hundredths): taken.
    TypeAndLeave(page->Edit(302), QStringLiteral("2.55"));
    EXPECT_TRUE(recorder.Beeps().empty());
    EXPECT_EQ(dynamic_cast<CPPatternBARTACK*>(wizard->Pattern())->Parameters().b, 2.55);

    // The width typed off the grid, then the length left: the length is refused too,
    // and both fields come back.
    page->Edit(302)->setText(QStringLiteral("0.33"));
    // 12 is a valid length in itself. The page is refused for the 0.33 still standing in the
    // width, which was set without a focus event and so not checked until now.
    TypeAndLeave(page->Edit(301), QStringLiteral("12"));
    // One beep for the whole refusal, although two fields are put back.
    EXPECT_EQ(recorder.Beeps().size(), 1u);
    EXPECT_EQ(page->Edit(301)->text(), QStringLiteral("16.0"));
    EXPECT_EQ(page->Edit(302)->text(), QStringLiteral("2.55"));
    EXPECT_EQ(dynamic_cast<CPPatternBARTACK*>(wizard->Pattern())->Parameters().a, 16.0);
    // The other page shows what the pattern holds once the sheet copies it out.
    wizard->PatternToPage();
    // This page takes the width in tenths, so the 2.55 in the pattern arrives here as 2.6.
    EXPECT_EQ(dynamic_cast<CPPageBarTackBarTack*>(wizard->Page(0))->m_b, 2.6);
}

} // namespace
