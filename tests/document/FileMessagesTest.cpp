/*
 * Checks which message boxes the file status and warning functions raise, and with what exact
 * text. Each test creates a recorder before calling the functions, then reads back the boxes it
 * collected, so the order of the calls is the order of the expected texts. Statuses are single
 * values that pick one text, while the DXF and EMB warnings are bit masks that can raise several
 * boxes or none. The last test repeats the status lookup with another language in effect.
 */
#include "document/FileMessages.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {
// Returns one entry per box, in the order recorded, so comparing the list checks the number of
// boxes as well as their wording.
QStringList Texts(const CMessageBoxRecorder& recorder)
{
    QStringList texts;
    for (const auto& box : recorder.Boxes()) {
        // The low four bits of a box type hold its button set, so the mask leaves out icon flags;
        // a box with Yes and No would fail here.
        EXPECT_EQ(box.type & 0xF, static_cast<UINT>(MB_OK));
        texts << box.text;
    }
    return texts;
}
} // namespace

TEST(FileMessages, EachErrorStatusShowsItsText)
{
    // Trailing spaces count, as they are all that separates the texts of -1 and -4. An empty text
    // still means one box: the expected list has one empty string, not zero entries.
    const std::vector<std::pair<short, const char*>> cases = {
        {-1, "This is an incorrect file."},
        {-2, "Failed to create a pattern."},
        {-3, "Cannot open the file. "},
        {-4, "This is an incorrect file. "},
        {-5, "Failed to read the file."},
        {-6, "The file does not exist"},
        {-7, "Failed to write the file."},
        {-8, "Don't have enough memory."},
        {-9, "Value overflowed. "},
        {-10, "The file's version is wrong."},
        {-13, "This is an incorrect file. "},
        {-14, "There is no data which can be read. "},
        {-16,
         "This program would make more needle points than a program may hold (1000000). It cannot be read."},
        {-11, ""},
        {-12, ""},
        {0, ""},
        {5, ""},
    };
    for (const auto& [status, text] : cases) {
        CMessageBoxRecorder recorder;
        ShowFileErrorMessage(status);
        EXPECT_EQ(Texts(recorder), QStringList{QString::fromUtf8(text)}) << status;
    }
}

TEST(FileMessages, DxfWarningsShowOneBoxPerBitInAscendingOrder)
{
    {
        CMessageBoxRecorder recorder;
        // 0x801 is bits 0 and 11, hence two boxes, the lower bit first.
        ShowDxfImportWarnings(0x801);
        EXPECT_EQ(
            Texts(recorder),
            (QStringList{QStringLiteral("Some of the small straight lines are ignored. "),
                         QStringLiteral("There is no sewing data, so you can not save this document as a "
                                        "DXF file.")}));
    }
    {
        CMessageBoxRecorder recorder;
        // Bits 0 to 9 are all set and each has a text, so a text's index equals its bit number.
        ShowDxfImportWarnings(0x3FF);
        const QStringList texts = Texts(recorder);
        ASSERT_EQ(texts.size(), 10);
        EXPECT_EQ(texts[1], QStringLiteral("Some of the arcs are ignored."));
        EXPECT_EQ(texts[9], QStringLiteral("The polyline with width is ignored. "));
    }
    {
        CMessageBoxRecorder recorder;
        ShowDxfImportWarnings(static_cast<int>(0xFFFFF400u)); // bit 10 and bits 12 to 31
        EXPECT_TRUE(recorder.Boxes().empty());
    }
}

TEST(FileMessages, EmbWarningsReadTheLowEightBitsOnly)
{
    {
        CMessageBoxRecorder recorder;
        // 0x20 is bit 5, which has no text; 0x100 is bit 8, just past the range read.
        ShowEmbReadWarnings(0x20);
        ShowEmbReadWarnings(0x100);
        EXPECT_TRUE(recorder.Boxes().empty());
    }
    CMessageBoxRecorder recorder;
    // Eight bits are set but seven texts follow, because bit 5 stays silent.
    ShowEmbReadWarnings(0xFF);
    EXPECT_EQ(Texts(recorder), (QStringList{
                                   QStringLiteral("The character array is ignored. "),
                                   QStringLiteral("The ellipse arc is ignored. "),
                                   QStringLiteral("The run data is ignored."),
                                   QStringLiteral("The run arc data is ignored."),
                                   QStringLiteral("The block data is ignored."),
                                   QStringLiteral("The polyline data is ignored."),
                                   QStringLiteral("The regular polyline is ignored."),
                               }));
}

TEST(FileMessages, SmallOutlineAndPatternWarningsShowOnlyForTheirValue)
{
    CMessageBoxRecorder recorder;
    // Each function gets the value that triggers the other one first, so swapped conditions would
    // show up.
    ShowSmallOutlineWarning(2);
    ShowPatternWarning(1);
    EXPECT_TRUE(recorder.Boxes().empty());
    ShowSmallOutlineWarning(1);
    ShowPatternWarning(2);
    EXPECT_EQ(Texts(recorder), (QStringList{QStringLiteral("The outline which is too small is deleted."),
                                            QStringLiteral("Can not save the pattern's parameter.")}));
}

TEST(FileMessages, TextsComeFromTheLanguageInEffect)
{
    // The table holds only the text of status -1, which leaves -2 to exercise the fallback.
    const StringResource french[] = {{41617, "Fichier incorrect."}};
    RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageFrench, french);
    CResourceModuleScope scope(ResourceModule{QString::fromLatin1(kModuleEditor), kLanguageFrench});
    CMessageBoxRecorder recorder;
    ShowFileErrorMessage(-1);
    ShowFileErrorMessage(-2); // not translated: the English text
    EXPECT_EQ(Texts(recorder), (QStringList{QStringLiteral("Fichier incorrect."),
                                            QStringLiteral("Failed to create a pattern.")}));
}
