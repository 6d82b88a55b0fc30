#include "view/CommandGuard.h"

#include "platform/DrawingGuard.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/EditTransaction.h"
#include "view/ViewStrings.h"

#include <QString>

#include <exception>

namespace {

void TellInternalError(UINT id, const QString& what)
{
    AfxMessageBox(FormatMessageText(LoadViewString(id), {what}), MB_OK | MB_ICONSTOP);
}

} // namespace

bool RunCommandGuarded(FunctionRef<void()> command)
{
    // Nothing below the frame catches: an index outside an array, a failed allocation
    // or any other error of a command reaches here, and the program goes on.
    TakeStepKeptNote();
    try {
        command();
        return true;
    } catch (...) {
        TellInternalError(TakeStepKeptNote() ? kIdsCommandFailedStepKept : kIdsCommandFailed,
                          platform::CurrentExceptionText());
    }
    return false;
}

void InstallInternalErrorBox()
{
    const ResourceModule editor = AfxGetResourceHandle();
    platform::SetInternalErrorReporter([editor](platform::InternalErrorKind kind, const QString& what) {
        const CResourceModuleScope texts(editor);
        TellInternalError(
            kind == platform::InternalErrorKind::Drawing ? kIdsDrawingFailed : kIdsCommandFailed, what);
    });
}
