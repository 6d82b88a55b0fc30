#include "view/CommandGuard.h"

#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/ViewStrings.h"

#include <QString>

#include <exception>

namespace {

void TellCommandFailed(const QString& what)
{
    AfxMessageBox(FormatMessageText(LoadViewString(kIdsCommandFailed), {what}), MB_OK | MB_ICONSTOP);
}

} // namespace

bool RunCommandGuarded(const std::function<void()>& command)
{
    // Nothing below the frame catches: an index outside an array, a failed allocation
    // or any other error of a command reaches here, and the program goes on.
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        TellCommandFailed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TellCommandFailed(QString());
    }
    return false;
}
