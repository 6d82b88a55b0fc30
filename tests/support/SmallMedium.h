#pragma once

#include <QString>

#include <functional>
#include <optional>

// For tests of a medium that is full or read-only, as a real one is: fn runs in a child
// process (fork) with a mount namespace of its own, in which a tmpfs of `bytes` bytes is
// mounted on folder (an existing, empty folder). Within fn, FillMedium fills what room
// is left and MakeMediumReadOnly remounts the tmpfs read-only; nothing of it is seen
// outside the child. The result is fn's, or nothing when the system allows no mount
// (a test then falls back to a file-size limit). A child that crashes or hangs fails
// the test.
std::optional<bool> RunOnSmallMedium(const QString& folder, long bytes, const std::function<bool()>& fn);

// Inside fn: writes a filler file into folder until the medium has no room left; true
// when the medium is full.
bool FillMedium(const QString& folder);
// Inside fn: the tmpfs on folder becomes read-only (even root cannot write to it).
bool MakeMediumReadOnly(const QString& folder);
