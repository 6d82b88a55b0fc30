#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/ToolBars.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QToolBar>

#include <map>

// The pictures of the three tool bars' buttons: a picture of what each does, at every
// size the bars and menus ask for, the same in the menus, and the tips as they were.
namespace toolbar_pictures_test {

// Every button: its command, its tip in English and, for the standard actions, the
// freedesktop name of its picture in the desktop's icon theme.
struct SExpectedButton
{
    int id;
    const char* tip;
    const char* themeName; // null: our own picture
};

const SExpectedButton kButtons[] = {
    {57600, "New", "document-new"},
    {57601, "Open", "document-open"},
    {57603, "Save", "document-save"},
    {32771, "Import", nullptr},
    {32772, "Read From Machine Media", nullptr},
    {32773, "Write To Machine Media", nullptr},
    {32774, "Read From ROM", nullptr},
    {32775, "Write To ROM", nullptr},
    {32776, "Design Info", nullptr},
    {57607, "Print", "document-print"},
    {32786, "Gridlines", nullptr},
    {32792, "Property", nullptr},
    {32787, "Reference Window", nullptr},
    {32846, "Sequence window", nullptr},
    {32851, "Slow Draw", nullptr},
    {32791, "Snap Setting", nullptr},
    {32854, "Option setting", nullptr},
    {32855, "Machine Model Setting", nullptr},
    {32852, "Measure", nullptr},
    {32856, "Import From File", nullptr},
    {32845, "Zoom In", "zoom-in"},
    {32781, "Zoom Out", "zoom-out"},
    {32783, "Actual Size", "zoom-original"},
    {32784, "Fit To Window", "zoom-fit-best"},
    {32785, "Fit Sewing Area To Window", nullptr},
    {32875, "Help", "help-contents"},
    {32848, "Generate Select", nullptr},
    {32850, "Clear Stitch", nullptr},
    {32877, "Clear Outline", nullptr},
    {32793, "Select", nullptr},
    {32794, "Select Punch Point", nullptr},
    {32795, "Select Point", nullptr},
    {32796, "Continue", nullptr},
    {32797, "Symmetry", nullptr},
    {32861, "Close", nullptr},
    {32860, "Smooth Arc", nullptr},
    {32867, "Baste", nullptr},
    {32799, "Stitch", nullptr},
    {32800, "Feed", nullptr},
    {32801, "Straight Line", nullptr},
    {32802, "Spline", nullptr},
    {32803, "Arc", nullptr},
    {32804, "Rectangle", nullptr},
    {32805, "Polygon", nullptr},
    {32806, "Circle", nullptr},
    {32807, "Center Circle", nullptr},
    {32808, "Ellipse", nullptr},
    {32809, "Trace", nullptr},
    {32810, "Pattern", nullptr},
    {32811, "Code", nullptr},
    {57635, "Cut", "edit-cut"},
    {57634, "Copy", "edit-copy"},
    {57637, "Paste", "edit-paste"},
    {32777, "Delete", "edit-delete"},
    {32779, "Search", "edit-find"},
    {57643, "Undo", "edit-undo"},
    {57644, "Redo", "edit-redo"},
    {32814, "Divide", nullptr},
    {32815, "Connect", nullptr},
    {32816, "Smooth", nullptr},
    {32817, "Cusp", nullptr},
    {32829, "Rotate By Drag", nullptr},
    {32826, "Rotate By Point", nullptr},
    {32830, "Flip Horizontally", nullptr},
    {32828, "Flip Vertically", nullptr},
    {32831, "Flip By Reference Line", nullptr},
    {32837, "Mirror Copy", nullptr},
    {32833, "Offset", nullptr},
    {32838, "Swap Start/End Point", nullptr},
    {32812, "Change Data Type", nullptr},
    {32818, "Resize", nullptr},
    {32834, "Copy To", nullptr},
    {32835, "Move To", nullptr},
    {32836, "Pivot", nullptr},
    {32844, "Align To Sewing Area Center", nullptr},
    {32874, "Align To Coordinate Original Point", nullptr},
};

struct ToolBarPictures : ::testing::Test
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};

    // The buttons of the three bars by command (the stitch controls' host left out).
    std::map<int, QAction*> Buttons()
    {
        std::map<int, QAction*> buttons;
        for (const int bar : {128, 138, 148}) {
            const QToolBar* toolBar = FindToolBar(frame, bar);
            if (toolBar == nullptr)
                continue;
            for (QAction* a : toolBar->actions()) {
                bool number = false;
                const int id = a->objectName().toInt(&number);
                if (number && id != 32876)
                    buttons[id] = a;
            }
        }
        return buttons;
    }
};

