/*
 * Talks to a floppy-disk unit in numbered, checksummed frames and builds whole write, read and
 * delete sequences from them. A public file operation runs its steps function and passes the
 * result through EndStopped, which turns a failure after a stop request into a cancellation. The
 * steps open with BeginSequence, break off at the first negative result and close with
 * EndSequence. FrameHead advances m_sequence, which the next acknowledgement must repeat, so a
 * reply has to be taken before another frame is built. The lower part keeps one shared port and
 * link; XG855RunSession opens them, runs a sequence and closes them, one session at a time.
 */
#include "machineio/devices/XG855Link.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Payload lengths of the commands, the count byte included.
struct CommandLength
{
    int group;
    int code;
    int payload;
};

// Command refuses a payload whose size differs from its row, so a new command needs a row here
// first.
constexpr CommandLength kCommandLengths[] = {
    {1, 17, 2}, // transfer mode
    {2, 19, 3}, // begin write
    {2, 20, 5}, // read block
    {2, 21, 3}, // initialise
    {3, 17, 2}, // drive
    {3, 18, 1}, // disk status
    {3, 19, 6}, // file parameters
    {3, 20, 4}, // open
    {3, 21, 4}, // close
    {3, 22, 4}, // delete
    {4, 18, 6}, // file size
    {4, 19, 3}, // end write
    {4, 20, 3}, // command (4,20)
};

constexpr int kHostDirection = 2;
constexpr int kUnitDirection = 1;
constexpr int kReplyKind = 2;
// Result byte of an ordinary reply, found at body[2]. What a refusal means is decided by the
// caller of Command.
constexpr std::uint8_t kResultDone = 1;
constexpr std::uint8_t kResultRefused = 2;
// A block holding more zero bytes in a row than this ends the program.
constexpr int kEndOfDataZeroRun = 16;

std::uint8_t Low(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

void Append16(std::vector<std::uint8_t>& out, int value)
{
    // Low byte first: 0x1234 goes out as 34 12.
    out.push_back(Low(value));
    out.push_back(Low(value >> 8));
}

std::uint8_t Sum(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum);
}

bool ByteLimitFits(const stMachineParamHead& head)
{
    // Keeps the later conversion to WORD from losing bits.
    return head.headValue24 >= 0 && head.headValue24 <= 0xFFFF;
}

bool ProgramFits(int program)
{
    return program >= 0 && program < kXG855ProgramSlots;
}

} // namespace

int XG855FrameLength(int kind, int group, int code, int dataBytes)
{
    // Eight head bytes, the count byte 04, two bytes each for offset and count, and the checksum
    // make the 14 around the data.
    if (kind == kXG855KindData)
        return dataBytes + 14;
    if (kind == kXG855KindLinkTest)
        return 12;
    if (kind != kXG855KindCommand)
        return 0;
    // Nine head bytes, the payload and the checksum: command (3,17) with its payload of 2 is 12
    // bytes long. A pair not in the table gives 0, which Command reports as an internal error.
    for (const CommandLength& c : kCommandLengths)
        if (c.group == group && c.code == code)
            return 9 + c.payload + 1;
    return 0;
}

