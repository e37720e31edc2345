#pragma once

#include "claims/ClaimEdition.h"
#include "data/Row.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace z6 {

// The on-screen check of a claim: which boxes are missing, with the hint of each mark.
struct CheckMark {
    QString anchor;      // box the mark sits beside and that takes the focus ("edt_2", "chk_1_1")
    QStringList columns; // boxes coloured red (text boxes by column; groups by code column)
    QStringList groups;  // check-box groups framed (code columns)
    QString hint;        // the mark's hint text
};

namespace ClaimCheck {

// Checks the claim row; marks in form order (top first). Lines 2 to 6 are checked when they
// hold a "from" date; line 1 always.
std::vector<CheckMark> check(const Row& claim, const ClaimEdition& edition);

// Text of the completion message when nothing is marked.
QString noErrorsText();         // "Scrub Completed. No Errors Found."
QString noErrorsSaveQuestion(); // "Scrub Completed. No Errors Found. Save Changes?"

} // namespace ClaimCheck
} // namespace z6
