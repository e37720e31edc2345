/*
 * Converts the staging tables into the current database. run() copies the plain tables first, then
 * builds the settings row with its template, then the claims. Rows get new keys on the way, so
 * claims are not linked through legacy keys but by comparing field values with rows already in the
 * current tables, which is why the order in run() matters. Target describes a current table,
 * Cursor walks a staging table, and RowFiller joins the two by column name, passing text through
 * storedValue() and counting what a column cannot take in the shared SkippedValues.
 */
#include "legacy/MainDBConv.h"

#include "data/CaseInsensitive.h"
#include "data/Keys.h"
#include "data/Session.h"
#include "data/SettingsRow.h"
#include "legacy/StagingLayout.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace z6::legacy {

using namespace StagingLayout;

namespace {

// Doubles embedded quotes, so a"b becomes "a""b" and stays one SQL identifier.
QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString withoutSpaces(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

// A date as the previous generation wrote it (M/D/YYYY or ISO), with an optional time of day.
bool parseLegacyDateTime(const QString& text, QDate& date, QTime& time) {
    // The first space separates date from time: "3/7/2005 2:15 PM" gives "3/7/2005" and "2:15 PM".
    // The C locale keeps the result independent of the user's regional settings.
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : t.mid(space + 1).trimmed();
    const QLocale c = QLocale::c();
    date = c.toDate(datePart, QStringLiteral("M/d/yyyy"));
    if (!date.isValid())
        date = c.toDate(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    // A date alone means midnight. A time that is present but fits none of the formats below fails
    // the whole value, even though its date was valid.
    time = QTime(0, 0);
    if (timePart.isEmpty())
        return true;
    for (const char* f : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        time = c.toTime(timePart, QLatin1String(f));
        if (time.isValid())
            return true;
    }
    return false;
}

// Readable names of the converted tables for the closing message.
QString label(const QString& table) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Patient"), QStringLiteral("Patients")},
        {QStringLiteral("Facility"), QStringLiteral("Facilities")},
        {QStringLiteral("Insurance"), QStringLiteral("Payers")},
        {QStringLiteral("Provider"), QStringLiteral("Billing providers")},
        {QStringLiteral("RefProvider"), QStringLiteral("Referring providers")},
        {QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis codes")},
        {QStringLiteral("ProcedureCode"), QStringLiteral("Procedure codes")},
        {QStringLiteral("RenProvider"), QStringLiteral("Rendering providers")},
        {QStringLiteral("PlanProgram"), QStringLiteral("Plans")},
        {QStringLiteral("Claim"), QStringLiteral("Claims")}};
    // A table without an entry is shown under its own name.
    return labels.value(table, table);
}

// Rows of a staging table in key order, walked alongside the claims.
class Cursor {
public:
    // Stands on the first row when the constructor ends. A loop over query() must therefore test
    // isValid() before its first next(), or it would lose that row.
    Cursor(MainDB& db, const QString& table) : m_q(db.database()) {
        m_q.setForwardOnly(true);
        const Table& t = StagingLayout::table(table);
        if (!m_q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                          .arg(quoted(t.name), quoted(t.columns.front().name))))
            throw DbError(m_q.lastError().text());
        m_valid = m_q.next();
    }
    // Moves to the row with the key; false when there is none.
    bool seek(qint64 key) {
        // Moves forward only, so keys must be asked for in ascending order. With rows 3, 5 and 9,
        // seek(5) passes 3, seek(7) stops on 9 and returns false, and seek(9) still succeeds
        // because the row was not consumed.
        while (m_valid && m_q.value(0).toLongLong() < key)
            m_valid = m_q.next();
        return m_valid && m_q.value(0).toLongLong() == key;
    }
    QSqlQuery& query() { return m_q; }

private:
    QSqlQuery m_q;
    bool m_valid = false;
};

} // namespace