void CXG855Link::Pause() const
{
    if (m_pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
}

std::vector<std::uint8_t> CXG855Link::FrameHead(int kind, int byte7, int byte8, int total)
{
    // Advanced before use, so until the next frame m_sequence is the number ReadAcknowledgement
    // has to find.
    ++m_sequence;
    std::vector<std::uint8_t> frame;
    // A data frame's total includes data that never enter this vector, hence the cap.
    frame.reserve(static_cast<std::size_t>(std::min(total, 64)));
    frame.push_back(0x01);
    frame.push_back(m_sequence);
    frame.push_back(static_cast<std::uint8_t>(~m_sequence));
    // The length field counts what follows it, so the start byte, the two sequence bytes and the
    // field itself are taken off: a frame of 12 bytes announces 7.
    Append16(frame, total - 5);
    frame.push_back(kHostDirection);
    frame.push_back(Low(kind));
    frame.push_back(Low(byte7));
    // The other kinds have one byte less in their head, which the totals in XG855FrameLength rely
    // on.
    if (kind == kXG855KindCommand)
        frame.push_back(Low(byte8));
    return frame;
}

void CXG855Link::AppendChecksum(std::vector<std::uint8_t>& frame)
{
    // Makes the bytes of the whole frame add up to 0 modulo 256: a sum of F0 gets 10, a sum of 00
    // gets 00. It must be the last byte added.
    frame.push_back(static_cast<std::uint8_t>(0x100 - Sum(frame)));
}

bool CXG855Link::Send(std::span<const std::uint8_t> bytes)
{
    // A write cut short by a time-out counts as a failure, just like a missing channel.
    return m_channel && m_channel->Write(bytes) == bytes.size();
}

void CXG855Link::StartReply()
{
    // One time for the whole reply: a unit that sends its bytes one by one, each in
    // time for the next read, cannot hold the link longer.
    const auto time = m_channel ? m_channel->ReplyTime() : std::chrono::milliseconds(0);
    m_reply.until = std::chrono::steady_clock::now() + time;
    // With the token in the bounds, a stop also ends a read that is already waiting.
    m_reply.stop = m_stop;
}

bool CXG855Link::ReadReply(std::span<std::uint8_t> bytes)
{
    return m_channel && m_channel->Read(bytes, m_reply) == bytes.size();
}

short CXG855Link::ReadAcknowledgement()
{
    std::array<std::uint8_t, 3> ack{};
    const std::size_t got = m_channel ? m_channel->Read(ack, m_reply) : 0;
    // A wrong first byte is told apart even when fewer than three bytes came. A good
    // acknowledgement of frame 5 is 01 05 FA, since 5 + 250 = 255.
    if (got >= 1 && ack[0] != 0x01)
        return -1;
    if (got < ack.size() || ack[1] != m_sequence || ack[1] + ack[2] != 255)
        return -2;
    return 0;
}

short CXG855Link::ReceiveReply(int kind, Reply& reply)
{
    // The clock starts before the acknowledgement and also covers the length and the body.
    StartReply();
    if (const short ack = ReadAcknowledgement(); ack != 0)
        return ack;
    std::array<std::uint8_t, 2> length{};
    if (!ReadReply(length))
        return -2;
    // The length counts the body with its checksum, so 3 is the least: direction, kind, checksum.
    const std::size_t bodyLength = length[0] | (length[1] << 8);
    // The body goes into a fixed buffer: a reply that announces more is not read.
    if (bodyLength < 3 || bodyLength > reply.body.size())
        return -2;
    const std::span<std::uint8_t> body(reply.body.data(), bodyLength);
    if (!ReadReply(body))
        return -2;
    reply.length = bodyLength;
    // The acknowledgement is outside this sum. The reply 04 00 01 02 01 F8 is good: 4 + 1 + 2 + 1
    // + 248 = 256.
    if (static_cast<std::uint8_t>(Sum(length) + Sum(body)) != 0)
        return -3;
    if (body[0] != kUnitDirection || body[1] != kind)
        return -1;
    return 0;
}

short CXG855Link::Command(int group, int code, std::span<const std::uint8_t> payload, short refused,
                          Reply* reply)
{
    const int total = XG855FrameLength(kXG855KindCommand, group, code);
    // The 10 are nine head bytes and the checksum. A payload that does not fit the table is caught
    // before anything is sent.
    if (total == 0 || static_cast<std::size_t>(total) != 10 + payload.size())
        return kXG855InternalError;
    // Looked at before the frame goes out. A stop during the reply shows up as a receiving
    // failure, which EndStopped later renames.
    if (StopRequested())
        return kXG855Cancelled;
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindCommand, group, code, total);
    frame.insert(frame.end(), payload.begin(), payload.end());
    AppendChecksum(frame);
    if (!Send(frame))
        return kXG855SendingFailure;
    // Callers that need no more than the result pass no reply; the body then lands in this local
    // one.
    Reply local;
    Reply& r = reply ? *reply : local;
    // Every ordinary reply carries at least its result byte.
    if (ReceiveReply(kReplyKind, r) != 0 || r.length < 4)
        return kXG855ReceivingFailure;
    if (r.body[2] == kResultDone)
        return 0;
    // The caller chooses the code for a refusal, and SetDrive even passes 0 to make it a success.
    if (r.body[2] == kResultRefused)
        return refused;
    return kXG855ReceivingFailure;
}

