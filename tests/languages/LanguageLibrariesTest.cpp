// The editor's four language libraries against its English texts: every id of the
// string table and of the menu table has a translation in each language, with the
// English text's inserts in the same order and kind, and every character of it is in
// the font the program shows that language in. Texts identical to the English are
// listed for review.
#include "document/DxfImportDialogs.h"
#include "document/OpenDialog.h"
#include "document/QV518KDoc.h"
#include "frame/AboutDlg.h"
#include "frame/CodeSettingWnd.h"
#include "frame/EditorTexts.h"
#include "frame/GridlineSettingDlg.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SnapSettingWnd.h"
#include "frame/ToolBars.h"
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
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/FrameServices.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace language_libraries_test {

struct SLanguage
{
    int index;
    const char* library;
};

void PrintTo(const SLanguage& l, std::ostream* os)
{
    *os << l.library;
}

constexpr SLanguage kLanguages[] = {
    {kLanguageChinese, "QV518Kchs"},
    {kLanguageJapanese, "QV518Kjpn"},
    {kLanguageFrench, "QV518Kfra"},
    {kLanguageSpanish, "QV518Kesp"},
};

const QString& EditorModule()
{
    static const QString module = QString::fromLatin1(kModuleEditor);
    return module;
}

const QString& MenuModule()
{
    static const QString module = QString::fromLatin1(kModuleEditorMenus);
    return module;
}

const QString& PopupModule()
{
    static const QString module = QString::fromLatin1(kModuleEditorPopup);
    return module;
}

// Loads the four libraries once: each registers its tables as it loads.
void LoadAllLibraries()
{
    static const bool loaded = [] {
        RegisterEditorEnglishTexts();
        for (const SLanguage& l : kLanguages) {
            QLibrary library(QStringLiteral(QV_LANGUAGE_LIBRARY_FOLDER) + QString::fromLatin1(l.library));
            if (!library.load())
                ADD_FAILURE() << l.library << ": " << library.errorString().toStdString();
        }
        return true;
    }();
    (void)loaded;
}

// The inserts of a text in order: printf conversions ("%d", "%.1f", "%s", "%5.1f") and
// message inserts ("%1", "%1!s!"); "%%" is a plain percent sign.
QStringList Inserts(const QString& text)
{
    static const QRegularExpression insert(QStringLiteral(
        R"(%%|%[0-9]+(![^!]*!)?|%[-+ #0]*[0-9]*(\.[0-9]+)?(hh|h|ll|l|I64)?[diouxXeEfgGcsSp])"));
    QStringList found;
    for (auto it = insert.globalMatch(text); it.hasNext();) {
        const QString m = it.next().captured();
        if (m != QStringLiteral("%%"))
            found << m;
    }
    return found;
}

// The face the program shows a language's texts in (frame/EditorTexts.h).
QRawFont RawFontOf(int language)
{
    return QRawFont::fromFont(InterfaceFont(language));
}

struct SCheck
{
    QStringList missing;
    QStringList inserts;
    QStringList uncovered;
    QStringList identical;
};

void CheckModule(const QString& module, int language, SCheck& check)
{
    const QRawFont raw = RawFontOf(language);
    const auto translated = StringIds(module, language);
    const std::set<UINT> has(translated.begin(), translated.end());
    for (const UINT id : StringIds(module, kLanguageEnglish)) {
        const QString english = LoadString({module, kLanguageEnglish}, id);
        const QString tag = module + QLatin1Char(' ') + QString::number(id);
        if (!has.contains(id)) {
            check.missing << tag + QStringLiteral(": ") + english;
            continue;
        }
        const QString text = LoadString({module, language}, id);
        if (Inserts(text) != Inserts(english))
            check.inserts << tag + QStringLiteral(": \"") + english + QStringLiteral("\" / \"") + text +
                                 QLatin1Char('"');
        if (text == english && !english.isEmpty())
            check.identical << tag + QStringLiteral(": ") + english;
        for (const char32_t c : text.toUcs4()) {
            if (c >= 0x20 && !raw.supportsCharacter(c)) {
                check.uncovered << tag + QStringLiteral(": U+") + QString::number(uint(c), 16).toUpper();
                break;
            }
        }
    }
}

class LanguageLibrariesTest : public ::testing::TestWithParam<SLanguage>
{
protected:
    void SetUp() override { LoadAllLibraries(); }
};

TEST_P(LanguageLibrariesTest, TranslatesEveryTextWithTheSameInsertsInItsFont)
{
    const SLanguage l = GetParam();
    // A face of its own must be there: a missing one is a failure, never a skip.
    if (l.index == kLanguageChinese || l.index == kLanguageJapanese) {
        const QFontInfo info(InterfaceFont(l.index));
        ASSERT_EQ(info.family(), InterfaceFont(l.index).family()) << "font missing: install fonts-noto-cjk";
    }
    SCheck check;
    CheckModule(EditorModule(), l.index, check);
    CheckModule(MenuModule(), l.index, check);
    CheckModule(PopupModule(), l.index, check);
    EXPECT_TRUE(check.missing.isEmpty()) << l.library << " lacks " << check.missing.size() << ":\n"
                                         << check.missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(check.inserts.isEmpty()) << l.library << " inserts differ:\n"
                                         << check.inserts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(check.uncovered.isEmpty()) << l.library << " characters outside its font:\n"
                                           << check.uncovered.join(QLatin1Char('\n')).toStdString();
    if (!check.identical.isEmpty())
        std::cout << "[ review ] " << l.library << ": " << check.identical.size()
                  << " texts identical to the English:\n"
                  << check.identical.join(QLatin1Char('\n')).toStdString() << '\n';
}

// The language's texts for the scope's life, then English again.
struct SLanguageScope
{
    explicit SLanguageScope(int language)
    {
        SetLanguageIndex(language);
        AfxSetResourceHandle({EditorModule(), language});
    }
    ~SLanguageScope()
    {
        AfxSetResourceHandle({});
        SetLanguageIndex(kLanguageEnglish);
    }
};

void CollectMenuTexts(const QList<QAction*>& actions, QStringList& texts)
{
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        texts << a->text();
        if (a->menu() != nullptr)
            CollectMenuTexts(a->menu()->actions(), texts);
    }
}

