#pragma once

// Call just before forking a child whose processor time or memory is measured. Under
// the address sanitizer, the memory freed so far, held in quarantine to catch uses after
// free, is recycled and given back to the system first. Otherwise the child inherits a
// full quarantine: each of its frees then recycles a chunk the parent last wrote, a
// copy-on-write fault, so a run that frees more seemed to cost more than its size (8x the
// input of a reader in 30x the time, in a test program that had run many tests before).
// Without the sanitizer it does nothing.
void SettleHeapForChild();
