/*
 * Runs the stitch pattern list and wizard end to end against a scripted user and checks what comes
 * back: the return code, the remembered row, the parameter file and the stitches. A test queues
 * its steps on a ModalPlayer and then calls StartStitchPatterns, which stays in its modal windows
 * while the player's timer runs the steps from inside their event loop. The steps must therefore
 * be queued before the call, and what a step sees in a window is mostly carried out in captured
 * locals and compared afterwards. The closing tests go through the language variants and hold the
 * shown texts against the registered string tables.
 */
#include "patterns/variants/StitchPatternsInterface.h"
#include "platform/FileAccess.h"
#include "platform/Resources.h"
#include "support/VariantTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>

namespace {

// Plays the user against the library's modal windows, which the test sees only as
// widgets with their controls' ids as object names: each step waits for a modal window
// it can act on (the list has control 5000, the wizard a tab widget), acts and is done.
class ModalPlayer
{
public:
    using Step = std::function<void(QWidget*)>;

    // The flag is true for a list step and false for a wizard step. Both kinds share one queue, so
    // they run strictly in the order queued: a wizard step at the front holds back a list step
    // behind it even while a list is open.
    void OnList(Step step) { m_steps.push_back({true, std::move(step)}); }
    void OnWizard(Step step) { m_steps.push_back({false, std::move(step)}); }

    ModalPlayer()
    {
        // The connection belongs to m_timer, a member, so it cannot outlive the player whose
        // pointer the lambda holds.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        // The timer may start before any step is queued, because its first tick comes only once an
        // event loop runs, which here is that of the first modal window.
        m_timer.start(10);
    }
    // True once each step has been taken off the queue. Checked after StartStitchPatterns returns,
    // it proves that the windows the script expected did come up.
    bool Done() const { return m_steps.empty(); }

    // Gives null for a window without that list, which Tick uses to tell the windows apart. The
    // other callers dereference the result, so they belong in list steps only.
    static QListWidget* ListOf(QWidget* w) { return w->findChild<QListWidget*>(QStringLiteral("5000")); }
    static void Press(QWidget* w, const char* id)
    {
        auto* button = w->findChild<QAbstractButton*>(QString::fromLatin1(id));
        // A fatal assertion returns from this function only: the failure is recorded, but the
        // button is not pressed and the window stays open.
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // The match is on the whole text, so "BARTACK" does not find "_BARTACK(355Series)". With no
    // match the answer is -1, and setCurrentRow(-1) then leaves the list without a current row.
    static int RowOf(QWidget* w, const char* text)
    {
        const auto found = ListOf(w)->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        return found.isEmpty() ? -1 : ListOf(w)->row(found.front());
    }
    static Step Choose(const char* text)
    {
        // The lambda keeps the pointer, not a copy of the text, so the string must live until the
        // step runs. The callers pass string literals.
        return [text](QWidget* w) {
            ListOf(w)->setCurrentRow(RowOf(w, text));
            Press(w, "1");
        };
    }
    // Ok and Cancel have the signature of a Step, so they can be queued by name as well as called
    // from within a longer step.
    static void Ok(QWidget* w) { Press(w, "1"); }
    static void Cancel(QWidget* w) { Press(w, "2"); }

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks go on between windows and after the last step; they simply find nothing to do.
        if (modal == nullptr || m_steps.empty()) {
            return;
        }
        const bool isList = ListOf(modal) != nullptr;
        const bool isWizard = modal->findChild<QTabWidget*>() != nullptr;
        // A window of the other kind leaves the step queued for a later tick, as when the list is
        // still closing and the wizard it leads to is not up yet.
        if ((m_steps.front().first && isList) || (!m_steps.front().first && isWizard)) {
            // The step is moved into a local and popped before it is called, so its own life does
            // not hang on the queue, and an event loop run inside the step would meet the next
            // step at the front, not this one again.
            Step step = std::move(m_steps.front().second);
            m_steps.pop_front();
            step(modal);
        }
    }

    std::deque<std::pair<bool, Step>> m_steps;
    // Declared after m_steps and so destroyed before it: no tick can reach a queue that is already
    // gone.
    QTimer m_timer;
};

// Gives each test a new temporary folder, removed with the fixture, so a parameter file saved by
// one test cannot change the starting values of another.
class StitchPatternsInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not made.
        ASSERT_TRUE(m_dir.isValid());
        // The folder ends in a slash because FilePath appends the file name directly.
        m_folder = m_dir.path() + QLatin1Char('/');
    }
    QString FilePath() const { return m_folder + QStringLiteral("PatternParameters.vs"); }

    QTemporaryDir m_dir;
    QString m_folder;
};