// A picture as the screen gets it (premultiplied, as pixmaps hold it).
QImage Picture(const QIcon& icon, int size, qreal ratio = 1.0)
{
    return icon.pixmap(QSize(size, size), ratio)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
    return n;
}

// Each button shows a picture drawn for the size asked (16, 24 and 32 pixels, and twice
// that on a screen of two device pixels per pixel), never a smaller one: the standard
// actions the icon theme's, by their freedesktop names, the others our own. The menu
// entry shows the same picture; the tip is the command's, unchanged.
TEST_F(ToolBarPictures, EveryButtonShowsAPictureOfItsOwnAtEverySize)
{
    CreateToolBars(frame);
    const std::map<int, QAction*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), std::size(kButtons));
    for (const SExpectedButton& b : kButtons) {
        SCOPED_TRACE(b.tip);
        const auto it = buttons.find(b.id);
        ASSERT_NE(it, buttons.end());
        const QAction* button = it->second;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_EQ(button->text(), QString::fromLatin1(b.tip));
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull());
        if (b.themeName != nullptr) {
            EXPECT_EQ(icon.name(), QString::fromLatin1(b.themeName)) << "the desktop's picture";
        } else {
            // Our own, as the drawing tool made it.
            const QImage drawn(QStringLiteral(":/icons/toolbar/16/%1.png").arg(b.id));
            ASSERT_FALSE(drawn.isNull());
            EXPECT_TRUE(Picture(icon, 16) == drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        for (const int size : {16, 24, 32}) {
            const QImage picture = Picture(icon, size);
            EXPECT_EQ(picture.size(), QSize(size, size)) << size;
            EXPECT_GT(OpaquePixels(picture), size / 2) << "something to see at " << size;
            EXPECT_LT(OpaquePixels(picture), size * size) << "not one opaque block at " << size;
            EXPECT_EQ(Picture(icon, size, 2.0).size(), QSize(2 * size, 2 * size))
                << "two device pixels, " << size;
        }
        if (const QAction* command = frame.CommandAction(b.id)) {
            EXPECT_TRUE(Picture(command->icon(), 16) == Picture(icon, 16)) << "the menu's picture";
        }
    }
}

// Every command has a picture of its own: no two buttons look alike at any size.
TEST_F(ToolBarPictures, NoTwoCommandsShareAPicture)
{
    CreateToolBars(frame);
    const std::map<int, QAction*> buttons = Buttons();
    for (const int size : {16, 24, 32}) {
        QMap<QByteArray, int> seen;
        for (const auto& [id, button] : buttons) {
            const QImage picture = Picture(button->icon(), size);
            const QByteArray bits(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
            EXPECT_FALSE(seen.contains(bits)) << id << " looks like " << seen.value(bits) << " at " << size;
            seen.insert(bits, id);
        }
    }
}

// A desktop theme that lacks the standard pictures (here one with none at all, inheriting
// the generic one) still gives them: the fallback theme stands behind it.
TEST_F(ToolBarPictures, ADesktopThemeWithoutThePicturesFallsBack)
{
    UseFallbackIconTheme();
    QTemporaryDir dir;
    const QString theme = dir.filePath(QStringLiteral("Bare"));
    ASSERT_TRUE(QDir().mkpath(theme));
    {
        QFile index(theme + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Bare\nInherits=hicolor\nDirectories=\n");
    }
    const QString before = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{dir.path()} + paths);
    QIcon::setThemeName(QStringLiteral("Bare"));
    const QIcon icon = CommandIcon(57643);
    const bool found = !icon.isNull() && Picture(icon, 16).size() == QSize(16, 16);
    const QString name = icon.name();
    QIcon::setThemeName(before);
    QIcon::setThemeSearchPaths(paths);
    EXPECT_TRUE(found);
    EXPECT_EQ(name, QStringLiteral("edit-undo"));
}

} // namespace toolbar_pictures_test
