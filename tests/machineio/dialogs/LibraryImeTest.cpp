/*
 * Checks that LibrarySetImeOff turns a widget's input method on for 0, off for 1, 2 and -1, and
 * returns false for null.
 */
#include "machineio/dialogs/LibraryIme.h"

#include <QLineEdit>

#include <gtest/gtest.h>

TEST(LibraryImeTest, ZeroOpensAnyOtherValueCloses)
{
    QLineEdit edit;
    for (int off : {1, 0, 2, 0, -1}) {
        EXPECT_TRUE(LibrarySetImeOff(&edit, off));
        EXPECT_EQ(LibraryImeIsOpen(&edit), off == 0) << off;
        EXPECT_EQ(edit.testAttribute(Qt::WA_InputMethodEnabled), off == 0) << off;
    }
    EXPECT_FALSE(LibrarySetImeOff(nullptr, 0));
    EXPECT_FALSE(LibraryImeIsOpen(nullptr));
}
