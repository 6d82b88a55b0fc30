#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// The built program starts, shows its dialog and ends cleanly with status 0 when the
// session asks it to end, in each language.
TEST(NavigatorProgram, StartsAndEndsCleanly)
{
    for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8", "zh_TW.UTF-8"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", lang);
        env.insert("LC_ALL", lang);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QV_NAVI_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000)) << lang;
        // Still running after a while: the dialog is up and waiting for the user.
        EXPECT_FALSE(program.waitForFinished(1500)) << lang << ": ended on its own";
        program.terminate();
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
            FAIL() << lang << ": did not end when asked";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << lang;
        EXPECT_EQ(program.exitCode(), 0) << lang;
    }
}
