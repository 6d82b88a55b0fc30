// Feeds arbitrary bytes to the V985 family's program reader as a program of each type:
// every input ends with a status, and a stream that is read converts back.
#include "machineio/formats/V985Stream.h"
#include "model/Machine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> program(data, data + size);
    for (const int type : {101, 102, 103, 104, 105}) {
        stMachineParamHead head{};
        head.typeCode = type;
        head.scaleX = 0.1f;
        head.scaleY = 0.1f;
        head.headValue24 = 100000;
        head.areaLeft = -1000;
        head.areaTop = -500;
        head.areaRight = 1000;
        head.areaBottom = 500;
        std::vector<std::uint8_t> all;
        if (ConvertV985ToAll(program, all, head, 0.05, 1) == kV985Done) {
            std::vector<std::uint8_t> again;
            (void)ConvertAllToV985(all, again, head);
        }
    }
    return 0;
}
