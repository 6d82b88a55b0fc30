// The open dialog's thumbnails, one drawer per design format. Every drawer reads a
// bounded part of a regular file opened without blocking, and a file that cannot be
// read leaves the box white (an ".emb" file shows whatever picture it stores).
#include "document/OpenDialog.h"

#include "document/QV518KDoc.h"
#include "document/formats/Dst.h"
#include "document/formats/Dxf.h"
#include "document/formats/EmbDesign.h"
#include "document/formats/If2Reader.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>

namespace {
// Layout of an ".emb" file's palette and stored picture.
constexpr qint64 kEmbPaletteOffset = 136;
constexpr int kEmbPaletteColours = 16;
constexpr qint64 kEmbPictureOffset = 284;
constexpr qint64 kEmbPictureBytes = 2048;
constexpr qint64 kEmbPictureEnd = kEmbPictureOffset + kEmbPictureBytes; // 2332
constexpr int kPlaneBytes = 512;

// The largest design file a thumbnail reader is given: the readers parse whole files
// in memory, and a folder may hold anything.
constexpr qint64 kThumbnailFileLimit = 64LL * 1024 * 1024;

// True when path is a regular file no larger than the thumbnail readers take.
bool IsReadableDesignFile(const QString& path)
{
    QFile file;
    return platform::OpenRegularFileForReading(path, file) && file.size() <= kThumbnailFileLimit;
}

// The design drawer a test set; null for the editor's own.
CEmbFileDialog::EmbDesignDrawer& EmbDesignDrawerSlot()
{
    static CEmbFileDialog::EmbDesignDrawer drawer;
    return drawer;
}

void FillWhite(CDC& dc)
{
    dc.FillSolidRect(0, 0, CEmbFileDialog::kThumbnailSize, CEmbFileDialog::kThumbnailSize,
                     RGB(255, 255, 255));
}
} // namespace

void CEmbFileDialog::SetEmbDesignDrawer(EmbDesignDrawer drawer)
{
    EmbDesignDrawerSlot() = std::move(drawer);
}

CEmbFileDialog::EmbDesignDrawer CEmbFileDialog::EmbDesignDrawerInUse()
{
    return EmbDesignDrawerSlot();
}

