/*
 * Forwards the library's entry call to ShowProbeBoxInLanguage and returns its result.
 */
#include "ProbeEntry.h"

#include "ProbeCode.h"

int QvPlatformProbeEntry()
{
    return ShowProbeBoxInLanguage();
}
