#pragma once

#include "data/Row.h"
#include "print/FormLayout.h"

namespace z6::print {

// Gives every element of a layout its text from one claim, in the order the form's rules
// need (year positions reset first, then carrier, names, phones, money, dates, codes, marks).
void fillClaim(FormLayout& layout, const Row& claim);

// The alignment test: every element shows its sample text and every mark prints.
void fillSample(FormLayout& layout);

// Box 31's signature picture: a plain file name inside the program folder, or empty when the
// value is not such a name or no such file exists.
QString signaturePicturePath(const QString& programFolder, const QString& value);

} // namespace z6::print
