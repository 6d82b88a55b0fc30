#include "support/SettleHeap.h"

#include "platform/AddressSanitizer.h"

#ifdef QV_ADDRESS_SANITIZER
// The sanitizer runtime's own entry (declared in sanitizer/allocator_interface.h, which
// not every compiler installs): drains the quarantine and releases free memory.
extern "C" void __sanitizer_purge_allocator();
#endif

void SettleHeapForChild()
{
#ifdef QV_ADDRESS_SANITIZER
    __sanitizer_purge_allocator();
#endif
}
