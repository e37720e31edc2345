#include "legacy/Restore42.h"

#include "backup/BackupFormat.h"
#include "backup/BackupReader.h"
#include "backup/CommaText.h"
#include "common/TextDecode.h"
#include "data/AppConfig.h"
#include "data/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <map>

namespace z6::legacy {

using namespace StagingLayout;

namespace {

// A row with fewer values than its version's layout: a file cut off in the middle of a row,
// whose missing values would silently come back empty (a claim without its dates and lines).
class ShortRow : public Error {
public:
    ShortRow(qsizetype has, int needs)
        : Error(QStringLiteral("the row holds %1 values where its layout has %2; the file is "
                               "cut off or damaged.")
                    .arg(has)
                    .arg(needs)) {}
};

enum class Target { None, Claim, Table, Setting };

struct Section {
    Target target = Target::None;
    QString table; // staging table of a Table section
};

Section sectionFor(QByteArrayView line, Version v) {
    QString name = QString::fromLatin1(line);
    if (name == QLatin1String("Claim"))
        name = QStringLiteral("tblClaim");
    if (name == QLatin1String("tblClaim"))
        return {Target::Claim, PatientsTable};
    if (name == QLatin1String("tblPatient"))
        return v == Version::V303 ? Section{Target::Claim, PatientsTable}
                                  : Section{Target::Table, QStringLiteral("Patient")};
    if (name == QLatin1String("tblProcedure") || name == QLatin1String("tblProcedureCode"))
        return {Target::Table, QStringLiteral("ProcedureCode")};
    if (name == QLatin1String("tblSetting"))
        return {Target::Setting, SettingTable};
    for (const char* t : {"Facility", "Insurance", "Provider", "RefProvider", "Diagnosis",
                          "RenProvider", "PlanProgram"})
        if (name == QStringLiteral("tbl") + QLatin1String(t))
            return {Target::Table, QString::fromLatin1(t)};
    return {};
}

QString decoded(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return TextDecode::fromWindows1252(bytes.toByteArray());
}

// One staging row being filled: a value per column of its table, null when not given.
struct StagingRow {
    const Table* table;
    QVariantList values;
    explicit StagingRow(const Table& t) : table(&t) {
        for (size_t i = 0; i < t.columns.size(); ++i)
            values << QVariant();
    }
    void set(const QString& column, const QVariant& v) {
        const int i = table->indexOf(column);
        if (i >= 0)
            values[i] = v;
    }
    QString text(const QString& column) const {
        const int i = table->indexOf(column);
        return i >= 0 ? values[i].toString() : QString();
    }
};

class Reader {
public:
    Reader(StagingDb& staging, Version v, SkippedValues& skipped)
        : m_staging(staging), m_db(staging.db()), m_version(v), m_skipped(skipped) {}

    void line(QByteArrayView plain) {
        if (plain.isEmpty())
            return;
        if (plain.startsWith(backup::Format::SectionPrefix) || plain == "Claim") {
            startSection(plain);
            return;
        }
        row(plain);
    }

    void startSection(QByteArrayView plain) {
        m_section = sectionFor(plain, m_version);
        m_keyFixed = false;
        if (m_section.target == Target::Setting)
            m_db.exec(QStringLiteral("Delete from \"Setting\""));
    }

    void row(QByteArrayView plain) {
        ++m_count;
        if (!m_keyFixed) {
            // The first row of a section continues the numbering of its table.
            if (m_section.target == Target::Claim || m_section.target == Target::Table)
                m_nextKey = m_staging.largestKey(m_section.table) + 1;
            m_keyFixed = true;
        }
        const qint64 key = m_nextKey++;
        if (m_section.target == Target::None)
            return;
        m_split.split(plain);
        m_values.clear();
        for (int i = 0; i < m_split.size(); ++i)
            m_values << decoded(m_split.value(i));
        switch (m_section.target) {
        case Target::Claim:
            claim(key);
            break;
        case Target::Table:
            other(key);
            break;
        case Target::Setting:
            setting();
            break;
        case Target::None:
            break;
        }
    }

    int count() const { return m_count; }

private:
    QVariant valueAt(int i) const {
        if (i >= m_values.size() || m_values[i].isEmpty())
            return {};
        return m_values[i];
    }

    // Fills the columns after the key, first..(size - leaveOut), from m_values at *at.
    void fill(StagingRow& r, int leaveOut, int& at) {
        const int end = int(r.table->columns.size()) - leaveOut;
        for (int c = 1; c < end; ++c)
            r.values[c] = valueAt(at++);
    }

