#pragma once

// While one lives, the global operator new counts the allocations made on the thread
// that made it and refuses one of them, the failAt-th (none when failAt is 0), by
// throwing std::bad_alloc as it does when no memory is left; every other allocation,
// and every one on other threads, passes on. The throwing forms of operator new are
// replaced in this test program only; each hands on to the one it replaces (the address
// sanitizer's, or the C++ library's), so nothing else about allocation changes.
class ScopedAllocationFault
{
public:
    explicit ScopedAllocationFault(long failAt = 0);
    ~ScopedAllocationFault();
    ScopedAllocationFault(const ScopedAllocationFault&) = delete;
    ScopedAllocationFault& operator=(const ScopedAllocationFault&) = delete;

    // Allocations counted so far, the refused one included.
    long Count() const;
    // Whether the failAt-th allocation came, and was refused.
    bool Refused() const;
};
