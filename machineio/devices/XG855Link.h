#pragma once

#include "machineio/devices/SerialPort.h"
#include "model/Machine.h"
#include "platform/WinTypes.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

// The serial link to the XG855 floppy-disk unit: request frames with a sequence byte
// and a checksum, the unit's acknowledgements and replies, its twelve commands and the
// three file sequences (write, read and delete one program file).
//
// A request frame is 01, the sequence byte s, 255 - s, the 16-bit length of what
// follows that field, 02 (from the host), the kind (1 command, 3 data, 8 link test),
// the command group (or the sub-kind 1), the command code (commands only), the
// payload (its first byte counts the bytes after it) and a checksum that makes all
// bytes of the frame add up to 0 modulo 256. 16-bit values are little-endian. The
// unit acknowledges with 01 s 255-s and replies with a 16-bit length and a body
// 01 kind ... checksum, whose bytes with the length bytes add up to 0.
//
// Every result is a signed 16-bit status, 0 on success; the unit's codes run from
// -764 to -751 (their texts: ConvertErrorText). Nothing is retried and nothing is
// undone on failure: a write that fails half-way leaves what the unit took.
//
// One reply (acknowledgement, length, body; or a block's data) has the channel's reply
// time in total (20 s on the serial port), however its bytes are spread. A stop asked
// for by the user is taken between frames and while waiting for the unit; the
// sequence then ends as cancelled, after the closing transfer-mode command when the
// opening one went.

inline constexpr short kXG855ControlError = -751;     // the unit refused a command or data frame
inline constexpr short kXG855NotConnected = -752;     // the link test failed
inline constexpr short kXG855SendingFailure = -753;   // a frame was not written whole
inline constexpr short kXG855ReceivingFailure = -754; // acknowledgement or reply missing, corrupt, unexpected
inline constexpr short kXG855NoDisk = -755;           // disk status bit 1 clear
inline constexpr short kXG855WriteProtected = -756;   // disk status bit 2 set (write and delete)
inline constexpr short kXG855CannotRead = -757;       // open refused
inline constexpr short kXG855CannotWrite = -758;      // close or delete refused
inline constexpr short kXG855NotReady = -759;         // disk status bit 0 clear
inline constexpr short kXG855StitchNumberExceeded = -761; // program not shorter than the byte limit
inline constexpr short kXG855Command420Refused = -762;
inline constexpr short kXG855InternalError =
    -764; // no such command, a length or number the link cannot carry
// Not the unit's: the user stopped the transfer. Callers show nothing for it.
inline constexpr short kXG855Cancelled = -765;

// Frame kinds and sizes.
inline constexpr int kXG855KindCommand = 1;
inline constexpr int kXG855KindData = 3;
inline constexpr int kXG855KindLinkTest = 8;
inline constexpr int kXG855BlockSize = 500;                  // largest data block in either direction
inline constexpr int kXG855ReplyBuffer = 7;                  // longest reply body: six bytes and the checksum
inline constexpr int kXG855ProgramSlots = kFloppyTableSlots; // program numbers 0 to 63
// The link test's two bytes; the unit answers with their 16-bit product.
inline constexpr std::uint8_t kXG855TestByte1 = 0x12;
inline constexpr std::uint8_t kXG855TestByte2 = 0x34;

// Total length of a frame: a command's by group and code (0 for one the unit does not
// have), n + 14 for a data frame of n bytes, 12 for the link test.
int XG855FrameLength(int kind, int group, int code, int dataBytes = 0);

// Where the write sequence takes the program file from, byte by byte.
class CXG855Source
{
public:
    virtual ~CXG855Source() = default;
    // Length in bytes; -1 when it cannot be taken.
    virtual std::int64_t GetLength() = 0;
    // The next byte: 1 with a byte, 0 when none is left, -1 on a read error.
    virtual int ReadByte(std::uint8_t& byte) = 0;
};

// Where the read sequence puts the program file, byte by byte as it arrives.
class CXG855Sink
{
public:
    virtual ~CXG855Sink() = default;
    // False when the byte cannot be kept.
    virtual bool WriteByte(std::uint8_t byte) = 0;
};

// A source over bytes in memory.
class CXG855MemorySource final : public CXG855Source
{
public:
    explicit CXG855MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    std::int64_t GetLength() override { return m_bytes.size(); }
    int ReadByte(std::uint8_t& byte) override
    {
        if (m_next >= m_bytes.size())
            return 0;
        byte = static_cast<std::uint8_t>(m_bytes[m_next++]);
        return 1;
    }

private:
    QByteArray m_bytes;
    qsizetype m_next = 0;
};

