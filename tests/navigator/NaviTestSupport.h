#pragma once

#include "navigator/NaviSystem.h"
#include "navigator/QV518KNaviDlg.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A navigator on a pretend disc: the machine-wide settings file in a temporary
// folder, the optical-disc answer chosen by the test, and every started file
// recorded instead of opened.
class NaviFixture : public ::testing::Test
{
protected:
    static constexpr const char* kDiscFolder = "/media/cdrom/";

    NaviHost Host(const QLocale& locale)
    {
        return {.locale = locale,
                .programFolder = QString::fromLatin1(kDiscFolder),
                .isOnOpticalDisc =
                    [this](const QString& folder) {
                        m_discQueries.append(folder);
                        return m_onDisc;
                    },
                .startFile =
                    [this](const QString& path) {
                        m_started.append(path);
                        return m_startsFiles;
                    }};
    }

    std::unique_ptr<CQV518KNaviDlg> MakeDialog(const QLocale& locale = QLocale(QLocale::English))
    {
        return std::make_unique<CQV518KNaviDlg>(Host(locale));
    }

    // Writes the machine-wide settings file as an installer would.
    void WriteMachineSettings(const QByteArray& text)
    {
        QFile f(m_machineFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    static QPushButton* Button(CQV518KNaviDlg& dlg, UINT id)
    {
        return dlg.findChild<QPushButton*>(ControlName(id));
    }
    static QCheckBox* CheckBox(CQV518KNaviDlg& dlg)
    {
        return dlg.findChild<QCheckBox*>(ControlName(IDC_FORCE_OVERWRITE));
    }

    QTemporaryDir m_dir;
    QString m_machineFile = m_dir.path() + "/QV518K.ini";
    ScopedMachineSettingsFile m_machineScope{m_machineFile};
    bool m_onDisc = true;
    // Whether a file asked for starts (else the navigator names it in a box).
    bool m_startsFiles = true;
    QStringList m_discQueries;
    QStringList m_started;
};
