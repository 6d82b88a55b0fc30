#pragma once

#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QTemporaryDir>

// Keeps a test's settings file and per-user, documents and pictures folders in a
// fresh temporary folder for the sandbox's life, so tests never touch the real
// user's files and never see each other's. The program folder is left alone.
class PlatformSandbox
{
public:
    PlatformSandbox()
        : m_settings(m_root.path() + "/settings"), m_folders({.userData = m_root.path() + "/data",
                                                              .documents = m_root.path() + "/documents",
                                                              .pictures = m_root.path() + "/pictures"})
    {}

    QString Root() const { return m_root.path() + "/"; }
    QString UserData() const { return m_root.path() + "/data/"; }

private:
    QTemporaryDir m_root;
    ScopedSettingsDirectory m_settings;
    platform::ScopedFolderOverride m_folders;
};
