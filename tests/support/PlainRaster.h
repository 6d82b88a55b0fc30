#pragma once

#include "model/Shape.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QRect>
#include <map>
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
// An image of another depth is made a 32-bit one first.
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

// What any one-pixel rasterisation of shapes gives, whatever they are (far out, huge,
// tiny, degenerate, dense): every pixel of the picture's ink has ink of the plain
// rasterisation of the shapes of its own colour within a pixel (the 3 x 3 block about
// it), and every pixel of the plain rasterisation's ink has ink of the picture within a
// pixel. A line drawn one pixel thin and a sampled one never differ by more, so no
// tolerance is needed; a figure lost, moved or in the wrong colour, a stray pixel, and a
// gap of more than two pixels in a dense area break it. (A hatch a little wider than a
// pixel fills the sampled picture and leaves one-pixel holes in a thin one: only the
// comparison within a tolerance, PictureMismatches, tells such holes.) Returns the pixels
// that break it and, given description, draws them ('X'; '#' ink, '.' paper).
template <class Shapes>
int OnePixelRuleBreaks(const QImage& picture, const Shapes& shapes, CRect target, CRect source,
                       std::string* description = nullptr, QRgb background = qRgb(255, 255, 255));
// The shapes a picture at this fit is held to the rule for: all of them where a pixel
// spans 16 source units or more; else lines, circles about a centre and curves alone.
// Arcs, circles through three points and ellipses are drawn from whole source units (a
// centre and radius, the points an ellipse is split into, those closer than three
// units apart left out), as the model's geometry gives them: what that moves stays well
// inside a pixel where one spans sixteen units, and shows where it spans fewer.
template <class Shapes> Shapes ShapesHeldToThePixel(const Shapes& shapes, CRect target, CRect source);
double PlainPixelsPerUnit(CRect target, CRect source);
int OnePixelRuleBreaks(const QImage& picture, const std::map<QRgb, QImage>& plainByColour,
                       std::string* description, QRgb background);

template <class Shapes>
int OnePixelRuleBreaks(const QImage& picture, const Shapes& shapes, CRect target, CRect source,
                       std::string* description, QRgb background)
{
    std::map<QRgb, QImage> plain;
    for (const CShape& shape : shapes) {
        const QRgb colour = qRgb(GetRValue(shape.colour), GetGValue(shape.colour), GetBValue(shape.colour));
        auto [at, added] = plain.try_emplace(colour, picture.size(), QImage::Format_RGB32);
        if (added)
            at->second.fill(background);
        PaintPlainShape(at->second, shape, target, source);
    }
    return OnePixelRuleBreaks(picture, plain, description, background);
}

template <class Shapes> Shapes ShapesHeldToThePixel(const Shapes& shapes, CRect target, CRect source)
{
    Shapes held = shapes;
    if (PlainPixelsPerUnit(target, source) <= 1.0 / 16.0)
        return held;
    held.remove_if([](const CShape& s) {
        return s.type != CShape::kLine && s.type != CShape::kCircle && s.type != CShape::kCurve;
    });
    return held;
}
