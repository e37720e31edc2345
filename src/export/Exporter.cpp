/*
 * Turns rows into HTML, CSV, tab-separated text or an .xlsx workbook, or into one string for the
 * clipboard. File exports read through the forward-only Rows interface, which wraps either a query
 * or a table in memory, so the writers need not know the source. Text formats stream straight into
 * an OutputFile, while a workbook is first built in a temporary file and then copied. Both must
 * reach commit() to finish, and errors leave as exceptions. Apart from numbers in a workbook,
 * cells pass through valueText with the kind of their column.
 */
#include "export/Exporter.h"

#include "common/Log.h"
#include "common/OutputFile.h"
#include "data/DbError.h"
#include "data/DynamicLibrary.h"
#include "data/MainDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QTextStream>

#include <xlsxwriter.h>

namespace z6 {

namespace {

// The spreadsheet library (and the compression and crypto libraries it needs) is opened at the
// first spreadsheet export, not at every start of the program.
// clang-format off
#define Z6_XLSX_FUNCTIONS(X) \
    X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(format_set_bold) \
    X(worksheet_set_column) X(worksheet_write_string) X(worksheet_write_number) \
    X(workbook_close) X(lxw_strerror)
// clang-format on
Z6_LIBRARY_API(Xlsx, Z6_XLSX_FUNCTIONS)

const Xlsx& xlsx() {
    // The function table is bound once and shared by later exports. If binding throws, the static
    // stays uninitialised and the next call tries again.
    static const Xlsx api =
        bindLibrary<Xlsx>("libxlsxwriter.so.4", QStringLiteral("The spreadsheet library"));
    return api;
}
#undef Z6_XLSX_FUNCTIONS

const QString kDate = QStringLiteral("M/d/yyyy");
const QString kTime = QStringLiteral("h:mm AP");
const QString kDateTime = QStringLiteral("h:mm AP M/d/yyyy");

// Tries one form after another and returns an invalid value when none fits, so callers must test
// isValid().
QDateTime parseStamp(const QString& s) {
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. Smith, "Al" becomes "Smith, ""Al""", while plain text passes unchanged.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The tab format has no quoting, so a tab or line break inside a value would start a new column or
// row. Each such character becomes one space, which turns a CR LF pair into two.
QString tabField(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return t;
}

QStringList headerNames(const QSqlQuery& query) {
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

// Runs a query that is only prepared, and leaves one that is already active alone, so it is not
// executed twice.
void ensureActive(QSqlQuery& query) {
    if (!query.isActive() && !query.exec())
        throw DbError(query.lastError().text());
}

// The rows of a query.
class QueryRows : public Exporter::Rows {
public:
    // Executing here means the column names can be read before the first next(). The query is held
    // by reference and must outlive this object.
    explicit QueryRows(QSqlQuery& q) : m_q(q) { ensureActive(m_q); }
    QStringList names() const override { return headerNames(m_q); }
    bool next() override { return m_q.next(); }
    QVariant value(int column) const override { return m_q.value(column); }

private:
    QSqlQuery& m_q;
};

// Rows held in memory.
class TableRows : public Exporter::Rows {
public:
    // Keeps references, not copies: both lists must outlive this object.
    TableRows(const QStringList& names, const std::vector<QVariantList>& rows)
        : m_names(names), m_rows(rows) {}
    QStringList names() const override { return m_names; }
    bool next() override { return ++m_at < int(m_rows.size()); }
    QVariant value(int column) const override {
        const QVariantList& r = m_rows[size_t(m_at)];
        // A row shorter than the header gives null values, which come out as empty cells.
        return column < r.size() ? r[column] : QVariant();
    }

private:
    const QStringList& m_names;
    const std::vector<QVariantList>& m_rows;
    // Starts before the first row, as a fresh query does, so next() must succeed before value() is
    // called.
    int m_at = -1;
};

} // namespace

const std::vector<Exporter::Format>& Exporter::formats() {
    static const std::vector<Format> list = {Format::Html, Format::Excel, Format::Csv, Format::Tab,
                                             Format::Clipboard};
    return list;
}

// Neither this switch nor the two below has a default case, so a compiler that warns about
// unhandled enumerators points out a newly added format.
QString Exporter::formatName(Format f) {
    switch (f) {
    case Format::Html:
        return QStringLiteral("HTML");
    case Format::Excel:
        return QStringLiteral("Excel");
    case Format::Csv:
        return QStringLiteral("Comma-separated text");
    case Format::Tab:
        return QStringLiteral("Tab-separated text");
    case Format::Clipboard:
        return QStringLiteral("Clipboard");
    }
    return {};
}

QString Exporter::extension(Format f) {
    switch (f) {
    case Format::Html:
        return QStringLiteral("html");
    case Format::Excel:
        return QStringLiteral("xlsx");
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Tab:
        return QStringLiteral("txt");
    case Format::Clipboard:
        break;
    }
    return {};
}

QString Exporter::fileFilter(Format f) {
    switch (f) {
    case Format::Html:
        return QStringLiteral("HTML files (*.html *.htm)");
    case Format::Excel:
        return QStringLiteral("Excel files (*.xlsx)");
    case Format::Csv:
        return QStringLiteral("Comma-separated files (*.csv)");
    case Format::Tab:
        return QStringLiteral("Text files (*.txt)");
    case Format::Clipboard:
        break;
    }
    return {};
}

Exporter::Exporter(std::vector<ColumnKind> kinds) : m_kinds(std::move(kinds)) {}

// An exporter built without kinds treats every column as text. Values that arrive as real dates or
// times are still formatted, because valueText looks at their type first.
ColumnKind Exporter::kindAt(int column) const {
    return column < int(m_kinds.size()) ? m_kinds[column] : ColumnKind::Text;
}

// The value's own type decides first; the column kind matters only for values of other types, such
// as dates stored as strings. "2026-12-07" becomes "12/7/2026" in a Date column and stays as it is
// in a Text column. Strings that cannot be parsed are returned unchanged, so no content is lost.
QString Exporter::valueText(const QVariant& value, ColumnKind kind) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(kDate);
    case QMetaType::QTime:
        return value.toTime().toString(kTime);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kDateTime);
    default:
        break;
    }
    const QString s = value.toString();
    switch (kind) {
    case ColumnKind::Date: {
        // Only the first ten characters are parsed, which drops a time part: "2026-12-07T09:30:00"
        // gives "12/7/2026".
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(kDate) : s;
    }
    case ColumnKind::Time: {
        QTime t = QTime::fromString(s, Qt::ISODate);
        return t.isValid() ? t.toString(kTime) : s;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = parseStamp(s);
        if (dt.isValid())
            return dt.toString(kDateTime);
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? d.toString(kDate) : s;
    }
    default:
        return s;
    }
}