short CXG855Link::TestLink()
{
    if (StopRequested())
        return -1;
    const int total = XG855FrameLength(kXG855KindLinkTest, 0, 0);
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindLinkTest, 1, 0, total);
    frame.push_back(0x02);
    frame.push_back(kXG855TestByte1);
    frame.push_back(kXG855TestByte2);
    AppendChecksum(frame);
    if (!Send(frame))
        return -1;
    Reply reply;
    // Six bytes are examined below and the checksum is the seventh.
    if (ReceiveReply(kXG855KindLinkTest, reply) != 0 || reply.length < 7)
        return -1;
    // The unit proves that it understood the frame by returning the product of the two test bytes,
    // low byte first. Test bytes 3 and 100 would have to come back as 300, that is 2C 01.
    const int product = kXG855TestByte1 * kXG855TestByte2;
    const auto& b = reply.body;
    if (b[2] != 17 || b[3] != 2 || b[4] != Low(product) || b[5] != Low(product >> 8))
        return -1;
    return 0;
}

short CXG855Link::SetTransferMode()
{
    const int total = XG855FrameLength(kXG855KindCommand, 1, 17);
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindCommand, 1, 17, total);
    frame.push_back(0x01);
    frame.push_back(0x05);
    AppendChecksum(frame);
    // No reply is read and no stop is looked at, so EndSequence can still send this frame after
    // the user has stopped. The same frame enters and leaves transfer mode.
    return Send(frame) ? 0 : -3;
}

short CXG855Link::InitUnit(std::uint8_t a, std::uint8_t b)
{
    const std::uint8_t payload[] = {0x02, a, b};
    // Command's results are narrowed to this function's own codes: -1 refused, -3 not sent, -2 for
    // what remains.
    switch (Command(2, 21, payload, -1)) {
    case 0:
        return 0;
    case -1:
        return -1;
    case kXG855SendingFailure:
        return -3;
    default:
        return -2;
    }
}

short CXG855Link::IsUnitReady()
{
    return InitUnit(0, 0) == 0 ? 0 : -1;
}

short CXG855Link::SetDrive(int mediaCode)
{
    const std::uint8_t payload[] = {0x01, static_cast<std::uint8_t>(mediaCode == 0 ? 4 : 1)};
    // The unit answers 2 when the drive is already set: success too.
    return Command(3, 17, payload, 0);
}

short CXG855Link::GetDiskStatus()
{
    if (StopRequested())
        return kXG855Cancelled;
    const std::uint8_t payload[] = {0x00};
    // The frame is built here rather than by Command, because the status reply has 16 at body[2],
    // which Command would take for a failure.
    const int total = XG855FrameLength(kXG855KindCommand, 3, 18);
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindCommand, 3, 18, total);
    frame.insert(frame.end(), std::begin(payload), std::end(payload));
    AppendChecksum(frame);
    if (!Send(frame))
        return kXG855SendingFailure;
    Reply reply;
    if (ReceiveReply(kReplyKind, reply) != 0 || reply.length < 6)
        return kXG855ReceivingFailure;
    if (reply.body[2] != 16 || reply.body[3] != 2)
        return kXG855ReceivingFailure;
    const std::uint8_t status = reply.body[4];
    // The bits are judged in order, as a later one counts only when the earlier ones are set: 01
    // is no disk, 03 a usable disk, 07 a write-protected one, returned as 1.
    if (!(status & 0x01))
        return kXG855NotReady;
    if (!(status & 0x02))
        return kXG855NoDisk;
    return (status & 0x04) ? 1 : 0;
}

short CXG855Link::SetFileParams(const stFloppyParam& floppy)
{
    // The first byte is the number of bytes that follow. Values 2 to 6 go here; values 0 and 1
    // travel with the file commands.
    std::uint8_t payload[6] = {0x05};
    for (int i = 0; i < 5; ++i)
        payload[1 + i] = Low(floppy.values[2 + i]);
    return Command(3, 19, payload, kXG855ControlError);
}

