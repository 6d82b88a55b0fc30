// The model-series tests write their results where a debugger would read them, never
// to the terminal: nothing reaches the process's standard output or error unless the
// category's debug level is switched on, and then the line goes to the message handler.
#include "model/Machine.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// What the process writes to its standard output and error while run() runs.
QByteArray TerminalOutputOf(const std::function<void()>& run)
{
    QTemporaryFile capture;
    if (!capture.open())
        return QByteArray("<no capture file>");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(capture.handle(), 1);
    dup2(capture.handle(), 2);
    run();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    capture.seek(0);
    return capture.readAll();
}

void RunEverySeriesTest(const CMachine& m)
{
    (void)m.IsVrt855LSeries();
    (void)m.IsVrt855WSeries();
    (void)m.IsVrt855QSeries();
    (void)m.IsLargeVrt855WSeries();
    (void)m.IsLcdVrt855WSeries();
    (void)m.IsMn985XSeries();
    (void)m.IsMn985WSeries();
}

QStringList g_SeriesMessages;

void RecordSeriesMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_SeriesMessages << QString::number(int(type)) + QLatin1Char(' ') +
                            QString::fromLatin1(context.category) + QLatin1Char(' ') + text;
}

TEST(MachineSeriesOutput, NothingReachesTheTerminal)
{
    CMachine machine;
    machine.m_ModelName = QStringLiteral("MN985V");
    const QByteArray written = TerminalOutputOf([&] { RunEverySeriesTest(machine); });
    EXPECT_FALSE(written.contains("Series()")) << written.toStdString();
}

TEST(MachineSeriesOutput, TheDebugOutputHasEachResultWhenAskedFor)
{
    CMachine machine;
    machine.m_ModelName = QStringLiteral("MN985W");
    g_SeriesMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordSeriesMessage);
    (void)machine.IsMn985WSeries();
    EXPECT_TRUE(g_SeriesMessages.isEmpty()) << "off unless asked for";
    QLoggingCategory::setFilterRules(QStringLiteral("qv518k.machine.series.debug=true"));
    (void)machine.IsMn985WSeries();
    (void)machine.IsMn985XSeries();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_SeriesMessages,
              QStringList({QStringLiteral("0 qv518k.machine.series IsMn985WSeries(): true"),
                           QStringLiteral("0 qv518k.machine.series IsMn985XSeries(): false")}));
}

} // namespace