    void insert(const StagingRow& r) {
        QString& sql = m_insert[r.table->name];
        if (sql.isEmpty()) {
            QStringList cols, marks;
            for (const Column& c : r.table->columns) {
                cols << QLatin1Char('"') + c.name + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            sql =
                QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(r.table->name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        m_db.execPositional(sql, r.values);
    }

    void claim(qint64 key) {
        const bool oldDates = m_version == Version::V303 || m_version == Version::V40;
        StagingRow master(table(PatientsTable)), dates(table(PatientDate)),
            checks(table(PatientCheck)), lines(table(PatientGr24));
        for (StagingRow* r : {&master, &dates, &checks, &lines})
            r->values[0] = key;
        int at = 0;
        fill(master, masterColumnsMissing(m_version), at);
        fill(dates, 0, at);
        fill(checks, 0, at);
        fill(lines, serviceLineColumnsMissing(m_version), at);
        if (m_values.size() < at)
            throw ShortRow(m_values.size(), at);

        if (oldDates) {
            for (size_t c = 1; c < dates.table->columns.size(); ++c) {
                const QString v = dates.values[int(c)].toString();
                if (v.trimmed().isEmpty()) {
                    dates.values[int(c)] = QVariant();
                    continue;
                }
                bool ok = false;
                const QString d = Restore42::oldDate(v, ok);
                if (ok) {
                    dates.values[int(c)] = d;
                } else {
                    dates.values[int(c)] = QVariant();
                    m_skipped.add(
                        {PatientDate, QString::number(key), dates.table->columns[c].name, v});
                }
            }
            QString service;
            for (int n = 1; n <= 6 && service.isEmpty(); ++n)
                service = dates.text(QStringLiteral("edtD_24a_%1").arg(n));
            if (service.isEmpty())
                service = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
            master.set(QStringLiteral("ServiceDate"), service);
            master.set(QStringLiteral("isActive"), QStringLiteral("Y"));
            master.set(QStringLiteral("use4DigitSvcYear"), QStringLiteral("N"));
        }
        if (m_version == Version::V303) {
            patientFromClaim(master, dates, checks);
            const QString first = dates.text(QStringLiteral("edtD_24a_1"));
            master.set(QStringLiteral("CreateDate"),
                       !first.isEmpty() ? first
                                        : QDateTime::currentDateTime().toString(
                                              QStringLiteral("MM/dd/yyyy hh:mm:ss")));
        }
        insert(master);
        insert(dates);
        insert(checks);
        insert(lines);
    }

    // 3.03 backups have no patient section: the patient of each claim is made from it, once
    // per name and birth date.
    void patientFromClaim(const StagingRow& master, const StagingRow& dates,
                          const StagingRow& checks) {
        const QString name = master.text(QStringLiteral("edt_2"));
        const QString dob = dates.text(QStringLiteral("edtD_3"));
        if (name.isEmpty() || dob.isEmpty())
            return;
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM \"Patient\" WHERE \"Pt_Name\" = :n AND "
                                       "\"Pt_DOB\" = :d LIMIT 1"),
                        {{QStringLiteral(":n"), name}, {QStringLiteral(":d"), dob}})
                .isValid())
            return;
        StagingRow p(table(QStringLiteral("Patient")));
        p.values[0] = m_staging.largestKey(QStringLiteral("Patient")) + 1;
        static const char* const fromChecks[][2] = {
            {"chk_1", "In_Program"},      {"chk_3", "Pt_Sex"},
            {"chk_6", "Pt_Relation"},     {"chk_8_1", "Pt_StatusMar"},
            {"chk_8_2", "Pt_StatusEdu"},  {"chk_9", "Ot_Sex"},
            {"chk_11a", "In_Sex"},        {"chk_11d", "In_AnotherPlan"},
            {"chk_8_2_1", "Pt_StatusEmp"}};
        static const char* const fromDates[][2] = {
            {"edtD_3", "Pt_DOB"}, {"edtD_11a", "In_DOB"}, {"edtD_9b", "Ot_DOB"}};
        static const char* const fromMaster[][2] = {
            {"edt_5_PHONE", "Pt_Phone"}, {"edt_7_PHONE", "In_Phone"},
            {"edt_1a", "In_IDNumber"},   {"edt_2", "Pt_Name"},
            {"edt_5", "Pt_Street"},      {"edt_5_CITY", "Pt_City"},
            {"edt_5_ZIP", "Pt_ZipCode"}, {"edt_st_1", "Pt_State"},
            {"edt_4", "In_Name"},        {"edt_7", "In_Street"},
            {"edt_7_CITY", "In_City"},   {"edt_7_ZIP", "In_ZipCode"},
            {"edt_st_2", "In_State"},    {"edt_st_3", "Pt_CondAutoState"},
            {"edt_11", "In_PolicyNum"},  {"edt_11b", "In_EmpName"},
            {"edt_11c", "In_PlanName"},  {"edt_9", "Ot_Name"},
            {"edt_9a", "Ot_PolicyNum"},  {"edt_9c", "Ot_EmpName"},
            {"edt_9d", "Ot_PlanName"},   {"edt_26", "Pt_ID"}};
        auto copy = [&p](const StagingRow& from, const char* const(&map)[2]) {
            const int i = from.table->indexOf(QLatin1String(map[0]));
            if (i >= 0)
                p.set(QLatin1String(map[1]), from.values[i]);
        };
        for (const auto& m : fromChecks)
            copy(checks, m);
        for (const auto& m : fromDates)
            copy(dates, m);
        for (const auto& m : fromMaster)
            copy(master, m);
        insert(p);
    }

