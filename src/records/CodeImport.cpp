#include "records/CodeImport.h"

#include "common/Log.h"
#include "common/Money.h"
#include "common/TextDecode.h"
#include "data/BulkLoad.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/PageCache.h"
#include "data/Session.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <vector>

namespace z6::CodeImport {
namespace {

// Spaces and control characters: the separators of the loose split and what trimming removes.
bool isBlank(QChar c) {
    return c.unicode() <= ' ';
}

// Reads a quoted field starting at the opening quote; a doubled quote is one quote. A field
// whose closing quote is missing runs to the end of the line. Returns the position after it.
qsizetype readQuoted(const QString& line, qsizetype i, QString* field) {
    const qsizetype n = line.size();
    ++i;
    while (i < n) {
        if (line[i] == QLatin1Char('"')) {
            if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                field->append(QLatin1Char('"'));
                i += 2;
                continue;
            }
            return i + 1;
        }
        field->append(line[i]);
        ++i;
    }
    return i;
}

// The loose comma-text split: commas and runs of blanks separate fields.
QStringList splitLoose(const QString& line) {
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isBlank(line[i]))
        ++i;
    while (i < n) {
        QString field;
        if (line[i] == QLatin1Char('"')) {
            i = readQuoted(line, i, &field);
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(line[i]) && line[i] != QLatin1Char(','))
                ++i;
            field = line.mid(start, i - start);
        }
        fields << field;
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == QLatin1Char(',')) {
            if (i + 1 == n)
                fields << QString(); // a trailing comma ends with an empty field
            ++i;
            while (i < n && isBlank(line[i]))
                ++i;
        }
    }
    return fields;
}

struct Target {
    QString table;
    QString keyColumn;
    QString label; // as the warning and progress texts name the codes
};

Target target(CodeKind kind) {
    switch (kind) {
    case CodeKind::Icd9:
        return {QStringLiteral("Diagnosis"), QStringLiteral("ID_Diagnosis"),
                QStringLiteral("ICD9 Diagnosis Codes")};
    case CodeKind::Icd10:
        return {QStringLiteral("DiagnosisICD10"), QStringLiteral("ID_Diagnosis"),
                QStringLiteral("ICD10 Diagnosis Codes")};
    case CodeKind::Procedures:
        break;
    }
    return {QStringLiteral("ProcedureCode"), QStringLiteral("ID_ProcedureCode"),
            QStringLiteral("Procedure Codes")};
}

// Declared width of a text column ("VARCHAR(16)" -> 16); 0 when the type gives none.
int columnWidth(MainDB& db, const QString& table, const QString& column) {
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QString type = db.columnTypes(table).value(column.toLower());
    const auto m = width.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Appends a new key as newKey() writes it ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case
// hex) to a UTF-8 buffer.
void appendNewKey(QByteArray& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QUuid u = QUuid::createUuid();
    char key[38];
    char* p = key;
    auto put = [&p](quint64 v, int digits) {
        for (int d = digits - 1; d >= 0; --d)
            *p++ = hex[(v >> (4 * d)) & 0xF];
    };
    *p++ = '{';
    put(u.data1, 8);
    *p++ = '-';
    put(u.data2, 4);
    *p++ = '-';
    put(u.data3, 4);
    *p++ = '-';
    put(u.data4[0], 2);
    put(u.data4[1], 2);
    *p++ = '-';
    for (int i = 2; i < 8; ++i)
        put(u.data4[i], 2);
    *p++ = '}';
    out.append(key, sizeof key);
}

// Appends a text to a UTF-8 buffer; plain ASCII, the common case, without a conversion.
void appendUtf8(QByteArray& out, QStringView s) {
    for (const QChar c : s) {
        if (c.unicode() >= 0x80) {
            out.append(s.toUtf8());
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + s.size());
    char* p = out.data() + at;
    for (const QChar c : s)
        *p++ = char(c.unicode());
}

QStringView trimBlanks(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.sliced(from, to - from);
}

// Calls f(field) with each field of a diagnosis line (see splitDiagnosisLine). A field is a
// view into the line, or into `scratch` for a quoted field holding doubled quotes; either is
// only valid during the call.
template <typename F> void forEachDiagnosisField(QStringView line, QString& scratch, F&& f) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (line[i] == QLatin1Char('"')) {
            // Runs to the closing quote (a doubled quote is one quote), or to the end.
            const qsizetype start = ++i;
            qsizetype end = n;
            bool doubled = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        doubled = true;
                        i += 2;
                        continue;
                    }
                    end = i++;
                    break;
                }
                ++i;
            }
            if (doubled) {
                scratch = line.sliced(start, end - start).toString();
                scratch.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                f(QStringView(scratch));
            } else {
                f(line.sliced(start, end - start));
            }
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != QLatin1Char(','))
                ++i;
            f(line.sliced(start, i - start));
        }
        if (i < n && line[i] == QLatin1Char(',')) {
            if (i + 1 == n)
                f(QStringView()); // a trailing comma ends with an empty field
            ++i;
        }
    }
}