// What is known of one current table. The entries of columns and types, the indexes in position
// and the placeholders in insertSql all follow the same column order, so one index serves for all
// of them.
struct MainDBConv::Target {
    QString name;
    QStringList columns;
    QStringList types; // declared type of each column
    CaseInsensitiveMap<int> position;
    QString insertSql;

    int indexOf(const QString& column) const {
        const auto it = position.find(column);
        return it == position.end() ? -1 : it->second;
    }
    // One null per column, matching the placeholders. A column that nothing fills is inserted as
    // an explicit NULL, so a default declared in the table does not apply.
    QVariantList emptyRow() const {
        QVariantList v;
        v.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            v << QVariant();
        return v;
    }
};

MainDBConv::MainDBConv(MainDB& staging, MainDB& current, SkippedValues& skipped)
    : m_staging(staging), m_current(current), m_skipped(skipped) {}

// Defined here, where Target is a complete type, because destroying the owned targets needs its
// definition.
MainDBConv::~MainDBConv() = default;

// Returns the pair that claims() stores as edt_19_1 and edt_19. A bar is an explicit separator:
// "A|B" gives "A" and "B", and any further bar stays in the second part.
std::pair<QString, QString> MainDBConv::splitBox19(const QString& text) {
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        return {text.left(bar), text.mid(bar + 1)};
    const qsizetype len = text.size();
    // Up to 35 characters go into the first part alone, while 36 to 48 go undivided into the
    // second. Longer text is cut in two.
    if (len <= 35)
        return {text, QString()};
    if (len <= 48)
        return {QString(), text};
    // From character 36 leftwards, the first space cuts (and is dropped); the second line may
    // not grow past 47 characters, so the search stops there and cuts after that character.
    qsizetype p = 36; // 1-based
    for (;;) {
        if (text.at(p - 1) == QLatin1Char(' '))
            return {text.left(p - 1), text.mid(p)};
        // For 60 characters without a space, p falls from 36 to 13, where 60 - 12 = 48 exceeds 47.
        // The cut then comes after character 13 and leaves 47 for the second part.
        if (p - 1 < 1 || len - (p - 1) > 47)
            return {text.left(p), text.mid(p)};
        --p;
    }
}

// Cuts a run into pairs once the spaces are gone: "25 59RT" gives "25", "59" and "RT". At most
// four pairs are returned and a single character left at the end is dropped. The size is signed,
// so an empty run makes the limit -1 and the loop does not start.
QStringList MainDBConv::splitModifiers(const QString& run) {
    const QString s = withoutSpaces(run);
    QStringList pieces;
    for (qsizetype i = 0; i < s.size() - 1 && pieces.size() < 4; i += 2)
        pieces << s.mid(i, 2);
    return pieces;
}

// Turns legacy text into the value for a column of the declared type. False means the column
// cannot take the text, and out is then null. Empty text is not a failure: it returns true with a
// null.
bool MainDBConv::storedValue(const QString& declaredType, const QString& text, QVariant& out) {
    out = QVariant();
    if (text.isEmpty())
        return true;
    const QString t = declaredType.toUpper();
    if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME") ||
        t == QLatin1String("TIMESTAMP")) {
        QDate d;
        QTime time;
        if (!parseLegacyDateTime(text, d, time))
            return false;
        // A DATE column loses any time of day, while the other two types carry one: "3/7/2005"
        // becomes "2005-03-07" or "2005-03-07 00:00:00".
        out = t == QLatin1String("DATE")
                  ? d.toString(QStringLiteral("yyyy-MM-dd"))
                  : QDateTime(d, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return true;
    }
    // Matches any declared type containing INT, such as INTEGER or BIGINT. The text must be a
    // whole number within 64 bits; "12.5" is refused rather than rounded.
    if (t.contains(QLatin1String("INT"))) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        out = n;
        return true;
    }
    // Any other declared type, including an empty one, takes the text unchanged.
    out = text;
    return true;
}

