#pragma once

#include <QImage>
#include <QSize>

class QSvgRenderer;

namespace z6 {

// How a drawing (SVG) becomes pixels: the same when an icon is first drawn (LazyIcon.cpp) and
// when the program is built (tools/pack_picture.cpp packs the icons at the sizes the first
// window shows them), so that the two give the same pixels.

// BOX shrunk to the drawing's proportions (BOX itself for a drawing without a size); empty for a
// drawing that did not load or an empty box.
QSize fittedDrawingSize(const QSvgRenderer& drawing, const QSize& box);

// The drawing at SIZE pixels (fitted already), over transparency.
QImage drawingPixels(QSvgRenderer& drawing, const QSize& size);

} // namespace z6