// Every menu and item the main window builds, About included, and every tool-bar tip
// reads as the language's tables give it: no English text is left in the code.
TEST_P(LanguageLibrariesTest, TheMainWindowsMenusAndTipsAreTheLanguages)
{
    const SLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    std::set<QString> menuTexts;
    for (const UINT id : StringIds(MenuModule(), l.index))
        menuTexts.insert(LoadString({MenuModule(), l.index}, id));
    CQV518KApp app;
    CMainFrame frame(app);
    CreateToolBars(frame);
    InstallAboutCommand(frame);
    QStringList texts;
    CollectMenuTexts(frame.menuBar()->actions(), texts);
    ASSERT_GT(texts.size(), 100);
    for (const QString& text : texts)
        EXPECT_TRUE(menuTexts.contains(text)) << l.library << ": " << text.toStdString();
    int tips = 0;
    for (const int bar : {128, 138, 148}) {
        QToolBar* toolBar = FindToolBar(frame, bar);
        ASSERT_NE(toolBar, nullptr);
        for (QAction* a : toolBar->actions()) {
            bool numbered = false;
            const UINT id = a->objectName().toUInt(&numbered);
            if (!numbered || a->isSeparator() || a->toolTip().isEmpty() || id == 32876)
                continue;
            ++tips;
            const auto ids = StringIds(EditorModule(), l.index);
            EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id)) << l.library << ": tip " << id;
            EXPECT_EQ(a->toolTip(), LoadString({EditorModule(), l.index}, id)) << id;
        }
    }
    EXPECT_GT(tips, 60);
}

std::optional<QChar> MnemonicOf(const QString& text);

