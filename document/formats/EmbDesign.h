#pragma once

#include "document/formats/EmbFile.h"
#include "model/DesignLimits.h"
#include "model/DesignOutlines.h"
#include "model/Outline.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

class CDC;

// A design file's records made into outlines, and the editor's picture of a design: what
// the document's open and import build, and what shows a design without opening it (the
// Open dialog's thumbnail of a file that stores no picture), from one code.

// Whether a record of several shapes that carries stitches has its shapes sewn again.
// Without a question the record's own stitches are kept on its first shape (the answer
// No): nothing new is made and nothing is asked.
struct EmbResewing
{
    // Asked once for each such record: true sews every shape of it again, at these
    // pitches and scale, in place of the record's stitches.
    std::function<bool()> ask;
    // Told for each shape whose stitches cannot be made again (it keeps what it had).
    std::function<void()> failed;
    double maxPitch = 12.7;
    double minPitch = 0.05;
    double scale = 0.025;
};

enum class EmbShapesBuilt
{
    kBuilt,
    kDamaged, // a shape is not a well-formed path, or an open path ends beyond kMaxPunchIndex
    kTooMany  // the shapes' needle points pass the budget
};

// One outline record's shapes as outlines, appended to `into` once all are made (the
// first shape takes the record's needle points, which are emptied). `before` holds the
// outlines before the record: a file before version 230 repeats the last needle point
// of the one before as an outline's first, which is merged back into it. `into` may be
// `before`. The shapes' needle points together are held to the budget as they are made:
// past it nothing is added.
EmbShapesBuilt BuildEmbShapeOutlines(int version, const stEMBAREA_PTNHEADER& header,
                                     const EmbOutlineHeadValues& head, const CPunchPointArray& points,
                                     CNeedlePointArray& needles, COutlineArray& before, COutlineArray& into,
                                     std::size_t budget, const EmbResewing& resewing);
// A stitch-only record's needle points as one outline a run of one colour, appended to
// `into`; the points are taken over, not copied.
void BuildEmbStitchOnlyOutlines(int version, const stEMBAREA_PTNHEADER& header, CNeedlePointArray& needles,
                                COutlineArray& into);

// Every record's outlines in order into `built` (emptied first), for a design holding
// `held`. Every shape is checked before any outline is made, so a damaged file asks
// nothing (kEmbErrorIncorrect); the outlines are made within what one design may hold
// beside `held` and counted again once made (kImportTooLarge past it). A stop, when
// given and set, ends it between records (kEmbReadStopped). 0 otherwise.
short BuildEmbOutlines(std::vector<EmbFileRecord>& records, int version, CDesignCount held,
                       const EmbResewing& resewing, COutlineArray& built,
                       const std::atomic<bool>* stop = nullptr);

// Whether what a file's outline section makes (CountEmbOutlineSection, nothing stored)
// fits one design with `held`: 0, kImportTooLarge, or the count's error.
short CheckEmbDesignFits(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                         CDesignCount held, const std::atomic<bool>* stop = nullptr);

// A design file's design read apart from any document and any user: its head and its
// outlines, as the open makes them into a new design with the stored stitches kept (no
// question asked, nothing sewn). It reads nothing but the bytes and the language set
// at start-up (the texts' code page): no setting, machine, picture file or message, and
// it registers nothing, so it may run on any thread. Tension codes are read up to the
// largest any machine takes: the machine the design names holds lower ones back on its
// open, and no picture draws a code. The open's status (0, warning bits, or the
// readers' errors: -4, -10, kImportTooLarge), or kEmbReadStopped once the stop is set.
struct EmbDesign
{
    EmbDesignHead head;
    COutlineArray outlines;
};
short ReadEmbDesign(std::span<const std::uint8_t> data, EmbDesign& design,
                    const std::atomic<bool>* stop = nullptr);

// The editor's 64 x 64 picture of a design: white, framed with the context's pen and
// brush, each outline's shapes and needle points fitted from the outlines' rectangle
// into the square inside the frame, in the palette's colours. A stop, when given and
// set, ends it between outlines.
void DrawEmbDesignThumbnail(CDC& dc, const COutlineArray& outlines, const CColorArray& palette,
                            const std::atomic<bool>* stop = nullptr);
void DrawEmbDesignThumbnail(CDC& dc, const CDesignOutlines& outlines, const CColorArray& palette,
                            const std::atomic<bool>* stop = nullptr);
