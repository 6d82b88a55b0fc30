#pragma once

#include "machineio/devices/XG855Link.h"

// The floppy-disk unit's sessions behind a window: the session runs on a worker
// thread while a window, modal to the whole program, says that the unit is being
// talked to and offers Cancel; every other window keeps painting meanwhile. Cancel
// (also Escape and the window's close box) asks the session to stop, says so and is
// disabled; the window goes when the session has ended, never before, since the
// session works on its caller's data. The library's entry puts it in place for every
// call (ScopedXG855Waiter).
class CXG855TransferWindow final : public CXG855Waiter
{
public:
    void Run(const std::function<void(std::stop_token)>& work) override;
};

// Control ids of the window (Cancel is 2).
inline constexpr int kIdcTransferText = 1250;
inline constexpr int kIdcTransferProgress = 1251;