// In Chinese and Japanese every item of the Shape menu but Trace is reached by a key in
// brackets after its name, Pattern... and Code too, and no two share one (a shared key would only
// move between them). English, French and Spanish choose among the letters of the names.
TEST(LanguageLibrariesMenus, TheChineseAndJapaneseShapeMenusGiveEveryItemAKeyOfItsOwn)
{
    LoadAllLibraries();
    for (const SLanguage& l : kLanguages) {
        if (l.index != kLanguageChinese && l.index != kLanguageJapanese)
            continue;
        const SLanguageScope scope(l.index);
        CQV518KApp app;
        CMainFrame frame(app);
        auto* shape = frame.menuBar()->findChild<QMenu*>(QStringLiteral("Shape"));
        ASSERT_NE(shape, nullptr);
        std::map<QChar, QString> keys;
        int items = 0;
        bool pattern = false;
        for (const QAction* a : shape->actions()) {
            if (a->isSeparator() || a->objectName() == QString::number(ID_TOOL_TRACE))
                continue;
            ++items;
            pattern = pattern || a->objectName() == QString::number(ID_TOOL_PATTERN);
            const std::optional<QChar> key = MnemonicOf(a->text());
            EXPECT_TRUE(key.has_value()) << l.library << ": " << a->text().toStdString();
            if (!key)
                continue;
            const auto [it, fresh] = keys.emplace(*key, a->text());
            EXPECT_TRUE(fresh) << l.library << ": " << a->text().toStdString() << " and "
                               << it->second.toStdString();
        }
        EXPECT_EQ(items, 20) << l.library;
        EXPECT_TRUE(pattern) << l.library;
    }
}

// The stitch controls' labels hold their text in the language's widths and face.
TEST_P(LanguageLibrariesTest, TheStitchControlsLabelsFitTheirWidths)
{
    const SLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    CQV518KDoc doc;
    doc.OnNewDocument();
    CQV518KView view(doc);
    CViewSettings settings;
    settings.language = l.index;
    view.OnInitialUpdate(settings);
    QToolBar bar;
    QAction* host = bar.addSeparator();
    ASSERT_TRUE(view.CreateStitchControls(&bar, host));
    int labels = 0;
    for (const QLabel* label : bar.findChildren<QLabel*>()) {
        ++labels;
        const int advance = QFontMetrics(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(advance, label->contentsRect().width()) << l.library << ": " << label->text().toStdString();
        EXPECT_NE(label->text(), QString()) << l.library;
    }
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(view.StitchTypeBox()->itemText(0), LoadString({EditorModule(), l.index}, 41603));
}

// The texts a person reads on a window: its title, labels, buttons, group boxes, tabs
// and list items, those with a letter (numbers are the same everywhere).
QStringList WindowTexts(const QWidget& window)
{
    QStringList texts{window.windowTitle()};
    for (const QLabel* w : window.findChildren<QLabel*>())
        texts << w->text();
    for (const QAbstractButton* w : window.findChildren<QAbstractButton*>())
        texts << w->text();
    for (const QGroupBox* w : window.findChildren<QGroupBox*>())
        texts << w->title();
    for (const QTabWidget* w : window.findChildren<QTabWidget*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    for (const QComboBox* w : window.findChildren<QComboBox*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->itemText(i);
    static const QRegularExpression word(QStringLiteral("\\p{L}"));
    // Axis names and signs, the same in every language.
    static const QStringList neutral{QStringLiteral("A"), QStringLiteral("X: "), QStringLiteral("Y: "),
                                     QStringLiteral("x2")};
    QStringList worded;
    for (const QString& t : texts)
        if (t.contains(word) && !neutral.contains(t))
            worded << t;
    return worded;
}

// Every dialog and tool window of the editor, made in the language, shows only texts of
// the language's tables: none is left as an English literal in the code.
TEST_P(LanguageLibrariesTest, TheDialogsShowOnlyTheLanguagesTexts)
{
    const SLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    std::set<QString> known;
    for (const QString& module : {EditorModule(), MenuModule(), PopupModule()})
        for (const UINT id : StringIds(module, l.index))
            known.insert(LoadString({module, l.index}, id));
    CQV518KApp app;
    QPrinter printer;
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<CDesignInfoDlg>());
    windows.push_back(std::make_unique<CHoopSettingDlg>(std::array<COLORREF, 16>{}));
    windows.push_back(std::make_unique<CInputOutlineDlg>());
    windows.push_back(std::make_unique<CInputPointDlg>());
    windows.push_back(std::make_unique<CInputPointNumDlg>());
    windows.push_back(std::make_unique<COptionDlg>());
    windows.push_back(std::make_unique<CPrintSetupDlg>(printer));
    windows.push_back(std::make_unique<CResizeDlg>());
    windows.push_back(std::make_unique<CScaleResizeDlg>(10.0, 0, 0, 100, 0));
    windows.push_back(std::make_unique<CRotateDlg>());
    windows.push_back(std::make_unique<COffsetDlg>());
    windows.push_back(std::make_unique<CSearchDlg>());
    windows.push_back(std::make_unique<CShowHideDlg>());
    windows.push_back(std::make_unique<CSelShowDataTypeDlg>());
    windows.push_back(std::make_unique<CDispSewingDataDlg>());
    windows.push_back(std::make_unique<CSlowDrawDlg>());
    windows.push_back(std::make_unique<CAboutDlg>());
    windows.push_back(std::make_unique<CCodeSettingDlg>());
    for (int tab = 0; tab < 3; ++tab)
        windows.push_back(std::make_unique<CTabPropertyDlg>(nullptr, tab));
    windows.push_back(std::make_unique<CReferenceDlg>(nullptr));
    windows.push_back(std::make_unique<CSnapSetExDlg>(app, nullptr));
    windows.push_back(std::make_unique<CGridlineSetting>());
    windows.push_back(std::make_unique<CEmbFileDialog>());
    windows.push_back(std::make_unique<CLayerSelDlg>());
    windows.push_back(std::make_unique<CImportDesignDlg>());
    int checked = 0;
    for (const auto& window : windows) {
        for (const QString& text : WindowTexts(*window)) {
            ++checked;
            EXPECT_TRUE(known.contains(text)) << l.library << ": " << window->metaObject()->className()
                                              << ": \"" << text.toStdString() << '"';
        }
    }
    EXPECT_GT(checked, 200);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageLibrariesTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.library); });

