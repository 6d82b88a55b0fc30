#include "view/ViewStrings.h"

#include "platform/Resources.h"

#include <array>
#include <mutex>

namespace {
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
    StringResource{kIdsConcatenateMixed,
                   "Normal outlines and outlines including manual stitches/feeds can not be concatenated."},
};
} // namespace

QString LoadViewString(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kViewEnglish);
    });
    return LoadString(id);
}