// A sink that keeps the bytes in memory; the caller saves them whole.
class CXG855MemorySink final : public CXG855Sink
{
public:
    bool WriteByte(std::uint8_t byte) override
    {
        m_bytes.append(static_cast<char>(byte));
        return true;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// One link over a byte channel. The sequence byte is the link's: incremented (255
// wraps to 0) before every request frame, never reset. The pauses of the sequences
// sleep; tests shorten them.
class CXG855Link
{
public:
    explicit CXG855Link(CByteChannel* channel = nullptr) : m_channel(channel) {}

    void SetChannel(CByteChannel* channel) { m_channel = channel; }
    CByteChannel* Channel() const { return m_channel; }
    std::uint8_t Sequence() const { return m_sequence; }
    void SetSequence(std::uint8_t sequence) { m_sequence = sequence; }
    void SetPauseMs(int ms) { m_pauseMs = ms; }
    int PauseMs() const { return m_pauseMs; }
    // The user's stop for the sequences that follow (none by default).
    void SetStopToken(std::stop_token stop) { m_stop = std::move(stop); }
    bool StopRequested() const { return m_stop.stop_requested(); }
    // The sequences' pause between steps (100 ms unless shortened).
    void Pause() const;

    // --- link ---
    // Link test: 0 when the unit answers with the product of the test bytes, else -1.
    short TestLink();
    // Transfer-mode command (1,17), payload 01 05; no reply is read. 0 when written
    // whole, -3 otherwise.
    short SetTransferMode();
    // Initialisation (2,21), payload 02 a b: 0 on result 1, -1 on 2, -2 on another
    // reply or none, -3 when the frame is not written whole.
    short InitUnit(std::uint8_t a, std::uint8_t b);
    // The same command as a readiness test: 0 or -1.
    short IsUnitReady();

    // --- commands: 0 on result 1; the code named on result 2; -754 on any other
    // reply or none; -753 when the frame is not written whole ---
    // (3,17): drive byte 4 for media code 0, else 1; result 2 counts as success.
    short SetDrive(int mediaCode);
    // (3,18): body bytes 2 and 3 must be 16 and 2 (else -754); status byte bit 0 clear
    // -759, bit 1 clear -755, bit 2 set 1 (write-protected), else 0.
    short GetDiskStatus();
    // (3,19): the low bytes of unit values 2 to 6; -751.
    short SetFileParams(const stFloppyParam& floppy);
    // (3,20), (3,21), (3,22): the program's table entry, unit values 0 and 1 (low
    // bytes); -757, -758, -758. A program number outside 0..63 is -764, nothing sent.
    short OpenFileCommand(int program, const stFloppyParam& floppy);
    short CloseFileCommand(int program, const stFloppyParam& floppy);
    short DeleteCommand(int program, const stFloppyParam& floppy);
    // (4,18) start, size, flag; (4,19) size; (4,20) value; (2,19) size: -751, -751,
    // -762, -751.
    short SetFileSize(WORD start, WORD size, std::uint8_t flag);
    short EndWrite(WORD size);
    short Command4_20(WORD value);
    short BeginWrite(WORD size);
    // (2,20) asks for count bytes at offset; the unit's data bytes go to the sink as
    // they arrive. 1 when the block held more than 16 zero bytes in a row (the end of
    // the program), 0 when more may follow; -754 for a data reply that is missing,
    // corrupt or larger than asked, or a sink that fails. The offset is the caller's.
    short ReadBlock(CXG855Sink& sink, WORD count, WORD offset);
    // A data frame of count bytes from the source at offset; on result 1 the offset
    // grows by count. A source that has no byte left or fails to read is -754 and
    // nothing more of the frame is sent.
    short WriteBlock(CXG855Source& source, WORD count, WORD& offset);

    // --- sequences: link test (-752), transfer mode (-753), pause, drive, disk status,
    // the work, pause, transfer mode again (-753). The first negative result ends a
    // sequence and is its result; a stop ends it as -765, the unit taken out of
    // transfer mode first. The byte limit is the head's value at byte 24; one
    // that 16 bits cannot carry (above 65535), or a program number outside 0..63, is
    // -764 before anything is sent ---
    // Writes the source: write-protected -756; a source not shorter than the byte
    // limit -761 before its data; blocks of at most 500 bytes.
    short WriteFile(CXG855Source& source, int program, const stMachineParamHead& head,
                    const stFloppyParam& floppy);
    // Reads up to the byte limit in blocks of at most 500 bytes, stopping after the
    // first block that ends the program; the sink takes every byte sent.
    short ReadFile(CXG855Sink& sink, int program, const stMachineParamHead& head,
                   const stFloppyParam& floppy);
    // Deletes the program: write-protected -756.
    short DeleteFile(int program, const stFloppyParam& floppy);

private:
    struct Reply
    {
        std::array<std::uint8_t, kXG855ReplyBuffer> body{};
        std::size_t length = 0;
    };

    // The head of a frame with the next sequence byte: 01 s ~s length 02 kind b7 [b8].
    std::vector<std::uint8_t> FrameHead(int kind, int byte7, int byte8, int total);
    static void AppendChecksum(std::vector<std::uint8_t>& frame);
    bool Send(std::span<const std::uint8_t> bytes);
    // 0, -1 (not a start byte), -2 (read failure, another sequence byte or complement).
    short ReadAcknowledgement();
    // 0 with the body in reply; -1 wrong direction or kind, -2 read failure or a body
    // larger than the buffer (not read), -3 wrong sum.
    short ReceiveReply(int kind, Reply& reply);
    // A command with the payload and its ordinary reply: result 1 gives 0, 2 gives
    // refused; the reply is left in reply.
    short Command(int group, int code, std::span<const std::uint8_t> payload, short refused,
                  Reply* reply = nullptr);
    short FileCommand(int code, int program, const stFloppyParam& floppy, short refused);
    short BeginSequence(const stFloppyParam& floppy, bool refuseWriteProtected);
    short EndSequence();
    // The sequence's result, or -765 after the closing transfer-mode command when a
    // stop cut it.
    short EndStopped(short result);
    short WriteSteps(CXG855Source& source, int program, const stMachineParamHead& head,
                     const stFloppyParam& floppy);
    short ReadSteps(CXG855Sink& sink, int program, const stMachineParamHead& head,
                    const stFloppyParam& floppy);
    short DeleteSteps(int program, const stFloppyParam& floppy);
    // A reply starts: its reads share one deadline, the channel's reply time from now.
    void StartReply();
    // Reads all the bytes within the reply's bounds.
    bool ReadReply(std::span<std::uint8_t> bytes);

    CByteChannel* m_channel = nullptr;
    std::uint8_t m_sequence = 0;
    int m_pauseMs = 100;
    std::stop_token m_stop;
    ReadBounds m_reply;
    // The opening transfer-mode command of the running sequence went.
    bool m_inTransferMode = false;
};

// --- the library's one link, over its one serial port ---

// The library's link; its sequence byte lives as long as the program.
CXG855Link& XG855Link();
// Opens "COM1".."COM9" (SerialPortDevice) and initialises the unit (0, 0). The baud
// argument is not used: the unit runs at 9600 baud. False for another number, a port
// that does not open, or a unit that does not accept the initialisation (the port is
// closed again).
BOOL XG855OpenPort(WORD port, DWORD baud);
// Waits until what was written has left (at most the write time-out), drops what
// waits in both directions, pauses and closes the port.
void XG855ClosePort();
short XG855WriteFile(CXG855Source& source, int program, const stMachineParamHead& head,
                     const stFloppyParam& floppy);
short XG855ReadFile(CXG855Sink& sink, int program, const stMachineParamHead& head,
                    const stFloppyParam& floppy);
short XG855DeleteFile(int program, const stFloppyParam& floppy);

// --- sessions: the port opened, one sequence, the port closed ---

// How a session waits. The library's own waiter runs it on the calling thread, where
// nothing can stop it; the entry puts a window in its place that runs it on a worker
// thread, keeps every window painting and stops it on Cancel. Run returns when the
// work has ended.
class CXG855Waiter
{
public:
    virtual ~CXG855Waiter() = default;
    virtual void Run(const std::function<void(std::stop_token)>& work) = 0;
};

// The waiter in effect.
CXG855Waiter& XG855Waiter();

// While it lives, sessions wait through the given waiter.
class ScopedXG855Waiter
{
public:
    explicit ScopedXG855Waiter(CXG855Waiter& waiter);
    ~ScopedXG855Waiter();
    ScopedXG855Waiter(const ScopedXG855Waiter&) = delete;
    ScopedXG855Waiter& operator=(const ScopedXG855Waiter&) = delete;

private:
    CXG855Waiter* m_previous;
};

enum class XG855SessionEnd
{
    Finished,     // the sequence ran; its status says how it ended
    PortUnusable, // the port did not open or the unit refused the initialisation
    Cancelled,    // the user stopped it; the port is closed
};

struct XG855Session
{
    XG855SessionEnd end = XG855SessionEnd::PortUnusable;
    short status = 0;
};

// One session with the unit on "COM1".."COM9": opens the port (as XG855OpenPort),
// runs the sequence on the library's link, closes the port (XG855ClosePort), all
// through the waiter in effect. Whatever the sequence touches must stay untouched by
// the caller until it returns. A session asked for while another holds the port finds
// it unusable.
XG855Session XG855RunSession(WORD port, const std::function<short(CXG855Link&)>& sequence);

// Test seam: while it lives the library's port opens with these time-outs and its
// link pauses for pauseMs; the previous values return when it ends.
class ScopedXG855Timeouts
{
public:
    ScopedXG855Timeouts(SerialTimeouts timeouts, int pauseMs);
    ~ScopedXG855Timeouts();
    ScopedXG855Timeouts(const ScopedXG855Timeouts&) = delete;
    ScopedXG855Timeouts& operator=(const ScopedXG855Timeouts&) = delete;

private:
    SerialTimeouts m_previous;
    int m_previousPause;
};
