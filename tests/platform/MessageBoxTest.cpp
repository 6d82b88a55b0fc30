/*
 * Checks message boxes and beeps in two modes: caught by a recorder, or shown as real Qt boxes.
 * While a recorder lives, calls return at once with a scripted or default answer, and the test
 * reads afterwards what was recorded. With none alive, the call blocks in the box's own event
 * loop, so each test first queues a zero timer that finds the active modal box, reads it and
 * closes it. The timer must be set before the call, or nothing in the test would close the box.
 */
#include "platform/MessageBox.h"

#include "platform/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(MessageBoxRecorder, RecordsBoxesAndAnswersFromTheScript)
{
    CMessageBoxRecorder rec;
    // Replies are used up one per box: this one answers the first box, and the later ones fall
    // back to their default button.
    rec.Reply(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes to a.emb?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(AfxMessageBox("Failed to generate stitches."), IDOK) << "no script: the default button";
    // The second button of a Yes/No box is No, so the flag turns the unscripted answer from IDYES
    // to IDNO.
    EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Can not add cutter_on code.", "design", MB_OK | MB_ICONEXCLAMATION), IDOK);

    ASSERT_EQ(rec.Boxes().size(), 4u);
    EXPECT_EQ(rec.Boxes()[0].text, "Save changes to a.emb?");
    EXPECT_EQ(rec.Boxes()[0].type, MB_YESNOCANCEL);
    EXPECT_EQ(rec.Boxes()[0].answer, IDNO);
    EXPECT_EQ(rec.Boxes()[2].type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    EXPECT_EQ(rec.Boxes()[3].caption, "design");
    EXPECT_EQ(rec.PendingReplies(), 0u);
}

// A look at the program runs as each box is shown, before its answer is given and
// before the caller goes on: it sees what stands behind the box.
TEST(MessageBoxRecorder, ALookRunsAsEachBoxIsShownBeforeItIsAnswered)
{
    CMessageBoxRecorder rec;
    int state = 1;
    std::vector<std::pair<QString, int>> seen;
    // Copying state at the moment of the call proves the timing: the first box must be paired with
    // 1 and the second with 2, the values set just before each.
    rec.WhenShown([&](const CMessageBoxRecorder::Box& box) { seen.emplace_back(box.text, state); });
    rec.Reply(IDNO);
    EXPECT_EQ(AfxMessageBox("first", MB_YESNO), IDNO);
    state = 2;
    EXPECT_EQ(MessageBox(nullptr, "second", "design", MB_OK), IDOK);
    // An empty function takes the look away, so the third box is recorded but not added to seen.
    rec.WhenShown({});
    state = 3;
    AfxMessageBox("unseen");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QString("first"), 1));
    EXPECT_EQ(seen[1], std::make_pair(QString("second"), 2));
    EXPECT_EQ(rec.Boxes().size(), 3u) << "every box still recorded";
}

TEST(MessageBoxRecorder, BoxesByIdLoadFromTheCurrentModule)
{
    // The text is registered for English only while the scope below asks for Spanish, so finding
    // it also shows the fall back to English.
    const StringResource table[] = {{41621, "Can not add cutter_on code."}};
    RegisterStringTable("MessageBoxTestModule", kLanguageEnglish, table);
    CResourceModuleScope scope({"MessageBoxTestModule", kLanguageSpanish});
    CMessageBoxRecorder rec;
    EXPECT_EQ(AfxMessageBox(41621, MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].text, "Can not add cutter_on code.");
    EXPECT_EQ(rec.Boxes()[0].stringId, 41621u);
}