bool CEmbFileDialog::DrawEmbDesign(CDC& dc, const QString& path, const std::atomic<bool>* stop)
{
    // Read apart from any document, as the open reads it into a new design with the
    // stored stitches: the reading asks nothing, shows nothing and touches no setting,
    // machine or process-wide table, so it may run on the dialog's thumbnail thread. Only a clean
    // read is drawn. A want of memory for the design leaves the stored picture.
    try {
        const std::optional<platform::FileBytes> bytes =
            platform::ReadRegularFileBytes(path, kThumbnailFileLimit);
        if (!bytes)
            return false;
        const std::string_view view = bytes->View();
        EmbDesign design;
        if (ReadEmbDesign(std::span(reinterpret_cast<const std::uint8_t*>(view.data()), view.size()), design,
                          stop) != 0)
            return false;
        DrawEmbDesignThumbnail(dc, design.outlines, design.head.palette, stop);
        return !(stop && stop->load());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CEmbFileDialog::DrawEmbFileThumbnail(CDC& dc, const QString& path)
{
    DrawListedThumbnail(dc, kTypeEmb, path, nullptr, {}, EmbDesignDrawerInUse(), nullptr);
}

void CEmbFileDialog::DrawEmbHeadThumbnail(CDC& dc, const QByteArray& head, const QString& path)
{
    DrawEmbHeadThumbnail(dc, head, path, EmbDesignDrawerInUse(), nullptr);
}

void CEmbFileDialog::DrawEmbHeadThumbnail(CDC& dc, const QByteArray& head, const QString& path,
                                          const EmbDesignDrawer& designDrawer, const std::atomic<bool>* stop)
{
    // A stored picture with any bit set is the thumbnail: it is what the file's writer
    // drew, and showing it costs no more than the head. An empty picture, or one the
    // file is too short to hold, leaves the drawing to the design itself.
    const bool whole = head.size() >= kEmbPictureEnd;
    const QByteArrayView picture =
        whole ? QByteArrayView(head).sliced(kEmbPictureOffset, kEmbPictureBytes) : QByteArrayView();
    const bool empty = std::all_of(picture.begin(), picture.end(), [](char byte) { return byte == 0; });
    if (empty && (designDrawer ? designDrawer(dc, path) : DrawEmbDesign(dc, path, stop)))
        return;
    // A file too short to hold a picture shows none.
    if (!whole) {
        FillWhite(dc);
        return;
    }

    ByteReader reader(head);
    reader.Seek(kEmbPaletteOffset);
    COLORREF palette[kEmbPaletteColours];
    for (COLORREF& colour : palette) {
        // Components are stored in six bits; times four kept to eight bits.
        const BYTE red = static_cast<BYTE>(reader.U8() * 4);
        const BYTE green = static_cast<BYTE>(reader.U8() * 4);
        const BYTE blue = static_cast<BYTE>(reader.U8() * 4);
        colour = RGB(red, green, blue);
    }
    // Four bit planes: plane k gives bit k of each pixel's palette index, each byte
    // eight pixels with the most significant bit first, rows of 64 pixels.
    for (int p = 0; p < kThumbnailSize * kThumbnailSize; ++p) {
        int index = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte = static_cast<unsigned char>(picture[k * kPlaneBytes + p / 8]);
            if (byte & (0x80 >> (p % 8)))
                index |= 1 << k;
        }
        dc.SetPixel(p % kThumbnailSize, p / kThumbnailSize, palette[index]);
    }
}

void CEmbFileDialog::DrawDxfFileThumbnail(CDC& dc, const QString& path)
{
    DrawDxfFileThumbnail(dc, path, NewDesignDxfSettings(), nullptr);
}

void CEmbFileDialog::DrawDxfFileThumbnail(CDC& dc, const QString& path, const CDxfOpenSettings& settings,
                                          const std::atomic<bool>* stop)
{
    // The preview reports failure with 0; the box is then white.
    if (!IsReadableDesignFile(path) ||
        CDXF::DrawPreview(path, &dc, 0, 0, kThumbnailSize, kThumbnailSize, settings, stop) == 0)
        FillWhite(dc);
}

CDxfOpenSettings CEmbFileDialog::NewDesignDxfSettings()
{
    const CAppServices::CDrawingSettings stored = CAppServices::ReadDrawingSettings();
    CDxfOpenSettings settings;
    settings.unit = CQV518KDoc::kNewDesignScale * 0.5;
    settings.fitScale = true;
    settings.millimetres = stored.dxfUnit != 1;
    settings.maxPitch = stored.maxPitch;
    settings.minPitch = stored.minPitch;
    // Joined as the last layer choice chose.
    settings.connect = GetAppServices().m_DxfConnect;
    return settings;
}

const COLORREF* CEmbFileDialog::ThumbnailPalette() const
{
    return m_pPalette ? m_pPalette : CQV518KDoc::kDefaultPalette.data();
}

void CEmbFileDialog::DrawDstFileThumbnail(CDC& dc, const QString& path) const
{
    DrawDstFileThumbnail(dc, path, ThumbnailPalette());
}

void CEmbFileDialog::DrawIf2FileThumbnail(CDC& dc, const QString& path) const
{
    DrawIf2FileThumbnail(dc, path, ThumbnailPalette());
}

void CEmbFileDialog::DrawDstFileThumbnail(CDC& dc, const QString& path, const COLORREF* palette)
{
    FillWhite(dc);
    if (!IsReadableDesignFile(path))
        return;
    CDst dst;
    dst.DrawThumbnail(path, &dc, palette, 0, 0, kThumbnailSize - 1, kThumbnailSize - 1);
}

void CEmbFileDialog::DrawIf2FileThumbnail(CDC& dc, const QString& path, const COLORREF* palette)
{
    FillWhite(dc);
    if (!IsReadableDesignFile(path))
        return;
    CSatra program;
    program.DrawThumbnail(path, 0.025, &dc, palette, 0, 0, kThumbnailSize - 1, kThumbnailSize - 1);
}

void CEmbFileDialog::DrawListedThumbnail(CDC& dc, int type, const QString& path, const COLORREF* palette,
                                         const CDxfOpenSettings& settings,
                                         const EmbDesignDrawer& designDrawer, const std::atomic<bool>* stop)
{
    switch (type) {
    case kTypeEmb: {
        // Only the head up to the picture's end is read; the design itself only when the
        // file stores no picture.
        QFile file;
        QByteArray head;
        if (platform::OpenRegularFileForReading(path, file))
            head = file.read(kEmbPictureEnd);
        DrawEmbHeadThumbnail(dc, head, path, designDrawer, stop);
        break;
    }
    case kTypeDxf:
        DrawDxfFileThumbnail(dc, path, settings, stop);
        break;
    case kTypeDst:
    case kTypeDsb:
    case kTypeDsz:
        DrawDstFileThumbnail(dc, path, palette);
        break;
    case kTypeIf2:
        DrawIf2FileThumbnail(dc, path, palette);
        break;
    default:
        break;
    }
}
