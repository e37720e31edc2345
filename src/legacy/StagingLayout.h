#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace z6::legacy {

// The previous generation's database layout, as its backups and the staging database hold it.
// Integer keys; each claim is split over four tables that share the claim number as key
// (PatientsTable, Patient_Date, Patient_Check, Patient_Gr_24). This is the one description of
// it: the staging database is made from it, the legacy restore reads rows by it and the
// conversion copies from it.
namespace StagingLayout {

enum class Type {
    Key,    // integer key (the first column of every table)
    Text,   // free text
    Date,   // a date, "MM/DD/YYYY"
    Stamp,  // a date and time
    Number, // a whole number (check-box codes, setting options)
};

struct Column {
    QString name;
    Type type;
};

struct Table {
    QString name;
    std::vector<Column> columns; // key first
    QStringList names() const;
    int indexOf(const QString& column) const; // case-insensitive; -1 when absent
};

// The versions of the previous generation's backups.
enum class Version { V303, V40, V42a, V42b };
// The version of a stamp ("3.03", "4.0_20061001", "4.2_20070401", "4.2_20080620"); false when
// the stamp is none of them.
bool versionFromStamp(const QString& stamp, Version& out);

// Claim tables.
inline const QString PatientsTable = QStringLiteral("PatientsTable");
inline const QString PatientDate = QStringLiteral("Patient_Date");
inline const QString PatientCheck = QStringLiteral("Patient_Check");
inline const QString PatientGr24 = QStringLiteral("Patient_Gr_24");
inline const QString SettingTable = QStringLiteral("Setting");

// Every staging table in the order the legacy restore empties them.
const std::vector<Table>& tables();
const Table& table(const QString& name);

// The record tables copied by the conversion as they are (all but the claim parts and the
// settings row), in no particular order.
QStringList recordTables();

// Trailing claim-master columns a backup of the version does not carry (the columns added by
// later versions sit at the end of the table).
int masterColumnsMissing(Version v);
// Trailing box 24 columns a backup of the version does not carry.
int serviceLineColumnsMissing(Version v);

// Modifier column of service line n (1..6): the line's modifiers run together.
QString modifierRun(int line);

} // namespace StagingLayout
} // namespace z6::legacy
