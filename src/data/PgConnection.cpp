/*
 * Runs statements on an open PostgreSQL connection through libpq and converts values and rows
 * between Qt types and the server's forms. Callers' statement text first goes through SqlDialect.
 * execute, executeTexts and selectTexts share a store of prepared statements, while selectEach
 * sends its text anew on each call. Server errors are thrown as DbError. copyIn keeps the
 * connection in copy mode until it has read the last result, so no other statement may run on it
 * meanwhile.
 */
#include "data/PgConnection.h"

#include "data/DateText.h"
#include "data/DbError.h"
#include "data/DynamicLibrary.h"
#include "data/SqlDialect.h"

#include <libpq-fe.h>

namespace z6 {

namespace {

// The client library is opened when the first server connection is made (the server driver has
// loaded it by then): a program on the file database does not load it and the libraries it
// needs at start-up.
// clang-format off
#define Z6_PQ_FUNCTIONS(X) \
    X(PQclear) X(PQcmdTuples) X(PQerrorMessage) X(PQexec) \
    X(PQexecParams) X(PQexecPrepared) X(PQfname) X(PQfreemem) \
    X(PQftable) X(PQftablecol) X(PQftype) X(PQgetResult) \
    X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQnfields) \
    X(PQntuples) X(PQprepare) X(PQputCopyData) X(PQputCopyEnd) \
    X(PQresultErrorField) X(PQresultStatus) X(PQtransactionStatus) X(PQunescapeBytea)
// clang-format on
Z6_LIBRARY_API(LibPq, Z6_PQ_FUNCTIONS)

const LibPq& libpq() {
    // Bound once, on the first call; if binding throws, the next call tries again.
    static const LibPq api =
        bindLibrary<LibPq>("libpq.so.5", QStringLiteral("The PostgreSQL client library"));
    return api;
}
#undef Z6_PQ_FUNCTIONS

PGconn* pg(void* c) {
    return static_cast<PGconn*>(c);
}

// Frees a result when the scope ends.
struct Result {
    PGresult* r;
    explicit Result(PGresult* result) : r(result) {}
    ~Result() { libpq().PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // libpq reports a null result as a fatal error, so ok() is false for it as well. An empty
    // statement does not count as success either.
    bool ok() const {
        const ExecStatusType s = libpq().PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_COPY_IN;
    }
};

// One value as the server reads it: text, or raw bytes (format 1) for a byte array.
struct Param {
    QByteArray data;
    // When set, the senders pass a null pointer, which libpq takes as SQL NULL, and data is
    // ignored.
    bool null = false;
    bool binary = false;
};

// Converts by the type held in the variant, not by the column it is meant for. Types without a
// case of their own go as their QVariant text.
Param toParam(const QVariant& v) {
    Param p;
    if (v.isNull()) {
        p.null = true;
        return p;
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        p.null = !v.toDate().isValid();
        p.data = DateText::toIso(v.toDate()).toUtf8();
        break;
    case QMetaType::QDateTime:
        p.null = !v.toDateTime().isValid();
        p.data = DateText::toIso(v.toDateTime()).toUtf8();
        break;
    case QMetaType::Bool:
        // The digits match what fromText returns for a boolean, which is read back as the number 1
        // or 0.
        p.data = v.toBool() ? "1" : "0";
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        p.data = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
        // 17 significant digits bring back the same double: 0.1 is sent as 0.10000000000000001.
        p.data = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        p.data = v.toByteArray();
        // Raw bytes may contain zeros, which a text parameter would take as its end; the binary
        // format goes by the length instead.
        p.binary = true;
        break;
    default:
        p.data = v.toString().toUtf8();
    }
    return p;
}

// Type numbers of the server's built-in types the program reads.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700
};

// Expects the server's text form, which the queries here request with a result format of 0.
// Integers of every width come back as qlonglong, and numeric as a double. The caller must handle
// nulls first, because libpq gives an empty text for them.
QVariant fromText(const char* text, int length, Oid type) {
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        // fromRawData only wraps the result's memory, which is enough because the number is parsed
        // at once.
        return qlonglong(QByteArray::fromRawData(text, length).toLongLong());
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QByteArray::fromRawData(text, length).toDouble();
    case BoolOid:
        return qlonglong(text[0] == 't' ? 1 : 0);
    case ByteaOid: {
        size_t n = 0;
        unsigned char* bytes =
            libpq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        // The unescaped bytes belong to libpq: they are copied here, then released with PQfreemem.
        QByteArray b(reinterpret_cast<const char*>(bytes), qsizetype(n));
        libpq().PQfreemem(bytes);
        return b;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace

PgConnection::~PgConnection() = default;

// Prefers the result's primary message, then the connection's last error, then a fixed text, so
// the exception is never blank. The text is copied into a QString before the throw, so the
// caller's Result may free its memory while unwinding.
void PgConnection::fail(const void* result) const {
    const auto* r = static_cast<const PGresult*>(result);
    QString text;
    if (r) {
        if (const char* primary = libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
            text = QString::fromUtf8(primary);
    }
    if (text.isEmpty())
        text = QString::fromUtf8(libpq().PQerrorMessage(pg(m_conn))).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database server gave an error without a text.");
    throw DbError(text);
}

// Sends the text without parameters and without preparing it; any rows returned are discarded.
void PgConnection::control(const QString& sql) {
    Result r(libpq().PQexec(pg(m_conn), SqlDialect::forPostgres(sql).toUtf8().constData()));
    if (!r.ok())
        fail(r.r);
}

// Finds the kept statement by the caller's original text, so translation and preparing happen only
// the first time. The reference points into the hash: use it before the next call that may add to
// or clear the store.
const PgConnection::Prepared& PgConnection::prepared(const QString& sql) {
    auto it = m_prepared.constFind(sql);
    if (it != m_prepared.constEnd())
        return *it;
    // A new text arriving while 65 are held drops them all, and the store starts again with one.
    if (m_prepared.size() > 64)
        forget();
    QStringList names;
    const QString text = SqlDialect::forPostgres(sql, true, &names);
    Prepared p;
    // The counter is not reset by forget(), so a new name cannot clash with a statement the server
    // still holds.
    p.name = "z6_" + QByteArray::number(++m_nextName);
    Result r(
        libpq().PQprepare(pg(m_conn), p.name.constData(), text.toUtf8().constData(), 0, nullptr));
    // A statement the server refuses is not stored, so the same text is prepared afresh next time.
    if (!r.ok())
        fail(r.r);
    return *m_prepared.insert(sql, p);
}

int PgConnection::execute(const QString& sql, const QVariantList& values) {
    const Prepared& p = prepared(sql);
    std::vector<Param> params;
    params.reserve(size_t(values.size()));
    for (const QVariant& v : values)
        params.push_back(toParam(v));
    // libpq takes parallel arrays of pointers, lengths and formats. The pointers refer to memory
    // owned by params, which must stay unchanged until the call returns.
    std::vector<const char*> data(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        data[i] = params[i].null ? nullptr : params[i].data.constData();
        lengths[i] = int(params[i].data.size());
        formats[i] = params[i].binary ? 1 : 0;
    }
    Result r(libpq().PQexecPrepared(pg(m_conn), p.name.constData(), int(params.size()), data.data(),
                                    lengths.data(), formats.data(), 0));
    if (!r.ok())
        fail(r.r);
    // libpq gives an empty text for commands without a row count, which becomes 0.
    return QByteArray(libpq().PQcmdTuples(r.r)).toInt();
}

int PgConnection::executeTexts(const QString& sql, const std::vector<QByteArrayView>& values) {
    const Prepared& p = prepared(sql);
    std::vector<QByteArray> copies; // the server wants each text ended by a zero byte
    copies.reserve(values.size());
    std::vector<const char*> data;
    data.reserve(values.size());
    for (const QByteArrayView v : values) {
        // A view without data becomes an empty text, not NULL; this path has no way to send NULL.
        copies.emplace_back(v.data() ? v.data() : "", v.size());
        data.push_back(copies.back().constData());
    }
    // Without lengths and formats every value is read as text up to its zero byte.
    Result r(libpq().PQexecPrepared(pg(m_conn), p.name.constData(), int(data.size()), data.data(),
                                    nullptr, nullptr, 0));
    if (!r.ok())
        fail(r.r);
    return QByteArray(libpq().PQcmdTuples(r.r)).toInt();
}

// Gives the program's spelling of a table column, found by the table's Oid and the column's
// number. All columns of a table are read at first use and kept until forget(). An unknown column
// gives an empty text.
QString PgConnection::spelling(unsigned table, int column) {
    auto it = m_spellings.constFind(table);
    if (it == m_spellings.constEnd()) {
        QHash<int, QString> names;
        const QByteArray oid = QByteArray::number(table);
        const char* values[] = {oid.constData()};
        Result r(
            libpq().PQexecParams(pg(m_conn),
                                 "SELECT attnum, attname, col_description(attrelid, attnum) FROM "
                                 "pg_attribute WHERE attrelid = $1::oid AND attnum > 0 AND NOT "
                                 "attisdropped",
                                 1, nullptr, values, nullptr, nullptr, 0));
        if (r.ok()) {
            for (int i = 0; i < libpq().PQntuples(r.r); ++i) {
                const QString comment = QString::fromUtf8(libpq().PQgetvalue(r.r, i, 2));
                // The first word of the column's comment is taken as its spelling: column claimid
                // with the comment "ClaimID INTEGER" gives ClaimID. Without a comment the server's
                // own name is used.
                names.insert(QByteArray(libpq().PQgetvalue(r.r, i, 0)).toInt(),
                             comment.isEmpty() ? QString::fromUtf8(libpq().PQgetvalue(r.r, i, 1))
                                               : comment.section(QLatin1Char(' '), 0, 0));
            }
        }
        // Also stored when the query failed: the names are then empty, and selectEach falls back
        // to the names in the result.
        it = m_spellings.insert(table, names);
    }
    return it->value(column);
}

// Builds the parameters in the order of names as the translation returned them. The whole result
// is in memory before the first visit, and Result frees it even if visit throws.
int PgConnection::selectEach(const QString& sql, const QVariantMap& params,
                             const std::function<void(Row&&)>& visit) {
    QStringList names;
    const QString text = SqlDialect::forPostgres(sql, true, &names);
    std::vector<Param> values;
    for (const QString& name : names) {
        auto it = params.constFind(name);
        // Keys are accepted with or without their first character, as ":after" or "after". A name
        // the caller did not supply is sent as NULL.
        if (it == params.constEnd())
            it = params.constFind(name.mid(1));
        values.push_back(toParam(it == params.constEnd() ? QVariant() : *it));
    }
    std::vector<const char*> data(values.size());
    std::vector<int> lengths(values.size()), formats(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        data[i] = values[i].null ? nullptr : values[i].data.constData();
        lengths[i] = int(values[i].data.size());
        formats[i] = values[i].binary ? 1 : 0;
    }
    Result r(libpq().PQexecParams(pg(m_conn), text.toUtf8().constData(), int(values.size()),
                                  nullptr, data.data(), lengths.data(), formats.data(), 0));
    if (!r.ok())
        fail(r.r);
    const int n = libpq().PQnfields(r.r);
    QStringList columns;
    std::vector<Oid> types(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        // A table column under its own name gets the program's spelling; a name given in
        // the statement ("AS name") stays as it is.
        const Oid table = libpq().PQftable(r.r, i);
        const QString name = QString::fromUtf8(libpq().PQfname(r.r, i));
        const QString spelled =
            table == InvalidOid ? QString() : spelling(table, libpq().PQftablecol(r.r, i));
        // The spelling is used only if it differs from the result's name in case alone. For
        // "SELECT ClaimID AS Code" the result name is code and the spelling ClaimID, so code
        // stays.
        columns << (spelled.compare(name, Qt::CaseInsensitive) == 0 ? spelled : name);
        types[size_t(i)] = libpq().PQftype(r.r, i);
    }
    // One header, built once, is passed to every row of the result.
    const auto header = Row::makeHeader(columns);
    const int rows = libpq().PQntuples(r.r);
    for (int row = 0; row < rows; ++row) {
        QVector<QVariant> v(n);
        for (int i = 0; i < n; ++i) {
            // A null is left as the default, invalid QVariant.
            if (!libpq().PQgetisnull(r.r, row, i))
                v[i] = fromText(libpq().PQgetvalue(r.r, row, i), libpq().PQgetlength(r.r, row, i),
                                types[size_t(i)]);
        }
        visit(Row(header, std::move(v)));
    }
    return rows;
}

// Like selectEach, but with a kept statement, positional texts and no column names. The texts and
// views are reused from row to row, so a view handed to visit is overwritten by the next row.
int PgConnection::selectTexts(const QString& sql, const std::vector<QByteArrayView>& values,
                              const std::function<void(const std::vector<QStringView>&)>& visit) {
    const Prepared& p = prepared(sql);
    std::vector<QByteArray> copies;
    copies.reserve(values.size());
    std::vector<const char*> data;
    for (const QByteArrayView v : values) {
        copies.emplace_back(v.data() ? v.data() : "", v.size());
        data.push_back(copies.back().constData());
    }
    Result r(libpq().PQexecPrepared(pg(m_conn), p.name.constData(), int(data.size()), data.data(),
                                    nullptr, nullptr, 0));
    if (!r.ok())
        fail(r.r);
    const int n = libpq().PQnfields(r.r);
    const int rows = libpq().PQntuples(r.r);
    std::vector<QString> texts(static_cast<size_t>(n));
    std::vector<QStringView> views(static_cast<size_t>(n));
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i) {
            // Goes through fromText, so texts look as QVariant writes them: a numeric 12.50
            // arrives as "12.5" and a true boolean as "1".
            texts[size_t(i)] =
                libpq().PQgetisnull(r.r, row, i)
                    ? QString()
                    : fromText(libpq().PQgetvalue(r.r, row, i), libpq().PQgetlength(r.r, row, i),
                               libpq().PQftype(r.r, i))
                          .toString();
            views[size_t(i)] = texts[size_t(i)];
        }
        visit(views);
    }
    return rows;
}

// Sends rows as one COPY stream. next is called while the connection is in copy mode, so it must
// not run statements on this connection.
void PgConnection::copyIn(const QString& table, const QStringList& columns,
                          const std::function<bool(QVariantList&)>& next) {
    QStringList quoted;
    // The server folds unquoted names to lower case, but quoted ones must match exactly, hence the
    // conversion here and for the table.
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c.toLower() + QLatin1Char('"');
    const QString sql = QStringLiteral("COPY \"%1\" (%2) FROM STDIN")
                            .arg(table.toLower(), quoted.join(QLatin1Char(',')));
    {
        Result r(libpq().PQexec(pg(m_conn), sql.toUtf8().constData()));
        if (libpq().PQresultStatus(r.r) != PGRES_COPY_IN)
            fail(r.r);
    }
    // The text form of COPY: tab between values, \N for null, backslash escapes.
    QByteArray buffer;
    QVariantList row;
    bool failed = false;
    auto flush = [&]() {
        // 1 means the data was accepted. Any other answer sets failed, which stops the row loop
        // and makes the end of the copy a cancellation.
        if (!buffer.isEmpty() &&
            libpq().PQputCopyData(pg(m_conn), buffer.constData(), int(buffer.size())) != 1)
            failed = true;
        buffer.clear();
    };
    try {
        while (!failed && next(row)) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i)
                    buffer += '\t';
                const Param p = toParam(row[i]);
                if (p.null) {
                    // Cannot be confused with a real text of \N, because that text's backslash is
                    // doubled below.
                    buffer += "\\N";
                    continue;
                }
                // Bytes 01 FF become \\x01ff in the stream: two backslashes, which the loop passes
                // on unchanged. COPY turns them into one, leaving \x01ff, the server's hex form
                // for byte arrays.
                const QByteArray text = p.binary ? QByteArray("\\\\x") + p.data.toHex() : p.data;
                for (const char ch : text) {
                    switch (ch) {
                    case '\\':
                        // For ordinary text each backslash is doubled, because COPY would
                        // otherwise read it as the start of an escape.
                        buffer += p.binary ? "\\" : "\\\\";
                        break;
                    case '\t':
                        buffer += "\\t";
                        break;
                    case '\n':
                        buffer += "\\n";
                        break;
                    case '\r':
                        buffer += "\\r";
                        break;
                    default:
                        buffer += ch;
                    }
                }
            }
            buffer += '\n';
            // Rows are gathered until the buffer passes 1 MiB (1048576 bytes), which saves a libpq
            // call per row and keeps memory bounded.
            if (buffer.size() > (1 << 20))
                flush();
        }
        flush();
    } catch (...) {
        // An exception from next must not leave the connection in copy mode. Ending with a message
        // makes the server reject the COPY, and the results are read to the end so that the
        // connection takes commands again before the exception goes on.
        libpq().PQputCopyEnd(pg(m_conn), "cancelled");
        while (PGresult* r = libpq().PQgetResult(pg(m_conn)))
            libpq().PQclear(r);
        throw;
    }
    // A null message completes the copy; a text makes the server fail it, and that failure is
    // picked up below.
    libpq().PQputCopyEnd(pg(m_conn), failed ? "cancelled" : nullptr);
    QString error;
    // Reads on until libpq returns null, even after an error, since the connection is not free for
    // another command before that. Only the first error is kept, and it is thrown after every
    // result is cleared.
    while (PGresult* r = libpq().PQgetResult(pg(m_conn))) {
        if (libpq().PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty()) {
            const char* primary = libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
            error = primary ? QString::fromUtf8(primary) : QStringLiteral("COPY failed.");
        }
        libpq().PQclear(r);
    }
    if (!error.isEmpty())
        throw DbError(error);
}

// In this state the server refuses further statements until a rollback, either of the transaction
// or to a savepoint.
bool PgConnection::transactionFailed() const {
    return libpq().PQtransactionStatus(pg(m_conn)) == PQTRANS_INERROR;
}

// A failed transaction counts as open too, because it still has to be rolled back.
bool PgConnection::inTransaction() const {
    const PGTransactionStatusType s = libpq().PQtransactionStatus(pg(m_conn));
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

// Drops the prepared statements on both sides, along with the cached column spellings, so both are
// built again from the current schema when next needed.
void PgConnection::forget() {
    // One exchange with the server for all of them.
    QByteArray deallocate;
    for (const Prepared& p : std::as_const(m_prepared))
        deallocate += "DEALLOCATE " + p.name + ';';
    if (!deallocate.isEmpty()) {
        // The outcome is not checked: inside a failed transaction the server refuses DEALLOCATE,
        // and the local store is cleared all the same.
        Result r(libpq().PQexec(pg(m_conn), deallocate.constData()));
    }
    m_prepared.clear();
    m_spellings.clear();
}

} // namespace z6
