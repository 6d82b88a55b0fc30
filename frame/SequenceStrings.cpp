/*
 * Keeps the English texts of the sewing order window and hands them out by id. The first request
 * registers the table under the editor module, and each request then goes through the general
 * string lookup.
 */
#include "frame/SequenceStrings.h"

#include "platform/Resources.h"

#include <mutex>

namespace sequence {

namespace {

// Method rows are keyed by offset, so method 5 is id 41714 + 5 = 41719, "Balance"; reordering
// methods means moving their texts too.
const StringResource kSequenceEnglish[] = {
    {kIdsConcatenate, "Concatenate"},
    {kIdsUnsavedOrder,
     "There are sewing order changes that are not saved. Are you sure you want to exit the sorting?"},
    {kIdsColumnOrder, "Order"},
    {kIdsColumnDistance, "Distance (mm)"},
    {kIdsColumnAngle, "Angle (degree)"},
    {kIdsTipDistance, "Total value of distances between outlines"},
    {kIdsTipAngle, "Total value of angle changes between outlines"},
    {kIdsFirstMethod + 0, "Original order"},
    {kIdsFirstMethod + 1, "Minimum distance"},
    {kIdsFirstMethod + 2, "Minimum angle"},
    {kIdsFirstMethod + 3, "Minimum distance / Allow to change the 1st outline"},
    {kIdsFirstMethod + 4, "Minimum angle / Allow to change the 1st outline"},
    {kIdsFirstMethod + 5, "Balance"},
    {kIdsFirstMethod + 6, "Balance / Allow to change the 1st outline"},
    {kIdsFirstMethod + 7, "Minimum distance (w/ 3 outlines)"},
    {kIdsFirstMethod + 8, "Minimum distance (w/ 3 outlines) / Allow to change the 1st outline"},
};

} // namespace

QString LoadSequenceString(UINT id)
{
    // Threads arriving together wait here until the table is registered, so none looks up an id
    // too early.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kSequenceEnglish);
    });
    return LoadString(id);
}

} // namespace sequence
