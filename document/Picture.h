#pragma once

#include "platform/Geometry.h"

#include <QImage>
#include <QString>

#include <cstdint>

class CDC;
class QSize;

// Why a picture was or was not taken.
enum class EPictureLoad
{
    Loaded,
    Unreadable, // no file, no bytes, or not a picture the image readers can decode
    TooLarge,   // declares more than the background can hold (PictureSizeFits)
};

// What the background can hold. It is drawn from a copy of 32-bit pixels, so a picture
// costs four bytes a pixel whatever its file's depth: at most kPictureMaxBytes, the image
// readers' own default allocation limit, and no side beyond the model range, one pixel to
// a view unit. A picture may also declare no more pixels than its file can describe: no
// format read here packs more than about 8,256 pixels into a byte (deflate at its best,
// 1032 to 1, over one-bit pixels), so a picture of more than kPictureMaxPixelsPerFileByte
// a byte is a header lying about its size (a 154-byte bitmap declaring 5000 x 5000).
inline constexpr std::int64_t kPictureMaxBytes = std::int64_t{128} << 20;
inline constexpr int kPictureMaxSide = 32767;
inline constexpr std::int64_t kPictureMaxPixelsPerFileByte = 16384;

// Whether a picture of the declared size, read from a file of fileBytes bytes, is one the
// background can hold. An empty or invalid size does not fit.
bool PictureSizeFits(const QSize& declared, std::int64_t fileBytes);

// The decoded image as the background keeps it: 32-bit pixels the view draws directly
// (opaque RGB32, or premultiplied ARGB32 for an image with transparency). A null image
// when the image is null or its size is not one the background can hold.
QImage ToUnderlayImage(QImage image);

// The background picture of a design: a bitmap or photo the view draws under the
// outlines for tracing. Files are decoded by Qt's image readers; the resolution
// (dots per inch) comes from the file and gives the picture its physical size.
class CPicture
{
public:
    static constexpr int kDefaultResolution = 96;

    CPicture();
    CPicture(const CPicture& src) = default;
    CPicture& operator=(const CPicture& src) = default;
    virtual ~CPicture();

    // Releases the picture, then loads the file (regular files only). After a failed
    // load there is no picture, even when one was loaded before.
    bool LoadFromFile(const QString& path) { return Load(path) == EPictureLoad::Loaded; }
    EPictureLoad Load(const QString& path);
    // Makes the picture from the bytes of an image file; the resolutions stay. A picture
    // whose declared size the background cannot hold is refused before it is decoded.
    bool LoadFromBuffer(const std::uint8_t* data, int size)
    {
        return LoadBuffer(data, size) == EPictureLoad::Loaded;
    }
    EPictureLoad LoadBuffer(const std::uint8_t* data, int size);
    // Takes an image decoded from a file of fileBytes bytes as the picture: the checks
    // after decoding (its size held to the limits its file's declared size was held
    // to) and the conversion to the background's pixels. The earlier picture stays
    // when the image is refused; the resolutions stay either way.
    EPictureLoad TakeDecoded(QImage image, std::int64_t fileBytes);
    // Draws the whole image stretched into (x, y, cx, cy) in the DC's logical units;
    // false without a picture or when the DC cannot draw it.
    bool Render(CDC* dc, int x, int y, int cx, int cy) const;
    // The image's physical size in the DC's pixels at 0.025 mm per pixel-inch unit:
    // at the screen's 96 dots per inch the size in units of 0.025 mm. (0, 0) without
    // a picture.
    CSize GetSize(CDC* dc) const;
    void Release();

    bool IsLoaded() const { return !m_Image.isNull(); }
    const QImage& GetImage() const { return m_Image; }
    int GetHorizontalResolution() const { return m_HorzResolution; }
    int GetVerticalResolution() const { return m_VertResolution; }

private:
    QImage m_Image;
    int m_HorzResolution = kDefaultResolution;
    int m_VertResolution = kDefaultResolution;
};
