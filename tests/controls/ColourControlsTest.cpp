// The colour button and the colour list: what they show is the colour they are given.

#include "controls/ColourButton.h"
#include "controls/ColourCombo.h"

#include <QImage>
#include <gtest/gtest.h>

namespace colourcontrols_test {

QRgb PixelAt(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixel(at) & 0xFFFFFF;
}

} // namespace colourcontrols_test

using namespace colourcontrols_test;

TEST(ColourControls, TheButtonFaceIsTheColourGiven)
{
    CClrButton button;
    button.resize(60, 24);
    button.SetColours(RGB(10, 200, 30), RGB(170, 170, 170));
    EXPECT_EQ(button.FaceColour(), RGB(170, 170, 170));
    EXPECT_EQ(button.TextColour(), RGB(10, 200, 30));
    // Inside the frame, away from the text: the face, 0xAAAAAA.
    EXPECT_EQ(PixelAt(button, QPoint(6, 12)), 0xAAAAAAu);
    button.SetColours(RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(button, QPoint(6, 12)), 0xFF0000u) << "COLORREF red is 0x0000FF";
}

TEST(ColourControls, EachItemKeepsItsColourAndShowsItsSwatch)
{
    CColourPickerCB combo;
    combo.resize(120, 24);
    combo.AddColour(QStringLiteral("0"), RGB(0, 0, 255));
    combo.AddColour(QStringLiteral("1"), RGB(0, 128, 0));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("1"));
    EXPECT_EQ(combo.ItemColour(0), RGB(0, 0, 255));
    EXPECT_EQ(combo.ItemColour(1), RGB(0, 128, 0));
    EXPECT_EQ(combo.ItemColour(5), 0u) << "no item: no colour";
    combo.setCurrentIndex(1);
    // The closed list shows the current item's swatch at the left of its field.
    const QImage image = combo.grab().toImage();
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 3; ++x)
            green += (image.pixel(x, y) & 0xFFFFFF) == 0x008000u;
    EXPECT_GT(green, 10);
}
