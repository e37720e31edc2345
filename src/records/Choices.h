#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace z6 {

class MainDB;

// A value a coded column may hold and the text a drop-down shows for it.
struct Choice {
    QVariant value;
    QString text;
};

namespace Choices {

// The entries of a list of the Code table in the list's order: the value is CodeValueAlpha
// when `alpha` is set (the insurance program), CodeValueInt otherwise; the text is CodeDesc.
std::vector<Choice> codeList(MainDB& db, const QString& codeName, bool alpha = false);
// The state and territory abbreviations in alphabetical order.
QStringList states(MainDB& db);

} // namespace Choices
} // namespace z6
