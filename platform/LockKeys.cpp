#include "platform/LockKeys.h"

#include <QGuiApplication>

#if defined(QV_HAVE_XKB)
#include <X11/XKBlib.h>
#endif

namespace platform {
namespace {

ScopedLockKeyReader::Reader& TestReader()
{
    static ScopedLockKeyReader::Reader reader;
    return reader;
}

#if defined(QV_HAVE_XKB)
// One named indicator of the core keyboard; false when the keyboard has none of that
// name.
bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != False;
}
#endif

std::optional<SLockKeys> ReadFromWindowSystem()
{
#if defined(QV_HAVE_XKB)
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    return SLockKeys{IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"),
                     IndicatorOn(display, "Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace

std::optional<SLockKeys> ReadLockKeys()
{
    if (const ScopedLockKeyReader::Reader& reader = TestReader())
        return reader();
    return ReadFromWindowSystem();
}

ScopedLockKeyReader::ScopedLockKeyReader(Reader reader) : m_previous(std::move(TestReader()))
{
    TestReader() = std::move(reader);
}

ScopedLockKeyReader::~ScopedLockKeyReader()
{
    TestReader() = std::move(m_previous);
}

} // namespace platform
