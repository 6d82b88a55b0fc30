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