// A header with values that differ from a delivered one (format 77 against the bartack's 4), so a
// test can tell whether GetSewingData wrote to it.
header SentinelHeader()
{
    header h;
    h.format = 77;
    h.length = 3;
    h.unit = 9.0;
    return h;
}

TEST_F(StitchPatternsInterfaceTest, CancelOnTheFirstListGivesZeroAndTouchesNoFile)
{
    ModalPlayer player;
    player.OnList(ModalPlayer::Cancel);
    CPStitchPatternsInterfaceENU patterns;
    int lastRow = 3;
    EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 0);
    EXPECT_TRUE(player.Done());
    // Cancelling the first list must not touch the caller's row: 3 went in and 3 comes back.
    EXPECT_EQ(lastRow, 3);
    EXPECT_TRUE(QDir(m_folder).isEmpty());
    header head = SentinelHeader();
    std::vector<EMBDATA> records(2);
    // With no stitches to deliver, GetSewingData leaves both arguments alone: the vector keeps its
    // two records instead of being emptied.
    patterns.GetSewingData(head, records);
    EXPECT_EQ(head.format, 77);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(StitchPatternsInterfaceTest, OkDeliversTheBartackAndSavesItsRecord)
{
    ModalPlayer player;
    player.OnList(ModalPlayer::Choose("BARTACK"));
    player.OnWizard(ModalPlayer::Ok);
    CPStitchPatternsInterfaceENU patterns;
    int lastRow = -1;
    // The tests tell three results apart: 0 for cancelled, 1 for stitches delivered with the
    // record saved, and 2 for stitches delivered although the save failed.
    EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 1);
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(lastRow, 0); // "BARTACK" sorts first
    EXPECT_EQ(QFileInfo(FilePath()).size(), 7296);
    header head;
    std::vector<EMBDATA> records;
    patterns.GetSewingData(head, records);
    EXPECT_EQ(head.format, 4);
    // The length is 30 for each record: 40 records give 1200.
    EXPECT_EQ(head.length, 1200);
    // The unit is a float widened to double, which is not the same number as the double literal
    // 0.0025, so the expected value has to take the same way for an exact comparison.
    EXPECT_EQ(head.unit, static_cast<double>(0.0025f));
    ASSERT_EQ(records.size(), 40u);
    static const std::uint8_t zeros[16] = {};
    for (const EMBDATA& r : records) {
        EXPECT_EQ(std::memcmp(r.reserved, zeros, sizeof zeros), 0);
    }
    // Asked again, the object hands out its own copy again.
    std::vector<EMBDATA> again;
    patterns.GetSewingData(head, again);
    EXPECT_EQ(again.size(), 40u);
}

TEST_F(StitchPatternsInterfaceTest, AValueTypedBeforeOkIsTakenSavedAndDelivered)
{
    ModalPlayer player;
    QString focusAtStart;
    player.OnList(ModalPlayer::Choose("BARTACK"));
    // Capturing by reference works because the step runs inside StartStitchPatterns, while the
    // test's locals are still alive.
    player.OnWizard([&](QWidget* w) {
        focusAtStart = w->focusWidget() != nullptr ? w->focusWidget()->objectName() : QString();
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("201"));
        ASSERT_NE(edit, nullptr);
        // Focus events flow only in the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        edit->setFocus();
        edit->setText(QStringLiteral("20"));
        // The press on OK takes the focus from the edit, whose cycle runs first.
        auto* ok = w->findChild<QAbstractButton*>(QStringLiteral("1"));
        // A simulated mouse press moves the focus as a user's would. The click() that Press uses
        // leaves the focus in the edit, so it would not test the hand-over of a value still being
        // typed.
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    });
    CPStitchPatternsInterfaceENU patterns;
    int lastRow = -1;
    EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 1);
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(focusAtStart, QStringLiteral("201"));
    // a = 20 sets c = 18: the running line ends 18 mm = 7200 units along.
    header head;
    std::vector<EMBDATA> records;
    patterns.GetSewingData(head, records);
    bool reaches = false;
    for (const EMBDATA& r : records) {
        // One record ending at 7200 is enough: 18 mm divided by the unit of 0.0025 mm.
        reaches = reaches || r.x2 == 7200;
    }
    EXPECT_TRUE(reaches);
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    double a = 0;
    double c = 0;
    // The file starts with a as a double, and c is the third double, at byte 16. They are copied
    // out with memcpy because a byte array promises no alignment for double.
    std::memcpy(&a, bytes.constData(), sizeof a);
    std::memcpy(&c, bytes.constData() + 16, sizeof c);
    EXPECT_EQ(a, 20.0);
    EXPECT_EQ(c, 18.0);
}