// The file's text, decoded; see readLines.
QString readText(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("Cannot read \"%1\": it is a folder.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));

    return TextDecode::decodeFile(bytes, path);
}

// The lines of a text (CR, LF or CR LF breaks) as views into it.
std::vector<QStringView> lineViews(const QString& text) {
    std::vector<QStringView> lines;
    const QChar* const p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.emplace_back(p + start, i - start);
        if (c == u'\r' && i + 1 < n && p[i + 1].unicode() == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.emplace_back(p + start, n - start);
    return lines;
}

void checkWidth(QStringView value, int width, int line, const QString& what) {
    if (width > 0 && value.size() > width)
        throw Error(
            QStringLiteral("Line %1: the %2 \"%3\" is longer than %4 characters.")
                .arg(QString::number(line), what, value.toString(), QString::number(width)));
}

} // namespace

QString tableName(CodeKind kind) {
    return target(kind).table;
}

bool kindFromName(const QString& name, CodeKind* kind) {
    const QString n = name.toLower();
    if (n == QLatin1String("icd9"))
        *kind = CodeKind::Icd9;
    else if (n == QLatin1String("icd10"))
        *kind = CodeKind::Icd10;
    else if (n == QLatin1String("procedures"))
        *kind = CodeKind::Procedures;
    else
        return false;
    return true;
}

QString fileDialogTitle() {
    return QStringLiteral("Select Diagnosis Code File");
}

QString fileDialogFilter() {
    return QStringLiteral("Comma separated (*.csv);;All files (*)");
}

QString warningText(CodeKind kind, const QString& path) {
    return QStringLiteral("Warning!  This will delete all current %1 and replace them with the "
                          "codes in %2.")
        .arg(target(kind).label, path);
}

QString progressText(CodeKind kind) {
    return QStringLiteral("Loading ") + target(kind).label;
}

QStringList splitDiagnosisLine(const QString& line) {
    QStringList fields;
    QString scratch;
    forEachDiagnosisField(line, scratch, [&](QStringView f) { fields << f.toString(); });
    return fields;
}

QStringList splitProcedureLine(const QString& line) {
    const qsizetype lineCommas = line.count(QLatin1Char(','));
    const QStringList loose = splitLoose(line);
    // Written back as comma text the fields have one comma between each two, plus the commas
    // inside quoted fields; more commas than the line means a field was broken at a space.
    qsizetype joinedCommas = loose.isEmpty() ? 0 : loose.size() - 1;
    for (const QString& f : loose)
        joinedCommas += f.count(QLatin1Char(','));
    // A space can also break a field without adding a comma ("99213,Office visit,   " gives
    // "Office" and "visit"): the loose split then has another number of fields than the
    // commas make, or a word where the amount belongs.
    const bool brokenAtSpace = joinedCommas > lineCommas ||
                               loose.size() != splitDiagnosisLine(line).size() ||
                               (loose.size() >= 3 && !Money::parse(loose[2]).has_value());
    if (brokenAtSpace)
        return line.split(QLatin1Char(','));
    return loose;
}

QStringList readLines(const QString& path) {
    const QString text = readText(path);
    QStringList lines;
    for (const QStringView line : lineViews(text))
        lines << line.toString();
    return lines;
}

namespace {

int importViews(MainDB& db, CodeKind kind, const std::vector<QStringView>& lines,
                const Progress& progress) {
    const Target t = target(kind);
    const bool procedures = kind == CodeKind::Procedures;
    const int codeWidth = columnWidth(db, t.table, QStringLiteral("Code"));
    const int descriptionWidth = columnWidth(db, t.table, QStringLiteral("Description"));
    const int amountWidth = procedures ? columnWidth(db, t.table, QStringLiteral("Amount")) : 0;

    // The statements name only fixed columns; every value from the file is bound. Rows go in
    // batches of several rows per statement: far fewer statement runs for a large file.
    const QString columns =
        procedures ? QStringLiteral("ID_ProcedureCode, Code, Description, Amount, ChangeUser, "
                                    "ChangeDate")
                   : QStringLiteral("ID_Diagnosis, Code, Description, ChangeUser, ChangeDate");
    const QString marks =
        procedures ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?)");
    auto insertSql = [&](int rows) {
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << marks;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(t.table, columns, all.join(QStringLiteral(", ")));
    };
    constexpr int batchRows = 100;
    const QString batchSql = insertSql(batchRows);
    // Every row gets the same stamp: who ran the import, and when it started.
    const QByteArray user = Session::userName().toUtf8();
    const QByteArray stamp = DateText::toIso(QDateTime::currentDateTime()).toUtf8();
    const int total = int(lines.size());

    // Read and check every line before the table is touched. The values go into one buffer
    // as the UTF-8 the engine stores, so the inserts below bind them where they are.
    QByteArray buffer;
    buffer.reserve(qsizetype(total) * 128);
    struct Code {
        qsizetype key, code, description, amount, end; // where each value starts in the buffer
    };
    std::vector<Code> codes;
    codes.reserve(size_t(total));
    QString scratch;
    QStringList procedureFields;
    QStringView fields[3];
    QString ownFields[3];
    for (int i = 0; i < total; ++i) {
        int count = 0;
        if (procedures) {
            procedureFields = splitProcedureLine(lines[size_t(i)].toString());
            count = int(procedureFields.size());
            for (int f = 0; f < std::min(count, 3); ++f)
                fields[f] = procedureFields[f];
        } else {
            forEachDiagnosisField(lines[size_t(i)], scratch, [&](QStringView f) {
                if (count < 3) {
                    if (f.data() == scratch.constData() && !f.isEmpty()) {
                        ownFields[count] = scratch; // scratch is reused by the next field
                        f = ownFields[count];
                    }
                    fields[count] = f;
                }
                ++count;
            });
        }
        if (count < 2 || fields[1].isEmpty())
            continue;
        const QStringView code = trimBlanks(fields[0]);
        const QStringView description = trimBlanks(fields[1]);
        checkWidth(code, codeWidth, i + 1, QStringLiteral("code"));
        checkWidth(description, descriptionWidth, i + 1, QStringLiteral("description"));
        Code c{};
        c.key = buffer.size();
        appendNewKey(buffer);
        c.code = buffer.size();
        appendUtf8(buffer, code);
        c.description = buffer.size();
        appendUtf8(buffer, description);
        c.amount = buffer.size();
        if (procedures) {
            const QStringView amount =
                count >= 3 && !fields[2].isEmpty() ? trimBlanks(fields[2]) : QStringView(u"0.00");
            // A word here would later be copied into a claim's charge box.
            if (!amount.isEmpty() && !Money::parse(amount.toString()))
                throw Error(QStringLiteral("Line %1: the amount \"%2\" is not a money amount.")
                                .arg(i + 1)
                                .arg(amount.toString()));
            checkWidth(amount, amountWidth, i + 1, QStringLiteral("amount"));
            appendUtf8(buffer, amount);
        }
        c.end = buffer.size();
        codes.push_back(c);
    }
    // Replacing the codes with nothing is almost always the wrong file.
    if (codes.empty())
        throw Error(QStringLiteral("The file holds no codes (each line needs a code and a "
                                   "description separated by a comma)."));
    // The table's own indexes, as the schema declares them. Filling the table without them
    // and building each once from the finished rows costs a fraction of keeping them up to
    // date row by row. The indexes go and come back inside the import's transaction, so a
    // failure anywhere restores them together with the old codes.
    const std::vector<BulkLoad::Index> indexes = BulkLoad::indexes(db, t.table);

    // A page cache that holds the whole new table: the engine writes each page once, at the
    // commit, instead of spilling half-built pages to the file and reading them back. The
    // inserts' statement journals stay in memory too instead of going to a scratch file.
    const PageCache cache(db, 65536, true);

    Transaction tx(db);
    for (const BulkLoad::Index& index : indexes)
        BulkLoad::dropIndex(db, index.name);
    db.exec(QStringLiteral("DELETE FROM %1").arg(t.table));
    auto value = [&buffer](qsizetype begin, qsizetype end) {
        return QByteArrayView(buffer.constData() + begin, end - begin);
    };
    int stored = 0;
    std::vector<QByteArrayView> values;
    const int n = int(codes.size());
    for (int from = 0; from < n; from += batchRows) {
        const int rows = std::min(batchRows, n - from);
        values.clear();
        for (int i = from; i < from + rows; ++i) {
            const Code& c = codes[size_t(i)];
            values.insert(values.end(), {value(c.key, c.code), value(c.code, c.description),
                                         value(c.description, c.amount)});
            if (procedures)
                values.push_back(value(c.amount, c.end));
            values.insert(values.end(), {user, stamp});
        }
        db.execPositionalTexts(rows == batchRows ? batchSql : insertSql(rows), values);
        if (progress) {
            for (int i = 0; i < rows; ++i)
                progress(++stored, total);
        } else {
            stored += rows;
        }
    }
    for (const BulkLoad::Index& index : indexes)
        db.exec(index.sql);
    tx.commit();
    return stored;
}

} // namespace

int importLines(MainDB& db, CodeKind kind, const QStringList& lines, const Progress& progress) {
    std::vector<QStringView> views(lines.cbegin(), lines.cend());
    return importViews(db, kind, views, progress);
}

int importFile(MainDB& db, CodeKind kind, const QString& path, const Progress& progress) {
    try {
        const QString text = readText(path);
        return importViews(db, kind, lineViews(text), progress);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& e) {
        qCWarning(log::records) << "code import from" << path << "failed:" << e.message();
        throw Error(QStringLiteral("%1\nNothing was imported from \"%2\"; the current codes are "
                                   "kept.")
                        .arg(e.message(), path));
    }
}

} // namespace z6::CodeImport
