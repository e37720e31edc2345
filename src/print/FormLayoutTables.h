#pragma once

#include "print/FormLayout.h"

#include <vector>

namespace z6::print::tables {

// Left, top, width, height in layout units; a negative left means the layout has no such
// element.
struct Geo {
    double left, top, width, height;
    double room = 0; // fit elements: how wide the text may grow (FormElement::room)
    bool present() const { return left >= 0; }
};

enum FitRule { FitNever, FitAlways, FitRedOnly };

// One box element with its geometry on the four front layout kinds.
struct ElementSpec {
    const char* id;
    Fill fill;
    const char* columns; // comma-separated
    int code;
    Align align;
    FitRule fit;
    Group group;
    int bottomRowRaise;
    QString sample;
    Geo red0805, red0212, plain0805, plain0212;
};

// One element of the six service lines: line 1's geometry per layout kind; the red layouts
// place line N 32 x (N - 1) units lower, the plain layouts take the tops of their lists.
struct LineSpec {
    const char* prefix; // column = prefix + line number
    Fill fill;
    Align align;
    bool fit;
    int designedPt;      // on every layout but the plain 02/12 ones, which print at 10 point
    bool widerOnLineSix; // box 24B: line 6 of the plain layouts is 28 wide, at the red left
    QString sample;      // "N" is replaced by the line number
    Geo red0805, red0212, plain0805, plain0212;
    std::vector<double> plainTops0805, plainTops0212;
};

const std::vector<ElementSpec>& boxElements();
const std::vector<LineSpec>& lineElements();

} // namespace z6::print::tables
