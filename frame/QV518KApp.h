#pragma once

#include "document/AppServices.h"

#include <QString>

class CQV518KDoc;

// The application object: owns the application's services (the settings the document
// reads and the outline clipboard) and makes them current for the process.
class CQV518KApp
{
public:
    CQV518KApp();
    ~CQV518KApp();
    CQV518KApp(const CQV518KApp&) = delete;
    CQV518KApp& operator=(const CQV518KApp&) = delete;

    CAppServices& Services() { return m_Services; }

private:
    CAppServices m_Services;
};

// Reads a design file into a fresh document; false (with the reason in error) when it
// cannot. The one place where File Open and the command line read a design.
bool OpenDesignFile(CQV518KDoc& doc, const QString& path, QString& error);