TEST(MessageBoxRecorder, RecordsBeepsAndNests)
{
    CMessageBoxRecorder outer;
    MessageBeep(MB_ICONEXCLAMATION);
    {
        // The inner recorder takes over until its block ends, then the outer one records again. So
        // the outer holds only the beep made before the block and the box "y" asked after it.
        CMessageBoxRecorder inner;
        inner.Reply(IDCANCEL);
        MessageBeep(MB_OK);
        EXPECT_EQ(AfxMessageBox("x", MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(inner.Beeps(), std::vector<UINT>{MB_OK});
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    EXPECT_EQ(AfxMessageBox("y", MB_YESNO), IDYES);
    EXPECT_EQ(outer.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    ASSERT_EQ(outer.Boxes().size(), 1u);
    EXPECT_EQ(outer.Boxes()[0].text, "y");
}

// Without a recorder the real box is shown; a click on a button gives its answer.
TEST(MessageBoxReal, ClickedButtonGivesItsAnswer)
{
    struct Case
    {
        UINT type;
        QMessageBox::StandardButton click;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Ok, IDOK},
        {MB_RETRYCANCEL | MB_ICONSTOP, QMessageBox::Retry, IDRETRY},
    };
    for (const Case& c : cases) {
        QString seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // Runs inside the box's event loop while AfxMessageBox is still blocked, so the locals
        // captured by reference are alive. The text and icon are read before the click, which
        // closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            seenIcon = box->icon();
            box->button(c.click)->click();
        });
        EXPECT_EQ(AfxMessageBox("question", c.type), c.answer);
        EXPECT_EQ(seenText, "question");
        if (c.type == MB_YESNOCANCEL) {
            EXPECT_EQ(seenIcon, QMessageBox::Question) << "a box without icon gets the question icon";
        }
        if (c.type & MB_ICONSTOP) {
            EXPECT_EQ(seenIcon, QMessageBox::Critical);
        }
    }
}

TEST(MessageBoxReal, DefaultButtonFollowsTheFlag)
{
    QMessageBox::StandardButton seen = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read before the click, since the box is gone once AfxMessageBox returns.
        seen = box->standardButton(box->defaultButton());
        box->defaultButton()->click();
    });
    EXPECT_EQ(AfxMessageBox("delete?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(seen, QMessageBox::No);
}

TEST(MessageBoxReal, EscapeNeverAnswersYes)
{
    struct Case
    {
        UINT type;
        int answer;
    };
    // Escape gives Cancel where there is one, No for a Yes/No box, and OK where that is the only
    // button.
    const Case cases[] = {
        {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_OKCANCEL, IDCANCEL}, {MB_OK, IDOK}};
    for (const Case& c : cases) {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack; a posted one would have to be on the heap.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        });
        EXPECT_EQ(AfxMessageBox("dismiss me", c.type), c.answer) << c.type;
    }
}

// A box named without an icon gets the framework's: exclamation for OK boxes, question
// for Yes/No boxes, none for the retry kinds; an icon the caller names is kept.
TEST(MessageBoxReal, DefaultIconFollowsTheButtons)
{
    struct Case
    {
        UINT type;
        QMessageBox::StandardButton click;
        QMessageBox::Icon icon;
    };
    // The click only has to name a button the box has, to close it; the answer is not checked
    // here. The last row differs from the one before by its named icon, which must win over having
    // none.
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::Warning},
        {MB_OKCANCEL, QMessageBox::Ok, QMessageBox::Warning},
        {MB_YESNO, QMessageBox::No, QMessageBox::Question},
        {MB_YESNOCANCEL, QMessageBox::Cancel, QMessageBox::Question},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, QMessageBox::NoIcon},
        {MB_RETRYCANCEL, QMessageBox::Cancel, QMessageBox::NoIcon},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, QMessageBox::Retry, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenIcon = box->icon();
            box->button(c.click)->click();
        });
        AfxMessageBox("which icon?", c.type);
        EXPECT_EQ(seenIcon, c.icon);
    }
}

// The buttons read in the language in effect, Qt's own translations of them: once the
// language is set, every box of the process (the editor's and both libraries') has them.
TEST(MessageBoxReal, ButtonsReadInTheLanguageInEffect)
{
    struct Case
    {
        int language;
        QStringList yesNoCancel;
        QStringList okCancel;
    };
    // The texts are compared with their mnemonic ampersands, as QAbstractButton::text() returns
    // them.
    const Case cases[] = {
        {kLanguageChinese, {"是(&Y)", "否(&N)", "取消"}, {"确定", "取消"}},
        {kLanguageJapanese, {"はい(&Y)", "いいえ(&N)", "キャンセル"}, {"OK", "キャンセル"}},
        {kLanguageFrench, {"&Oui", "&Non", "Annuler"}, {"OK", "Annuler"}},
        {kLanguageSpanish, {"&Sí", "&No", "Cancelar"}, {"Aceptar", "Cancelar"}},
        {kLanguageEnglish, {"&Yes", "&No", "Cancel"}, {"OK", "Cancel"}},
    };
    // Shows a box of the given type and returns the texts of the buttons asked for. The type must
    // include Cancel, because that button closes the box and IDCANCEL is expected.
    const auto buttonsOf = [](UINT type, QMessageBox::StandardButtons which) {
        QStringList texts;
        QTimer::singleShot(0, [&texts, which] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // This fixed order, not the layout on screen, sets the order of the texts, so the
            // expected lists must follow it: Yes, No, Cancel or OK, Cancel.
            for (const QMessageBox::StandardButton b :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
                if (which.testFlag(b))
                    texts << box->button(b)->text();
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(AfxMessageBox("which language?", type), IDCANCEL);
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the boxes are made, so that each one's buttons are created with this language
        // in effect.
        SetLanguageIndex(c.language);
        EXPECT_EQ(buttonsOf(MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                  c.yesNoCancel);
        EXPECT_EQ(buttonsOf(MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel), c.okCancel);
    }
    // The language outlives this test, so it is put back to English for the tests that run after
    // it in the same process.
    SetLanguageIndex(kLanguageEnglish);
}