    void other(qint64 key) {
        StagingRow r(table(m_section.table));
        r.values[0] = key;
        int at = 0;
        fill(r, 0, at);
        if (m_values.size() < at)
            throw ShortRow(m_values.size(), at);
        insert(r);
    }

    void setting() {
        StagingRow r(table(SettingTable));
        const int n = int(r.table->columns.size());
        for (int c = 0; c < n; ++c)
            r.values[c] = valueAt(c);
        // The last 4.2 release wrote one value more than the row has columns; the last column's
        // value is the one after its place.
        if (m_version == Version::V42b && m_values.size() > n)
            r.values[n - 1] = valueAt(n);
        if (m_version == Version::V303 || m_version == Version::V40) {
            r.set(QStringLiteral("BalanceDueType"), 1);
            r.set(QStringLiteral("AssignmentType"), 1);
        }
        insert(r);
    }

    static const Table& table(const QString& name) { return StagingLayout::table(name); }

    StagingDb& m_staging;
    MainDB& m_db;
    Version m_version;
    SkippedValues& m_skipped;
    Section m_section;
    bool m_keyFixed = false;
    qint64 m_nextKey = 1;
    int m_count = 0;
    backup::CommaText::Splitter m_split;
    QStringList m_values;
    std::map<QString, QString> m_insert;
};

} // namespace

Restore42::Restore42(StagingDb& staging, Version version, SkippedValues& skipped)
    : m_staging(staging), m_version(version), m_skipped(skipped) {}

QString Restore42::oldDate(const QString& value, bool& ok) {
    ok = true;
    if (value.trimmed().isEmpty())
        return {};
    QString v = value;
    v.remove(QLatin1Char(' '));
    if (v.size() == 10 && v[2] == QLatin1Char('/') && v[5] == QLatin1Char('/') &&
        QDate::fromString(v, QStringLiteral("MM/dd/yyyy")).isValid())
        return v;
    if (v.size() == 8 && QDate::fromString(v, QStringLiteral("MMddyyyy")).isValid())
        return v.left(2) + QLatin1Char('/') + v.mid(2, 2) + QLatin1Char('/') + v.mid(4);
    ok = false;
    return {};
}

int Restore42::run(const QString& backupPath, JobContext* job) {
    backup::BackupReader reader(backupPath, TextCipher::Key(TextCipher::latin1(
                                                AppConfig::cipherKey(), QStringLiteral("key"))));
    MainDB& db = m_staging.db();
    Transaction tx(db, MainDB::Lock::Immediate);
    m_staging.empty();
    Reader r(m_staging, m_version, m_skipped);
    const qint64 size = qMax<qint64>(1, reader.size());
    bool first = true;
    try {
        while (reader.next()) {
            const QByteArrayView plain = reader.plain();
            if (first && !plain.isEmpty()) {
                first = false;
                if (plain == backup::Format::VersionSection) {
                    reader.next(); // the version line, read before
                    continue;
                }
                if (!plain.startsWith(backup::Format::SectionPrefix) && plain != "Claim")
                    r.startSection(backup::Format::PatientSection); // the oldest files: rows only
            }
            r.line(plain);
            if (job && (reader.lineNumber() & 63) == 0) {
                job->setProgress(int(reader.position() * 1000 / size), 1000);
                job->throwIfCancelled();
            }
        }
    } catch (const DbError& e) {
        throw Error(QStringLiteral("Line %1 of the backup file could not be read into the "
                                   "staging database: %2 Nothing was restored.")
                        .arg(reader.lineNumber())
                        .arg(e.message()));
    } catch (const ShortRow& e) {
        throw Error(QStringLiteral("Line %1 of the backup file: %2 Nothing was restored.")
                        .arg(reader.lineNumber())
                        .arg(e.message()));
    }
    tx.commit();
    if (job)
        job->setProgress(1000, 1000);
    return r.count();
}

} // namespace z6::legacy
