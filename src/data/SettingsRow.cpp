#include "data/SettingsRow.h"

#include "data/RecordTable.h"

namespace z6 {

const std::vector<SettingsRow::Option>& SettingsRow::options() {
    static const std::vector<Option> list = {
        {"FormType", 2, 2},
        {"TotalChargesType", 1, 1},
        {"PrintType", 1, 1},
        {"ShowWindow1", 0, 0},
        {"ShowWindow3", 2, 2},
        {"ShowWindow4", 2, 2},
        {"ShowWindow5", 0, 0},
        {"ShowWindow9", 2, 2},
        {"ICDDecimalPrint", 1, 0},
        {"BalanceDueType", 1, 1},
        {"ECHType", 1, 1},
        {"AssignmentType", 1, 1},
        {"X12NextControlNumber", 1, 1},
    };
    return list;
}

const std::vector<std::pair<const char*, const char*>>& SettingsRow::textOptions() {
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"X12SenderQualifier", "ZZ"},
        {"X12ReceiverQualifier", "ZZ"},
        {"X12Production", "N"},
    };
    return list;
}

SettingsRow::SettingsRow(MainDB& db) : m_db(db) {}

std::optional<Row> SettingsRow::read() const {
    auto rows = RecordTable(m_db, QStringLiteral("Setting")).all();
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QString SettingsRow::insertWith(bool startup) const {
    RecordTable table(m_db, QStringLiteral("Setting"));
    Row row;
    for (const Option& o : options()) {
        if (table.hasColumn(QLatin1String(o.column)))
            row.set(QLatin1String(o.column), startup ? o.startupDefault : o.screenDefault);
    }
    for (const auto& [column, value] : textOptions())
        if (table.hasColumn(QLatin1String(column)))
            row.set(QLatin1String(column), QLatin1String(value));
    row.set(QStringLiteral("ProgPassword"), QString());
    row.set(QStringLiteral("ID_ClaimDefault"), QString());
    return table.insert(row);
}

bool SettingsRow::ensureExists() const {
    if (exists())
        return false;
    // Looked at again under the write lock: another copy of the program may be making it.
    Transaction tx(m_db);
    if (exists()) {
        tx.commit();
        return false;
    }
    insertWith(true);
    tx.commit();
    return true;
}

QString SettingsRow::insertWithScreenDefaults() const {
    return insertWith(false);
}

int SettingsRow::integer(const char* column) const {
    auto row = read();
    const QLatin1String c(column);
    if (!row)
        for (const Option& o : options())
            if (c == QLatin1String(o.column))
                return o.startupDefault;
    return row ? row->integer(c) : 0;
}

QString SettingsRow::text(const char* column) const {
    auto row = read();
    return row ? row->text(QLatin1String(column)) : QString();
}

void SettingsRow::set(const Row& values) const {
    RecordTable table(m_db, QStringLiteral("Setting"));
    auto row = read();
    if (!row)
        throw DbError(QStringLiteral("The settings row does not exist."));
    table.update(row->text(QStringLiteral("ID_Setting")), values);
}

} // namespace z6
