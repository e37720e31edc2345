#pragma once

// Backup files of the previous generation, written from rows given by column name: the value
// order comes from the staging layout and the version, the lines go through the real text
// encipherment with this installation's key.

#include "backup/CommaText.h"
#include "data/AppConfig.h"
#include "data/TextCipher.h"
#include "legacy/StagingLayout.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QtTest>

namespace z6::test {

using Values = QHash<QString, QString>;

class LegacyBackup {
public:
    explicit LegacyBackup(const QString& stamp) : m_stamp(stamp) {
        QVERIFY(legacy::StagingLayout::versionFromStamp(stamp, m_version));
    }
    const QString& stamp() const { return m_stamp; }
    bool is303() const { return m_version == legacy::StagingLayout::Version::V303; }
    bool oldDates() const { return is303() || m_version == legacy::StagingLayout::Version::V40; }

    // A plain line as it stands ("tblFacility", "Claim").
    void line(const QByteArray& plain) { m_lines << plain; }

    // The claim section's header as the version writes it.
    void claimSection() { line(is303() ? "tblPatient" : "tblClaim"); }

    // A claim: values of the four claim tables by column name (dates as the version writes
    // them), the key left out.
    void claim(const Values& v) {
        using namespace legacy::StagingLayout;
        QStringList values;
        appendColumns(values, table(PatientsTable), v, masterColumnsMissing(m_version));
        appendColumns(values, table(PatientDate), v, 0);
        appendColumns(values, table(PatientCheck), v, 0);
        appendColumns(values, table(PatientGr24), v, serviceLineColumnsMissing(m_version));
        m_lines << commaText(values);
    }

    // A row of a record table (its columns after the key).
    void row(const QString& table, const Values& v) {
        QStringList values;
        appendColumns(values, legacy::StagingLayout::table(table), v, 0);
        m_lines << commaText(values);
    }

    // The settings row: every column from the first (the key included).
    void settings(const Values& v, const QStringList& extra = {}) {
        QStringList values;
        for (const auto& c : legacy::StagingLayout::table(QStringLiteral("Setting")).columns)
            values << v.value(c.name);
        values << extra;
        m_lines << commaText(values);
    }

    // Writes the file: the version lines (none for 3.03, which had no version table) and the
    // lines, each enciphered on its own.
    void write(const QString& path) const {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const TextCipher::Key key(AppConfig::cipherKey().toLatin1());
        QList<QByteArray> all;
        if (!is303())
            all << "tblVersion" << m_stamp.toLatin1();
        all << m_lines;
        for (const QByteArray& plain : all) {
            QByteArray out;
            TextCipher::encipherAppend(plain, key, out);
            QVERIFY(f.write(out + "\r\n") == out.size() + 2);
        }
    }

    // A date as the version writes it: MMDDYYYY for 3.03 and 4.0, MM/DD/YYYY later.
    QString date(const QString& mmddyyyy) const {
        return oldDates() ? QString(mmddyyyy).remove(QLatin1Char('/')) : mmddyyyy;
    }

private:
    static void appendColumns(QStringList& out, const legacy::StagingLayout::Table& t,
                              const Values& v, int leaveOut) {
        for (size_t i = 1; i + size_t(leaveOut) < t.columns.size(); ++i)
            out << v.value(t.columns[i].name);
    }
    static QByteArray commaText(const QStringList& values) {
        QByteArray line;
        for (int i = 0; i < values.size(); ++i)
            backup::CommaText::append(line, values[i].toUtf8(), i == 0);
        return line;
    }

    QString m_stamp;
    legacy::StagingLayout::Version m_version{};
    QList<QByteArray> m_lines;
};

} // namespace z6::test
