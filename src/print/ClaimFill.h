#pragma once

#include "data/Row.h"
#include "print/FormLayout.h"

#include <QHash>
#include <QVariant>

namespace z6::print {

// Column values of one claim by lower-case name: a layout looks up about two hundred of them,
// so they are hashed once per claim.
class ClaimValues {
public:
    ClaimValues() = default;
    ClaimValues(const Row& row); // NOLINT: a claim row converts as it stands
    void set(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;
    // Null and missing read as an empty text.
    QString text(const QString& column) const;
    // Stored (ISO) or typed (MM/DD/YYYY) dates; invalid when empty or unreadable.
    QDate date(const QString& column) const;
    // The check-box code, or -1 when the column holds no number.
    int code(const QString& column) const;
    static QDate parseDate(QStringView text);

private:
    QHash<QString, QVariant> m_values;
};

// Gives every element of a layout its text from one claim, in the order the form's rules
// need (year positions reset first, then carrier, names, phones, money, dates, codes, marks).
void fillClaim(FormLayout& layout, const ClaimValues& claim);

// The alignment test: every element shows its sample text and every mark prints.
void fillSample(FormLayout& layout);

// Box 31's signature picture: a plain file name inside the program folder, or empty when the
// value is not such a name or no such file exists.
QString signaturePicturePath(const QString& programFolder, const QString& value);

} // namespace z6::print
