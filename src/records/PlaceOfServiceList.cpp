/*
 * Describes the Place of Service list over a subselect that casts each code to an integer, so that
 * codes order and compare as numbers, 2 before 11.
 */
#include "records/PlaceOfServiceList.h"

namespace z6::PlaceOfServiceList {

ListQuery query() {
    std::vector<ListColumn> cols = {
        {QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("Code"), ColumnKind::Number,
         60, true},
        {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Name"), ColumnKind::Text,
         320, true},
        {QStringLiteral("Description"), QStringLiteral("Description"),
         QStringLiteral("Description"), ColumnKind::Text, 200, false},
    };
    // The subselect needs its alias to act as a table, and must keep ID, the list's key.
    return ListQuery(QStringLiteral("(Select ID, CAST(Code AS integer) as Code, Name, "
                                    "Description From PlaceOfService) PlaceSvc"),
                     QStringLiteral("ID"), std::move(cols));
}

} // namespace z6::PlaceOfServiceList
