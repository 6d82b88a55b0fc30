// Feeds arbitrary bytes to the wizard's preview as its drawing stream, and the same bytes
// as preview records: the extent walk and the drawing must stay inside the stream and end.
#include "patterns/PatternPreview.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    const std::vector<std::uint8_t> stream(data, data + size);
    CalcPreviewExtent(stream);
    QImage image(64, 48, QImage::Format_RGB32);
    {
        CDC dc(image);
        DrawPreviewStream(dc, CRect(0, 0, 64, 48), stream);
    }
    std::vector<EMBDATA> records(size / sizeof(EMBDATA));
    if (!records.empty()) {
        std::memcpy(static_cast<void*>(records.data()), data, records.size() * sizeof(EMBDATA));
    }
    const std::vector<std::uint8_t> built = BuildPreviewStream(records);
    CDC dc(image);
    DrawPreviewStream(dc, CRect(0, 0, 64, 48), built);
    return 0;
}
