/*
 * Loads numbered PNG cursors from the compiled resources, with CursorImage decoding the image and
 * HotSpotOf reading its click point, and keeps the finished cursors in a map by id.
 */
#include "platform/Cursor.h"

#include "platform/ResourceArchive.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <unordered_map>

namespace {

QImage CursorImage(UINT id)
{
    qvInitResources();
    return QImage(QStringLiteral(":/cursors/%1.png").arg(id));
}

// Both numbers must parse and lie inside the image: for a 32 x 32 image "16,31" is accepted, while
// "32,0" falls back to (0, 0).
QPoint HotSpotOf(const QImage& image)
{
    const QStringList parts = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    if (parts.size() != 2)
        return QPoint(0, 0);
    bool okX = false;
    bool okY = false;
    const int x = parts[0].trimmed().toInt(&okX);
    const int y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return QPoint(0, 0);
    return QPoint(x, y);
}

} // namespace

QPoint GetCursorHotSpot(UINT nCursorId)
{
    const QImage image = CursorImage(nCursorId);
    return image.isNull() ? QPoint(-1, -1) : HotSpotOf(image);
}

QCursor LoadCursorResource(UINT nCursorId)
{
    static std::unordered_map<UINT, QCursor> loaded;
    const auto it = loaded.find(nCursorId);
    if (it != loaded.end())
        return it->second;
    const QImage image = CursorImage(nCursorId);
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    const QPoint hot = HotSpotOf(image);
    QCursor cursor(QPixmap::fromImage(image), hot.x(), hot.y());
    // Stored after a successful load, so a missing id is tried again on its next call.
    loaded.emplace(nCursorId, cursor);
    return cursor;
}
