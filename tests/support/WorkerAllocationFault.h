#pragma once

// While one lives, the global operator new refuses every allocation made on a thread
// other than the one that made it, by throwing std::bad_alloc as it does when no memory
// is left: a worker thread's want of memory, met where its work really allocates, while
// the interface thread goes on. The throwing forms of operator new are replaced in this
// test program only; each hands on to the one it replaces (the address sanitizer's, or
// the C++ library's), so nothing else about allocation changes.
class ScopedWorkerAllocationFault
{
public:
    ScopedWorkerAllocationFault();
    ~ScopedWorkerAllocationFault();
    ScopedWorkerAllocationFault(const ScopedWorkerAllocationFault&) = delete;
    ScopedWorkerAllocationFault& operator=(const ScopedWorkerAllocationFault&) = delete;

    // Allocations refused so far.
    long Refused() const;
};
