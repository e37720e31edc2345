#include "batch/EchLayout.h"

#include "data/ClaimColumns.h"

namespace z6::EchLayout {

namespace {

Item text(const char* column, int col, Format format = Format::Plain, int cut = 0) {
    Item i;
    i.column = QString::fromLatin1(column);
    i.col = col;
    i.format = format;
    i.cut = cut;
    return i;
}

Item cut(const char* column, int col, int n) {
    return text(column, col, Format::Plain, n);
}

Item check(const char* column, std::vector<std::pair<int, int>> marks) {
    Item i;
    i.kind = Kind::Check;
    i.column = QString::fromLatin1(column);
    i.marks = std::move(marks);
    return i;
}

// Boxes 28, 29 and 30 write "0.00" for a zero when zero amounts are printed; box 24F never
// writes a zero.
Item money(const char* column, int rightCol, bool zeroAsText) {
    Item i;
    i.kind = Kind::Money;
    i.column = QString::fromLatin1(column);
    i.col = rightCol;
    i.zeroAsText = zeroAsText;
    return i;
}

Item charges(const char* column, int rightCol) {
    Item i;
    i.kind = Kind::Charges;
    i.column = QString::fromLatin1(column);
    i.col = rightCol;
    return i;
}

Item decimal(const char* column, int col) {
    Item i;
    i.kind = Kind::Decimal;
    i.column = QString::fromLatin1(column);
    i.col = col;
    return i;
}

Item cityLine(const char* city, const char* state, const char* zip, int col, int cityCut,
              int wholeCut) {
    Item i;
    i.kind = Kind::CityLine;
    i.column = QString::fromLatin1(city);
    i.state = QString::fromLatin1(state);
    i.zip = QString::fromLatin1(zip);
    i.col = col;
    i.cityCut = cityCut;
    i.cut = wholeCut;
    return i;
}

// Service-line items name their column with "#" for the line number.
Line forServiceLine(Line items, int n) {
    for (Item& i : items)
        i.column.replace(QLatin1Char('#'), QString::number(n));
    return items;
}

const Format Name = Format::Name;
const Format Phone = Format::Phone;
const Format D8S = Format::D8S;
const Format D8 = Format::D8;
const Format D6S = Format::D6S;

// Carrier block and box 1, the same on both editions.
std::vector<Line> carrierLines() {
    return {
        /* 1 */ {cut("edt_Title_1", 48, 30)},
        /* 2 */ {cut("edt_Title_2", 48, 30)},
        /* 3 */
        {text("edt_provider_po_street", 7), text("PayorID", 36), cut("edt_Title_2a", 48, 30)},
        /* 4 */
        {text("edt_provider_po_city", 7), text("edt_provider_po_state", 24),
         text("edt_provider_po_zip", 27),
         cityLine("edt_Title_City", "edt_Title_State", "edt_Title_Zip", 48, 0, 30)},
        /* 5 */ {},
        /* 6 */
        {check("chk_1", {{1, 2}, {2, 8}, {3, 15}, {4, 24}, {5, 31}, {6, 39}, {7, 45}}),
         text("edt_1a", 50)},
        /* 7 */
        {text("edt_2", 1, Name), text("edtD_3", 30, D8S), check("chk_3", {{1, 42}, {2, 47}}),
         text("edt_4", 50, Name)},
        /* 8 */
        {text("edt_5", 1), check("chk_6", {{1, 33}, {2, 38}, {3, 42}, {4, 47}}), text("edt_7", 50)},
    };
}

Line serviceSecondLine(int unitsCut) {
    return {
        text("edtD_24a_#", 1, D6S), text("edtD_24a_TO#", 10, D6S), text("edt_24b_#", 19),
        text("edt_24i_#", 22),      text("edt_24d_#", 25),         text("edt_mod_1_#", 32),
        text("edt_mod_2_#", 34),    text("edt_mod_3_#", 36),       text("edt_mod_4_#", 38),
        text("edt_24e_#", 45),      money("edt_24f_#", 57, false), cut("edt_24g_#", 60, unitsCut),
        text("edt_24h_#", 63),      text("edt_rendprov_npi_#", 68)};
}

// Boxes 31 to 33, the same on both editions.
std::vector<Line> providerLines() {
    return {
        /* 40 */ {text("edt_33_4", 66, Phone)},
        /* 41 */ {cut("edt_32_1", 23, 26), cut("edt_33_1", 50, 29)},
        /* 42 */ {cut("edt_31_1", 1, 21), cut("edt_32_2", 23, 26), cut("edt_33_2", 50, 29)},
        /* 43 */
        {cut("edt_31_2", 1, 10), text("edD_31_3", 11, D8, 10),
         cityLine("edt_32_3", "edt_32_5", "edt_32_6", 23, 23, 26),
         cityLine("edt_33_city", "edt_33_state", "edt_33_zip", 50, 26, 29)},
        /* 44 */
        {text("edt_32_a", 24), text("edt_32_4", 35), text("edt_33_a", 51), text("edt_33_5", 62)},
    };
}

void append(std::vector<Line>& to, const std::vector<Line>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

std::vector<Line> build0212() {
    std::vector<Line> l = carrierLines();
    append(
        l,
        {
            /* 9 */
            {text("edt_5_CITY", 1), text("edt_st_1", 27), text("edt_7_CITY", 50),
             text("edt_st_2", 74)},
            /* 10 */
            {text("edt_5_ZIP", 1), text("edt_5_PHONE", 15, Phone), text("edt_7_ZIP", 50),
             text("edt_7_PHONE", 65, Phone)},
            /* 11 */ {text("edt_9", 1, Name), text("edt_11", 50)},
            /* 12 */
            {text("edt_9a", 1), check("chk_10_1", {{1, 35}, {2, 41}}), text("edtD_11a", 54, D8S),
             check("chk_11a", {{1, 68}, {2, 75}})},
            /* 13 */
            {text("edt_9b", 1), check("chk_10_2", {{1, 35}, {2, 41}}), text("edt_st_3", 46),
             text("edt_11b_qualifier", 50), text("edt_11b_OtherClaimID", 52)},
            /* 14 */ {check("chk_10_3", {{1, 35}, {2, 41}}), text("edt_11c", 50)},
            /* 15 */ {text("edt_9d", 1), text("edt_10d", 30), check("chk_11d", {{1, 52}, {2, 57}})},
            /* 16 */ {cut("edt_12_1", 6, 27), text("edtD_12_2", 38, D8S), cut("edt_13", 56, 24)},
            /* 17 */
            {text("edtD_14", 3, D8), text("edt_14_qualifier", 16), text("edt_15_qualifier", 31),
             text("edtD_15", 38, D8), text("edtD_16_1", 54, D8), text("edtD_16_2", 68, D8)},
            /* 18 */ {text("edt_17a_1", 30), text("edt_17a", 33)},
            /* 19 */
            {text("edt_17_qualifier", 1), text("edt_17", 4), text("edt_17b", 33),
             text("edtD_18_1", 54, D8), text("edtD_18_2", 68, D8)},
            /* 20 */ {text("edt_19_1", 14)},
            /* 21 */
            {text("edt_19", 1), check("chk_20", {{1, 52}, {2, 57}}), charges("edt_20", 73)},
            /* 22 */ {text("edt_21_icd_ind", 42)},
            /* 23 */
            {text("edt_21_1", 3), text("edt_21_2", 16), text("edt_21_3", 29), text("edt_21_4", 42),
             text("edt_22_1", 50), text("edt_22_2", 62)},
            /* 24 */
            {text("edt_21_e", 3), text("edt_21_f", 16), text("edt_21_g", 29), text("edt_21_h", 42)},
            /* 25 */
            {text("edt_21_i", 3), text("edt_21_j", 16), text("edt_21_k", 29), text("edt_21_l", 42),
             text("edt_23", 50)},
            /* 26 */ {},
        });
    // 27 to 38: two lines per service line.
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        l.push_back(
            forServiceLine({text("edt_additional_#", 1), text("edt_24_epsdt_#", 63),
                            cut("edt_idqualifier_#", 65, 2), cut("edt_rendprov_nonnpi_#", 68, 12)},
                           n));
        l.push_back(forServiceLine(serviceSecondLine(3), n));
    }
    /* 39 */
    l.push_back({text("edt_25", 1), check("chk_25", {{1, 17}, {2, 20}}), text("edt_26", 23),
                 check("chk_27", {{1, 38}, {2, 43}}), money("edt_28", 59, true),
                 money("edt_29", 69, true)});
    append(l, providerLines());
    return l;
}

std::vector<Line> build0805() {
    std::vector<Line> l = carrierLines();
    append(
        l,
        {
            /* 9 */
            {text("edt_5_CITY", 1), text("edt_st_1", 27),
             check("chk_8_1", {{1, 35}, {2, 41}, {3, 47}}), text("edt_7_CITY", 50),
             text("edt_st_2", 74)},
            /* 10 */
            {text("edt_5_ZIP", 1), text("edt_5_PHONE", 15, Phone), check("chk_8_2_1", {{1, 35}}),
             check("chk_8_2", {{2, 41}, {3, 47}}), text("edt_7_ZIP", 50),
             text("edt_7_PHONE", 65, Phone)},
            /* 11 */ {},
            /* 12 */ {text("edt_9", 1, Name), text("edt_11", 50)},
            /* 13 */ {},
            /* 14 */
            {text("edt_9a", 1), check("chk_10_1", {{1, 35}, {2, 41}}), text("edtD_11a", 54, D8S),
             check("chk_11a", {{1, 68}, {2, 75}})},
            /* 15 */
            {text("edtD_9b", 1, D8S), check("chk_9", {{1, 18}, {2, 24}}),
             check("chk_10_2", {{1, 35}, {2, 41}}), text("edt_st_3", 46), text("edt_11b", 50)},
            /* 16 */
            {text("edt_9c", 1), check("chk_10_3", {{1, 35}, {2, 41}}), text("edt_11c", 50)},
            /* 17 */ {text("edt_9d", 1), text("edt_10d", 30), check("chk_11d", {{1, 52}, {2, 57}})},
            /* 18 */ {cut("edt_12_1", 6, 27), text("edtD_12_2", 38, D8S), cut("edt_13", 56, 24)},
            /* 19 */
            {text("edtD_14", 3, D8), text("edtD_15", 38, D8), text("edtD_16_1", 54, D8),
             text("edtD_16_2", 68, D8)},
            /* 20 */ {text("edt_17a_1", 30), text("edt_17a", 33)},
            /* 21 */
            {text("edt_17", 1), text("edt_17b", 33), text("edtD_18_1", 54, D8),
             text("edtD_18_2", 68, D8)},
            /* 22 */ {text("edt_19_1", 14)},
            /* 23 */
            {text("edt_19", 1), check("chk_20", {{1, 52}, {2, 57}}), charges("edt_20", 73)},
            /* 24 */
            {decimal("edt_21_1", 6), decimal("edt_21_3", 34), text("edt_22_1", 50),
             text("edt_22_2", 62)},
            /* 25 */ {decimal("edt_21_2", 6), decimal("edt_21_4", 34), text("edt_23", 50)},
            /* 26 */ {},
        });
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        l.push_back(forServiceLine({text("edt_additional_#", 1), text("edt_idqualifier_#", 65),
                                    cut("edt_rendprov_nonnpi_#", 68, 12)},
                                   n));
        l.push_back(forServiceLine(serviceSecondLine(0), n));
    }
    /* 39 */
    l.push_back({text("edt_25", 1), check("chk_25", {{1, 17}, {2, 20}}), text("edt_26", 23),
                 check("chk_27", {{1, 38}, {2, 43}}), money("edt_28", 59, true),
                 money("edt_29", 69, true), money("edt_30", 79, true)});
    append(l, providerLines());
    return l;
}

} // namespace

const std::vector<Line>& edition0212() {
    static const std::vector<Line> lines = build0212();
    return lines;
}

const std::vector<Line>& edition0805() {
    static const std::vector<Line> lines = build0805();
    return lines;
}

} // namespace z6::EchLayout
