#pragma once

#include <functional>

// For tests of writes that fail as on a full disk, without root: fn runs in a child
// process (fork) whose files cannot grow past limit bytes (RLIMIT_FSIZE), with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG instead of ending the child.
// True when the child ran fn to its end and fn returned true; false when fn returned
// false. A child that crashes or hangs fails the test; the time it is given (ten
// minutes) is far above what the slowest child takes on a loaded machine, so only a
// hang meets it.
bool RunUnderFileSizeLimit(long limit, const std::function<bool()>& fn);

// The same, with the file-size signal left as the test program has it: shows what a
// write past the limit does in one of the suite's programs.
bool RunUnderFileSizeLimitAsTheProgramIs(long limit, const std::function<bool()>& fn);