// The writers call this after the last row, so without a set time the footer shows when the export
// ended, not when it began.
QString Exporter::footerText() const {
    const QDateTime when = m_when.isValid() ? m_when : QDateTime::currentDateTime();
    return QStringLiteral("Exported ") + when.toString(kDateTime);
}

int Exporter::writeFile(QSqlQuery& query, Format format, const QString& path,
                        const Progress& progress) {
    // The query is executed here, so a failing statement throws DbError before the target file is
    // touched.
    QueryRows rows(query);
    return writeFile(rows, format, path, progress);
}

int Exporter::writeTable(const QStringList& names, const std::vector<QVariantList>& table,
                         Format format, const QString& path) {
    TableRows rows(names, table);
    return writeFile(rows, format, path, {});
}

// The common path of all file exports. It consumes the rows, so the same Rows object cannot be
// written twice.
int Exporter::writeFile(Rows& query, Format format, const QString& path, const Progress& progress) {
    int rows = 0;
    if (format == Format::Excel) {
        writeXlsx(query, path, &rows, progress);
        return rows;
    }
    if (format == Format::Clipboard)
        throw Error(QStringLiteral("The clipboard is not a file."));

    // The user chose the file (and was asked before replacing one).
    OutputFile file(path, OutputFile::Existing::Replace);
    file.open();
    QTextStream out(&file.device());
    out.setEncoding(QStringConverter::Utf8);
    const QStringList names = query.names();
    const int n = names.size();
    const QLatin1String eol("\r\n");

    if (format == Format::Html) {
        out << "<!DOCTYPE html>" << eol << "<html><head><meta charset=\"utf-8\"><title>"
            << "Export</title></head><body>" << eol << "<table border=\"1\">" << eol << "<tr>";
        for (const QString& h : names)
            out << "<th>" << h.toHtmlEscaped() << "</th>";
        out << "</tr>" << eol;
        while (query.next()) {
            out << "<tr>";
            // Names and values are escaped, so a "<" or "&" in the data shows as text and cannot
            // break the table markup.
            for (int c = 0; c < n; ++c)
                out << "<td>" << valueText(query.value(c), kindAt(c)).toHtmlEscaped() << "</td>";
            out << "</tr>" << eol;
            // Calling an empty std::function throws, hence the test; the row is counted either
            // way.
            if (progress)
                progress(++rows);
            else
                ++rows;
        }
        out << "</table>" << eol << "<p>" << footerText().toHtmlEscaped() << "</p>" << eol
            << "</body></html>" << eol;
    } else {
        const bool csv = format == Format::Csv;
        const QLatin1Char sep(csv ? ',' : '\t');
        // The footer goes through the same function as names and cells, so every field follows the
        // rules of the chosen format.
        auto field = [csv](const QString& t) { return csv ? csvField(t) : tabField(t); };
        for (int c = 0; c < n; ++c)
            out << (c ? QString(sep) : QString()) << field(names[c]);
        out << eol;
        while (query.next()) {
            for (int c = 0; c < n; ++c) {
                if (c)
                    out << sep;
                out << field(valueText(query.value(c), kindAt(c)));
            }
            out << eol;
            if (progress)
                progress(++rows);
            else
                ++rows;
        }
        // An empty line separates the footer from the data.
        out << eol << field(footerText()) << eol;
    }
    // The stream keeps its own buffer. Without the flush, the end of the text could still be
    // missing from the file when it is checked and committed.
    out.flush();
    file.check();
    file.commit();
    return rows;
}

