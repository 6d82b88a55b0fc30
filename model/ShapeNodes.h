#pragma once

#include "platform/AddressSanitizer.h"

#include <cstddef>
#include <memory>

// The nodes of shape lists come from one pool shared by the program: carved in order
// from large blocks (platform::LargePageArena), a freed node is kept for the next
// list. A drawing of 50,000 entities converts into some 85,000 shapes: one allocation
// and, in a new process, a page fault each 4 KiB of them would cost more than
// converting the drawing. The pool never gives its blocks back to the system, so it
// holds as many nodes as the most shapes alive at once. Under the address sanitizer
// every node is allocated on its own, so a use after free is still found.
namespace shapenodes {

inline constexpr bool kPooled = !platform::kAddressSanitizer;

// Every node is this size and aligned to 16 bytes.
inline constexpr std::size_t kNodeSize = 64;

// A node from the pool, or std::bad_alloc.
void* Take();
// Returns a node that Take gave.
void Give(void* node) noexcept;

} // namespace shapenodes

// The allocator of shape lists: one object at a time from the pool, anything else from
// the heap. Every such allocator is equal to every other, so nodes move freely between
// lists.
template <class T> struct CShapeNodeAllocator
{
    using value_type = T;

    CShapeNodeAllocator() noexcept = default;
    template <class U> CShapeNodeAllocator(const CShapeNodeAllocator<U>&) noexcept {}

    static constexpr bool kFromPool =
        shapenodes::kPooled && sizeof(T) <= shapenodes::kNodeSize && alignof(T) <= 16;

    T* allocate(std::size_t n)
    {
        if constexpr (kFromPool) {
            if (n == 1)
                return static_cast<T*>(shapenodes::Take());
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if constexpr (kFromPool) {
            if (n == 1) {
                shapenodes::Give(p);
                return;
            }
        }
        std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const CShapeNodeAllocator&, const CShapeNodeAllocator&) noexcept { return true; }
};
