#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>

class QSerialPort;

// What ends a read besides its own time-outs: the end of the reply it belongs to, and
// a stop requested by the user (from another thread).
struct ReadBounds
{
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
    std::stop_token stop;
};

// A byte channel to an outside device: blocking writes and reads with time-outs. The
// floppy-disk unit's link talks through one; the serial port is the real one, tests
// put their own in its place.
class CByteChannel
{
public:
    virtual ~CByteChannel() = default;
    // Writes the bytes; the number written, fewer when the write failed or timed out.
    virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
    // Reads up to bytes.size() bytes; the number read, fewer when the device went
    // silent (a time-out), failed, the bounds' time passed or a stop was requested.
    virtual std::size_t Read(std::span<std::uint8_t> bytes, const ReadBounds& bounds) = 0;
    // The time one whole reply of the device may take, however its bytes come.
    virtual std::chrono::milliseconds ReplyTime() const { return std::chrono::milliseconds(20000); }
};

// The time-outs of a serial link, in milliseconds. A read ends when its total time has
// passed or when, after its first byte, no byte follows within the interval; a write
// ends when its bytes have not left within its time. The total time is also the time
// of one whole reply (ReplyTime), which a device sending its bytes one by one cannot
// stretch.
struct SerialTimeouts
{
    int readTotal = 20000;
    int readInterval = 100;
    int writeTotal = 5000;
};

// "COM1" to "COM9" name the devices of the settings' "Serial Ports" section (entries
// "COM1" to "COM9"), by default /dev/ttyS0 to /dev/ttyS8; USB adapters and tests set
// their own there. Empty for any other number.
QString SerialPortDevice(int port);

// A serial port over QSerialPort: 9600 baud, 8 data bits, no parity, two stop bits,
// output held while the device lowers CTS, DTR and RTS raised. A device that cannot
// carry a line setting (a pseudo-terminal has no modem lines) keeps what it has.
// Reads and writes block within the time-outs; no event loop is needed.
class CSerialPort final : public CByteChannel
{
public:
    CSerialPort();
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device for reading and writing, exclusively, and drops what it holds
    // from before. False when it cannot be opened or does not take the baud rate and
    // frame settings.
    bool Open(const QString& device, SerialTimeouts timeouts = {});
    bool IsOpen() const;
    // Waits until every byte written has left the port, at most the write time; false
    // when some are still waiting (the device holds the line).
    bool Drain();
    // Drops what was received and not read, and what could not be sent: bytes that
    // have been handed on are never called back (on a pseudo-terminal a flush of the
    // output would take them from the other side).
    void Purge();
    // Purges and closes the device.
    void Close();

    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    std::size_t Read(std::span<std::uint8_t> bytes, const ReadBounds& bounds) override;
    std::chrono::milliseconds ReplyTime() const override;

private:
    // Bytes written and not yet gone: in the port's own buffer or the device's queue.
    std::int64_t Unsent() const;

    std::unique_ptr<QSerialPort> m_port;
    SerialTimeouts m_timeouts;
};
