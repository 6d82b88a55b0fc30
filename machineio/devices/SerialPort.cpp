#include "machineio/devices/SerialPort.h"

#include "platform/Settings.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>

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
    port->clearError();
    m_port = std::move(port);
    return true;
}

bool CSerialPort::IsOpen() const
{
    return m_port && m_port->isOpen();
}

void CSerialPort::Purge()
{
    if (IsOpen())
        m_port->clear(QSerialPort::AllDirections);
}

void CSerialPort::Close()
{
    if (!m_port)
        return;
    m_port->clear(QSerialPort::AllDirections);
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

std::size_t CSerialPort::Read(std::span<std::uint8_t> bytes)
{
    if (!IsOpen())
        return 0;
    std::size_t got = 0;
    QDeadlineTimer total(m_timeouts.readTotal);
    while (got < bytes.size()) {
        const qint64 n = m_port->read(reinterpret_cast<char*>(bytes.data() + got),
                                      static_cast<qint64>(bytes.size() - got));
        if (n < 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got == bytes.size())
            break;
        // Before the first byte only the total time counts; after it, the interval too.
        qint64 wait = total.remainingTime();
        if (got > 0)
            wait = std::min<qint64>(wait, m_timeouts.readInterval);
        if (wait <= 0 || !m_port->waitForReadyRead(static_cast<int>(wait)))
            break;
    }
    return got;
}
