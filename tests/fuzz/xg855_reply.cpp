// Feeds arbitrary bytes to the floppy-disk unit's link as the unit's replies: every
// input must end with a status, reading no further than each reply allows. The first
// byte picks the operation, the second the sequence byte before it.
#include "machineio/devices/XG855Link.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// The unit's side: hands out the input and swallows what the link writes.
class FuzzChannel final : public CByteChannel
{
public:
    explicit FuzzChannel(std::span<const std::uint8_t> replies) : m_replies(replies) {}
    std::size_t Write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
    std::size_t Read(std::span<std::uint8_t> bytes) override
    {
        const std::size_t n = std::min(bytes.size(), m_replies.size());
        std::copy_n(m_replies.begin(), n, bytes.begin());
        m_replies = m_replies.subspan(n);
        return n;
    }

private:
    std::span<const std::uint8_t> m_replies;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzChannel channel(std::span(data + 2, size - 2));
    CXG855Link link(&channel);
    link.SetPauseMs(0);
    link.SetSequence(data[1]);
    stMachineParamHead head{};
    head.headValue24 = 1800;
    stFloppyParam floppy{};
    CXG855MemorySink sink;
    switch (data[0] % 7) {
    case 0:
        link.TestLink();
        break;
    case 1:
        link.GetDiskStatus();
        break;
    case 2:
        link.BeginWrite(100);
        break;
    case 3:
        link.ReadBlock(sink, 500, 0);
        break;
    case 4:
        link.ReadFile(sink, data[0] % 64, head, floppy);
        break;
    case 5: {
        CXG855MemorySource source(QByteArray(700, '\x5A'));
        link.WriteFile(source, data[0] % 64, head, floppy);
        break;
    }
    default:
        link.InitUnit(0, 0);
        break;
    }
    return 0;
}
