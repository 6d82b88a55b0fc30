#pragma once

#include "model/StitchData.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

// The program lists' stitch pictures: 128 x 128 pixels, white inside a grey (127, 127,
// 127) frame, stitches as solid and feeds as dotted blue (0, 0, 255) lines one pixel
// wide, centred on the area the moves cover. The drawing members are
// CIptEptCommonFun::DrawStitchPreview (an ALL stream) and DrawStitchArrayPreview (a
// zigzag-machine file's records), IptEptCommonFun.h.

inline constexpr int kStitchPreviewSize = 128;

// The pictures of one list, added in turn; white is their transparent colour.
class CPreviewImageList
{
public:
    // The index of the added picture, whose pixels of the mask colour become transparent.
    int Add(const QImage& image, COLORREF mask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    const QImage& GetImage(int index) const { return m_images.at(static_cast<std::size_t>(index)); }

private:
    std::vector<QImage> m_images;
};

// Scale of a stream's picture: the smaller of 128 / width and 128 / height, each 1.0 when
// its size is 0.
double StreamPreviewScale(std::int32_t width, std::int32_t height);
// Scale of an array's picture: the same with the extents' sizes plus 10.
double ArrayPreviewScale(const CRect& extents);
