/*
 * Keeps the English texts of the File and Tools dialogs in one table and loads them by id,
 * registering the table on the first request.
 */
#include "frame/dialogs/FileDialogStrings.h"

#include "platform/Resources.h"

#include <mutex>

namespace dialogs {

namespace {

// Each row pairs an id with its text, and an id must stay unique here. The placeholders are part
// of the contract with the code that formats the text: the step range takes two integers, lower
// bound first.
const StringResource kFileDialogEnglish[] = {
    {kIdsLastVersionFormat, "%H:%M:%S, %B %d, %Y"},
    {kIdsStepRange, "(%d - %d)"},
    {41509, "You can not set this value as a scale, because the data does overflow.\nSet bigger value."},
    {41596, "The printer is ready."},
    {41586, "The printer is paused."},
    {41573, "The printer is in an error state."},
    {41587, "The printer is deleting a print job."},
    {41583, "Paper is jammed in the printer"},
    {41584, "The printer is out of paper."},
    {41576, "The printer is in a manual feed state."},
    {41585, "The printer has a paper problem."},
    {41579, "The printer is offline."},
    {41575, "The printer is in an active input/output state"},
    {41571, "The printer is busy."},
    {41588, "The printer is printing."},
    {41581, "The printer's output bin is full."},
    {41578, "The printer is not available for printing."},
    {41593, "The printer is waiting."},
    {41589, "The printer is processing a print job."},
    {41574, "The printer is initializing."},
    {41594, "The printer is warming up."},
    {41591, "The printer is low on toner."},
    {41577, "The printer is out of toner."},
    {41582, "The printer cannot print the current page."},
    {41592, "The printer has an error that requires the user to do something."},
    {41580, "The printer has run out of memory."},
    {41572, "The printer door is open."},
    {41590, "The printer status is unknown."},
    {41595, "The printer is in power save mode."},
};

} // namespace

QString LoadFileDialogString(UINT id)
{
    static std::once_flag once;
    // The table is registered once per process, before the first LoadString, so callers need no
    // set-up call. Text loaded by LoadString directly, before this has run, would not find these
    // entries.
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kFileDialogEnglish);
    });
    return LoadString(id);
}

} // namespace dialogs
