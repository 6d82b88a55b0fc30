#include "frame/QV518KApp.h"

#include <QPrinter>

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
