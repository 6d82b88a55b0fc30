#include "frame/QV518KApp.h"

#include "platform/DrawingGuard.h"

#include <QPrinter>

CEditorApplication::CEditorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CEditorApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyGuarded(receiver, event);
}

bool NotifyGuarded(QObject* receiver, QEvent* event)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return false;
    try {
        return app->QApplication::notify(receiver, event);
    } catch (...) {
        try {
            platform::ReportInternalError(platform::InternalErrorKind::Event,
                                          platform::CurrentExceptionText());
        } catch (...) {
            // No memory left to tell it with: the event is dropped all the same.
        }
    }
    return false;
}

CQV518KApp::CQV518KApp()
{
    // White until a stored colour replaces it (a stored -2 keeps this).
    m_CustomColors.fill(RGB(255, 255, 255));
    LoadSettings();
    SetAppServices(&m_Services);
}

CQV518KApp::~CQV518KApp()
{
    SetAppServices(nullptr);
}

QPrinter& CQV518KApp::Printer()
{
    if (!m_Printer)
        m_Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_Printer;
}
