#include "platform/FileAccess.h"
#include "support/ModalWatchdog.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for every test executable, so widgets, fonts and images work
// offscreen, and a watchdog that closes modal boxes a failing test left open. A test of
// what a program without widgets does (a tool's) runs the program again with
// QV_TEST_CORE_APPLICATION set: a plain QCoreApplication then, and no watchdog.
int main(int argc, char** argv)
{
    // A write past a file-size limit fails and is reported instead of ending the program.
    platform::IgnoreFileSizeSignal();
    if (qEnvironmentVariableIsSet("QV_TEST_CORE_APPLICATION")) {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ModalWatchdog watchdog;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
