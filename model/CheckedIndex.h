#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// The one error raised for an index outside a typed array. Callers validate what
// files and users give them first, so reaching this is a programming error.
class CInvalidArgumentException : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

[[noreturn]] inline void ThrowInvalidArgument(const char* what)
{
    throw CInvalidArgumentException(what);
}

// Element i of an array-like container, or CInvalidArgumentException.
template <class V> decltype(auto) CheckedAt(V& v, std::ptrdiff_t i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= v.size())
        ThrowInvalidArgument(
            ("index " + std::to_string(i) + " outside an array of " + std::to_string(v.size())).c_str());
    return v[static_cast<std::size_t>(i)];
}
