// Feeds arbitrary bytes to the zigzag and V355N program readers, and to their
// writers as an intermediate stream: every input must end with a status.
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
    return 0;
}
