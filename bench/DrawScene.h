#pragma once

#include "model/NeedlePoint.h"

#include <QImage>
#include <QPolygon>

// The drawing scene of the benchmarks: one outline of 100,000 stitches drawn into a
// 1920 x 1080 image under the view's mapping, through the drawing context and, as the
// yardstick, as the same device points through a bare QPainter.

inline constexpr int kSceneStitches = 100000;
inline constexpr int kSceneWidth = 1920;
inline constexpr int kSceneHeight = 1080;

const CNeedlePointArray& SceneStitches();
QImage MakeSceneImage();
// Each clears the image to white, then draws every stitch.
void DrawSceneThroughCDC(QImage& image);
// polygon is working storage, kept across calls as a caller of QPainter would.
void DrawSceneWithQPainter(QImage& image, QPolygon& polygon);