TEST_F(StitchPatternsInterfaceTest, CancellingTheWizardReopensTheListOnThatRow)
{
    ModalPlayer player;
    // Starts at -2 because -1 already means a list without a selection; a step that never ran thus
    // stays distinguishable.
    int rowSeen = -2;
    bool okEnabled = false;
    player.OnList(ModalPlayer::Choose("HALFMOON"));
    player.OnWizard(ModalPlayer::Cancel);
    // Cancelling the wizard leads back to the list, so the script needs this third step to end the
    // call.
    player.OnList([&](QWidget* w) {
        rowSeen = ModalPlayer::ListOf(w)->selectedItems().isEmpty()
                      ? -1
                      : ModalPlayer::ListOf(w)->row(ModalPlayer::ListOf(w)->selectedItems().front());
        okEnabled = w->findChild<QAbstractButton*>(QStringLiteral("1"))->isEnabled();
        ModalPlayer::Cancel(w);
    });
    CPStitchPatternsInterfaceENU patterns;
    int lastRow = 0;
    EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 0);
    EXPECT_TRUE(player.Done());
    // The chosen row is kept even though the call ends in 0, unlike a cancel on the first list
    // with nothing chosen.
    EXPECT_EQ(lastRow, 2);
    EXPECT_EQ(rowSeen, 2);
    EXPECT_TRUE(okEnabled);
}

TEST_F(StitchPatternsInterfaceTest, ARecordThatCannotBeWrittenGivesTwoWithTheStitches)
{
    // The wizard has made the parameter file; from OK on, every save fails as in a
    // read-only folder (permissions do not stop root, under whom the tests may run).
    std::unique_ptr<platform::ScopedSaveFailure> failure;
    ModalPlayer player;
    player.OnList(ModalPlayer::Choose("EYELET"));
    player.OnWizard([&](QWidget* w) {
        EXPECT_TRUE(QFileInfo(FilePath()).isFile());
        // The pointer lives in the test and not in the step, so the failure stays in force while
        // StartStitchPatterns goes on after the click has returned.
        failure = std::make_unique<platform::ScopedSaveFailure>(platform::SaveFailure::NoTemporaryFile);
        ModalPlayer::Ok(w);
    });
    CPStitchPatternsInterfaceENU patterns;
    int lastRow = -1;
    EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 2);
    EXPECT_TRUE(player.Done());
    header head;
    std::vector<EMBDATA> records;
    patterns.GetSewingData(head, records);
    // Here the length is 39 times 30 for 40 records, one step fewer than the bartack's 40 times
    // 30, so the rule differs between patterns.
    EXPECT_EQ(head.length, 1170);
    EXPECT_EQ(records.size(), 40u);
}

TEST_F(StitchPatternsInterfaceTest, TheSeriesBartackAndTheButtonholesGenerateFromTheirPages)
{
    // The number is the expected record count; 0 means that the count is not fixed here and only
    // has to be above zero.
    const std::pair<const char*, std::size_t> cases[] = {
        {"_BARTACK(355Series)", 53}, {"_ROUND", 0}, {"_EYE_RAD", 0}};
    for (const auto& [name, count] : cases) {
        SCOPED_TRACE(name);
        ModalPlayer player;
        player.OnList(ModalPlayer::Choose(name));
        int pages = 0;
        player.OnWizard([&pages](QWidget* w) {
            pages = w->findChild<QTabWidget*>()->count();
            ModalPlayer::Ok(w);
        });
        // The three cases share one folder, so the later ones open with the parameter file the
        // earlier ones saved.
        CPStitchPatternsInterfaceFRA patterns;
        int lastRow = -1;
        EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 1);
        EXPECT_TRUE(player.Done());
        // The count of 53 also marks the series bartack, which has three pages; the two
        // buttonholes have six.
        EXPECT_EQ(pages, count == 53 ? 3 : 6);
        header head;
        std::vector<EMBDATA> records;
        patterns.GetSewingData(head, records);
        EXPECT_FALSE(records.empty());
        if (count != 0) {
            EXPECT_EQ(records.size(), count);
        }
        // For the series bartack this is 30 times 53, or 1590.
        EXPECT_EQ(head.length, static_cast<std::int32_t>(30 * records.size()));
        EXPECT_EQ(head.unit, static_cast<double>(0.025f));
    }
}

