#pragma once

#include <QString>

// A drawing of `count` lines of 1 mm on layer "A" in red, in rows of 500, each written as
// a CAD program writes it (its handle, owner, subclass markers, line type and weight and
// an application's extended data), about 760 bytes a line: its read takes seconds in a
// checked build at a few tens of thousands of lines, and 85,000 make a drawing of 64 MB.
// With `chained` each row is one chain of touching lines, so a join has work to do;
// otherwise the lines of a row stand 1 mm apart. False when it cannot be written.
bool WriteManyLines(const QString& path, int count, bool chained);