short CXG855Link::FileCommand(int code, int program, const stFloppyParam& floppy, short refused)
{
    // The program number indexes the 64-entry table.
    if (!ProgramFits(program))
        return kXG855InternalError;
    // The unit gets the table's entry for the program, not the program number itself.
    const std::uint8_t payload[] = {0x03, Low(floppy.table[program]), Low(floppy.values[0]),
                                    Low(floppy.values[1])};
    return Command(3, code, payload, refused);
}

short CXG855Link::OpenFileCommand(int program, const stFloppyParam& floppy)
{
    return FileCommand(20, program, floppy, kXG855CannotRead);
}

short CXG855Link::CloseFileCommand(int program, const stFloppyParam& floppy)
{
    return FileCommand(21, program, floppy, kXG855CannotWrite);
}

short CXG855Link::DeleteCommand(int program, const stFloppyParam& floppy)
{
    return FileCommand(22, program, floppy, kXG855CannotWrite);
}

short CXG855Link::SetFileSize(WORD start, WORD size, std::uint8_t flag)
{
    const std::uint8_t payload[] = {0x05, Low(start), Low(start >> 8), Low(size), Low(size >> 8), flag};
    return Command(4, 18, payload, kXG855ControlError);
}

short CXG855Link::EndWrite(WORD size)
{
    const std::uint8_t payload[] = {0x02, Low(size), Low(size >> 8)};
    return Command(4, 19, payload, kXG855ControlError);
}

short CXG855Link::Command4_20(WORD value)
{
    const std::uint8_t payload[] = {0x02, Low(value), Low(value >> 8)};
    return Command(4, 20, payload, kXG855Command420Refused);
}

short CXG855Link::BeginWrite(WORD size)
{
    const std::uint8_t payload[] = {0x02, Low(size), Low(size >> 8)};
    return Command(2, 19, payload, kXG855ControlError);
}

short CXG855Link::ReadBlock(CXG855Sink& sink, WORD count, WORD offset)
{
    if (StopRequested())
        return kXG855Cancelled;
    const std::uint8_t payload[] = {0x04, Low(offset), Low(offset >> 8), Low(count), Low(count >> 8)};
    // Command cannot serve here: the answer to this frame is a data frame, not a result byte.
    const int total = XG855FrameLength(kXG855KindCommand, 2, 20);
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindCommand, 2, 20, total);
    frame.insert(frame.end(), std::begin(payload), std::end(payload));
    AppendChecksum(frame);
    if (!Send(frame))
        return kXG855SendingFailure;
    // This one time covers the whole block, although its data are read byte by byte below.
    StartReply();
    if (ReadAcknowledgement() != 0)
        return kXG855ReceivingFailure;
    // Length, head 01 03 01 and one byte, a value not used, the data count.
    std::array<std::uint8_t, 10> head{};
    if (!ReadReply(head))
        return kXG855ReceivingFailure;
    if (head[2] != kUnitDirection || head[3] != kXG855KindData || head[4] != 1)
        return kXG855ReceivingFailure;
    // The announced length covers eight more head bytes, the data and the checksum, so 256 data
    // bytes must come with a length of 265.
    const int length = head[0] | (head[1] << 8);
    const int data = head[8] | (head[9] << 8);
    // The data travel straight to the sink, so their count is held to what was asked
    // and to the frame's own length.
    if (data > count || length != data + 9)
        return kXG855ReceivingFailure;
    unsigned sum = Sum(head);
    // Counted within one block: ten zeros at the end of a block and ten at the start of the next
    // do not end the program, while 17 inside one block do.
    int zeroRun = 0;
    bool end = false;
    for (int i = 0; i < data; ++i) {
        std::uint8_t byte = 0;
        if (!ReadReply(std::span(&byte, 1)))
            return kXG855ReceivingFailure;
        sum += byte;
        zeroRun = byte == 0 ? zeroRun + 1 : 0;
        // The loop goes on after the end is found, because the rest of the block and its checksum
        // are still on the line and belong to the sum.
        if (zeroRun > kEndOfDataZeroRun)
            end = true;
        // Bytes reach the sink before the checksum is known, so after a failure the sink's
        // contents must not be used.
        if (!sink.WriteByte(byte))
            return kXG855ReceivingFailure;
    }
    std::uint8_t checksum = 0;
    if (!ReadReply(std::span(&checksum, 1)))
        return kXG855ReceivingFailure;
    if (static_cast<std::uint8_t>(sum + checksum) != 0)
        return kXG855ReceivingFailure;
    // 1 tells ReadSteps to ask for no further block.
    return end ? 1 : 0;
}