void Exporter::writeXlsx(Rows& query, const QString& path, int* rows, const Progress& progress) {
    // The workbook is made beside the target and copied into place through a checked,
    // atomic write once complete: a failure leaves any earlier file as it was.
    OutputFile::checkTarget(path, OutputFile::Existing::Replace);
    const QFileInfo target(path);
    // The name extends the target's own: list.xlsx gives list.xlsx, six characters filled in by
    // Qt, and .part. The object removes the file when it goes out of scope, on errors too.
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                        QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), part.errorString()));
    // The library opens the file itself by name, so only the name is needed from here on.
    part.close();
    const QByteArray file = QFile::encodeName(part.fileName());
    const Xlsx& x = xlsx();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go straight to disk: any size of list
    lxw_workbook* book = x.workbook_new_opt(file.constData(), &options);
    if (!book)
        throw Error(QStringLiteral("Cannot write %1.").arg(path));
    lxw_error failed = LXW_NO_ERROR;
    // Keeps the first error and ignores later ones, so the message names the original cause rather
    // than its consequences.
    auto check = [&failed](lxw_error e) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = e;
    };
    try {
        lxw_worksheet* sheet = x.workbook_add_worksheet(book, nullptr);
        lxw_format* bold = x.workbook_add_format(book);
        x.format_set_bold(bold);
        const QStringList names = query.names();
        const int n = names.size();
        // With no columns, n - 1 would wrap around in the unsigned column type.
        if (n > 0)
            check(x.worksheet_set_column(sheet, 0, lxw_col_t(n - 1), 20, nullptr));
        for (int c = 0; c < n; ++c)
            check(x.worksheet_write_string(sheet, 0, lxw_col_t(c), names[c].toUtf8().constData(),
                                         bold));
        // Row 0 holds the header. In constant memory mode a finished row is flushed once a later
        // one begins, so rows must be written strictly from top to bottom.
        lxw_row_t r = 1;
        // The error is tested before next(), so a failed write ends the loop without reading
        // another row.
        while (failed == LXW_NO_ERROR && query.next()) {
            for (int c = 0; c < n; ++c) {
                const QVariant v = query.value(c);
                // The cell is left blank. Cells are addressed by column number, so those after it
                // do not shift.
                if (v.isNull())
                    continue;
                const int type = v.typeId();
                // The value's type, not the column kind, makes a cell numeric and usable in sums.
                // A code stored as the string "00123" takes the other branch and keeps its leading
                // zeros.
                if (type == QMetaType::Int || type == QMetaType::LongLong ||
                    type == QMetaType::Double || type == QMetaType::UInt ||
                    type == QMetaType::ULongLong) {
                    check(x.worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr));
                } else {
                    const QByteArray t = valueText(v, kindAt(c)).toUtf8();
                    check(x.worksheet_write_string(sheet, r, lxw_col_t(c), t.constData(), nullptr));
                }
            }
            ++r;
            ++*rows;
            if (progress)
                progress(*rows);
        }
        // r is already the next free row, so r + 1 leaves one blank. With three data rows r is 4,
        // and the footer lands in index 5.
        check(x.worksheet_write_string(sheet, r + 1, 0, footerText().toUtf8().constData(), nullptr));
    } catch (...) {
        // Reading a row or reporting progress may throw. The workbook must still be closed,
        // because that releases it; the result is ignored since the first exception is passed on.
        x.workbook_close(book);
        throw;
    }
    // Closing assembles the .xlsx file, so an error here counts as a failed export. It also frees
    // the workbook, which must not be used afterwards.
    check(x.workbook_close(book));
    if (failed != LXW_NO_ERROR) {
        qCWarning(log::exporting) << "xlsx export to" << path << "failed:" << x.lxw_strerror(failed);
        throw Error(
            QStringLiteral("Cannot write %1: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(x.lxw_strerror(failed))));
    }
    QFile made(part.fileName());
    if (!made.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), made.errorString()));
    OutputFile out(path, OutputFile::Existing::Replace);
    out.open();
    while (!made.atEnd()) {
        // Copies in pieces of 1 MiB, so memory use does not grow with the workbook. An empty read
        // is an error only if the file reports one.
        const QByteArray chunk = made.read(1 << 20);
        if (chunk.isEmpty() && made.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Cannot write %1: %2")
                            .arg(QDir::toNativeSeparators(path), made.errorString()));
        out.write(chunk);
    }
    out.commit();
}

