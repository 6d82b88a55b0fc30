#include "frame/ToolBars.h"

#include "frame/MainFrm.h"
#include "platform/Resources.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <QToolBar>

#include <mutex>
#include <span>
#include <vector>

namespace {

// A button: its command and its tip in English; command 0 is a separator. The tip is the
// editor's string whose id is the command's.
struct SButton
{
    int id;
    const char* tip;
};

constexpr SButton kBar128[] = {
    {57600, "New"},
    {57601, "Open"},
    {57603, "Save"},
    {0, nullptr},
    {32771, "Import"},
    {0, nullptr},
    {32772, "Read From Machine Media"},
    {32773, "Write To Machine Media"},
    {32774, "Read From ROM"},
    {32775, "Write To ROM"},
    {0, nullptr},
    {32776, "Design Info"},
    {57607, "Print"},
    {0, nullptr},
    {32786, "Gridlines"},
    {32792, "Property"},
    {32787, "Reference Window"},
    {32846, "Sequence window"},
    {32851, "Slow Draw"},
    {0, nullptr},
    {32791, "Snap Setting"},
    {32854, "Option setting"},
    {32855, "Machine Model Setting"},
    {0, nullptr},
    {32852, "Measure"},
    {0, nullptr},
    {32856, "Import From File"},
    {0, nullptr},
    {32845, "Zoom In"},
    {32781, "Zoom Out"},
    {32783, "Actual Size"},
    {32784, "Fit To Window"},
    {32785, "Fit Sewing Area To Window"},
    {0, nullptr},
    {32875, "Help"},
};

constexpr SButton kBar138[] = {
    {32848, "Generate Select"},
    {32850, "Clear Stitch"},
    {32877, "Clear Outline"},
    {0, nullptr},
    {32793, "Select"},
    {32794, "Select Punch Point"},
    {32795, "Select Point"},
    {0, nullptr},
    {32796, "Continue"},
    {32797, "Symmetry"},
    {0, nullptr},
    {32861, "Close"},
    {32860, "Smooth Arc"},
    {32867, "Baste"},
    {0, nullptr},
    {32799, "Stitch"},
    {32800, "Feed"},
    {0, nullptr},
    {32801, "Straight Line"},
    {32802, "Spline"},
    {32803, "Arc"},
    {32804, "Rectangle"},
    {32805, "Polygon"},
    {32806, "Circle"},
    {32807, "Center Circle"},
    {32808, "Ellipse"},
    {0, nullptr},
    {32809, "Trace"},
    {32810, "Pattern"},
    {32811, "Code"},
};

// Before the host of the stitch controls (32876), which the frame made.
constexpr SButton kBar148[] = {
    {57635, "Cut"},
    {57634, "Copy"},
    {57637, "Paste"},
    {32777, "Delete"},
    {0, nullptr},
    {32779, "Search"},
    {0, nullptr},
    {57643, "Undo"},
    {57644, "Redo"},
    {0, nullptr},
    {32814, "Divide"},
    {32815, "Connect"},
    {32816, "Smooth"},
    {32817, "Cusp"},
    {0, nullptr},
    {32829, "Rotate By Drag"},
    {32826, "Rotate By Point"},
    {0, nullptr},
    {32830, "Flip Horizontally"},
    {32828, "Flip Vertically"},
    {32831, "Flip By Reference Line"},
    {32837, "Mirror Copy"},
    {0, nullptr},
    {32833, "Offset"},
    {32838, "Swap Start/End Point"},
    {32812, "Change Data Type"},
    {32818, "Resize"},
    {32834, "Copy To"},
    {0, nullptr},
    {32835, "Move To"},
    {32836, "Pivot"},
    {32844, "Align To Sewing Area Center"},
    {32874, "Align To Coordinate Original Point"},
    {0, nullptr},
};

// The standard actions show the desktop's pictures, by their freedesktop names.
struct SThemePicture
{
    int id;
    const char* name;
};

constexpr SThemePicture kThemePictures[] = {
    {57600, "document-new"},  {57601, "document-open"}, {57603, "document-save"}, {57607, "document-print"},
    {32845, "zoom-in"},       {32781, "zoom-out"},      {32783, "zoom-original"}, {32784, "zoom-fit-best"},
    {32875, "help-contents"}, {57635, "edit-cut"},      {57634, "edit-copy"},     {57637, "edit-paste"},
    {32777, "edit-delete"},   {32779, "edit-find"},     {57643, "edit-undo"},     {57644, "edit-redo"},
};

// The sizes our own pictures are drawn at: 16, 24 and 32 pixels, and 48 and 64 for the
// 24 and 32 of screens of two device pixels per pixel (the 32 serves 16 there).
constexpr int kPictureSizes[] = {16, 24, 32, 48, 64};

// Adds the buttons before `before` (appended when null). A button mirrors its menu
// action's enabled and checked states and runs the frame's command; without a menu
// action it stays disabled. The menu action shows the button's picture too.
void AddButtons(CMainFrame& frame, QToolBar& bar, std::span<const SButton> buttons, QAction* before)
{
    for (const SButton& b : buttons) {
        if (b.id == 0) {
            bar.insertSeparator(before);
            continue;
        }
        const QString tip = LoadString(UINT(b.id));
        auto* button = new QAction(tip, &bar);
        button->setObjectName(QString::number(b.id));
        button->setToolTip(tip);
        const QIcon icon = CommandIcon(b.id);
        button->setIcon(icon);
        QAction* command = frame.CommandAction(b.id);
        if (command == nullptr) {
            button->setEnabled(false);
        } else {
            command->setIcon(icon);
            const auto mirror = [button, command] {
                button->setEnabled(command->isEnabled());
                button->setCheckable(command->isCheckable());
                button->setChecked(command->isChecked());
            };
            mirror();
            QObject::connect(command, &QAction::changed, button, mirror);
            const int id = b.id;
            QObject::connect(button, &QAction::triggered, &frame, [&frame, id, button, command] {
                // A press toggles a checkable button's own state; the command sets it.
                button->setChecked(command->isChecked());
                frame.OnCommand(id);
            });
        }
        bar.insertAction(before, button);
    }
}

QToolBar* NewBar(CMainFrame& frame, int id)
{
    auto* bar = new QToolBar(QString::number(id), &frame);
    bar->setObjectName(QString::number(id));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

} // namespace

QToolBar* FindToolBar(const CMainFrame& frame, int id)
{
    const auto bars = frame.findChildren<QToolBar*>(QString::number(id), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.first();
}

void RegisterToolBarTips()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<StringResource> tips;
        for (const std::span<const SButton> bar :
             {std::span<const SButton>(kBar128), std::span<const SButton>(kBar148),
              std::span<const SButton>(kBar138)}) {
            for (const SButton& b : bar) {
                if (b.id != 0)
                    tips.push_back({UINT(b.id), b.tip});
            }
        }
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, tips);
    });
}

