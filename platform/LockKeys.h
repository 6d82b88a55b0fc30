#pragma once

#include "platform/PlatformExport.h"

#include <functional>
#include <optional>

namespace platform {

// The toggle states of the three lock keys, as the keyboard's lights show them.
struct SLockKeys
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
    friend bool operator==(const SLockKeys&, const SLockKeys&) = default;
};

// The lock keys' states as the window system keeps them: under X11 the keyboard's named
// indicators "Caps Lock", "Num Lock" and "Scroll Lock". Nothing where the system does
// not tell (Wayland, offscreen); a caller then follows the lock keys' presses itself.
QV_PLATFORM_EXPORT std::optional<SLockKeys> ReadLockKeys();

// Tests answer in the system's place for the scope's life; the reader may answer
// nothing, as a system that does not tell.
class QV_PLATFORM_EXPORT ScopedLockKeyReader
{
public:
    using Reader = std::function<std::optional<SLockKeys>()>;
    explicit ScopedLockKeyReader(Reader reader);
    ~ScopedLockKeyReader();
    ScopedLockKeyReader(const ScopedLockKeyReader&) = delete;
    ScopedLockKeyReader& operator=(const ScopedLockKeyReader&) = delete;

private:
    Reader m_previous;
};

} // namespace platform
