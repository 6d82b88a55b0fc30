// Feeds arbitrary bytes to the zigzag and V355N program readers, to their writers
// as an intermediate stream, and to the preview drawers: every input must end with
// a status, and every preview must end.
#include "machineio/formats/PreviewRecords.h"
#include "machineio/formats/V355NStream.h"
#include "machineio/formats/ZigzagStream.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stMachineParamHead head{};
    head.typeCode = 130;
    head.scaleX = 0.1f;
    head.scaleY = 0.1f;
    head.headValue24 = 0xFFFF;
    const std::span<const std::uint8_t> bytes(data, size);
    std::vector<std::uint8_t> out;
    ZigzagSettings settings{};
    ConvertV301ToAll(bytes, out, 0.05, settings, 0);
    ConvertAllToV301(bytes, out, settings, head);
    ConvertV355NToAll(bytes, out, head, 0.05, 0);
    ConvertAllToV355N(bytes, out, head, 13.0);

    // The settings come from the program's own block, as a read gives them.
    CDrawpattern draw;
    draw.Begin();
    draw.DrawZigzagPreview(bytes, settings, -64, -200, 64, 200);
    stV355NPreviewParam param;
    param.cutterSize = 13.0;
    param.frameWidth = 6.0;
    param.frameHeight = 41.0;
    draw.DrawV355NPreview(bytes, param);
    return 0;
}
