#pragma once

// The probe library's code base, a static library linked into it; none of it is
// exported.
int ShowProbeBoxInLanguage();