short CXG855Link::WriteBlock(CXG855Source& source, WORD count, WORD& offset)
{
    // A stop is taken between frames: a frame cut in its middle would leave the unit
    // reading the next frame's bytes as its data.
    if (StopRequested())
        return kXG855Cancelled;
    // The announced length already includes the data, so exactly count bytes and a checksum must
    // follow the head.
    const int total = XG855FrameLength(kXG855KindData, 0, 0, count);
    std::vector<std::uint8_t> frame = FrameHead(kXG855KindData, 1, 0, total);
    // Number of the bytes that follow before the data: two of offset and two of count.
    frame.push_back(0x04);
    Append16(frame, offset);
    Append16(frame, count);
    if (!Send(frame))
        return kXG855SendingFailure;
    // The head is already sent, so the sum is carried on through the data instead of being taken
    // by AppendChecksum over a whole frame.
    unsigned sum = Sum(frame);
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        // A source that runs dry or fails ends the frame here: a stand-in byte would
        // be written to the disk as if it were the program's.
        if (source.ReadByte(byte) != 1)
            return kXG855ReceivingFailure;
        sum += byte;
        if (!Send(std::span(&byte, 1)))
            return kXG855SendingFailure;
    }
    const std::uint8_t checksum = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    if (!Send(std::span(&checksum, 1)))
        return kXG855SendingFailure;
    Reply reply;
    if (ReceiveReply(kReplyKind, reply) != 0 || reply.length < 4)
        return kXG855ReceivingFailure;
    if (reply.body[2] == kResultDone) {
        // Moves on only when the unit confirms the block, so a failed block leaves the caller's
        // offset where it was.
        offset = static_cast<WORD>(offset + count);
        return 0;
    }
    return reply.body[2] == kResultRefused ? kXG855ControlError : kXG855ReceivingFailure;
}

short CXG855Link::BeginSequence(const stFloppyParam& floppy, bool refuseWriteProtected)
{
    // Cleared first: if the link test fails, EndStopped must not send a closing frame for a mode
    // that was never entered.
    m_inTransferMode = false;
    if (TestLink() != 0)
        return kXG855NotConnected;
    if (SetTransferMode() != 0)
        return kXG855SendingFailure;
    m_inTransferMode = true;
    Pause();
    if (const short r = SetDrive(floppy.mediaCode); r < 0)
        return r;
    const short status = GetDiskStatus();
    if (status < 0)
        return status;
    // Writing and deleting give up here; reading carries on with a protected disk.
    if (status == 1 && refuseWriteProtected)
        return kXG855WriteProtected;
    return SetFileParams(floppy);
}

short CXG855Link::EndSequence()
{
    Pause();
    // Cleared before sending, so EndStopped does not send the frame a second time when this one
    // fails.
    m_inTransferMode = false;
    return SetTransferMode() == 0 ? 0 : kXG855SendingFailure;
}

short CXG855Link::EndStopped(short result)
{
    // A sequence that succeeded keeps its result even if a stop came in late. Any failure after a
    // stop request counts as cancelled, since a stopped read looks like a receiving failure.
    if (result >= 0 || !StopRequested())
        return result;
    // Stopped by the user: the unit leaves transfer mode as at the end of a sequence.
    if (m_inTransferMode)
        EndSequence();
    return kXG855Cancelled;
}

short CXG855Link::WriteFile(CXG855Source& source, int program, const stMachineParamHead& head,
                            const stFloppyParam& floppy)
{
    return EndStopped(WriteSteps(source, program, head, floppy));
}

short CXG855Link::ReadFile(CXG855Sink& sink, int program, const stMachineParamHead& head,
                           const stFloppyParam& floppy)
{
    return EndStopped(ReadSteps(sink, program, head, floppy));
}

short CXG855Link::DeleteFile(int program, const stFloppyParam& floppy)
{
    return EndStopped(DeleteSteps(program, floppy));
}

