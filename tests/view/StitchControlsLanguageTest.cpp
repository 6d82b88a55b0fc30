#include "ToolViewFixture.h"

#include "platform/Resources.h"
#include "view/ViewStrings.h"

#include <QFontInfo>
#include <QLabel>
#include <QToolBar>

// The tool-bar stitch controls by interface language: the stitch-type label is 90 pixels
// wide in English, 80 in Chinese and 120 in every other language (an unknown index
// included); the pitch label 80 in French and 45 otherwise; the unit 25. Each label holds
// its step's gap after it (5; the pitch label also the box's 100 - 85 = 15 before it;
// the unit the field's 55 - 50 = 5). The box, field and labels take the language's face,
// the unit the English one.

namespace stitch_controls_language_test {

struct SCase
{
    int language;
    int typeLabel;  // the label's width plus its gap
    int pitchLabel; // the box's remaining step, the label, its gap
    const char* face;
};

const SCase kCases[] = {
    {kLanguageChinese, 85, 65, "Noto Sans CJK SC"},   {kLanguageEnglish, 95, 65, "Liberation Sans"},
    {kLanguageJapanese, 125, 65, "Noto Sans CJK JP"}, {kLanguageFrench, 125, 100, "Liberation Sans"},
    {kLanguageSpanish, 125, 65, "Liberation Sans"},   {7, 125, 65, "Liberation Sans"},
};

struct StitchControlsLanguageTest : ::testing::TestWithParam<SCase>
{};

QLabel* LabelWithText(const QToolBar& bar, const QString& text)
{
    for (QLabel* l : bar.findChildren<QLabel*>())
        if (l->text() == text)
            return l;
    return nullptr;
}

TEST_P(StitchControlsLanguageTest, LabelsTakeTheLanguagesWidthsAndTheControlsItsFace)
{
    const SCase c = GetParam();
    CZoomView::SetScreenMillimetresPerPixel(0.25);
    CQV518KDoc doc;
    doc.OnNewDocument();
    auto view = std::make_unique<CQV518KView>(doc);
    CViewSettings settings;
    settings.language = c.language;
    view->OnInitialUpdate(settings);
    QToolBar bar;
    QAction* host = bar.addSeparator();
    ASSERT_TRUE(view->CreateStitchControls(&bar, host));

    QLabel* type = LabelWithText(bar, QStringLiteral("Stitch Type: "));
    QLabel* pitch = LabelWithText(bar, QStringLiteral("Pitch: "));
    QLabel* unit = LabelWithText(bar, QStringLiteral("mm"));
    ASSERT_TRUE(type && pitch && unit);
    EXPECT_EQ(type->objectName(), "35112");
    EXPECT_EQ(pitch->objectName(), "35109");
    EXPECT_EQ(unit->objectName(), "35109");
    EXPECT_EQ(type->width(), c.typeLabel);
    EXPECT_EQ(pitch->width(), c.pitchLabel);
    EXPECT_EQ(unit->width(), 30);
    // The labels' text areas are the widths of the rules.
    EXPECT_EQ(type->contentsRect().width(), c.typeLabel - 5);
    EXPECT_EQ(pitch->contentsRect().width(), c.pitchLabel - 20);
    EXPECT_EQ(unit->contentsRect().width(), 25);

    ASSERT_NE(view->StitchTypeBox(), nullptr);
    ASSERT_NE(view->PitchEdit(), nullptr);
    for (const QWidget* w : {static_cast<const QWidget*>(type), static_cast<const QWidget*>(pitch),
                             static_cast<const QWidget*>(view->StitchTypeBox()),
                             static_cast<const QWidget*>(view->PitchEdit())}) {
        EXPECT_EQ(w->font().family(), QString::fromLatin1(c.face)) << w->objectName().toStdString();
        // The face is installed, not replaced by another.
        EXPECT_EQ(QFontInfo(w->font()).family(), QString::fromLatin1(c.face))
            << w->objectName().toStdString();
    }
    EXPECT_EQ(unit->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(view->StitchTypeBox()->itemText(0), QStringLiteral("Running"));
    EXPECT_EQ(view->StitchTypeBox()->itemText(1), QStringLiteral("Border"));
    view.reset();
    CZoomView::SetScreenMillimetresPerPixel(0);
}

INSTANTIATE_TEST_SUITE_P(Languages, StitchControlsLanguageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Language" + std::to_string(info.param.language); });

} // namespace stitch_controls_language_test
