#pragma once

#include "data/Row.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace z6 {

// The fixed minimum requirements a stored claim is checked against before it is printed or
// batched. Evaluating the rules touches no database: it maps a claim's columns to findings.
namespace ScrubRules {

// One shortcoming of a claim: the rule code (uncut) and the message with its detail texts.
struct Finding {
    QString code;
    QString description;
    bool operator==(const Finding&) const = default;
};

// The claim's text of a column; empty for a null value.
using ColumnText = std::function<QString(const QString& column)>;

// Every claim column the rules read, in one fixed order (canonical spelling).
const QStringList& columns();

// The findings of one claim in the order the rules are evaluated. `form0212` switches on the
// rules and columns of the 02/12 edition (Setting.FormType 2).
std::vector<Finding> evaluate(const ColumnText& text, bool form0212);
// The same with the claim's texts given in the order of columns(), one per column.
std::vector<Finding> evaluate(const QStringList& values, bool form0212);
std::vector<Finding> evaluate(const Row& claim, bool form0212);

// Message of the service-line rules for a line 1..6 ("There is missing information in Line 03.").
QString lineMessage(int lineNo);

} // namespace ScrubRules
} // namespace z6
