#pragma once

#include "model/Shape.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QRect>
#include <string>

// A plain rasterisation of shapes, written apart from the previews' own code so that
// their pictures can be checked against it: the shapes fitted into the target with one
// scale (the source centre on the target centre, the smaller of the two ratios), each
// curve sampled every twentieth of a pixel, every sample setting the pixel it falls in
// (pixel x holds [x - 0.5, x + 0.5)), the shapes painted in order in their colours.
// Only the geometry of the shapes is used, as a CAD program draws it: a line from p1 to
// p2, a circle about p1 through p2, a circle or arc through p1, p2 and p3, an ellipse
// about p1 with axis ends p2 and p3, a Hermite curve from p1 to p3 with tangents p2 and
// p4 (scaled by 20,000, times a third of the chord).
void PaintPlainShape(QImage& image, const CShape& shape, CRect target, CRect source);
template <class Shapes> void PaintPlainShapes(QImage& image, const Shapes& shapes, CRect target, CRect source)
{
    for (const CShape& shape : shapes)
        PaintPlainShape(image, shape, target, source);
}

// Pixels of the area where two pictures disagree by more than a pixel: where one shows
// the paper (the background colour) and the other none within a pixel (the 3 x 3 block
// about it), or one shows a colour of ink the other has nowhere within two pixels (where
// figures of two colours cross, a thin line and a sampled one give the crossing to either
// colour). Checked both ways, so a missing dot, a stray pixel, a hole in a solid area, a
// light stripe across a dense one and a figure in the wrong colour all count, while an
// edge a pixel off does not.
int PictureMismatches(const QImage& picture, const QImage& reference, QRect area,
                      QRgb background = qRgb(255, 255, 255));

// The area with its mismatching pixels marked ('X'; '#' other ink of the reference, '.'
// its paper), for a failure message.
std::string MismatchPicture(const QImage& picture, const QImage& reference, QRect area,
                            QRgb background = qRgb(255, 255, 255));
