// The count a drawing's open makes with and without the join, and the Open dialog's
// picture of the drawing with its mark, each run again with a stop: set before the
// work begins, or set by the work's own progress once it has made a number of needle
// points the input chooses (CGenerationStopAt), or once its loops over the shapes,
// paths and ends (the picture's bounds and drawing, the groupings, joins, orderings and
// sewing) have asked their stop a number of times (CJoinStopAt, asking at every step).
// The first four bytes choose:
//   byte 0: bit 0 the join ("Outlines are connected automatically."), bit 1 the stop set
//           before the work, bit 2 millimetres, bit 3 an image's outlines (no stitches),
//           bit 4 the stop counted by the loops' asks rather than by needle points;
//   bytes 1-2: the needle points, or asks, after which the stop is set (0: never,
//           little-endian);
//   byte 3: the room the design has (the limit of needle points and outlines).
// The rest is the drawing. A stop that never fired changes no answer and no pixel; one
// set before the work makes no stitch; a stopped picture answers 0. Every input must be
// counted and drawn without a fault or a hang; the room keeps each count small.
#include "document/formats/Dxf.h"
#include "document/formats/JoinStop.h"
#include "platform/DC.h"
#include "stitch/StitchSink.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr int kPictureSize = 48;

struct CStopChoice
{
    bool preset = false;
    std::size_t at = 0;
    bool asks = false; // `at` counts the loops' asks, not needle points
};

// A stop as the input chooses it, for one piece of work on this thread.
class CChosenStop
{
public:
    explicit CChosenStop(const CStopChoice& choice) : m_Stop(choice.preset)
    {
        if (choice.at != 0 && choice.asks)
            m_AtAsk.emplace(&m_Stop, choice.at, 1);
        else if (choice.at != 0)
            m_At.emplace(&m_Stop, choice.at);
    }
    std::atomic<bool>* Get() { return &m_Stop; }
    bool Fired() const { return m_Stop.load(); }
    std::size_t Counted() const { return m_At ? m_At->Counted() : 0; }

private:
    std::atomic<bool> m_Stop;
    std::optional<CGenerationStopAt> m_At;
    std::optional<CJoinStopAt> m_AtAsk;
};

int Draw(const QString& path, const CDxfOpenSettings& settings, const std::atomic<bool>* stop, QImage& image)
{
    image.fill(0xffffffu);
    CDC dc(image);
    return CDXF::DrawPreview(path, &dc, 0, 0, kPictureSize, kPictureSize, settings, stop);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 18))
        return 0;
    CDxfOpenSettings settings;
    settings.connect = (data[0] & 1) != 0;
    settings.millimetres = (data[0] & 4) != 0;
    settings.stitches = (data[0] & 8) == 0;
    const CStopChoice choice{(data[0] & 2) != 0, std::size_t(data[1]) | std::size_t(data[2]) << 8,
                             (data[0] & 16) != 0};
    // From 500 needle points and 8 outlines to 51,500 and 1,028: past the room a count
    // ends, so no input makes more.
    settings.limit = {std::size_t(8) + std::size_t(data[3]) * 4,
                      std::size_t(500) + std::size_t(data[3]) * 200};
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

    CDXF drawing;
    if (drawing.ReadBytes(text) < 0)
        return 0;
    double unit = settings.unit;
    CShapeList shapes;
    if (drawing.ConvertToShapes(nullptr, nullptr, settings.millimetres, settings.fitScale, &unit, shapes) <
            0 ||
        shapes.empty())
        return 0;

    // The mark's count (the joined count when the join is chosen), then again with the stop.
    const bool over = CDXF::PassesLimit(shapes, unit, settings);
    {
        CChosenStop stop(choice);
        const bool again = CDXF::PassesLimit(shapes, unit, settings, stop.Get());
        if (choice.preset && stop.Counted() != 0)
            __builtin_trap(); // a stop set before the count makes no stitch
        if (!stop.Fired() && again != over)
            __builtin_trap(); // a stop that never fired changes nothing
    }

    // The Open dialog's picture of the same bytes as a file, with its mark.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString path = dir.filePath(QStringLiteral("drawing.dxf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    QImage whole(kPictureSize, kPictureSize, QImage::Format_RGB32);
    QImage stopped(kPictureSize, kPictureSize, QImage::Format_RGB32);
    const int drawn = Draw(path, settings, nullptr, whole);
    CChosenStop stop(choice);
    const int drawnStopped = Draw(path, settings, stop.Get(), stopped);
    if (stop.Fired() ? drawnStopped != 0 : (drawnStopped != drawn || stopped != whole))
        __builtin_trap();
    return 0;
}