// A template because each language has an interface class of its own. It cancels the first list,
// so it leaves no result behind and can run repeatedly on one folder.
template <typename Interface>
void ExpectListInItsLanguage(const QString& folder, const char* caption, const char* cancel)
{
    ModalPlayer player;
    QString title;
    QString cancelText;
    QString firstRow;
    player.OnList([&](QWidget* w) {
        title = w->windowTitle();
        cancelText = w->findChild<QAbstractButton*>(QStringLiteral("2"))->text();
        firstRow = ModalPlayer::ListOf(w)->item(0)->text();
        ModalPlayer::Cancel(w);
    });
    Interface patterns;
    int lastRow = -1;
    EXPECT_EQ(patterns.StartStitchPatterns(folder, 3.0, lastRow), 0);
    // The expected texts are UTF-8 literals; reading them as Latin-1 would garble the Chinese,
    // Japanese and accented ones.
    EXPECT_EQ(title, QString::fromUtf8(caption));
    EXPECT_EQ(cancelText, QString::fromUtf8(cancel));
    // The pattern names are the same in every language.
    EXPECT_EQ(firstRow, QStringLiteral("BARTACK"));
}

TEST_F(StitchPatternsInterfaceTest, EachVariantShowsItsOwnLanguage)
{
    // The variants run one after another in the same process, so a language that stuck from one
    // call would show up in the next.
    ExpectListInItsLanguage<CPStitchPatternsInterfaceENU>(m_folder, "Pattern Select", "Cancel");
    ExpectListInItsLanguage<CPStitchPatternsInterfaceCHS>(m_folder, "选择图案", "取消");
    ExpectListInItsLanguage<CPStitchPatternsInterfaceJPN>(m_folder, "パターン選択", "キャンセル");
    ExpectListInItsLanguage<CPStitchPatternsInterfaceFRA>(m_folder, "Sélection du motif", "Annuler");
    ExpectListInItsLanguage<CPStitchPatternsInterfaceESP>(m_folder, "Selección de patrón", "Cancelar");
    // Each call puts the caller's resource module back.
    EXPECT_EQ(AfxGetResourceHandle().module, QString::fromLatin1(kModuleEditor));
}

struct SPatternVariant
{
    const char* name;
    // Called directly with null to register the variant's texts, and also given to
    // CPStitchPatternsInterface, which lets one loop run the windows of each variant without
    // naming its class.
    int (*entry)(const StitchPatternsCall*);
    int language;
};

// A language added here also needs an entry in the map of like-spelled words in the test below,
// whose at() throws for a missing key.
const SPatternVariant kPatternVariants[] = {
    {"ENU", StitchPatternsENU, kLanguageEnglish},  {"CHS", StitchPatternsCHS, kLanguageChinese},
    {"JPN", StitchPatternsJPN, kLanguageJapanese}, {"FRA", StitchPatternsFRA, kLanguageFrench},
    {"ESP", StitchPatternsESP, kLanguageSpanish},
};

const QString& PatternModule()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const QString module = QString::fromLatin1(kModuleStitchPatterns);
    return module;
}

// The list's pattern names, the same in every language on purpose: the list sorts by
// them and the editor keeps its row.
std::set<UINT> PatternNameIds()
{
    std::set<UINT> ids;
    // Both ends are included, which makes 24 ids.
    for (UINT id = 5003; id <= 5026; ++id)
        ids.insert(id);
    return ids;
}

