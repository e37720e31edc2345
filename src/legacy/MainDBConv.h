#pragma once

#include "data/JobContext.h"
#include "data/MainDB.h"
#include "legacy/SkippedValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

namespace z6::legacy {

// Copies the staging database into the current tables, in a fixed order: patients and
// facilities (facility ZIP codes reformatted), payers, providers, referring providers, codes;
// the settings row and the "Main Template"; rendering providers and plans; then the claims,
// each put together from its four parts with box 19 split, modifiers split and its links
// found again by matching values. Every row gets a new key; rows are added to what the tables
// hold. Runs on the caller's transaction: a failure throws and the caller undoes everything.
class MainDBConv {
public:
    MainDBConv(MainDB& staging, MainDB& current, SkippedValues& skipped);
    ~MainDBConv();

    // Throws z6::Error naming the legacy claim (and Cancelled).
    void run(JobContext* job = nullptr);

    // What was converted, a line per table ("Claims: 1000").
    QStringList converted() const { return m_converted; }

    // Box 19 of a legacy claim, split into its two lines (edt_19_1, edt_19).
    static std::pair<QString, QString> splitBox19(const QString& text);
    // The modifiers run together in a legacy service line, two characters each (at most 4).
    static QStringList splitModifiers(const QString& run);

    // A legacy value made into the stored form of a current column of the declared type
    // (dates as ISO, numbers as numbers); false when the column cannot take it. An empty text
    // gives null.
    static bool storedValue(const QString& declaredType, const QString& text, QVariant& out);

private:
    struct Target;
    const Target& target(const QString& table);
    QString copyValue(const QString& table, const QString& legacyKey, const QString& column,
                      const QString& text, QVariant& out);
    int copyTable(const QString& name);
    void settingsAndTemplate();
    void claims();
    void step(int rows = 1);

    MainDB& m_staging;
    MainDB& m_current;
    SkippedValues& m_skipped;
    JobContext* m_job = nullptr;
    int m_done = 0;
    int m_total = 1;
    QStringList m_converted;
    std::map<QString, std::unique_ptr<Target>> m_targets;
};

} // namespace z6::legacy
