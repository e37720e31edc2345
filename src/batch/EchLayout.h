#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace z6 {

// What a claim batch block holds, line by line: for each text line the values placed on it in
// the order they are written (a later value overwrites an earlier one from its column on).
// One layout per form edition.
namespace EchLayout {

enum class Kind {
    Text,     // the column's text at a start column
    Check,    // "X" at the column given for the check-box code
    Money,    // an amount box, formatted and right-aligned
    Charges,  // box 20: the amount as stored, right-aligned
    Decimal,  // a diagnosis code aligned on its decimal point
    CityLine, // city, state and ZIP as one value
};

enum class Format { Plain, Name, Phone, D8S, D8, D6S };

struct Item {
    Kind kind = Kind::Text;
    QString column; // Claim column (city column for CityLine)
    int col = 0;    // start column; for Money, Charges and Decimal the aligning column
    Format format = Format::Plain;
    int cut = 0;                            // keep at most this many characters (0: whole)
    std::vector<std::pair<int, int>> marks; // Check: code -> column
    bool zeroAsText = false; // Money: a zero prints "0.00" when zero amounts are printed
    QString state, zip;      // CityLine: the other two columns
    int cityCut = 0;         // CityLine: the city is cut first, then the whole value by `cut`
};

using Line = std::vector<Item>;

// The block of one claim without its closing form-feed line: 44 lines for both editions.
const std::vector<Line>& edition0212();
const std::vector<Line>& edition0805();

} // namespace EchLayout
} // namespace z6