short CXG855Link::WriteSteps(CXG855Source& source, int program, const stMachineParamHead& head,
                             const stFloppyParam& floppy)
{
    if (!ProgramFits(program) || !ByteLimitFits(head))
        return kXG855InternalError;
    const WORD limit = static_cast<WORD>(head.headValue24);
    if (const short r = BeginSequence(floppy, true); r < 0)
        return r;
    // The file size and EndWrite carry the limit from the machine's parameters, while BeginWrite
    // carries the source's real length.
    if (const short r = SetFileSize(0, limit, 0); r < 0)
        return r;
    const std::int64_t length = source.GetLength();
    if (length < 0)
        return kXG855InternalError;
    // The length must stay below the limit: with a limit of 1000 a source of 999 bytes passes and
    // one of 1000 does not. This also makes the conversion to WORD below exact.
    if (length >= limit)
        return kXG855StitchNumberExceeded;
    if (const short r = BeginWrite(static_cast<WORD>(length)); r < 0)
        return r;
    WORD offset = 0;
    std::int64_t remaining = length;
    // The body runs at least once, so an empty source still sends one data frame with a count of
    // 0. With a block size of 256, 600 bytes would go as 256, 256 and 88.
    do {
        const WORD block = static_cast<WORD>(std::min<std::int64_t>(remaining, kXG855BlockSize));
        if (const short r = WriteBlock(source, block, offset); r < 0)
            return r;
        remaining -= block;
    } while (remaining > 0);
    if (const short r = EndWrite(limit); r < 0)
        return r;
    if (const short r = CloseFileCommand(program, floppy); r < 0)
        return r;
    return EndSequence();
}

short CXG855Link::ReadSteps(CXG855Sink& sink, int program, const stMachineParamHead& head,
                            const stFloppyParam& floppy)
{
    if (!ProgramFits(program) || !ByteLimitFits(head))
        return kXG855InternalError;
    if (const short r = BeginSequence(floppy, false); r < 0)
        return r;
    if (const short r = OpenFileCommand(program, floppy); r < 0)
        return r;
    // The program's own length is not known beforehand, so the limit bounds the loop and the zero
    // run normally ends it.
    int remaining = head.headValue24;
    WORD offset = 0;
    while (remaining > 0) {
        const WORD block = static_cast<WORD>(std::min(remaining, kXG855BlockSize));
        const short r = ReadBlock(sink, block, offset);
        if (r < 0)
            return r;
        // The block that held the zero run is already in the sink, zeros included.
        if (r == 1)
            break;
        offset = static_cast<WORD>(offset + block);
        remaining -= block;
    }
    return EndSequence();
}

short CXG855Link::DeleteSteps(int program, const stFloppyParam& floppy)
{
    if (!ProgramFits(program))
        return kXG855InternalError;
    if (const short r = BeginSequence(floppy, true); r < 0)
        return r;
    if (const short r = DeleteCommand(program, floppy); r < 0)
        return r;
    return EndSequence();
}

// --- the library's link ---

namespace {

// The link keeps a pointer to the port. Members are destroyed in reverse order, so the port,
// declared first, outlives the link.
struct LibraryLink
{
    CSerialPort port;
    CXG855Link link;
    SerialTimeouts timeouts;
};

LibraryLink& Library()
{
    static LibraryLink library;
    return library;
}

// Runs a session where it is asked for; nothing stops it.
class CCallingThreadWaiter final : public CXG855Waiter
{
public:
    // An empty token never reports a stop, so the work runs to its end before Run returns.
    void Run(const std::function<void(std::stop_token)>& work) override { work(std::stop_token()); }
};

// Null stands for running on the calling thread.
CXG855Waiter* g_waiter = nullptr;
// The library has one port: one session holds it at a time.
std::atomic<bool> g_sessionRunning{false};

bool OpenDevice(const QString& device)
{
    LibraryLink& lib = Library();
    if (!lib.port.Open(device, lib.timeouts))
        return false;
    // Has to come before InitUnit, which already sends through the channel.
    lib.link.SetChannel(&lib.port);
    // DTR is raised on opening; the unit needs a moment before the first frame.
    lib.link.Pause();
    // An open device proves nothing about the unit, so it has to answer one command. Otherwise the
    // port is closed again and nothing stays held.
    if (lib.link.InitUnit(0, 0) != 0) {
        XG855ClosePort();
        return false;
    }
    return true;
}

} // namespace