void UseFallbackIconTheme()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
        // The folders of the data directories' themes, which the platform leaves out when
        // it is no desktop (offscreen). Setting the folders also drops the themes read so
        // far, which were read without the fallback.
        QStringList folders = QIcon::themeSearchPaths();
        const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString& dir : data) {
            const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
            if (!folders.contains(icons))
                folders << icons;
        }
        QIcon::setThemeSearchPaths(folders);
        // Without a desktop theme (a bare X server: the generic "hicolor", which holds no
        // actions) the fallback is the theme.
        const QString desktop = QIcon::themeName();
        if (desktop.isEmpty() || desktop == QStringLiteral("hicolor"))
            QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
    });
}

QIcon CommandIcon(int id)
{
    UseFallbackIconTheme();
    for (const SThemePicture& p : kThemePictures) {
        if (p.id == id)
            return QIcon::fromTheme(QString::fromLatin1(p.name));
    }
    QIcon icon;
    for (const int size : kPictureSizes) {
        const QString file = QStringLiteral(":/icons/toolbar/%1/%2.png").arg(size).arg(id);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

std::vector<int> ToolBarCommands(int bar)
{
    std::vector<int> ids;
    const std::span<const SButton> buttons = bar == 128   ? std::span<const SButton>(kBar128)
                                             : bar == 138 ? std::span<const SButton>(kBar138)
                                             : bar == 148 ? std::span<const SButton>(kBar148)
                                                          : std::span<const SButton>();
    for (const SButton& b : buttons) {
        if (b.id != 0)
            ids.push_back(b.id);
    }
    return ids;
}

void CreateToolBars(CMainFrame& frame)
{
    RegisterToolBarTips();
    UseFallbackIconTheme();
    QToolBar* main = frame.MainToolBar();
    if (main == nullptr || FindToolBar(frame, 128) != nullptr)
        return;
    main->setMovable(false);
    main->setFloatable(false);
    main->setIconSize(QSize(16, 16));
    // Rows from the top: 128, then 148, then 138.
    QToolBar* first = NewBar(frame, 128);
    frame.insertToolBar(main, first);
    frame.insertToolBarBreak(main);
    QToolBar* second = NewBar(frame, 138);
    frame.addToolBarBreak();
    frame.addToolBar(second);

    AddButtons(frame, *first, kBar128, nullptr);
    QAction* host = nullptr;
    for (QAction* a : main->actions()) {
        if (a->objectName() == QStringLiteral("32876"))
            host = a;
    }
    // The views' stitch controls stand before the host: the buttons go before them.
    QAction* firstOfMain = main->actions().isEmpty() ? host : main->actions().first();
    AddButtons(frame, *main, kBar148, firstOfMain);
    AddButtons(frame, *second, kBar138, nullptr);
}
