#pragma once

#include "print/FormLayout.h"

#include <QImage>
#include <vector>

class QPainter;

namespace z6::print {

// Paints filled layouts. Positions are converted from layout units straight to device pixels,
// so that fonts keep their point sizes on any resolution.
class FormRenderer {
public:
    enum class PictureMode {
        Raster, // the picture as one image, embedded once per document by PDF writers
        Vector, // the drawing itself, at the device's full resolution
        None    // the data only (checks and previews over a picture drawn elsewhere)
    };

    // The form pictures are drawn at the resolution of the scans they stand for.
    static constexpr int DefaultPictureDpi = 300;

    explicit FormRenderer(const FormLayout& layout, PictureMode mode = PictureMode::Raster,
                          int pictureDpi = DefaultPictureDpi);

    // Paints one page onto the painter, whose origin is the page's top-left corner. A value
    // wider than its element prints in smaller type, down to SmallestPointSize; what is still
    // too wide is cut at the element's edge. Returns the elements that were cut.
    std::vector<const FormElement*> paint(QPainter& painter) const;

    // The layout's picture rendered at the given resolution; cached for the whole run of the
    // program so that every page of a document shares one image. Null for red layouts.
    static QImage picture(const FormLayout& layout, int dpi);

private:
    const FormLayout& m_layout;
    PictureMode m_mode;
    QImage m_picture;
};

} // namespace z6::print
