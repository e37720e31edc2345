#include "data/SettingsRow.h"

#include "data/RecordTable.h"

namespace z6 {

namespace {

// Either engine takes the name as spelled here (the file engine ignores the case of names, and
// the server's tables are made in lower case, which its statements are rewritten to).
const QString& settingTable() {
    static const QString name = QStringLiteral("Setting");
    return name;
}

} // namespace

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
    auto rows = RecordTable(m_db, settingTable()).all();
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void SettingsRow::requireTable() const {
    if (m_db.columns(settingTable()).isEmpty())
        throw DbError(QStringLiteral("Table %1 does not exist.").arg(settingTable()));
}

bool SettingsRow::exists() const {
    requireTable();
    return m_db.scalar(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(settingTable()))
        .isValid();
}

std::optional<Row> SettingsRow::readColumn(const char* column) const {
    // Only the table's own spelling of the name goes into the statement.
    const QString spelled = m_db.resolveColumn(settingTable(), QLatin1String(column));
    if (spelled.isEmpty()) // the row, when there is one, has no such value
        return exists() ? std::optional<Row>(Row()) : std::nullopt;
    std::optional<Row> row;
    m_db.selectEach(
        QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 1").arg(spelled, settingTable()), {},
        [&row](Row&& r) { row = std::move(r); });
    // Dates and timestamps as RecordTable reads them.
    if (row)
        row->setAt(0, RecordTable(m_db, settingTable()).fromStorage(spelled, row->valueAt(0)));
    return row;
}

QString SettingsRow::insertWith(bool startup) const {
    RecordTable table(m_db, settingTable());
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
    auto row = readColumn(column);
    const QLatin1String c(column);
    if (!row)
        for (const Option& o : options())
            if (c == QLatin1String(o.column))
                return o.startupDefault;
    return row ? row->integer(c) : 0;
}

QString SettingsRow::text(const char* column) const {
    auto row = readColumn(column);
    return row ? row->text(QLatin1String(column)) : QString();
}

void SettingsRow::set(const Row& values) const {
    RecordTable table(m_db, settingTable());
    auto row = read();
    if (!row)
        throw DbError(QStringLiteral("The settings row does not exist."));
    table.update(row->text(QStringLiteral("ID_Setting")), values);
}

} // namespace z6
