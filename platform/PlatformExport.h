#pragma once

// The platform library is one shared library for the whole process, so its state
// (language and resource module, string tables, message-box recorder, settings and
// folder overrides, save-failure seam, icon cache) exists once: the program, its
// language variant libraries and the tests all see the same values. It is compiled
// with hidden visibility; only what carries QV_PLATFORM_EXPORT is visible to other
// binaries.
#define QV_PLATFORM_EXPORT __attribute__((visibility("default")))

// The entry of a thin shared library made by qv_add_variant_library: the one symbol
// such a library exports. Declare it extern "C" so its name stays plain.
#define QV_LIBRARY_ENTRY __attribute__((visibility("default")))
