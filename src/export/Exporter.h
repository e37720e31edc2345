#pragma once

#include "export/ListQuery.h"

#include <QDateTime>
#include <QSqlQuery>
#include <functional>

namespace z6 {

class MainDB;

// Writes the rows of a query to HTML, Excel (.xlsx), comma- or tab-separated text, or the text
// the clipboard receives. Every list screen feeds it its own query; the query's column names
// become the header line. Dates come out as "M/d/yyyy", times as "h:mm AMPM" and date-times as
// "h:mm AMPM M/d/yyyy".
class Exporter {
public:
    enum class Format { Html, Excel, Csv, Tab, Clipboard };

    // Formats in the order they are offered; Excel is the one preselected.
    static const std::vector<Format>& formats();
    static Format preselected() { return Format::Excel; }
    static QString formatName(Format f);
    // The file extension the format proposes (without the dot; empty for the clipboard).
    static QString extension(Format f);
    // The file dialog filter of the format.
    static QString fileFilter(Format f);

    // Called after each row written, with the count so far.
    using Progress = std::function<void(int rows)>;

    // Column kinds by position (missing positions count as text); the header line takes the
    // query's column names.
    explicit Exporter(std::vector<ColumnKind> kinds = {});

    // The moment written into the footer line (now, unless set).
    void setExportTime(const QDateTime& when) { m_when = when; }

    // Runs the query (already prepared and bound, or executed) to the end and writes a file.
    // Throws z6::Error when the file cannot be written. Returns the number of rows written.
    int writeFile(QSqlQuery& query, Format format, const QString& path,
                  const Progress& progress = {});
    // The rows an export writes: a query, or rows held in memory.
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual QStringList names() const = 0;
        virtual bool next() = 0;
        virtual QVariant value(int column) const = 0;
    };
    int writeFile(Rows& rows, Format format, const QString& path, const Progress& progress = {});
    // Writes rows held in memory under the given header names (a list that is no one query).
    int writeTable(const QStringList& names, const std::vector<QVariantList>& rows, Format format,
                   const QString& path);

    // The tab-separated text with a header line that the clipboard export puts there.
    QString clipboardText(QSqlQuery& query, int* rows = nullptr, const Progress& progress = {});

    // Exports a list: runs its export statement. Returns the rows written.
    static int exportList(MainDB& db, const ListQuery& list, Format format, const QString& path,
                          const Progress& progress = {});

    // One value as text, by its kind.
    static QString valueText(const QVariant& value, ColumnKind kind);
    QString footerText() const;

private:
    ColumnKind kindAt(int column) const;
    void writeXlsx(Rows& rows, const QString& path, int* count, const Progress& progress);

    std::vector<ColumnKind> m_kinds;
    QDateTime m_when;
};

} // namespace z6