CXG855Link& XG855Link()
{
    return Library().link;
}

BOOL XG855OpenPort(WORD port, DWORD /*baud*/)
{
    // Only ports 1 to 9 have a device name; other numbers fail here. The baud argument has no
    // effect, as the port opens at 9600.
    const QString device = SerialPortDevice(port);
    return !device.isEmpty() && OpenDevice(device) ? TRUE : FALSE;
}

void XG855ClosePort()
{
    LibraryLink& lib = Library();
    if (!lib.port.IsOpen())
        return;
    // The sequence's last frame (the transfer-mode command) must have left before the
    // purge: dropping what waits to be sent would throw it away while the sequence
    // reports success.
    lib.port.Drain();
    lib.port.Purge();
    lib.link.Pause();
    lib.port.Close();
}

short XG855WriteFile(CXG855Source& source, int program, const stMachineParamHead& head,
                     const stFloppyParam& floppy)
{
    // Expects the port to be open. On a closed one nothing can be written, so the link test fails
    // and the result is kXG855NotConnected.
    return XG855Link().WriteFile(source, program, head, floppy);
}

short XG855ReadFile(CXG855Sink& sink, int program, const stMachineParamHead& head,
                    const stFloppyParam& floppy)
{
    return XG855Link().ReadFile(sink, program, head, floppy);
}

short XG855DeleteFile(int program, const stFloppyParam& floppy)
{
    return XG855Link().DeleteFile(program, floppy);
}

CXG855Waiter& XG855Waiter()
{
    static CCallingThreadWaiter callingThread;
    return g_waiter ? *g_waiter : callingThread;
}

ScopedXG855Waiter::ScopedXG855Waiter(CXG855Waiter& waiter) : m_previous(g_waiter)
{
    // The waiter is held by address and must outlive this object. Nested objects have to end in
    // reverse order, as each puts back what it found.
    g_waiter = &waiter;
}

ScopedXG855Waiter::~ScopedXG855Waiter()
{
    g_waiter = m_previous;
}

XG855Session XG855RunSession(WORD port, const std::function<short(CXG855Link&)>& sequence)
{
    XG855Session session;
    // The settings name the device; they are read here, on the calling thread.
    const QString device = SerialPortDevice(port);
    // The device is tested first, so an unusable port number does not claim the flag. exchange
    // returns the old value: a second caller finds true and returns at once instead of waiting.
    if (device.isEmpty() || g_sessionRunning.exchange(true))
        return session;
    // The work refers to local variables of this function, so a waiter's Run must not return
    // before the work has ended.
    XG855Waiter().Run([&](std::stop_token stop) {
        CXG855Link& link = Library().link;
        // Set before opening, so a stop also reaches the first command in OpenDevice.
        link.SetStopToken(stop);
        if (OpenDevice(device)) {
            session.status = sequence(link);
            session.end = XG855SessionEnd::Finished;
            XG855ClosePort();
        }
        // A stop counts only if it cost something: a sequence that still finished with another
        // status stays Finished.
        if (stop.stop_requested() &&
            (session.end == XG855SessionEnd::PortUnusable || session.status == kXG855Cancelled))
            session.end = XG855SessionEnd::Cancelled;
        // The link outlives the session; an old stop request left in it would cancel later calls
        // made without a session.
        link.SetStopToken(std::stop_token());
    });
    g_sessionRunning = false;
    return session;
}

ScopedXG855Timeouts::ScopedXG855Timeouts(SerialTimeouts timeouts, int pauseMs)
    : m_previous(Library().timeouts), m_previousPause(Library().link.PauseMs())
{
    // The time-outs take effect at the next opening, when they are handed to the port; the pause
    // applies at once.
    Library().timeouts = timeouts;
    Library().link.SetPauseMs(pauseMs);
}

ScopedXG855Timeouts::~ScopedXG855Timeouts()
{
    Library().timeouts = m_previous;
    Library().link.SetPauseMs(m_previousPause);
}
