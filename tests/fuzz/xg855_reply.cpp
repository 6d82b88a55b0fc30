// Feeds arbitrary bytes to the floppy-disk unit's link as the unit's replies: every
// input must end with a status, reading no further than each reply allows. The first
// byte picks the operation (its low bits) and, with bit 7 set, has the user stop the
// sequence when the replies run out; the second byte is the sequence byte before it.
// Every read has a reply deadline. A stopped sequence ends as cancelled, having taken
// the unit out of transfer mode when it had put it in; one not stopped never ends so.
#include "machineio/devices/XG855Link.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>

namespace {

// The unit's side: hands out the input and swallows what the link writes, counting
// the transfer-mode commands.
class FuzzChannel final : public CByteChannel
{
public:
    FuzzChannel(std::span<const std::uint8_t> replies, std::stop_source* stopWhenDry)
        : m_replies(replies), m_stopWhenDry(stopWhenDry)
    {}
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        if (bytes.size() == 12 && bytes[6] == 1 && bytes[7] == 1 && bytes[8] == 17)
            ++transferModes;
        return bytes.size();
    }
    std::size_t Read(std::span<std::uint8_t> bytes, const ReadBounds& bounds) override
    {
        // Every read belongs to a reply whose time is bounded: a unit that sends its
        // bytes one by one must not hold the link without end.
        if (bounds.until == std::chrono::steady_clock::time_point::max())
            __builtin_trap();
        if (bounds.stop.stop_requested())
            return 0;
        const std::size_t n = std::min(bytes.size(), m_replies.size());
        std::copy_n(m_replies.begin(), n, bytes.begin());
        m_replies = m_replies.subspan(n);
        // The unit has nothing more to say: the user gives up.
        if (n < bytes.size() && m_stopWhenDry)
            m_stopWhenDry->request_stop();
        return n;
    }

    int transferModes = 0;

private:
    std::span<const std::uint8_t> m_replies;
    std::stop_source* m_stopWhenDry;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::stop_source stop;
    const bool stopWhenDry = (data[0] & 0x80) != 0;
    FuzzChannel channel(std::span(data + 2, size - 2), stopWhenDry ? &stop : nullptr);
    CXG855Link link(&channel);
    link.SetPauseMs(0);
    link.SetSequence(data[1]);
    link.SetStopToken(stop.get_token());
    stMachineParamHead head{};
    head.headValue24 = 1800;
    stFloppyParam floppy{};
    CXG855MemorySink sink;
    const int op = data[0] & 0x7F;
    short result = 0;
    switch (op % 8) {
    case 0:
        result = link.TestLink();
        break;
    case 1:
        result = link.GetDiskStatus();
        break;
    case 2:
        result = link.BeginWrite(100);
        break;
    case 3:
        result = link.ReadBlock(sink, 500, 0);
        break;
    case 4:
        result = link.ReadFile(sink, op % 64, head, floppy);
        break;
    case 5: {
        CXG855MemorySource source(QByteArray(700, '\x5A'));
        result = link.WriteFile(source, op % 64, head, floppy);
        break;
    }
    case 6:
        result = link.DeleteFile(op % 64, floppy);
        break;
    default:
        result = link.InitUnit(0, 0);
        break;
    }
    const bool sequence = op % 8 >= 4 && op % 8 <= 6;
    if (result == kXG855Cancelled && (!stop.stop_requested() || (sequence && channel.transferModes % 2 != 0)))
        __builtin_trap();
    return 0;
}
