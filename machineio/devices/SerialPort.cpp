#include "machineio/devices/SerialPort.h"

#include "platform/Settings.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <sys/ioctl.h>

#include <algorithm>
#include <thread>

namespace {

// A wait that the user may stop is taken in steps of this length.
constexpr std::chrono::milliseconds kStopStep(20);

} // namespace

QString SerialPortDevice(int port)
{
    if (port < 1 || port > 9)
        return {};
    const QString name = QStringLiteral("COM%1").arg(port);
    return GetProfileString(QStringLiteral("Serial Ports"), name,
                            QStringLiteral("/dev/ttyS%1").arg(port - 1));
}

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::Open(const QString& device, SerialTimeouts timeouts)
{
    Close();
    m_timeouts = timeouts;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    if (!port->setBaudRate(QSerialPort::Baud9600) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::TwoStop)) {
        port->close();
        return false;
    }
    // Modem lines and hardware flow control: a device without them (a pseudo-terminal)
    // refuses these, and the link works without them.
    port->setFlowControl(QSerialPort::HardwareControl);
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    // Bytes a device sent while the port was closed (the late end of a reply given up
    // on) belong to no request of this opening.
    port->clear(QSerialPort::Input);
    port->clearError();
    m_port = std::move(port);
    return true;
}

bool CSerialPort::IsOpen() const
{
    return m_port && m_port->isOpen();
}

std::int64_t CSerialPort::Unsent() const
{
    if (!IsOpen())
        return 0;
    std::int64_t unsent = m_port->bytesToWrite();
    int queued = 0;
    const int fd = m_port->handle();
    if (fd >= 0 && ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0)
        unsent += queued;
    return unsent;
}

bool CSerialPort::Drain()
{
    if (!IsOpen())
        return true;
    QDeadlineTimer deadline(m_timeouts.writeTotal);
    while (m_port->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_port->waitForBytesWritten(static_cast<int>(left)))
            break;
    }
    // The device's own queue empties at the line's speed: looked at in short steps.
    while (Unsent() > 0) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void CSerialPort::Purge()
{
    if (!IsOpen())
        return;
    m_port->clear(QSerialPort::Input);
    if (Unsent() > 0)
        m_port->clear(QSerialPort::Output);
}

void CSerialPort::Close()
{
    if (!m_port)
        return;
    Purge();
    m_port->close();
    m_port.reset();
}

std::size_t CSerialPort::Write(std::span<const std::uint8_t> bytes)
{
    if (!IsOpen() || bytes.empty())
        return 0;
    const qint64 queued =
        m_port->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (queued < 0)
        return 0;
    QDeadlineTimer deadline(m_timeouts.writeTotal);
    while (m_port->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_port->waitForBytesWritten(static_cast<int>(left)))
            break;
    }
    const qint64 pending = m_port->bytesToWrite();
    return static_cast<std::size_t>(std::max<qint64>(0, queued - pending));
}

std::size_t CSerialPort::Read(std::span<std::uint8_t> bytes, const ReadBounds& bounds)
{
    if (!IsOpen())
        return 0;
    using Clock = std::chrono::steady_clock;
    // The read's own total time, and the end of the reply it is part of.
    const Clock::time_point end =
        std::min(Clock::now() + std::chrono::milliseconds(m_timeouts.readTotal), bounds.until);
    const std::chrono::milliseconds interval(m_timeouts.readInterval);
    std::size_t got = 0;
    Clock::time_point lastByte;
    while (got < bytes.size()) {
        const qint64 n = m_port->read(reinterpret_cast<char*>(bytes.data() + got),
                                      static_cast<qint64>(bytes.size() - got));
        if (n < 0)
            break;
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            lastByte = Clock::now();
        }
        if (got == bytes.size())
            break;
        // Before the first byte only the total time counts; after it, the interval too.
        Clock::time_point limit = end;
        if (got > 0)
            limit = std::min(limit, lastByte + interval);
        const Clock::time_point now = Clock::now();
        if (now >= limit || bounds.stop.stop_requested())
            break;
        std::chrono::milliseconds wait = std::chrono::ceil<std::chrono::milliseconds>(limit - now);
        if (bounds.stop.stop_possible())
            wait = std::min(wait, kStopStep);
        if (!m_port->waitForReadyRead(static_cast<int>(wait.count()))) {
            // A step that passes without a byte is no failure: the loop looks at the
            // time again.
            if (m_port->error() != QSerialPort::TimeoutError)
                break;
            m_port->clearError();
        }
    }
    return got;
}

std::chrono::milliseconds CSerialPort::ReplyTime() const
{
    return std::chrono::milliseconds(m_timeouts.readTotal);
}