// Gives the same lines as the tab format but without the footer, and holds the whole text in
// memory. With no rows, the header line is still returned.
QString Exporter::clipboardText(QSqlQuery& query, int* rowsOut, const Progress& progress) {
    ensureActive(query);
    const QStringList names = headerNames(query);
    const int n = names.size();
    QString text;
    QStringList fields;
    for (const QString& h : names)
        fields << tabField(h);
    text += fields.join(QLatin1Char('\t')) + QLatin1String("\r\n");
    int rows = 0;
    while (query.next()) {
        fields.clear();
        for (int c = 0; c < n; ++c)
            fields << tabField(valueText(query.value(c), kindAt(c)));
        text += fields.join(QLatin1Char('\t')) + QLatin1String("\r\n");
        ++rows;
        if (progress)
            progress(rows);
    }
    if (rowsOut)
        *rowsOut = rows;
    return text;
}

int Exporter::exportList(MainDB& db, const ListQuery& list, Format format, const QString& path,
                         const Progress& progress) {
    QVariantMap params;
    // exportSql also fills params, so it has to run before the statement is executed with them.
    const QString sql = list.exportSql(&params);
    QSqlQuery q = db.exec(sql, params);
    std::vector<ColumnKind> kinds;
    // Kinds are matched to the result by position, so the export statement must return its columns
    // in the order of list.columns().
    for (const ListColumn& c : list.columns())
        kinds.push_back(c.kind);
    Exporter exporter(kinds);
    return exporter.writeFile(q, format, path, progress);
}

} // namespace z6