// The letter after a single "&" of a menu text, upper case; none without one ("&&" is a
// plain ampersand).
std::optional<QChar> MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return std::nullopt;
}

// The entries of one menu (or of the menu bar) that share a key with another of it, as
// "menu: key: text | text".
void CollectSharedMnemonics(const QString& where, const QList<QAction*>& actions, QStringList& shared)
{
    std::map<QChar, QStringList> byKey;
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (const std::optional<QChar> key = MnemonicOf(a->text()))
            byKey[*key] << a->text();
        if (a->menu() != nullptr)
            CollectSharedMnemonics(where + QStringLiteral(" > ") + a->text(), a->menu()->actions(), shared);
    }
    for (const auto& [key, texts] : byKey)
        if (texts.size() > 1)
            shared << where + QStringLiteral(": ") + key + QStringLiteral(": ") +
                          texts.join(QStringLiteral(" | "));
}

struct SMenuLanguage
{
    int index;
    const char* name;
};

void PrintTo(const SMenuLanguage& l, std::ostream* os)
{
    *os << l.name;
}

class MenuMnemonicsTest : public ::testing::TestWithParam<SMenuLanguage>
{
protected:
    void SetUp() override { LoadAllLibraries(); }
};

// In every language, no two entries of the menu bar, and no two entries of any one menu
// or submenu, share their Alt key: a shared key reaches neither entry at once (the menu
// bar's Alt+key does nothing, a menu's key only moves between them).
TEST_P(MenuMnemonicsTest, EveryMenuKeyIsTheOnlyOneOfItsMenu)
{
    const SMenuLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    CQV518KApp app;
    CMainFrame frame(app);
    CreateToolBars(frame);
    InstallAboutCommand(frame);
    QStringList shared;
    CollectSharedMnemonics(QStringLiteral("menu bar"), frame.menuBar()->actions(), shared);
    EXPECT_TRUE(shared.isEmpty()) << l.name << ":\n" << shared.join(QLatin1Char('\n')).toStdString();
    // The menu bar's own keys reach their menus.
    int keys = 0;
    for (QAction* top : frame.menuBar()->actions())
        keys += MnemonicOf(top->text()) ? 1 : 0;
    EXPECT_EQ(keys, frame.menuBar()->actions().size()) << l.name << ": every menu has a key";
}

