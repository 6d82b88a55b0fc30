#pragma once

// Whether this build runs under the address sanitizer, told once for every file that
// hands out memory of its own (the arena, the shape pool) or tests it: QV_ADDRESS_SANITIZER
// for the preprocessor, kAddressSanitizer for code. Under it the sanitizer's interface
// (ASAN_POISON_MEMORY_REGION and the rest) is included; without it the two region
// macros do nothing.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace platform {
#ifdef QV_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
} // namespace platform
