#pragma once

#include "print/FormLayout.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace z6 {

// Where the claim screens put an editor over every box of the form picture, and what kind of
// editor it is. The positions come from the element tables of the blank-paper print layouts,
// whose coordinates are those of the form picture, so a box is edited where it prints.
namespace ClaimFormBoxes {

using Edition = print::Edition;

enum class Kind {
    Text,
    Date,  // MM/DD/YYYY (MMDDYYYY typed is taken as well)
    Money, // amount text, normalised by the totals
    Phone, // typed through a mask, stored as digits
    State, // two-letter state, emptied by Delete
    Check, // one box of a check-box group; `code` is its position
    Name,  // name look-up with completion from a name list
    Code,  // code with completion from a code list
};

// What a name or code box completes from (and which pick list feeds it).
enum class Lookup {
    None,
    Patient,
    Insurance,
    Facility,
    Provider,
    RefProvider,
    Diagnosis,
    Procedure,
};

struct Box {
    QString column;
    Kind kind = Kind::Text;
    Lookup lookup = Lookup::None;
    // Editor rectangle in layout units (1/96 inch) on the canvas.
    QRectF rect;
    int code = 0;      // check boxes: the code the box stands for
    int line = 0;      // service-line boxes: 1 to 6
    int maxLength = 0; // entry limit; 0 takes the column's width
    print::Align align = print::Align::Left;
    bool onPicture = true; // false for the boxes of the strip under the picture
    QString label;         // caption drawn beside a box that the picture has no box for
};

struct Form {
    Edition edition;
    QString picture;       // resource path of the form picture
    QSizeF pictureSize;    // layout units
    QPointF pictureOrigin; // where the picture stands on the canvas (a gutter on its left)
    QSizeF canvasSize;     // gutter, picture and the strip under it
    std::vector<Box> boxes;
    // The line-clear buttons in the gutter, one per service line.
    std::vector<QRectF> lineClear;

    // The first box of the column (for check-box groups the box of that code, 0: the first).
    const Box* box(const QString& column, int code = 0) const;
    // Every column with an editor, check-box groups once, in tab order.
    QStringList columns() const;
};

// How a message names a box: "Box 3", "Box 24a, line 2".
QString boxName(const Box& box);

// The form of an edition (built once).
const Form& form(Edition edition);

// Font size of the form at a zoom step (-2 to 5), and the scale of the picture.
int fontPointSize(int zoomStep);
double zoomScale(int zoomStep);

} // namespace ClaimFormBoxes
} // namespace z6