constexpr SMenuLanguage kMenuLanguages[] = {
    {kLanguageEnglish, "English"},  {kLanguageChinese, "QV518Kchs"}, {kLanguageJapanese, "QV518Kjpn"},
    {kLanguageFrench, "QV518Kfra"}, {kLanguageSpanish, "QV518Kesp"},
};

INSTANTIATE_TEST_SUITE_P(Languages, MenuMnemonicsTest, ::testing::ValuesIn(kMenuLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The View menu in every language: Zoom In, Zoom Out, the Zoom submenu with Actual
// Size, Fit To Window and Fit Sewing Area To Window, then Gridlines, Reference Window,
// Sequence Window, Show/Hide..., Snap Setting and Property, each under its language's
// text. The Code Setting window's switch is a drawing aid of the Shape menu, after
// Pattern..., as on the tool bar, and no entry of the View menu.
TEST_P(MenuMnemonicsTest, TheViewMenuHoldsItsEntriesInOrder)
{
    const SMenuLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    CQV518KApp app;
    CMainFrame frame(app);
    const auto text = [&](UINT id) { return LoadString({MenuModule(), l.index}, id); };
    auto* view = frame.menuBar()->findChild<QMenu*>(QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), text(kMenuView));
    // Each entry as "id text", a submenu as "[title]" followed by its entries indented.
    const auto entries = [](const QMenu& menu) {
        QStringList out;
        for (const QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu() != nullptr) {
                out << QLatin1Char('[') + a->text() + QLatin1Char(']');
                for (const QAction* item : a->menu()->actions())
                    if (!item->isSeparator())
                        out << QStringLiteral("  ") + item->objectName() + QLatin1Char(' ') + item->text();
            } else {
                out << a->objectName() + QLatin1Char(' ') + a->text();
            }
        }
        return out;
    };
    const auto entry = [&](UINT id) { return QString::number(id) + QLatin1Char(' ') + text(id); };
    const auto sub = [&](UINT id) { return QStringLiteral("  ") + entry(id); };
    const QStringList expected{
        entry(32845), entry(32781), QLatin1Char('[') + text(kMenuZoom) + QLatin1Char(']'),
        sub(32783),   sub(32784),   sub(32785),
        entry(32786), entry(32787), entry(32846),
        entry(32790), entry(32791), entry(32792)};
    EXPECT_EQ(entries(*view), expected) << l.name;
    if (l.index == kLanguageEnglish) {
        EXPECT_EQ(entries(*view),
                  (QStringList{"32845 Zoom &In", "32781 Zoom &Out", "[&Zoom]", "  32783 &Actual Size",
                               "  32784 &Fit To Window", "  32785 Fit Sewing Area To Window ",
                               "32786 &Gridlines", "32787 &Reference Window", "32846 Se&quence Window",
                               "32790 &Show/Hide...", "32791 S&nap Setting", "32792 &Property"}));
    }
    // The language has a text of its own for each entry, the submenu's title too.
    for (const UINT id : {kMenuZoom, 32845u, 32781u, 32783u, 32784u, 32785u, 32786u, 32787u, 32846u, 32790u,
                          32791u, 32792u}) {
        const auto ids = StringIds(MenuModule(), l.index);
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) != ids.end()) << l.name << ": " << id;
    }

    auto* shape = frame.menuBar()->findChild<QMenu*>(QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    const QList<QAction*> items = shape->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[items.size() - 2]->objectName(), QString::number(ID_TOOL_PATTERN)) << l.name;
    EXPECT_EQ(items.last()->objectName(), QString::number(ID_VIEW_CODE)) << l.name;
    EXPECT_EQ(items.last()->text(), text(ID_VIEW_CODE)) << l.name;
    // The menu's Code runs the Code Setting window's switch.
    EXPECT_EQ(frame.CommandAction(int(ID_VIEW_CODE)), items.last());
}