TEST(StitchPatternsLanguages, EveryTextBesidesThePatternNamesHasTheVariantsOwn)
{
    // This loop has to come first: the checks below read the string tables that these calls
    // register.
    for (const SPatternVariant& v : kPatternVariants)
        EXPECT_EQ(v.entry(nullptr), -2) << v.name; // registers its texts, shows nothing
    // Words each language spells as English does, on purpose.
    const std::map<int, std::set<UINT>> alike = {
        {kLanguageChinese, {5290}},                                    // mm
        {kLanguageJapanese, {5191, 5127, 5128, 5290}},                 // OK, ON, OFF, mm
        {kLanguageFrench, {5191, 5111, 5223, 5224, 5290, 5313, 5316}}, // OK, Rotation, Triangle,
                                                                       // Rectangle, mm, ZIGZAG, TENSION
        {kLanguageSpanish, {5290, 5313}},                              // mm, ZIGZAG
    };
    for (const SPatternVariant& v : kPatternVariants) {
        // English is the language the others are compared with, so it has nothing to be checked
        // against.
        if (v.language == kLanguageEnglish)
            continue;
        const SVariantTexts check =
            CheckVariantTexts(PatternModule(), v.language, PatternNameIds(), alike.at(v.language));
        EXPECT_TRUE(check.missing.isEmpty()) << v.name << " lacks:\n"
                                             << check.missing.join('\n').toStdString();
        EXPECT_TRUE(check.inserts.isEmpty()) << v.name << " inserts differ:\n"
                                             << check.inserts.join('\n').toStdString();
        EXPECT_TRUE(check.uncovered.isEmpty()) << v.name << " outside its face:\n"
                                               << check.uncovered.join('\n').toStdString();
        EXPECT_TRUE(check.identical.isEmpty()) << v.name << " left in English:\n"
                                               << check.identical.join('\n').toStdString();
        // The pattern names stay English: nothing of the language's table overrides them.
        for (const UINT id : PatternNameIds())
            EXPECT_EQ(LoadString({PatternModule(), v.language}, id),
                      LoadString({PatternModule(), kLanguageEnglish}, id));
    }
}

// The list and the wizard of each kind of page set, as each variant shows them: every text
// is one of the language's table (or a pattern name). The tabs are translated, and the
// zigzag page's tab reads "ZIGZAG" in English.
TEST_F(StitchPatternsInterfaceTest, EveryVariantsWindowsShowOnlyItsTexts)
{
    // A name of each page set: bartack, eyelet, half-moon, the series bartack's three
    // pages, the buttonholes' six with either bartack page.
    const char* const names[] = {"BARTACK",  "EYELET", "HALFMOON", "_BARTACK(355Series)",
                                 "_RECTANG", "_RADIAL"};
    for (const SPatternVariant& v : kPatternVariants) {
        // Registers the variant's texts again, so this test does not rely on another one having
        // run before it.
        v.entry(nullptr);
        std::set<QString> known;
        for (const UINT id : StringIds(PatternModule(), v.language))
            known.insert(LoadString({PatternModule(), v.language}, id));
        // The names are taken from the English table, since the variant's own table does not
        // override them.
        for (const UINT id : PatternNameIds())
            known.insert(LoadString({PatternModule(), kLanguageEnglish}, id));
        // Collected across all six names, so the checks after the inner loop see the tabs of every
        // page set together.
        QStringList tabs;
        for (const char* name : names) {
            SCOPED_TRACE(testing::Message() << v.name << " " << name);
            ModalPlayer player;
            QStringList shown;
            player.OnList([&shown, name](QWidget* w) {
                shown << ShownTexts(*w);
                ModalPlayer::Choose(name)(w);
            });
            player.OnWizard([&shown, &tabs](QWidget* w) {
                shown << ShownTexts(*w);
                const auto* tabWidget = w->findChild<QTabWidget*>();
                for (int i = 0; i < tabWidget->count(); ++i)
                    tabs << tabWidget->tabText(i);
                ModalPlayer::Cancel(w);
            });
            // The cancelled wizard brings the list back, and this step closes it.
            player.OnList(ModalPlayer::Cancel);
            CPStitchPatternsInterface patterns(v.entry);
            int lastRow = -1;
            EXPECT_EQ(patterns.StartStitchPatterns(m_folder, 3.0, lastRow), 0);
            EXPECT_TRUE(player.Done());
            // Guards the loop below, which would pass without checking anything if no texts had
            // been collected.
            EXPECT_GT(shown.size(), 5);
            for (const QString& text : shown)
                EXPECT_TRUE(known.contains(text)) << '"' << text.toStdString() << '"';
        }
        // Keeps the first occurrence of each tab, so the order is that in which the names above
        // first show them: BARTACK, EYELET and HALFMOON, then the pages of the later sets.
        tabs.removeDuplicates();
        // Eight distinct texts in each language also means that no two of these tabs share a
        // translation; a shared one would bring the count down to seven.
        EXPECT_EQ(tabs.size(), 8) << v.name << ": " << tabs.join(", ").toStdString();
        if (v.language == kLanguageEnglish) {
            EXPECT_EQ(tabs, (QStringList{"BARTACK", "EYELET", "HALFMOON", "BACKTACK", "EXTRA", "ZIGZAG",
                                         "UNDERLAY", "TENSION"}));
        }
    }
}

} // namespace
