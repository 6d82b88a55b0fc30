#include "platform/Icon.h"

#include "platform/IconIds.h"
#include "platform/ResourceArchive.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <unordered_map>

namespace {

const char* const kIconPrefix = "qvicons";

// The compiled resources are registered on first use and put at the front of the
// icon search path; folders added by others stay behind them.
void EnsureIconPath()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qvInitResources();
    QStringList paths = QDir::searchPaths(kIconPrefix);
    if (!paths.contains(QStringLiteral(":/icons"))) {
        paths.prepend(QStringLiteral(":/icons"));
        QDir::setSearchPaths(kIconPrefix, paths);
    }
}

} // namespace

CIcon::CIcon(QImage image) : m_image(std::move(image))
{
    if (!m_image.isNull() && m_image.format() != QImage::Format_ARGB32_Premultiplied)
        m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CIcon CIcon::Load(UINT nIconId)
{
    // Only found icons are kept, so a folder added to the search path later still counts.
    static std::unordered_map<UINT, CIcon> loaded;
    if (const auto it = loaded.find(nIconId); it != loaded.end())
        return it->second;
    EnsureIconPath();
    CIcon icon = FromFile(QStringLiteral("%1:%2.png").arg(QLatin1String(kIconPrefix)).arg(nIconId));
    if (!icon.IsNull())
        loaded.emplace(nIconId, icon);
    return icon;
}

CIcon CIcon::FromFile(const QString& path)
{
    return CIcon(QImage(path));
}

CSize CIcon::GetSize() const
{
    return {m_image.width(), m_image.height()};
}

QImage LoadBitmapResource(UINT nBitmapId)
{
    qvInitResources();
    return QImage(QStringLiteral(":/bitmaps/%1.png").arg(nBitmapId));
}

QIcon ProgramIcon()
{
    const CIcon icon = CIcon::Load(IDI_MAINFRAME);
    return icon.IsNull() ? QIcon() : QIcon(QPixmap::fromImage(icon.GetImage()));
}
