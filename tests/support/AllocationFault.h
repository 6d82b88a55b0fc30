#pragma once

// Wants of memory made on purpose, where the code under test really allocates. While one
// of the two scopes below lives, the global operator new finds no memory for the
// allocations it names and does what it does then: it calls the new-handler, and the
// allocation is made once the handler returns (it made room), or throws std::bad_alloc
// when there is none (or the handler throws). The throwing forms of
// operator new are replaced in the test programs that link this (and only those); each
// hands on to the one it replaces (the address sanitizer's, or the C++ library's), so
// nothing else about allocation changes. One scope at a time.

// Refuses every allocation made on a thread other than the one that made it: a worker
// thread's want of memory, while the interface thread goes on.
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

// Counts the allocations made on the thread that made it and refuses one of them, the
// failAt-th (none when failAt is 0); every other allocation, and every one on other
// threads, passes on. A want of memory is one the new-handler makes room for, or, past
// any reserve, one larger than any room it makes: the handler is called until it has none
// to give (it throws, or no handler is left), as the allocator does for a block it still
// cannot find.
class ScopedAllocationFault
{
public:
    enum Want
    {
        kWithinReserve,
        kPastAnyReserve,
    };
    explicit ScopedAllocationFault(long failAt = 0, Want want = kWithinReserve);
    ~ScopedAllocationFault();
    ScopedAllocationFault(const ScopedAllocationFault&) = delete;
    ScopedAllocationFault& operator=(const ScopedAllocationFault&) = delete;

    // Allocations counted so far, the refused one included.
    long Count() const;
    // Whether the failAt-th allocation came, and was refused.
    bool Refused() const;
};

// Allocations made while it lives are not reported as leaks by the address sanitizer's
// leak check (nothing where there is none). A failure past any reserve may land in Qt's
// own code, which is not exception-safe and loses what it had made; the same commands are
// walked within the reserve with the leak check on.
class ScopedLeakCheckPause
{
public:
    explicit ScopedLeakCheckPause(bool pause = true);
    ~ScopedLeakCheckPause();
    ScopedLeakCheckPause(const ScopedLeakCheckPause&) = delete;
    ScopedLeakCheckPause& operator=(const ScopedLeakCheckPause&) = delete;

private:
    bool m_pause;
};
