// The link's reply reading over a channel of scripted bytes: what it takes from the
// unit, and how far it reads.
#include "machineio/devices/XG855Link.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Hands out the scripted reply bytes and keeps what the link wrote.
class ScriptedChannel final : public CByteChannel
{
public:
    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        written.insert(written.end(), bytes.begin(), bytes.end());
        return bytes.size();
    }
    std::size_t Read(std::span<std::uint8_t> bytes, const ReadBounds&) override
    {
        std::size_t n = 0;
        while (n < bytes.size() && !replies.empty()) {
            bytes[n++] = replies.front();
            replies.pop_front();
        }
        return n;
    }
    void Reply(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            replies.push_back(static_cast<std::uint8_t>(b));
    }
    // A reply body with its length bytes and checksum.
    void Body(std::initializer_list<int> body)
    {
        std::vector<int> all = {static_cast<int>(body.size() + 1), 0};
        all.insert(all.end(), body.begin(), body.end());
        int sum = 0;
        for (int b : all)
            sum += b;
        all.push_back((0x100 - sum % 0x100) % 0x100);
        for (int b : all)
            replies.push_back(static_cast<std::uint8_t>(b));
    }

    std::vector<std::uint8_t> written;
    std::deque<std::uint8_t> replies;
};

class XG855ReplyTest : public ::testing::Test
{
protected:
    ScriptedChannel channel;
    CXG855Link link{&channel};

    XG855ReplyTest() { link.SetSequence(40); } // the next frame carries 41
};

} // namespace

TEST_F(XG855ReplyTest, OrdinaryReplyGivesTheResult)
{
    channel.Reply({0x01, 41, 214});
    channel.Body({0x01, 0x02, 0x01});
    EXPECT_EQ(link.BeginWrite(300), 0);
    EXPECT_TRUE(channel.replies.empty());
    EXPECT_EQ(
        channel.written,
        (std::vector<std::uint8_t>{
            0x01, 41, 214, 8, 0, 2, 1, 2, 19, 2, 0x2C, 0x01,
            static_cast<std::uint8_t>(0x100 - (1 + 41 + 214 + 8 + 2 + 1 + 2 + 19 + 2 + 0x2C + 1) % 0x100)}));
}

TEST_F(XG855ReplyTest, ReplyLongerThanTheBufferIsNotRead)
{
    // The length field asks for 200 body bytes; the link reads the two length bytes
    // and nothing of the body.
    channel.Reply({0x01, 41, 214, 200, 0});
    for (int i = 0; i < 200; ++i)
        channel.Reply({i == 0 ? 1 : 0});
    EXPECT_EQ(link.BeginWrite(300), kXG855ReceivingFailure);
    EXPECT_EQ(channel.replies.size(), 200u);
}

TEST_F(XG855ReplyTest, MalformedAcknowledgementsAndRepliesFail)
{
    struct Case
    {
        const char* what;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"start byte", {0x02, 41, 214, 4, 0, 1, 2, 1, 0xF8}},
        {"sequence", {0x01, 42, 213, 4, 0, 1, 2, 1, 0xF8}},
        {"complement", {0x01, 41, 213, 4, 0, 1, 2, 1, 0xF8}},
        {"short body", {0x01, 41, 214, 4, 0, 1, 2}},
        {"sum", {0x01, 41, 214, 4, 0, 1, 2, 1, 0xF9}},
        {"direction", {0x01, 41, 214, 4, 0, 2, 2, 1, 0xF7}},
        {"kind", {0x01, 41, 214, 4, 0, 1, 8, 1, 0xF2}},
        {"no result byte", {0x01, 41, 214, 3, 0, 1, 2, 0xFA}},
        {"length 0", {0x01, 41, 214, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.SetSequence(40);
        channel.replies.assign(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(link.BeginWrite(300), kXG855ReceivingFailure);
    }
}

TEST_F(XG855ReplyTest, DataReplyIsHeldToTheCountAsked)
{
    CXG855MemorySink sink;
    // Four bytes asked, five announced.
    channel.Reply({0x01, 41, 214});
    channel.Body({0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 5, 0, 9, 9, 9, 9, 9});
    EXPECT_EQ(link.ReadBlock(sink, 4, 0), kXG855ReceivingFailure);
    EXPECT_TRUE(sink.Bytes().isEmpty());

    // A length field that disagrees with the data count.
    link.SetSequence(40);
    channel.replies.clear();
    channel.Reply({0x01, 41, 214, 20, 0, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 2, 0, 7, 7});
    EXPECT_EQ(link.ReadBlock(sink, 4, 0), kXG855ReceivingFailure);

    // A well-formed block of two bytes.
    link.SetSequence(40);
    channel.replies.clear();
    channel.Reply({0x01, 41, 214});
    channel.Body({0x01, 0x03, 0x01, 0x33, 0x12, 0x34, 2, 0, 7, 8});
    EXPECT_EQ(link.ReadBlock(sink, 4, 0), 0);
    EXPECT_EQ(sink.Bytes(), QByteArray("\x07\x08", 2));
}