// The message boxes the document and the view build read in the language, as their
// buttons do: closing a changed design asks in it, Search counts in it, and Save As
// offers the design's file types in it.
struct SBoxLanguage
{
    int index;
    const char* name;
    const char* saveQuestion;
    const char* searchCount;
    const char* designFiles;
};

void PrintTo(const SBoxLanguage& l, std::ostream* os)
{
    *os << l.name;
}

class LanguageBoxesTest : public ::testing::TestWithParam<SBoxLanguage>
{
protected:
    void SetUp() override { LoadAllLibraries(); }
};

// A frame that answers Search with a search for stitches.
struct SStitchSearchFrame : CFrameServices
{
    std::optional<SSearch> AskSearch(CQV518KView*) override { return SSearch{}; }
};

TEST_P(LanguageBoxesTest, TheSaveQuestionTheSearchCountAndTheFileTypesReadInTheLanguage)
{
    const SBoxLanguage l = GetParam();
    const SLanguageScope scope(l.index);
    CQV518KApp app;
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    doc.OnNewDocument();
    doc.SetTitle(QStringLiteral("s"));
    doc.SetModifiedFlag(true);
    boxes.Reply(IDNO);
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8(l.saveQuestion));

    // A design without needle points: the search finds none and says so.
    CQV518KView view(doc);
    CViewSettings settings;
    settings.language = l.index;
    view.OnInitialUpdate(settings);
    SStitchSearchFrame frame;
    view.SetFrameServices(&frame);
    boxes.Clear();
    view.OnCommand(ID_EDIT_SEARCH);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8(l.searchCount));
    view.SetFrameServices(nullptr);

    // Save As: the file types of its dialog, read as it shows, then cancelled.
    QStringList filters;
    QTimer::singleShot(0, [&filters] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(filters.join(QLatin1Char('|')), QString::fromUtf8(l.designFiles));
}

constexpr SBoxLanguage kBoxLanguages[] = {
    {kLanguageEnglish, "English", "Save changes to s.emb?", "Search Result: 0 data",
     "EMB Files (*.emb)|DXF Files (*.dxf)"},
    {kLanguageChinese, "QV518Kchs", "是否保存对 s.emb 的更改？", "搜索结果：0 个数据",
     "EMB 文件 (*.emb)|DXF 文件 (*.dxf)"},
    {kLanguageJapanese, "QV518Kjpn", "s.emb への変更を保存しますか？", "検索結果：0 件のデータ",
     "EMB ファイル (*.emb)|DXF ファイル (*.dxf)"},
    {kLanguageFrench, "QV518Kfra", "Enregistrer les modifications de s.emb ?",
     "Résultat de la recherche : 0 données", "Fichiers EMB (*.emb)|Fichiers DXF (*.dxf)"},
    {kLanguageSpanish, "QV518Kesp", "¿Desea guardar los cambios en s.emb?",
     "Resultado de la búsqueda: 0 datos", "Archivos EMB (*.emb)|Archivos DXF (*.dxf)"},
};

INSTANTIATE_TEST_SUITE_P(Languages, LanguageBoxesTest, ::testing::ValuesIn(kBoxLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// Dumps the English tables (id, tab, text with "\n" escaped) to the file named by
// QV_DUMP_ENGLISH; a maintenance aid for translators, nothing when unset.
TEST(LanguageLibrariesDump, EnglishTablesOnRequest)
{
    LoadAllLibraries();
    const QString path = qEnvironmentVariable("QV_DUMP_ENGLISH");
    if (path.isEmpty())
        return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream out(&file);
    for (const QString& module : {EditorModule(), MenuModule(), PopupModule()}) {
        for (const UINT id : StringIds(module, kLanguageEnglish)) {
            QString text = LoadString({module, kLanguageEnglish}, id);
            text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            out << module << '\t' << id << '\t' << text << '\n';
        }
    }
}

} // namespace language_libraries_test