// Describes a table on first use and answers from m_targets afterwards. The object sits behind a
// unique_ptr, so a returned reference stays good while further tables are added;
// settingsAndTemplate() holds several at once.
const MainDBConv::Target& MainDBConv::target(const QString& table) {
    auto it = m_targets.find(table);
    if (it != m_targets.end())
        return *it->second;
    auto t = std::make_unique<Target>();
    t->name = table;
    t->columns = m_current.columns(table);
    if (t->columns.isEmpty())
        throw Error(QStringLiteral("The database has no table %1.").arg(table));
    const QHash<QString, QString> types = m_current.columnTypes(table);
    QStringList cols, marks;
    for (int i = 0; i < t->columns.size(); ++i) {
        // A column whose type is not found gets an empty type, which storedValue() treats as text.
        t->types << types.value(t->columns[i].toLower());
        t->position.emplace(t->columns[i], i);
        cols << quoted(t->columns[i]);
        marks << QStringLiteral("?");
    }
    t->insertSql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return *m_targets.emplace(table, std::move(t)).first->second;
}

namespace {

// Puts a legacy value into a current row; a value the column cannot take is counted instead.
struct RowFiller {
    // These members refer to the caller's Target and row, so both must outlive the filler. Writes
    // land directly in the list that is inserted later.
    const QStringList& columns;
    const QStringList& types;
    const CaseInsensitiveMap<int>& position;
    QVariantList& values;
    SkippedValues& skipped;
    QString table;
    QString legacyKey;

    // False when the table has no such column.
    bool set(const QString& column, const QString& text) {
        const auto it = position.find(column);
        if (it == position.end())
            return false;
        // On failure the field keeps what it held before, normally null, and the original text
        // goes into the skipped list with the table and legacy key needed to find it again.
        QVariant v;
        if (MainDBConv::storedValue(types[it->second], text, v))
            values[it->second] = v;
        else
            skipped.add({table, legacyKey, columns[it->second], text});
        return true;
    }
    // Reads back the value as converted, not the legacy text: "3/7/1960" put into a DATE column
    // comes back as "1960-03-07". The claim lookups depend on this form.
    QString text(const QString& column) const {
        const auto it = position.find(column);
        return it == position.end() ? QString() : values[it->second].toString();
    }
    // Stores the value as given, with no conversion and no skipped entry. An unknown column is
    // ignored.
    void setRaw(const QString& column, const QVariant& v) {
        const auto it = position.find(column);
        if (it != position.end())
            values[it->second] = v;
    }
};

// Copies every column of the staging row after the key whose name the current table has.
void copyColumns(RowFiller& f, QSqlQuery& q, const Table& from, const QStringList& noSpaces = {},
                 const QStringList& leaveOut = {}) {
    for (size_t c = 1; c < from.columns.size(); ++c) {
        const QString& name = from.columns[c].name;
        if (leaveOut.contains(name, Qt::CaseInsensitive))
            continue;
        // Fields are read by position, so the columns of the staging table must stand in the order
        // the layout lists them.
        QString text = q.value(int(c)).toString();
        if (noSpaces.contains(name, Qt::CaseInsensitive))
            text = withoutSpaces(text);
        // The result is ignored on purpose of the name match: a legacy column that the current
        // table lacks is passed over and does not count as a skipped value.
        f.set(name, text);
    }
}

} // namespace

// Without a job the rows are merely counted. Cancelling leaves by exception from here, through
// whichever copy is under way.
void MainDBConv::step(int rows) {
    m_done += rows;
    if (m_job && (m_done & 63) == 0) {
        m_job->setProgress(m_done, m_total);
        m_job->throwIfCancelled();
    }
}

