#pragma once

// The platform layer is two shared libraries, each loaded once by the whole process,
// so its state exists once: the program, its language variant libraries and the tests
// all see the same values. qv_platform_core (Qt Core only) holds the language and
// resource module, string tables, settings and folder overrides and the save-failure
// seam; qv_platform, built on it, the message-box recorder and the icon cache. A piece
// of state belongs to exactly one of them. Both are compiled with hidden visibility;
// only what carries QV_PLATFORM_EXPORT is visible to other binaries.
#define QV_PLATFORM_EXPORT __attribute__((visibility("default")))

// The entry of a thin shared library made by qv_add_variant_library: the one symbol
// such a library exports. Declare it extern "C" so its name stays plain.
#define QV_LIBRARY_ENTRY __attribute__((visibility("default")))
