#pragma once

#include "platform/PlatformExport.h"

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QImage>

class QIcon;
class QString;

// An icon resource: a picture with transparency, drawn at its own size in device
// pixels. Icon n is the image "n.png" found on the "qvicons" search path of QDir,
// which starts with the compiled resources (":/icons"); tests add folders of their
// own with QDir::addSearchPath("qvicons", folder).
class QV_PLATFORM_EXPORT CIcon
{
public:
    CIcon() = default;
    explicit CIcon(QImage image);

    // A null icon when no such resource exists or it cannot be read. Loaded icons are
    // kept for the life of the process, since marks are drawn on every repaint.
    static CIcon Load(UINT nIconId);
    static CIcon FromFile(const QString& path);

    bool IsNull() const { return m_image.isNull(); }
    // The icon's own size; (0, 0) for a null icon.
    CSize GetSize() const;
    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};

// Bitmap resource n (the picture "n.png" of the compiled archive's bitmaps, opaque, drawn
// at its own size), kept apart from the icons as the resource types are; a null image
// when there is none.
QV_PLATFORM_EXPORT QImage LoadBitmapResource(UINT nBitmapId);

// The program's icon (icon resource 128), a null icon when it cannot be read: the
// window icon of every window of the editor and of both libraries' dialogs, so that
// none shows the window manager's default.
QV_PLATFORM_EXPORT QIcon ProgramIcon();
