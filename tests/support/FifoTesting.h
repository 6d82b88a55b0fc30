#pragma once

#include <QStringList>

#include <functional>

// For tests that show a FIFO is never waited on.

// Runs fn on another thread; when it has not returned within a few seconds the test
// fails (naming what) and the FIFOs get a writer, which lets a blocked reader go on.
void ExpectPrompt(const std::function<void()>& fn, const QStringList& fifos, const char* what);
