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
bool IndicatorOn(Display* display, Atom name)
{
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr))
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
    // The indicators' names are asked of the server once per connection: every key the
    // program receives reads the states.
    static Display* named = nullptr;
    static Atom names[3] = {None, None, None};
    if (named != display) {
        names[0] = XInternAtom(display, "Caps Lock", True);
        names[1] = XInternAtom(display, "Num Lock", True);
        names[2] = XInternAtom(display, "Scroll Lock", True);
        named = display;
    }
    return SLockKeys{IndicatorOn(display, names[0]), IndicatorOn(display, names[1]),
                     IndicatorOn(display, names[2])};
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
