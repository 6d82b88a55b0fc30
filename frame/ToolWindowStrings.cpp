/*
 * Serves the tool windows' short texts by id, registering their English table with the editor's
 * strings on the first request, so callers need no set-up call.
 */
#include "frame/ToolWindowStrings.h"

#include "platform/Resources.h"

#include <array>
#include <mutex>

namespace toolwindows {

namespace {

constexpr std::array kToolWindowEnglish = {
    StringResource{kIdsFeed, "Feed"},       StringResource{kIdsStitch, "Stitch"},
    StringResource{kIdsRunning, "Running"}, StringResource{kIdsBaste, "Baste"},
    StringResource{kIdsNShape, "N Shape"},  StringResource{kIdsVShape, "V Shape"},
    StringResource{kIdsNone, "None"},       StringResource{kIdsOverlap, "Overlap"},
    StringResource{kIdsNBack, "N Back"},    StringResource{kIdsVBack, "V Back"},
    StringResource{kIdsEqual, "Equal"},     StringResource{kIdsPitch, "Pitch"},
};

} // namespace

QString LoadToolWindowString(UINT id)
{
    static std::once_flag once;
    // Registration runs once even when threads ask together, and a later caller waits until it has
    // finished before it loads.
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kToolWindowEnglish);
    });
    return LoadString(id);
}

} // namespace toolwindows
