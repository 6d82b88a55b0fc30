#include "platform/WindowPlace.h"

#include <gtest/gtest.h>

// A window kept inside the work area (1000 x 700 at 0, 30): moved back from the right and
// bottom first, then onto the left and top, so one larger than the area shows its title
// bar and its left edge.
TEST(WindowPlace, KeptInsideTheArea)
{
    const QRect area(0, 30, 1000, 700);
    const struct
    {
        QRect window;
        QPoint kept;
    } cases[] = {
        {{100, 100, 300, 200}, {100, 100}}, // inside: stays
        {{400, -40, 300, 200}, {400, 30}},  // above the top
        {{900, 650, 300, 200}, {700, 530}}, // past the right and bottom
        {{-50, 100, 300, 200}, {0, 100}},   // left of the area
        {{200, 100, 1200, 900}, {0, 30}},   // larger than the area: its top left on the area's
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::KeptInside(c.window, area).topLeft(), c.kept)
            << c.window.x() << "," << c.window.y();
    EXPECT_EQ(platform::KeptInside(QRect(5, -9, 10, 10), QRect()), QRect(5, -9, 10, 10))
        << "no area: unchanged";
}
