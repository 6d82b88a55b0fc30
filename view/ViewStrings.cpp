/*
 * Supplies the view's message texts and picks a font face for its controls by language. The
 * English texts sit in a compile-time table, which is handed to the string registry under the
 * editor's module name when a text is first asked for here; after that, a request is a plain
 * lookup by id. The registration therefore has to come before the lookup, and LoadViewString keeps
 * that order itself. The font choice is independent of the table and keeps no state.
 */
#include "view/ViewStrings.h"

#include "platform/Resources.h"

#include <array>
#include <mutex>

namespace {
// The array's length is deduced from its entries, so a new text needs just its own entry, which
// must be a StringResource like the rest for the deduction to work. The markers %1!s! and %1 are
// places for a value and have to survive any rewording. The table has static storage, so it
// outlives the registration.
constexpr std::array kViewEnglish = {
    StringResource{kIdsRegenerateEdited,
                   "The sewing data of this outline have been edited.\n"
                   "Do you want to generate the stitches again?\n"
                   "If you choose \"Yes\", stitches and codes which you have edited will be cleared."},
    StringResource{kIdsGenerateFailed, "Failed to generate stitches."},
    StringResource{kIdsAngleLabel, "Angle: "},
    StringResource{kIdsMeasureResize, "Resize"},
    StringResource{kIdsMeasureCancel, "Cancel"},
    StringResource{kIdsSelectOutputMachine, "Please select a machine model which you want to output to ."},
    StringResource{kIdsTooManyTensionCodes,
                   "The maximum number of tension codes in one sewing data should be 99."},
    StringResource{kIdsTensionAtHead, "First enter the thread tension code at the head of sewing data."},
    StringResource{kIdsCommandFailed,
                   "The command was stopped by an internal error:\n%1!s!\nThe open designs are "
                   "kept; check the design before you save it."},
    StringResource{kIdsCommandFailedStepKept,
                   "The command was stopped by an internal error:\n%1!s!\nWhat it had finished "
                   "before (a shape drawn, a change applied) is kept, and Undo takes it back; the rest "
                   "of the command was not made."},
    StringResource{kIdsDrawingFailed,
                   "A drawing was stopped by an internal error:\n%1!s!\nThe open designs are "
                   "kept; check the design before you save it."},
    StringResource{kIdsSearchResult, "Search Result: %1 data"},
    StringResource{kIdsResizeRefused,
                   "Part of the selection cannot take this size: it would reach outside the area a design "
                   "can hold, or be too small to be seen. That part keeps its size."},
    StringResource{kIdsConcatenateMixed,
                   "Normal outlines and outlines including manual stitches/feeds can not be concatenated."},
    StringResource{kIdsClearOutlineQuestion,
                   "If you clear the outline, the property will be removed by leaving the "
                   "sewing data. Do you really want to clear the outline?"},
    StringResource{kIdsPitchLabel, "Pitch: "},
    StringResource{kIdsPitchUnit, "mm"},
    StringResource{kIdsStitchTypeLabel, "Stitch Type: "},
    StringResource{kIdsRunningItem, "Running"},
    StringResource{kIdsBorderItem, "Border"},
    StringResource{kIdsStatusRelative, "Relative coordinate: "},
    StringResource{kIdsStatusAngle, "Angle"},
    StringResource{kIdsStatusZoom, "Zoom: "},
    StringResource{kIdsStatusCurrentPoint, "The current point: "},
    StringResource{kIdsStatusDataCount, "Number of data: "},
    StringResource{kIdsStatusMachine, "Machine model: "},
    StringResource{kIdsStatusSewingArea, "Sewing area: "},
    StringResource{kIdsStatusFileName, "File name: "},
    StringResource{kIdsStatusImage, "Image: "},
    StringResource{kIdsStatusOutline, "Outline: "},
    StringResource{kIdsStatusTotal, "Total: "},
    StringResource{kIdsStatusSelectedPoint, "Selected point index: "},
    StringResource{kIdsCodesLostWarning,
                   "Added codes will be deleted when this function is used.\nOkay to continue?"},
    StringResource{kIdsPrintFileName, "File Name"},
    StringResource{kIdsPrintDate, "Date"},
    StringResource{kIdsPrintMaskSize, "Mask Size"},
    StringResource{kIdsPrintPoints, "Points"},
};
} // namespace

// Chinese and Japanese share code points whose shapes differ by region, hence a face for each. Any
// other value, even an unknown one, reaches the last return, so there is no failing case.
QString ControlFontFace(int language)
{
    if (language == kLanguageChinese)
        return QStringLiteral("Noto Sans CJK SC");
    if (language == kLanguageJapanese)
        return QStringLiteral("Noto Sans CJK JP");
    return QStringLiteral("Liberation Sans");
}

QString LoadViewString(UINT id)
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the registration is done, so none
    // of them looks up an id too early. If the registration throws, the flag stays unset and the
    // next call tries again.
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kViewEnglish);
    });
    return LoadString(id);
}
