// A stand-in for a language library of the editor: loaded, it adds one French text
// under an id of its own to the editor's tables, as the real libraries add theirs.
#include "platform/Resources.h"

namespace {

const StringResource kProbeFrench[] = {{59999, "sonde de langue"}};

const bool g_registered = [] {
    RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageFrench, kProbeFrench);
    return true;
}();

} // namespace
