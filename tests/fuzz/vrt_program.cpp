// Feeds arbitrary bytes to the floppy and CF program readers, and to their writers as
// an intermediate stream: every input must end with a status. The first byte picks
// the machine type.
#include "machineio/formats/VrtProgramFiles.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kTypes[] = {1, 2, 11, 12, 13, 14, 21, 31, 32, 33, 34};
    if (size == 0)
        return 0;
    stMachineParamHead head{};
    head.typeCode = kTypes[data[0] % std::size(kTypes)];
    head.scaleX = 0.1f;
    head.scaleY = 0.05f;
    head.areaLeft = -2000;
    head.areaTop = -1000;
    head.areaRight = 2000;
    head.areaBottom = 1000;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    std::vector<std::uint8_t> out;
    if (head.typeCode < 31) {
        ConvertVrtFloppyToAll(bytes, out, head, 0.0125, 1);
        ConvertAllToVrtFloppy(bytes, out, head);
    } else {
        ConvertVrtCfToAll(bytes, out, head, 0.0125, 0);
        ConvertAllToVrtCf(bytes, out, head);
    }
    return 0;
}
