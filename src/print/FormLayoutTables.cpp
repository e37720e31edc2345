// Element tables of the claim form layouts: every box of the form with its position on the
// red layouts (pre-printed forms) and on the plain layouts (blank paper with the form picture),
// for both editions.
#include "print/FormLayoutTables.h"

namespace z6::print::tables {

namespace {

// Stands for a box that a layout does not have. FormLayout's builder asks present() of the Geo
// chosen for the layout and creates no element when it says no, so element() returns nullptr for
// that id there. The boxes of patient status, for instance, carry NA in both 02/12 columns and
// exist on the 08/05 layouts only. The left of -1 is a value that no drawn entry uses; the
// smallest left in the tables is 5. Callers that look up an element by id must therefore expect it
// to be absent on some layouts.
constexpr Geo NA{-1, 0, 0, 17};

Geo g(double l, double t, double w, double h = 17) {
    // Room is not given and stays at Geo's own default; an entry whose text needs a limit goes
    // through gr() instead. The values are matched by position, in the order left, top, width,
    // height, and as all four are plain doubles, two swapped arguments compile without a word and
    // show up only as a misplaced box on paper.
    return {l, t, w, h};
}

// An element with the room its text may take before it prints smaller: for a fit element up to
// the next value's caption or the box's edge on the form; for another element the part of its
// width that is clear of the form's lines and signs.
Geo gr(double l, double t, double w, double room) {
    // The height is fixed at 17, so the fourth argument here is the room and not a height as in
    // g(). For a fit element the room exceeds the width: box 33's name on the red layouts starts
    // at 480 with width 54 and room 272, so its text may reach 752 before the type shrinks. For
    // other elements the room is smaller than the width: box 30 on the plain 08/05 layout spans
    // 662 to 738, is aligned right and has a room of 72, which leaves 666 to 738 for the amount.
    return {l, t, w, 17, room};
}

} // namespace

// Holds every box outside the six service lines. Each row ends in four Geos in the order red
// 08/05, red 02/12, plain 08/05, plain 02/12, the same order in which the layout builder passes
// them to pick(). Moving a box on one layout thus means changing one Geo, and the other three stay
// as they are. Colour and black printing on blank paper share the plain columns, so a change there
// shows on both. The bottom row raise and the group have an effect on red layouts only, where
// print settings are applied.
const std::vector<ElementSpec>& boxElements() {
    using F = Fill;
    using A = Align;
    // A check box has one row per code, all reading the same column: chk_20.1 prints its X for
    // code 1 and chk_20.2 for code 2. A date in separate parts has three rows on one column, with
    // the suffixes .m, .d and .y; the month is aligned right, the day centred and the year left,
    // so that text of another width grows away from the day. Box 31 has two rows on edt_31_2, one
    // for text and one for the picture. The table is built on the first call and kept, and C++
    // guarantees that concurrent first calls build it once.
    static const std::vector<ElementSpec> specs = {
        // Carrier block (payer address), top right.
        {"edt_Title_1", F::Plain, "edt_Title_1", 0, A::Left, FitNever, Group::Carrier, 0,
         "INSURANCE NAME", g(516, 3, 236), g(446, 0, 306), g(435, 11, 306), g(441, 27, 306)},
        {"edt_Title_2", F::Plain, "edt_Title_2", 0, A::Left, FitNever, Group::Carrier, 0,
         "INSURANCE ADDRESS 1", g(516, 20, 236), g(446, 20, 306), g(435, 28, 306), g(441, 44, 306)},
        {"edt_Title_2a", F::Plain, "edt_Title_2a", 0, A::Left, FitNever, Group::Carrier, 0,
         "INSURANCE ADDRESS 2", g(516, 37, 236), g(446, 37, 306), g(435, 45, 306), g(441, 61, 306)},
        {"edt_Title_City", F::CityLine, "edt_Title_City,edt_Title_State,edt_Title_Zip", 0, A::Left,
         FitNever, Group::Carrier, 0, "INSURANCE CITY ST ZIP", g(516, 54, 236), g(446, 54, 306),
         g(435, 62, 306), g(441, 78, 306)},

        // Box 1.
        {"chk_1.1", F::Mark, "chk_1", 1, A::Left, FitNever, Group::None, 0, "X", g(7, 108, 12),
         g(7, 108, 12), g(16, 120, 12), g(14, 131, 12)},
        {"chk_1.2", F::Mark, "chk_1", 2, A::Left, FitNever, Group::None, 0, "X", g(71, 108, 12),
         g(71, 108, 12), g(78, 120, 12), g(77, 131, 12)},
        {"chk_1.3", F::Mark, "chk_1", 3, A::Left, FitNever, Group::None, 0, "X", g(138, 108, 12),
         g(138, 108, 12), g(143, 120, 12), g(144, 131, 12)},
        {"chk_1.4", F::Mark, "chk_1", 4, A::Left, FitNever, Group::None, 0, "X", g(224, 108, 12),
         g(224, 108, 12), g(227, 120, 12), g(229, 131, 12)},
        {"chk_1.5", F::Mark, "chk_1", 5, A::Left, FitNever, Group::None, 0, "X", g(291, 108, 12),
         g(291, 108, 12), g(293, 120, 12), g(295, 131, 12)},
        {"chk_1.6", F::Mark, "chk_1", 6, A::Left, FitNever, Group::None, 0, "X", g(368, 108, 12),
         g(368, 108, 12), g(367, 120, 12), g(371, 131, 12)},
        {"chk_1.7", F::Mark, "chk_1", 7, A::Left, FitNever, Group::None, 0, "X", g(425, 108, 12),
         g(425, 108, 12), g(423, 120, 12), g(428, 131, 12)},
        {"edt_1a", F::Plain, "edt_1a", 0, A::Left, FitNever, Group::None, 0, "INSURED ID NUMBER",
         g(476, 108, 272), g(476, 108, 272), g(469, 116, 272), g(475, 129, 272)},

        // Boxes 2 to 4.
        {"edt_2", F::Name, "edt_2", 0, A::Left, FitNever, Group::None, 0, "PATIENT NAME",
         g(6, 138, 272), g(6, 138, 272), g(14, 148, 258), g(14, 161, 258)},
        {"edtD_3.m", F::Month, "edtD_3", 0, A::Right, FitAlways, Group::None, 0, "08",
         g(294, 141, 15), g(299, 141, 15), g(292, 152, 15), g(300, 164, 15)},
        {"edtD_3.d", F::Day, "edtD_3", 0, A::Center, FitAlways, Group::None, 0, "08",
         g(324, 141, 15), g(324, 141, 15), g(322, 152, 15), g(328, 164, 15)},
        {"edtD_3.y", F::BirthYear, "edtD_3", 0, A::Left, FitAlways, Group::None, 0, "2006",
         g(350, 141, 29), g(349, 141, 29), g(348, 152, 29), g(356, 164, 29)},
        {"chk_3.1", F::Mark, "chk_3", 1, A::Left, FitNever, Group::None, 0, "X", g(397, 138, 12),
         g(398, 138, 12), g(394, 151, 12), g(400, 163, 12)},
        {"chk_3.2", F::Mark, "chk_3", 2, A::Left, FitNever, Group::None, 0, "X", g(445, 138, 12),
         g(445, 138, 12), g(442, 151, 12), g(446, 163, 12)},
        {"edt_4", F::Name, "edt_4", 0, A::Left, FitNever, Group::None, 0, "INSURED NAME",
         g(476, 138, 272), g(476, 138, 272), g(469, 148, 272), g(475, 161, 272)},

        // Box 5.
        {"edt_5", F::Plain, "edt_5", 0, A::Left, FitNever, Group::None, 0, "PATIENT ADDRESS",
         g(6, 170, 272), g(6, 170, 272), g(14, 180, 258), g(14, 194, 258)},
        {"edt_5_CITY", F::Plain, "edt_5_CITY", 0, A::Left, FitNever, Group::None, 0, "PATIENT CITY",
         g(6, 202, 220), g(6, 202, 220), g(14, 212, 220), g(14, 226, 222)},
        {"edt_st_1", F::Plain, "edt_st_1", 0, A::Left, FitNever, Group::None, 0, "ST",
         g(246, 202, 30), g(246, 202, 30), g(248, 212, 27), g(250, 226, 28)},
        {"edt_5_ZIP", F::Plain, "edt_5_ZIP", 0, A::Left, FitNever, Group::None, 0, "PATIENT ZIP",
         g(6, 236, 136), g(6, 236, 136), g(14, 247, 114), g(14, 260, 114)},
        {"edt_5_PHONE", F::Phone, "edt_5_PHONE", 0, A::Left, FitNever, Group::None, 0,
         "555  555  5555", g(142, 236, 135), g(145, 236, 135), g(150, 247, 123), g(152, 260, 123)},

        // Box 6.
        {"chk_6.1", F::Mark, "chk_6", 1, A::Left, FitNever, Group::None, 0, "X", g(309, 171, 12),
         g(310, 171, 12), g(311, 184, 12), g(314, 196, 12)},
        {"chk_6.2", F::Mark, "chk_6", 2, A::Left, FitNever, Group::None, 0, "X", g(358, 171, 12),
         g(359, 171, 12), g(358, 184, 12), g(362, 196, 12)},
        {"chk_6.3", F::Mark, "chk_6", 3, A::Left, FitNever, Group::None, 0, "X", g(397, 171, 12),
         g(398, 171, 12), g(395, 184, 12), g(400, 196, 12)},
        {"chk_6.4", F::Mark, "chk_6", 4, A::Left, FitNever, Group::None, 0, "X", g(445, 171, 12),
         g(445, 171, 12), g(442, 184, 12), g(447, 196, 12)},

        // Box 7.
        {"edt_7", F::Plain, "edt_7", 0, A::Left, FitNever, Group::None, 0, "INSURED ADDRESS",
         g(476, 170, 272), g(476, 170, 272), g(469, 180, 272), g(475, 194, 272)},
        {"edt_7_CITY", F::Plain, "edt_7_CITY", 0, A::Left, FitNever, Group::None, 0, "INSURED CITY",
         g(476, 202, 225), g(476, 202, 225), g(469, 212, 213), g(475, 226, 213)},
        {"edt_st_2", F::Plain, "edt_st_2", 0, A::Left, FitNever, Group::None, 0, "ST",
         g(703, 202, 30), g(703, 202, 30), g(690, 212, 30), g(700, 226, 30)},
        {"edt_7_ZIP", F::Plain, "edt_7_ZIP", 0, A::Left, FitNever, Group::None, 0, "INSURED ZIP",
         g(476, 236, 137), g(476, 236, 137), g(469, 247, 117), g(475, 260, 117)},
        {"edt_7_PHONE", F::Phone, "edt_7_PHONE", 0, A::Left, FitNever, Group::None, 0,
         "555  555  5555", g(620, 236, 129), g(626, 236, 129), g(615, 247, 129), g(623, 260, 129)},

        // Box 8 (08/05 only: patient status).
        {"chk_8_1.1", F::Mark, "chk_8_1", 1, A::Left, FitNever, Group::None, 0, "X",
         g(329, 204, 12), NA, g(330, 216, 12), NA},
        {"chk_8_1.2", F::Mark, "chk_8_1", 2, A::Left, FitNever, Group::None, 0, "X",
         g(387, 204, 12), NA, g(386, 216, 12), NA},
        {"chk_8_1.3", F::Mark, "chk_8_1", 3, A::Left, FitNever, Group::None, 0, "X",
         g(445, 204, 12), NA, g(442, 216, 12), NA},
        {"chk_8_2_1.1", F::Mark, "chk_8_2_1", 1, A::Left, FitNever, Group::None, 0, "X",
         g(329, 236, 12), NA, g(330, 248, 12), NA},
        {"chk_8_2.2", F::Mark, "chk_8_2", 2, A::Left, FitNever, Group::None, 0, "X",
         g(387, 236, 12), NA, g(386, 248, 12), NA},
        {"chk_8_2.3", F::Mark, "chk_8_2", 3, A::Left, FitNever, Group::None, 0, "X",
         g(445, 236, 12), NA, g(442, 248, 12), NA},

        // Box 9.
        {"edt_9", F::Name, "edt_9", 0, A::Left, FitNever, Group::None, 0, "OTHER INSURED NAME",
         g(6, 266, 272), g(6, 266, 272), g(14, 276, 258), g(14, 290, 258)},
        {"edt_9a", F::Plain, "edt_9a", 0, A::Left, FitNever, Group::None, 0, "OTHER INSURED POLICY",
         g(6, 298, 272), g(6, 298, 272), g(14, 308, 258), g(14, 321, 258)},
        {"edt_9b", F::Plain, "edt_9b", 0, A::Left, FitNever, Group::None, 0, "RESERVED NUCC 9B", NA,
         g(6, 330, 272), NA, g(14, 352, 258)},
        {"edtD_9b.m", F::Month, "edtD_9b", 0, A::Right, FitAlways, Group::None, 0, "08",
         g(14, 333, 15), NA, g(24, 344, 15), NA},
        {"edtD_9b.d", F::Day, "edtD_9b", 0, A::Center, FitAlways, Group::None, 0, "08",
         g(44, 333, 15), NA, g(52, 344, 15), NA},
        {"edtD_9b.y", F::BirthYear, "edtD_9b", 0, A::Left, FitAlways, Group::None, 0, "2006",
         g(72, 333, 29), NA, g(78, 344, 29), NA},
        {"chk_9.1", F::Mark, "chk_9", 1, A::Left, FitNever, Group::None, 0, "X", g(168, 332, 12),
         NA, g(173, 345, 12), NA},
        {"chk_9.2", F::Mark, "chk_9", 2, A::Left, FitNever, Group::None, 0, "X", g(225, 332, 12),
         NA, g(228, 345, 12), NA},
        {"edt_9c", F::Plain, "edt_9c", 0, A::Left, FitNever, Group::None, 0, "EMPLOYER NAME",
         g(6, 362, 272), NA, g(14, 375, 258), NA},
        {"edt_st_3", F::Plain, "edt_st_3", 0, A::Left, FitNever, Group::None, 0, "ST",
         g(427, 331, 23), g(427, 331, 23), g(423, 344, 23), g(428, 356, 23)},
        {"edt_9d", F::Plain, "edt_9d", 0, A::Left, FitNever, Group::None, 0,
         "OTHER INSURED PLAN NAME", g(6, 395, 272), g(6, 395, 272), g(14, 409, 258),
         g(14, 420, 258)},

        // Box 10.
        {"chk_10_1.1", F::Mark, "chk_10_1", 1, A::Left, FitNever, Group::None, 0, "X",
         g(331, 299, 12), g(331, 299, 12), g(330, 313, 12), g(333, 325, 12)},
        {"chk_10_1.2", F::Mark, "chk_10_1", 2, A::Left, FitNever, Group::None, 0, "X",
         g(387, 299, 12), g(388, 299, 12), g(386, 313, 12), g(390, 325, 12)},
        {"chk_10_2.1", F::Mark, "chk_10_2", 1, A::Left, FitNever, Group::None, 0, "X",
         g(331, 331, 12), g(331, 331, 12), g(330, 345, 12), g(333, 358, 12)},
        {"chk_10_2.2", F::Mark, "chk_10_2", 2, A::Left, FitNever, Group::None, 0, "X",
         g(387, 331, 12), g(388, 331, 12), g(386, 345, 12), g(390, 358, 12)},
        {"chk_10_3.1", F::Mark, "chk_10_3", 1, A::Left, FitNever, Group::None, 0, "X",
         g(331, 363, 12), g(331, 363, 12), g(330, 376, 12), g(333, 389, 12)},
        {"chk_10_3.2", F::Mark, "chk_10_3", 2, A::Left, FitNever, Group::None, 0, "X",
         g(387, 363, 12), g(388, 363, 12), g(386, 376, 12), g(390, 389, 12)},
        {"edt_10d", F::Plain, "edt_10d", 0, A::Left, FitNever, Group::None, 0, "CLAIM CODES",
         g(283, 395, 190), g(283, 395, 190), g(282, 409, 182), g(284, 420, 182)},

        // Box 11.
        {"edt_11", F::Plain, "edt_11", 0, A::Left, FitNever, Group::None, 0, "INSURED GROUP NUMBER",
         g(476, 266, 272), g(476, 266, 272), g(469, 276, 272), g(475, 290, 272)},
        {"edtD_11a.m", F::Month, "edtD_11a", 0, A::Right, FitAlways, Group::None, 0, "08",
         g(510, 299, 15), g(511, 299, 15), g(500, 313, 15), g(506, 326, 15)},
        {"edtD_11a.d", F::Day, "edtD_11a", 0, A::Center, FitAlways, Group::None, 0, "08",
         g(537, 299, 15), g(537, 299, 15), g(526, 313, 15), g(536, 326, 15)},
        {"edtD_11a.y", F::BirthYear, "edtD_11a", 0, A::Left, FitAlways, Group::None, 0, "2006",
         g(561, 299, 29), g(561, 299, 29), g(552, 313, 29), g(564, 326, 29)},
        {"chk_11a.1", F::Mark, "chk_11a", 1, A::Left, FitNever, Group::None, 0, "X",
         g(646, 299, 12), g(647, 299, 12), g(636, 312, 12), g(644, 324, 12)},
        {"chk_11a.2", F::Mark, "chk_11a", 2, A::Left, FitNever, Group::None, 0, "X",
         g(714, 299, 12), g(715, 299, 12), g(704, 312, 12), g(711, 324, 12)},
        {"edt_11b_qualifier", F::Plain, "edt_11b_qualifier", 0, A::Left, FitNever, Group::None, 0,
         "Y4", NA, g(476, 330, 21), NA, g(475, 355, 21)},
        {"edt_11b", F::Plain, "edt_11b", 0, A::Left, FitNever, Group::None, 0, "EMPLOYER NAME",
         g(476, 330, 272), NA, g(469, 344, 272), NA},
        {"edt_11b_OtherClaimID", F::Plain, "edt_11b_OtherClaimID", 0, A::Left, FitNever,
         Group::None, 0, "OTHER CLAIM ID", NA, g(500, 330, 248), NA, g(500, 355, 248)},
        {"edt_11c", F::Plain, "edt_11c", 0, A::Left, FitNever, Group::None, 0,
         "INSURANCE PLAN NAME", g(476, 362, 272), g(476, 362, 272), g(469, 375, 272),
         g(475, 388, 272)},
        {"chk_11d.1", F::Mark, "chk_11d", 1, A::Left, FitNever, Group::None, 0, "X",
         g(492, 394, 12), g(493, 394, 12), g(488, 409, 12), g(493, 422, 12)},
        {"chk_11d.2", F::Mark, "chk_11d", 2, A::Left, FitNever, Group::None, 0, "X",
         g(540, 394, 12), g(541, 394, 12), g(535, 409, 12), g(542, 422, 12)},

        // Boxes 12 and 13.
        {"edt_12_1", F::Plain, "edt_12_1", 0, A::Left, FitNever, Group::None, 0,
         "SIGNATURE ON FILE", g(53, 456, 236), g(53, 456, 236), g(64, 468, 236), g(61, 480, 236)},
        {"edtD_12_2", F::SignatureDate, "edtD_12_2", 0, A::Left, FitNever, Group::None, 0,
         "04 04 2007", g(342, 456, 89), g(342, 456, 132), g(340, 468, 89), g(344, 480, 89)},
        {"edt_13", F::Plain, "edt_13", 0, A::Left, FitNever, Group::None, 0, "SIGNATURE ON FILE",
         g(528, 456, 221), g(528, 456, 221), g(520, 468, 221), g(528, 480, 221)},

        // Box 14.
        {"edtD_14.m", F::Month, "edtD_14", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(14, 494, 15), g(21, 494, 15), g(24, 506, 15), g(25, 519, 15)},
        {"edtD_14.d", F::Day, "edtD_14", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(44, 494, 15), g(44, 494, 15), g(52, 506, 15), g(54, 519, 15)},
        {"edtD_14.y", F::Year, "edtD_14", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(72, 494, 29), g(70, 494, 29), g(80, 506, 29), g(83, 519, 29)},
        {"edt_14_qualifier", F::Plain, "edt_14_qualifier", 0, A::Left, FitNever, Group::None, 0,
         "431", NA, g(148, 494, 40), NA, g(153, 518, 40)},

        // Box 15.
        {"edt_15_qualifier", F::Plain, "edt_15_qualifier", 0, A::Left, FitNever, Group::None, 0,
         "454", NA, g(289, 494, 40), NA, g(294, 518, 40)},
        {"edtD_15.m", F::Month, "edtD_15", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(349, 494, 15), g(357, 494, 15), g(351, 506, 15), g(356, 519, 15)},
        {"edtD_15.d", F::Day, "edtD_15", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(382, 494, 15), g(382, 494, 15), g(380, 506, 15), g(385, 519, 15)},
        {"edtD_15.y", F::Year, "edtD_15", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(410, 494, 29), g(408, 494, 29), g(404, 506, 29), g(413, 519, 29)},

        // Box 16.
        {"edtD_16_1.m", F::Month, "edtD_16_1", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(510, 494, 15), g(518, 494, 15), g(506, 506, 15), g(514, 519, 15)},
        {"edtD_16_1.d", F::Day, "edtD_16_1", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(539, 494, 15), g(542, 494, 15), g(534, 506, 15), g(545, 519, 15)},
        {"edtD_16_1.y", F::Year, "edtD_16_1", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(570, 494, 29), g(570, 494, 29), g(562, 506, 29), g(574, 519, 29)},
        {"edtD_16_2.m", F::Month, "edtD_16_2", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(645, 494, 15), g(654, 494, 15), g(634, 506, 15), g(647, 519, 15)},
        {"edtD_16_2.d", F::Day, "edtD_16_2", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(673, 494, 15), g(676, 494, 15), g(664, 506, 15), g(678, 519, 15)},
        {"edtD_16_2.y", F::Year, "edtD_16_2", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(700, 494, 29), g(700, 494, 29), g(689, 506, 29), g(708, 519, 29)},

        // Box 17.
        {"edt_17_qualifier", F::Plain, "edt_17_qualifier", 0, A::Left, FitNever, Group::None, 0,
         "DN", NA, g(6, 523, 23), NA, g(14, 548, 23)},
        {"edt_17", F::Plain, "edt_17", 0, A::Left, FitNever, Group::None, 0, "REFERRING PHYSICIAN",
         g(6, 523, 252), g(30, 523, 252), g(14, 534, 242), g(42, 548, 218)},
        {"edt_17a_1", F::Plain, "edt_17a_1", 0, A::Left, FitNever, Group::None, 0, "0B",
         g(282, 507, 19), g(281, 507, 23), g(285, 521, 19), g(285, 534, 22)},
        {"edt_17a", F::Plain, "edt_17a", 0, A::Left, FitNever, Group::None, 0, "REF OTHER ID",
         g(304, 507, 170), g(304, 507, 170), g(305, 521, 153), g(308, 534, 153)},
        {"edt_17b", F::Plain, "edt_17b", 0, A::Left, FitNever, Group::None, 0, "REF NPI ID",
         g(304, 523, 170), g(304, 523, 170), g(305, 537, 153), g(308, 550, 153)},

        // Box 18.
        {"edtD_18_1.m", F::Month, "edtD_18_1", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(510, 525, 15), g(518, 525, 15), g(506, 537, 15), g(514, 550, 15)},
        {"edtD_18_1.d", F::Day, "edtD_18_1", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(539, 525, 15), g(542, 525, 15), g(534, 537, 15), g(545, 550, 15)},
        {"edtD_18_1.y", F::Year, "edtD_18_1", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(570, 525, 29), g(570, 525, 29), g(562, 537, 29), g(574, 550, 29)},
        {"edtD_18_2.m", F::Month, "edtD_18_2", 0, A::Right, FitAlways, Group::None, 0, "05",
         g(645, 525, 15), g(654, 525, 15), g(634, 537, 15), g(647, 550, 15)},
        {"edtD_18_2.d", F::Day, "edtD_18_2", 0, A::Center, FitAlways, Group::None, 0, "05",
         g(673, 525, 15), g(676, 525, 15), g(664, 537, 15), g(678, 550, 15)},
        {"edtD_18_2.y", F::Year, "edtD_18_2", 0, A::Left, FitAlways, Group::None, 0, "2007",
         g(700, 525, 29), g(700, 525, 29), g(689, 537, 29), g(708, 550, 29)},

        // Boxes 19 and 20.
        {"edt_19_1", F::Plain, "edt_19_1", 0, A::Left, FitNever, Group::None, 0,
         "ADDITIONAL CLAIM INFO", g(136, 540, 342), g(240, 540, 238), g(137, 553, 326),
         g(242, 567, 217)},
        {"edt_19", F::Plain, "edt_19", 0, A::Left, FitNever, Group::None, 0,
         "ADDITIONAL CLAIM INFORMATION LINE 2", g(6, 555, 472), g(6, 555, 472), g(14, 568, 450),
         g(14, 582, 450)},
        {"chk_20.1", F::Mark, "chk_20", 1, A::Left, FitNever, Group::None, 0, "X", g(494, 555, 12),
         g(495, 555, 12), g(488, 569, 12), g(494, 582, 12)},
        {"chk_20.2", F::Mark, "chk_20", 2, A::Left, FitNever, Group::None, 0, "X", g(542, 555, 12),
         g(543, 555, 12), g(535, 569, 12), g(542, 582, 12)},
        {"edt_20", F::AmountDigits, "edt_20", 0, A::Right, FitNever, Group::None, 0, "20000",
         g(610, 554, 80), g(590, 554, 80), g(598, 569, 80), g(590, 582, 80)},

        // Box 21.
        {"edt_21_icd_ind", F::Plain, "edt_21_icd_ind", 0, A::Left, FitAlways, Group::None, 0, "0",
         NA, g(400, 572, 40), NA, g(400, 600, 40)},
        {"edt_21_1", F::Diagnosis, "edt_21_1", 0, A::Left, FitAlways, Group::None, 0, "123 45",
         gr(30, 588, 40, 120), gr(26, 588, 40, 110), gr(43, 598, 40, 120), gr(32, 614, 40, 110)},
        {"edt_21_2", F::Diagnosis, "edt_21_2", 0, A::Left, FitAlways, Group::None, 0, "123 45",
         gr(30, 619, 40, 120), gr(148, 588, 40, 110), gr(43, 630, 40, 120), gr(154, 614, 40, 110)},
        {"edt_21_3", F::Diagnosis, "edt_21_3", 0, A::Left, FitAlways, Group::None, 0, "123 45",
         gr(292, 588, 40, 120), gr(273, 588, 40, 110), gr(294, 598, 40, 120),
         gr(278, 614, 40, 110)},
        {"edt_21_4", F::Diagnosis, "edt_21_4", 0, A::Left, FitAlways, Group::None, 0, "123 45",
         gr(292, 619, 40, 120), gr(400, 588, 40, 60), gr(294, 630, 40, 120), gr(400, 614, 40, 60)},
        {"edt_21_e", F::Diagnosis, "edt_21_e", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(26, 604, 40, 110), NA, gr(32, 630, 40, 110)},
        {"edt_21_f", F::Diagnosis, "edt_21_f", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(148, 604, 40, 110), NA, gr(154, 630, 40, 110)},
        {"edt_21_g", F::Diagnosis, "edt_21_g", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(273, 604, 40, 110), NA, gr(278, 630, 40, 110)},
        {"edt_21_h", F::Diagnosis, "edt_21_h", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(400, 604, 40, 60), NA, gr(400, 630, 40, 60)},
        {"edt_21_i", F::Diagnosis, "edt_21_i", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(26, 619, 40, 110), NA, gr(32, 646, 40, 110)},
        {"edt_21_j", F::Diagnosis, "edt_21_j", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(148, 619, 40, 110), NA, gr(154, 646, 40, 110)},
        {"edt_21_k", F::Diagnosis, "edt_21_k", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(273, 619, 40, 110), NA, gr(278, 646, 40, 110)},
        {"edt_21_l", F::Diagnosis, "edt_21_l", 0, A::Left, FitAlways, Group::None, 0, "123 45", NA,
         gr(400, 619, 40, 60), NA, gr(400, 646, 40, 60)},

        // Boxes 22 and 23.
        {"edt_22_1", F::Plain, "edt_22_1", 0, A::Left, FitNever, Group::None, 0, "RESUB CODE",
         g(476, 588, 105), g(476, 588, 105), g(476, 601, 85), g(476, 615, 85)},
        {"edt_22_2", F::Plain, "edt_22_2", 0, A::Left, FitNever, Group::None, 0, "ORIGINAL REF NO",
         g(584, 588, 169), g(584, 588, 169), g(576, 601, 169), g(584, 615, 169)},
        {"edt_23", F::Plain, "edt_23", 0, A::Left, FitNever, Group::None, 0, "PRIOR AUTH NUMBER",
         g(476, 619, 273), g(476, 619, 273), g(476, 632, 261), g(476, 646, 261)},

        // Boxes 25 to 30.
        {"edt_25", F::Plain, "edt_25", 0, A::Left, FitNever, Group::None, 0, "FED TAX ID",
         g(5, 876, 144), g(5, 876, 144), g(14, 888, 144), g(14, 902, 144)},
        {"chk_25.1", F::Mark, "chk_25", 1, A::Left, FitNever, Group::None, 0, "X", g(159, 877, 12),
         g(159, 877, 12), g(163, 890, 12), g(164, 903, 12)},
        {"chk_25.2", F::Mark, "chk_25", 2, A::Left, FitNever, Group::None, 0, "X", g(179, 877, 12),
         g(179, 877, 12), g(182, 890, 12), g(184, 903, 12)},
        {"edt_26", F::Plain, "edt_26", 0, A::Left, FitNever, Group::None, 0, "PATIENT ACCT",
         g(213, 876, 140), g(213, 876, 140), g(217, 888, 126), g(218, 902, 126)},
        {"chk_27.1", F::Mark, "chk_27", 1, A::Left, FitNever, Group::None, 0, "X", g(362, 877, 12),
         g(362, 877, 12), g(358, 890, 12), g(364, 903, 12)},
        {"chk_27.2", F::Mark, "chk_27", 2, A::Left, FitNever, Group::None, 0, "X", g(410, 877, 12),
         g(410, 877, 12), g(405, 890, 12), g(410, 903, 12)},
        {"edt_28", F::Amount, "edt_28", 0, A::Right, FitNever, Group::None, 0, "200.00",
         g(480, 876, 90), g(479, 876, 90), g(483, 888, 79), g(490, 902, 79)},
        {"edt_29", F::Amount, "edt_29", 0, A::Right, FitNever, Group::None, 0, "200.00",
         g(576, 876, 90), g(576, 876, 90), g(589, 888, 65), g(599, 902, 65)},
        {"edt_30", F::Amount, "edt_30", 0, A::Right, FitNever, Group::None, 0, "200.00",
         g(665, 876, 86), NA, gr(662, 888, 76, 72), NA},

        // Box 31.
        {"edt_31_1", F::Plain, "edt_31_1", 0, A::Left, FitNever, Group::BottomRow, 0,
         "PROVIDER NAME", g(6, 926, 198), g(6, 926, 198), gr(14, 938, 198, 189),
         gr(14, 956, 198, 190)},
        {"edt_31_2", F::SignatureText, "edt_31_2", 0, A::Left, FitNever, Group::BottomRow, 1,
         "SIGNATURE", g(6, 950, 116), g(6, 950, 100), g(14, 962, 116), g(14, 976, 116)},
        {"edt_31_2.image", F::SignatureImage, "edt_31_2", 0, A::Left, FitNever, Group::BottomRow, 1,
         QString(), g(7, 944, 114, 25), g(7, 944, 100, 25), g(12, 952, 114, 25),
         g(12, 966, 114, 25)},
        {"edD_31_3", F::SignatureDate, "edD_31_3", 0, A::Right, FitNever, Group::BottomRow, 1,
         "04 04 2007", g(122, 950, 84), g(106, 950, 102, 19), g(124, 962, 80), g(124, 976, 80)},

        // Box 32.
        {"edt_32_1", F::Plain, "edt_32_1", 0, A::Left, FitNever, Group::BottomRow, 0,
         "FACILITY NAME", g(220, 906, 242), g(220, 906, 242), g(217, 922, 242), g(218, 934, 242)},
        {"edt_32_2", F::Plain, "edt_32_2", 0, A::Left, FitNever, Group::BottomRow, 1,
         "FACILITY ADDRESS", g(220, 921, 242), g(220, 921, 242), g(217, 937, 242),
         g(218, 949, 242)},
        {"edt_32_3", F::CityLine, "edt_32_3,edt_32_5,edt_32_6", 0, A::Left, FitNever,
         Group::BottomRow, 2, "FACILITY CITY ST ZIP", g(220, 936, 242), g(220, 936, 242),
         g(217, 952, 242), g(218, 964, 242)},
        {"edt_32_a", F::Plain, "edt_32_a", 0, A::Left, FitNever, Group::BottomRow, 3, "FAC NPI ID",
         g(228, 955, 99), g(228, 955, 99), g(226, 972, 89), g(230, 983, 89)},
        {"edt_32_4", F::Plain, "edt_32_4", 0, A::Left, FitNever, Group::BottomRow, 3,
         "FAC OTHER ID", g(333, 955, 133), g(333, 955, 133), g(332, 972, 129), g(338, 983, 129)},

        // Box 33.
        {"edt_33_4", F::Phone, "edt_33_4", 0, A::Left, FitRedOnly, Group::BottomRow, 3,
         "555  555  5555", gr(632, 893, 54, 120), gr(635, 893, 54, 117), g(622, 907, 111),
         g(632, 920, 111)},
        {"edt_33_1", F::Plain, "edt_33_1", 0, A::Left, FitAlways, Group::BottomRow, 0,
         "PROVIDER NAME", gr(480, 908, 54, 272), gr(480, 908, 54, 272), gr(468, 922, 54, 285),
         gr(474, 934, 54, 284)},
        {"edt_33_2", F::Plain, "edt_33_2", 0, A::Left, FitAlways, Group::BottomRow, 1,
         "PROVIDER ADDRESS", gr(480, 923, 54, 272), gr(480, 923, 54, 272), gr(468, 937, 54, 285),
         gr(474, 949, 54, 284)},
        {"edt_33_city", F::CityLine, "edt_33_city,edt_33_state,edt_33_zip", 0, A::Left, FitAlways,
         Group::BottomRow, 2, "PROVIDER CITY ST ZIP", gr(480, 938, 54, 272), gr(480, 938, 54, 272),
         gr(468, 952, 54, 285), gr(474, 964, 54, 284)},
        {"edt_33_a", F::Plain, "edt_33_a", 0, A::Left, FitNever, Group::BottomRow, 4, "PRO NPI ID",
         g(490, 955, 97), g(490, 955, 97), g(478, 972, 84), g(490, 983, 84)},
        {"edt_33_5", F::Plain, "edt_33_5", 0, A::Left, FitNever, Group::BottomRow, 4,
         "PRO OTHER ID", g(593, 955, 150), g(593, 955, 150), g(582, 972, 155), g(592, 983, 155)},
    };
    // The reference stays valid until the program ends, so callers need no copy. Row order becomes
    // element order in the layout, with the service lines appended after these rows. Ids have to
    // differ even when case is ignored, because element() returns the first match and a second row
    // of the same id could not be reached through it. The raises tighten a block from the top
    // down: box 32 on red paper has tops 906, 921, 936 and 955 with raises 0, 1, 2 and 3, which
    // gives 906, 920, 934 and 952 with reduced spacing and no vertical scaling.
    return specs;
}

const std::vector<LineSpec>& lineElements() {
    using F = Fill;
    using A = Align;
    static const std::vector<double> lower0805 = {697, 730, 761, 794, 826, 858};
    static const std::vector<double> lower0212 = {710, 743, 774, 808, 839, 871};
    static const std::vector<double> shaded0805 = {681, 714, 745, 778, 810, 842};
    static const std::vector<double> shaded0212 = {694, 726, 759, 792, 824, 855};
    static const std::vector<double> rendShaded0805 = {681, 713, 745, 778, 810, 842};
    static const std::vector<double> additional0805 = {682, 713, 745, 778, 810, 842};
    // The EPSDT row has NA for both 08/05 layouts and an empty list for that edition. This works
    // because the builder skips an absent Geo before it reads any top; giving the row a plain
    // 08/05 Geo would also require a list of six values, or at() would throw. The flag after the
    // point size is set for box 24B alone and widens its sixth line on blank paper. The two
    // rendering provider rows ask for 9 point and a height of 16, but on the plain 02/12 layout
    // they print in 10 point with the usual height of 17.
    static const std::vector<LineSpec> specs = {
        {"edtD_24a_", F::Month, A::Right, true, 10, false, "05", g(8, 683, 15), g(12, 683, 15),
         g(15, 697, 15), g(15, 710, 15), lower0805, lower0212},
        {"edtD_24a_", F::Day, A::Center, true, 10, false, "05", g(36, 683, 15), g(36, 683, 15),
         g(40, 697, 15), g(40, 710, 15), lower0805, lower0212},
        {"edtD_24a_", F::ServiceYear, A::Left, true, 10, false, "07", g(61, 683, 15),
         g(60, 683, 15), g(68, 697, 15), g(68, 710, 15), lower0805, lower0212},
        {"edtD_24a_TO", F::Month, A::Right, true, 10, false, "05", g(94, 683, 15), g(97, 683, 15),
         g(100, 697, 15), g(100, 710, 15), lower0805, lower0212},
        {"edtD_24a_TO", F::Day, A::Center, true, 10, false, "05", g(120, 683, 15), g(120, 683, 15),
         g(124, 697, 15), g(124, 710, 15), lower0805, lower0212},
        {"edtD_24a_TO", F::ServiceYear, A::Left, true, 10, false, "07", g(148, 683, 15),
         g(147, 683, 15), g(152, 697, 15), g(152, 710, 15), lower0805, lower0212},
        {"edt_24b_", F::Plain, A::Center, false, 10, true, "11", g(172, 683, 28), g(172, 683, 28),
         g(177, 697, 24), g(175, 710, 24), lower0805, lower0212},
        {"edt_24i_", F::Plain, A::Center, false, 10, false, "Y", g(200, 683, 28), g(200, 683, 28),
         g(205, 697, 28), g(204, 710, 28), lower0805, lower0212},
        {"edt_24d_", F::Plain, A::Left, false, 10, false, "9939N", g(240, 683, 66), g(240, 683, 66),
         g(236, 697, 58), g(238, 710, 58), lower0805, lower0212},
        {"edt_mod_1_", F::Plain, A::Left, false, 10, false, "M1", g(310, 683, 25), g(310, 683, 25),
         g(304, 697, 25), g(307, 710, 25), lower0805, lower0212},
        {"edt_mod_2_", F::Plain, A::Left, false, 10, false, "M2", g(340, 683, 25), g(340, 683, 25),
         g(337, 697, 25), g(339, 710, 25), lower0805, lower0212},
        {"edt_mod_3_", F::Plain, A::Left, false, 10, false, "M3", g(370, 683, 25), g(370, 683, 25),
         g(364, 697, 25), g(368, 710, 25), lower0805, lower0212},
        {"edt_mod_4_", F::Plain, A::Left, false, 10, false, "M4", g(400, 683, 25), g(400, 683, 25),
         g(392, 697, 25), gr(397, 710, 25, 23), lower0805, lower0212},
        {"edt_24e_", F::Plain, A::Left, false, 10, false, "ABCD", g(428, 683, 40), g(427, 683, 40),
         g(421, 697, 34), g(426, 710, 40), lower0805, lower0212},
        {"edt_24f_", F::Amount, A::Right, false, 10, false, "N00.00", g(468, 683, 80),
         g(468, 683, 80), g(470, 697, 72), g(476, 710, 72), lower0805, lower0212},
        {"edt_24g_", F::Units, A::Center, false, 10, false, "1", g(557, 683, 34), g(552, 683, 39),
         g(550, 697, 26), g(556, 710, 34), lower0805, lower0212},
        {"edt_24h_", F::Plain, A::Center, false, 10, false, "Y", g(592, 683, 18), g(593, 683, 18),
         g(586, 697, 16), g(595, 710, 16), lower0805, lower0212},
        {"edt_24_epsdt_",
         F::Plain,
         A::Center,
         false,
         10,
         false,
         "AV",
         NA,
         g(593, 668, 20),
         NA,
         gr(593, 694, 20, 18),
         {},
         shaded0212},
        {"edt_idqualifier_", F::Plain, A::Center, false, 10, false, "0B", g(612, 668, 26),
         g(613, 668, 26), g(606, 681, 26), g(614, 694, 26), shaded0805, shaded0212},
        {"edt_rendprov_nonnpi_", F::Plain, A::Left, false, 9, false, "REND OTHER ID",
         g(644, 668, 108, 16), g(648, 668, 104, 16), g(634, 681, 107, 16), g(644, 694, 107),
         rendShaded0805, shaded0212},
        {"edt_rendprov_npi_", F::Plain, A::Left, false, 9, false, "REND NPI ID",
         g(644, 683, 108, 16), g(648, 683, 104, 16), g(634, 697, 107, 16), g(644, 710, 107),
         lower0805, lower0212},
        {"edt_additional_", F::Plain, A::Left, false, 10, false, "SUPPLEMENTAL INFORMATION",
         g(6, 668, 606), g(6, 668, 585), g(12, 682, 570), g(14, 694, 570), additional0805,
         shaded0212},
    };
    // As with the box rows, the table lives until the program ends. The builder finishes all six
    // lines of a row before it starts the next, so the elements run column by column and not line
    // by line; code that wants one service line should look up ids by their number instead of
    // taking neighbours. Two rows limit their text on the plain 02/12 layout only: the fourth
    // modifier starts at 397 and has room for 23 of its 25 units, up to 420, and the centred EPSDT
    // code has 18 of 20, from 594 to 612.
    return specs;
}

} // namespace z6::print::tables
