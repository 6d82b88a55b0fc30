#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

class QSerialPort;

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
    // silent (a time-out) or failed.
    virtual std::size_t Read(std::span<std::uint8_t> bytes) = 0;
};

// The time-outs of a serial link, in milliseconds. A read ends when its total time has
// passed or when, after its first byte, no byte follows within the interval; a write
// ends when its bytes have not left within its time.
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

    // Opens the device for reading and writing, exclusively. False when it cannot be
    // opened or does not take the baud rate and frame settings.
    bool Open(const QString& device, SerialTimeouts timeouts = {});
    bool IsOpen() const;
    // Drops what is waiting in both directions.
    void Purge();
    // Drops what is waiting and closes the device.
    void Close();

    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    std::size_t Read(std::span<std::uint8_t> bytes) override;

private:
    std::unique_ptr<QSerialPort> m_port;
    SerialTimeouts m_timeouts;
};
