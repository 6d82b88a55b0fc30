#include "frame/QV518KApp.h"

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