int MainDBConv::copyTable(const QString& name) {
    const Table& from = StagingLayout::table(name);
    const Target& t = target(name);
    // Columns named here lose their spaces while being copied; for other tables the list stays
    // empty.
    QStringList phones;
    if (name == QLatin1String("Patient"))
        phones = {QStringLiteral("Pt_Phone"), QStringLiteral("In_Phone")};
    else if (name == QLatin1String("Facility") || name == QLatin1String("Insurance") ||
             name == QLatin1String("Provider") || name == QLatin1String("RefProvider"))
        phones = {QStringLiteral("Phone")};
    Cursor rows(m_staging, name);
    QSqlQuery& q = rows.query();
    int n = 0;
    for (bool more = q.isValid(); more; more = q.next()) {
        QVariantList values = t.emptyRow();
        RowFiller f{t.columns, t.types, t.position, values, m_skipped, name, q.value(0).toString()};
        copyColumns(f, q, from, phones);
        // Replaces the null left for the key, which must be the table's first column. The legacy
        // key survives only in skipped-value entries.
        values[0] = newKey();
        m_current.execPositional(t.insertSql, values);
        ++n;
        step();
    }
    m_converted << QStringLiteral("%1: %2").arg(label(name)).arg(n);
    return n;
}

void MainDBConv::settingsAndTemplate() {
    // The program password belongs to this database, not to the legacy data: it is kept.
    const std::optional<Row> before = SettingsRow(m_current).read();
    // The old row had to be read before this, since its password is put back further down.
    m_current.exec(QStringLiteral("Delete from \"Setting\""));
    const Table& from = StagingLayout::table(SettingTable);
    Cursor rows(m_staging, SettingTable);
    QSqlQuery& q = rows.query();
    if (!q.isValid())
        return;
    const QString legacyKey = q.value(0).toString();
    auto legacy = [&](const char* column) {
        return q.value(from.indexOf(QLatin1String(column))).toString();
    };

    const Target& st = target(SettingTable);
    QVariantList settings = st.emptyRow();
    RowFiller sf{st.columns, st.types, st.position, settings, m_skipped, SettingTable, legacyKey};
    copyColumns(sf, q, from);
    // Runs after the copy, so a startup default fills an option only where the legacy row gave no
    // value.
    for (const SettingsRow::Option& o : SettingsRow::options())
        if (sf.text(QLatin1String(o.column)).isEmpty())
            sf.setRaw(QLatin1String(o.column), o.startupDefault);
    // Comes last so that it overrides any ProgPassword the copy may have brought in.
    if (before)
        sf.setRaw(QStringLiteral("ProgPassword"), before->value(QStringLiteral("ProgPassword")));
    // Kept because the link to the template can be set only once the template has a key of its
    // own.
    const QString settingKey = newKey();
    settings[0] = settingKey;
    m_current.execPositional(st.insertSql, settings);

    // The template's billing provider: by its other identifier, else by every field.
    const QString nonNpi = legacy("NonNPIID_33");
    QString providerKey;
    if (!nonNpi.isEmpty())
        providerKey = m_current
                          .scalar(QStringLiteral("SELECT ID_Provider FROM Provider WHERE PIN = :p"),
                                  {{QStringLiteral(":p"), nonNpi}})
                          .toString();
    // Pairs of a Provider column and the legacy setting that holds its value. The same pairs drive
    // both the search and the creation of a provider.
    static const char* const providerFields[][2] = {
        {"Name", "Name_33"},           {"Street", "Street_33"}, {"City", "City_33"},
        {"State", "State_33"},         {"Zip", "Zip_33"},       {"Phone", "Phone_33"},
        {"NPINumber", "NPINumber_33"}, {"PIN", "NonNPIID_33"}};
    if (providerKey.isEmpty()) {
        // Each pair adds a condition such as coalesce(Name, '') = :Name. The coalesce is needed
        // because empty legacy text is stored as NULL, which would not equal an empty string.
        QStringList where;
        QVariantMap params;
        for (const auto& f : providerFields) {
            where << QStringLiteral("coalesce(%1, '') = :%1").arg(QLatin1String(f[0]));
            params.insert(QStringLiteral(":") + QLatin1String(f[0]), legacy(f[1]));
        }
        providerKey = m_current
                          .scalar(QStringLiteral("SELECT ID_Provider FROM Provider WHERE ") +
                                      where.join(QStringLiteral(" AND ")),
                                  params)
                          .toString();
    }
    // Neither search found a provider, so one is created from the settings. claims() builds its
    // lookups later and can therefore link to this row as well.
    if (providerKey.isEmpty()) {
        const Target& pt = target(QStringLiteral("Provider"));
        QVariantList p = pt.emptyRow();
        RowFiller pf{pt.columns, pt.types, pt.position, p, m_skipped, QStringLiteral("Provider"),
                     legacyKey};
        for (const auto& f : providerFields)
            pf.set(QLatin1String(f[0]), QLatin1String(f[0]) == QLatin1String("Phone")
                                            ? withoutSpaces(legacy(f[1]))
                                            : legacy(f[1]));
        pf.set(QStringLiteral("TaxID"), legacy("TaxID"));
        pf.set(QStringLiteral("TaxIDType"), legacy("TaxIDType"));
        pf.setRaw(QStringLiteral("ChangeUser"), Session::userName());
        pf.setRaw(QStringLiteral("ChangeDate"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        providerKey = newKey();
        p[0] = providerKey;
        m_current.execPositional(pt.insertSql, p);
    }
    // Reads the row back whether it was found or just inserted, so the template takes its fields
    // from one source in either case.
    const std::vector<Row> provider =
        m_current.select(QStringLiteral("SELECT * FROM Provider WHERE ID_Provider = :k"),
                         {{QStringLiteral(":k"), providerKey}});

    const Target& tt = target(QStringLiteral("ClaimDefault"));
    QVariantList tpl = tt.emptyRow();
    RowFiller tf{tt.columns, tt.types, tt.position, tpl, m_skipped, QStringLiteral("ClaimDefault"),
                 legacyKey};
    tf.setRaw(QStringLiteral("ClaimDefaultName"), QStringLiteral("Main Template"));
    tf.setRaw(QStringLiteral("use4DigitSvcYear"), QStringLiteral("N"));
    tf.setRaw(QStringLiteral("isActive"), QStringLiteral("Y"));
    tf.setRaw(QStringLiteral("isPaid"), QStringLiteral("N"));
    tf.set(QStringLiteral("edt_24b_1"), legacy("POS_24B"));
    tf.set(QStringLiteral("edt_25"), legacy("TaxID"));
    tf.set(QStringLiteral("chk_25"), legacy("TaxIDType"));
    tf.set(QStringLiteral("chk_27"), legacy("AssignmentType"));
    tf.set(QStringLiteral("edt_31_1"), legacy("SignatureOnFile"));
    tf.setRaw(QStringLiteral("ID_Provider"), providerKey);
    // The template gets a copy of the provider's fields in addition to the ID_Provider link.
    // setRaw suffices because the values come from the current database.
    if (!provider.empty()) {
        static const char* const toTemplate[][2] = {
            {"Name", "edt_33_1"},      {"Street", "edt_33_2"}, {"City", "edt_33_city"},
            {"State", "edt_33_state"}, {"Zip", "edt_33_zip"},  {"NPINumber", "edt_33_a"},
            {"PIN", "edt_33_5"},       {"Phone", "edt_33_4"}};
        for (const auto& m : toTemplate)
            tf.setRaw(QLatin1String(m[1]), provider.front().value(QLatin1String(m[0])));
    }
    tf.setRaw(QStringLiteral("ChangeUser"), Session::userName());
    tf.setRaw(QStringLiteral("ChangeDate"),
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString templateKey = newKey();
    tpl[0] = templateKey;
    m_current.execPositional(tt.insertSql, tpl);
    // Closes the circle: the settings row was inserted before the template existed, so its
    // ID_ClaimDefault is filled in now.
    m_current.exec(
        QStringLiteral("UPDATE \"Setting\" SET ID_ClaimDefault = :t WHERE ID_Setting = :s"),
        {{QStringLiteral(":t"), templateKey}, {QStringLiteral(":s"), settingKey}});
    m_converted << QStringLiteral("Settings and \"Main Template\": 1");
}

namespace {

// First key of the rows of a current table per combination of values (the first row found
// wins, as a search from the top would).
class Lookup {
public:
    // Reads the table once into a hash, so that finding the links of a claim needs no further
    // query.
    Lookup(MainDB& db, const QString& table, const QString& key, const QStringList& columns) {
        QStringList cols;
        for (const QString& c : columns)
            cols << quoted(c);
        db.selectEach(QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(quoted(key), cols.join(QLatin1Char(',')), quoted(table)),
                      {}, [this, &columns](Row&& r) {
                          QStringList parts;
                          for (int i = 1; i <= columns.size(); ++i)
                              parts << r.valueAt(i).toString();
                          // The separator keeps neighbouring values apart: without it "AB" and "C"
                          // would give the same key as "A" and "BC". NULL columns join as empty
                          // strings.
                          const QString k = parts.join(QChar(0x1f));
                          if (!m_keys.contains(k))
                              m_keys.insert(k, r.valueAt(0).toString());
                      });
    }
    // The values must come in the column order given to the constructor, and they match exactly,
    // including case. No match gives an empty string.
    QString find(const QStringList& values) const { return m_keys.value(values.join(QChar(0x1f))); }

private:
    QHash<QString, QString> m_keys;
};

} // namespace

// Builds one claim from a row in each of four staging tables that share the same id, then finds
// its links by value. All of it goes into a single row that is inserted at the end.
void MainDBConv::claims() {
    const Target& t = target(QStringLiteral("Claim"));
    const Table& master = StagingLayout::table(PatientsTable);
    const Table& datesT = StagingLayout::table(PatientDate);
    const Table& checksT = StagingLayout::table(PatientCheck);
    const Table& linesT = StagingLayout::table(PatientGr24);

    // The order of this list and the two after it is tied to the texts() calls further down:
    // Street2 stands last here because edt_Title_2a stands last there.
    const QStringList insuranceCols = {QStringLiteral("Name"), QStringLiteral("Street"),
                                       QStringLiteral("City"), QStringLiteral("State"),
                                       QStringLiteral("Zip"),  QStringLiteral("Street2")};
    const QStringList facilityCols = {QStringLiteral("Name"),     QStringLiteral("Street"),
                                      QStringLiteral("City"),     QStringLiteral("State"),
                                      QStringLiteral("Zip"),      QStringLiteral("NPINumber"),
                                      QStringLiteral("ID_Number")};
    const QStringList providerCols = {QStringLiteral("Name"),      QStringLiteral("Street"),
                                      QStringLiteral("City"),      QStringLiteral("State"),
                                      QStringLiteral("Zip"),       QStringLiteral("Phone"),
                                      QStringLiteral("NPINumber"), QStringLiteral("PIN")};
    // The lookups are snapshots, so the tables they read must be completely filled before this
    // point.
    const Lookup patients(m_current, QStringLiteral("Patient"), QStringLiteral("ID_Patient"),
                          {QStringLiteral("Pt_Name"), QStringLiteral("Pt_DOB")});
    const Lookup insurances(m_current, QStringLiteral("Insurance"), QStringLiteral("ID_Insurance"),
                            insuranceCols);
    const Lookup facilities(m_current, QStringLiteral("Facility"), QStringLiteral("ID_Facility"),
                            facilityCols);
    const Lookup providers(m_current, QStringLiteral("Provider"), QStringLiteral("ID_Provider"),
                           providerCols);
    const QString ref = QStringLiteral("RefProvider"), refKey = QStringLiteral("ID_RefProvider");
    const Lookup refByNpi(m_current, ref, refKey, {QStringLiteral("NPINumber")});
    const Lookup refByOther(m_current, ref, refKey,
                            {QStringLiteral("NonNPICode"), QStringLiteral("ID_Number")});
    const Lookup refByName(m_current, ref, refKey, {QStringLiteral("Name")});

    const QStringList phones = {QStringLiteral("edt_5_PHONE"), QStringLiteral("edt_7_PHONE"),
                                QStringLiteral("edt_33_4")};
    Cursor masters(m_staging, PatientsTable);
    // All four cursors run in ascending key order, so the detail tables are passed through once
    // alongside the masters instead of being queried per claim.
    Cursor dates(m_staging, PatientDate), checks(m_staging, PatientCheck),
        lines(m_staging, PatientGr24);
    QSqlQuery& q = masters.query();
    int n = 0;
    for (bool more = q.isValid(); more; more = q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString legacyKey = QString::number(id);
        QVariantList values = t.emptyRow();
        RowFiller f{t.columns, t.types, t.position, values, m_skipped, QStringLiteral("Claim"),
                    legacyKey};
        // edt_19 is held back because the current table spreads its text over two columns, set
        // just below.
        copyColumns(f, q, master, phones, {QStringLiteral("edt_19")});
        const auto [first, second] =
            splitBox19(q.value(master.indexOf(QStringLiteral("edt_19"))).toString());
        f.set(QStringLiteral("edt_19_1"), first);
        f.set(QStringLiteral("edt_19"), second);

        // A claim without its date row ends the whole conversion instead of being stored
        // incomplete. The checkbox and block 24 rows are required in the same way.
        if (!dates.seek(id))
            throw Error(
                QStringLiteral("Error backing up Claims.  Date data not found for ID %1.").arg(id));
        copyColumns(f, dates.query(), datesT);
        if (!checks.seek(id))
            throw Error(
                QStringLiteral("Error backing up Claims.  Checkbox data not found for ID %1.")
                    .arg(id));
        copyColumns(f, checks.query(), checksT);
        if (!lines.seek(id))
            throw Error(
                QStringLiteral("Error backing up Claims.  Block 24 data not found for ID %1.")
                    .arg(id));
        copyColumns(f, lines.query(), linesT);
        for (int line = 1; line <= 6; ++line) {
            const QStringList mods =
                splitModifiers(lines.query().value(linesT.indexOf(modifierRun(line))).toString());
            for (int k = 0; k < mods.size(); ++k)
                f.set(QStringLiteral("edt_mod_%1_%2").arg(k + 1).arg(line), mods[k]);
        }

        auto texts = [&f](std::initializer_list<const char*> cols) {
            QStringList l;
            for (const char* c : cols)
                l << f.text(QLatin1String(c));
            return l;
        };
        // The links are sought only now, because texts() reads the row and needs the fields copied
        // from all four tables.
        f.setRaw(QStringLiteral("ID_Patient"), patients.find(texts({"edt_2", "edtD_3"})));
        f.setRaw(QStringLiteral("ID_Insurance"),
                 insurances.find(texts({"edt_Title_1", "edt_Title_2", "edt_Title_City",
                                        "edt_Title_State", "edt_Title_Zip", "edt_Title_2a"})));
        f.setRaw(QStringLiteral("ID_Facility"),
                 facilities.find(texts({"edt_32_1", "edt_32_2", "edt_32_3", "edt_32_5", "edt_32_6",
                                        "edt_32_a", "edt_32_4"})));
        f.setRaw(QStringLiteral("ID_Provider"),
                 providers.find(texts({"edt_33_1", "edt_33_2", "edt_33_city", "edt_33_State",
                                       "edt_33_Zip", "edt_33_4", "edt_33_a", "edt_33_5"})));
        // The first identifier present decides which lookup is used: edt_17b, then edt_17a_1
        // together with edt_17a, then the name in edt_17. If that lookup finds nothing, the later
        // ones are not tried and the link stays null.
        QString refProvider;
        if (!f.text(QStringLiteral("edt_17b")).isEmpty())
            refProvider = refByNpi.find(texts({"edt_17b"}));
        else if (!f.text(QStringLiteral("edt_17a_1")).isEmpty() &&
                 !f.text(QStringLiteral("edt_17a")).isEmpty())
            refProvider = refByOther.find(texts({"edt_17a_1", "edt_17a"}));
        else if (!f.text(QStringLiteral("edt_17")).isEmpty())
            refProvider = refByName.find(texts({"edt_17"}));
        // find() returns an empty string when nothing matches. Stored as it is, that would be a
        // link to an empty key, so it is turned into NULL.
        for (const auto* link : {"ID_Patient", "ID_Insurance", "ID_Facility", "ID_Provider"})
            if (f.text(QLatin1String(link)).isEmpty())
                f.setRaw(QLatin1String(link), QVariant());
        f.setRaw(QStringLiteral("ID_RefProvider"),
                 refProvider.isEmpty() ? QVariant() : QVariant(refProvider));

        values[0] = newKey();
        // Set regardless of what was copied, whereas the next two fields get a default only when
        // they are empty.
        f.setRaw(QStringLiteral("isPaid"), QStringLiteral("N"));
        if (f.text(QStringLiteral("IsActive")).isEmpty())
            f.setRaw(QStringLiteral("IsActive"), QStringLiteral("Y"));
        if (f.text(QStringLiteral("use4DigitSvcYear")).isEmpty())
            f.setRaw(QStringLiteral("use4DigitSvcYear"), QStringLiteral("N"));
        try {
            m_current.execPositional(t.insertSql, values);
        } catch (const DbError& e) {
            // Adds the legacy id to the database message, since the new key would mean nothing to
            // someone looking for the claim in the old data.
            throw Error(QStringLiteral("Legacy claim %1 could not be converted: %2")
                            .arg(legacyKey, e.message()));
        }
        ++n;
        // Four rows, one from each staging table that went into this claim.
        step(4);
    }
    m_converted << QStringLiteral("%1: %2").arg(label(QStringLiteral("Claim"))).arg(n);
}

// Counts the staging rows first so that progress has a total, then converts in an order that the
// later steps rely on. The caller supplies the transaction, and cancelling or failing leaves by
// exception.
void MainDBConv::run(JobContext* job) {
    m_job = job;
    m_done = 0;
    m_total = 0;
    for (const Table& t : StagingLayout::tables())
        m_total +=
            m_staging.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(t.name))).toInt();
    // An empty staging database would otherwise give the progress display a total of zero.
    m_total = qMax(1, m_total);
    if (job) {
        job->setProgress(0, m_total);
        job->throwIfCancelled();
    }

    copyTable(QStringLiteral("Patient"));
    copyTable(QStringLiteral("Facility"));
    // Puts the hyphen into longer codes, so "123456789" becomes "12345-6789"; codes that already
    // have one are left alone. It must precede claims(), whose facility lookup compares zip codes
    // in this form.
    m_current.exec(
        QStringList{QStringLiteral("update facility set"),
                    QStringLiteral("zip = substr(zip, 1, 5) || '-' || substr(zip, 6, 4)"),
                    QStringLiteral("where Length(zip) > 5 and not (zip like '%-%')")});
    for (const char* t : {"Insurance", "Provider", "RefProvider", "Diagnosis", "ProcedureCode"})
        copyTable(QLatin1String(t));
    // Needs the Provider rows copied above, because it searches them for the template's billing
    // provider before creating one.
    settingsAndTemplate();
    copyTable(QStringLiteral("RenProvider"));
    copyTable(QStringLiteral("PlanProgram"));
    // Last of the conversions, since its lookups read the patients, payers, facilities and both
    // kinds of provider from the current tables.
    claims();
    if (job) {
        // The last point at which a cancel stops the conversion; after it the job is shown as
        // complete.
        job->throwIfCancelled();
        job->setProgress(m_total, m_total);
    }
}

} // namespace z6::legacy
