#pragma once

// What the window-fit tests share: the five languages, each opened as start-up opens
// it (its library's texts, its face), and the check of one window (WindowFit.h) with
// its picture for the screenshot script.
#include "WindowFit.h"

#include "frame/EditorTexts.h"
#include "machineio/variants/ImportExportMain.h"
#include "patterns/StitchPatternsEntry.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibrary>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace window_fit_test {

struct SFitLanguage
{
    int index;
    const char* name;
    const char* library;
};

inline void PrintTo(const SFitLanguage& l, std::ostream* os)
{
    *os << l.name;
}

inline constexpr SFitLanguage kFitLanguages[] = {
    {kLanguageEnglish, "English", nullptr},       {kLanguageChinese, "Chinese", "QV518Kchs"},
    {kLanguageJapanese, "Japanese", "QV518Kjpn"}, {kLanguageFrench, "French", "QV518Kfra"},
    {kLanguageSpanish, "Spanish", "QV518Kesp"},
};

// Loads the four language libraries once: each registers its tables as it loads.
inline void LoadFitLibraries()
{
    static const bool loaded = [] {
        RegisterEditorEnglishTexts();
        for (const SFitLanguage& l : kFitLanguages) {
            if (l.library == nullptr)
                continue;
            QLibrary library(QStringLiteral(QV_LANGUAGE_LIBRARY_FOLDER) + QString::fromLatin1(l.library));
            if (!library.load())
                ADD_FAILURE() << l.library << ": " << library.errorString().toStdString();
        }
        return true;
    }();
    (void)loaded;
}

// Each variant of the two libraries registers its texts when its entry is called; mode
// 0 and a missing call show nothing.
inline void RegisterLibraryVariants()
{
    static const bool registered = [] {
        CStitchDataArray records;
        for (auto entry : {ImportExportMainENU, ImportExportMainCHS, ImportExportMainJPN, ImportExportMainFRA,
                           ImportExportMainESP}) {
            stImportExportParam param;
            param.m_wMode = 0;
            entry(&param, &records);
        }
        for (auto entry :
             {StitchPatternsENU, StitchPatternsCHS, StitchPatternsJPN, StitchPatternsFRA, StitchPatternsESP})
            entry(nullptr);
        return true;
    }();
    (void)registered;
}

// The language's texts and face for the scope's life, as start-up sets them; then
// English and the face before.
struct SFitLanguageScope
{
    explicit SFitLanguageScope(int language) : font(QApplication::font())
    {
        SetLanguageIndex(language);
        AfxSetResourceHandle({QString::fromLatin1(kModuleEditor), language});
        QApplication::setFont(InterfaceFont(language));
    }
    ~SFitLanguageScope()
    {
        QApplication::setFont(font);
        AfxSetResourceHandle({});
        SetLanguageIndex(kLanguageEnglish);
    }
    SFitLanguageScope(const SFitLanguageScope&) = delete;
    SFitLanguageScope& operator=(const SFitLanguageScope&) = delete;
    QFont font;
};

inline QString ScreenshotFolder(const SFitLanguage& l)
{
    const QString root = qEnvironmentVariable("QV_SCREENSHOTS");
    return root.isEmpty() ? QString() : root + QLatin1Char('/') + QString::fromLatin1(l.name);
}

// A window opened as its command opens it: shown (its initialisation runs), checked,
// saved for the screenshot script, closed.
inline void CheckWindow(QWidget& window, const QString& name, const SFitLanguage& l, int& checked)
{
    window.show();
    QCoreApplication::processEvents();
    ++checked;
    const QStringList faults = window_fit::FitFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << l.name << ": " << name.toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(window_fit::SaveScreenshot(window, ScreenshotFolder(l), name)) << name.toStdString();
    window.hide();
}

} // namespace window_fit_test
