#pragma once

#include "platform/Geometry.h"

#include <QImage>
#include <QString>

#include <cstdint>

class CDC;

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
    bool LoadFromFile(const QString& path);
    // Makes the picture from the bytes of an image file; the resolutions stay.
    bool LoadFromBuffer(const std::uint8_t* data, int size);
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
