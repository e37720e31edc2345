#include "claims/ClaimJson.h"

#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/IndexesAside.h"
#include "data/Keys.h"
#include "data/RecordTable.h"
#include "data/ValueRules.h"

#include <cerrno>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace z6::ClaimJson {

namespace {

using ClaimColumns::Kind;

constexpr int MaxBoxCode = 9;

QString where(int index, int total) {
    return total > 1 ? QStringLiteral("Claim %1: ").arg(index + 1) : QString();
}

// The width a value takes in its column. Phone boxes hold the ten digits; the spaces, dashes
// and brackets older claims were typed with are dropped when the number is written out.
qsizetype widthOf(const QString& column, const QString& value) {
    const bool phone = column.endsWith(QLatin1String("_PHONE"), Qt::CaseInsensitive) ||
                       column.compare(QLatin1String("edt_33_4"), Qt::CaseInsensitive) == 0;
    if (!phone)
        return value.size();
    qsizetype n = 0;
    for (const QChar c : value)
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('(') &&
            c != QLatin1Char(')') && c != QLatin1Char('.'))
            ++n;
    return n;
}

// The column's position; names as the export writes them are found without folding case.
int columnIndex(const QString& name) {
    static const QHash<QString, int> exact = [] {
        QHash<QString, int> h;
        const auto& cols = ClaimColumns::all();
        for (size_t i = 0; i < cols.size(); ++i)
            h.insert(cols[i].name, int(i));
        return h;
    }();
    const auto it = exact.constFind(name);
    return it != exact.cend() ? *it : ClaimColumns::indexOf(name);
}

// The stored text of a timestamp typed as MM/DD/YYYY or MM/DD/YYYY HH:MM:SS (read as
// DateText::parseDisplayTimestamp reads it), or a null text when it is neither. Made without
// working out a local time, which costs more than the rest of a claim's checks.
QString storedTimestamp(const QString& text) {
    const QDate d = DateText::parseDisplay(text.left(10));
    if (!d.isValid())
        return {};
    if (text.size() == 10)
        return DateText::toIso(d) + QStringLiteral(" 00:00:00");
    if (text.size() != 19 || text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') ||
        text[16] != QLatin1Char(':'))
        return {};
    auto two = [&text](int pos) {
        const char16_t a = text[pos].unicode(), b = text[pos + 1].unicode();
        return a >= u'0' && a <= u'9' && b >= u'0' && b <= u'9' ? (a - u'0') * 10 + (b - u'0') : -1;
    };
    const int h = two(11), m = two(14), sec = two(17);
    if (h < 0 || m < 0 || sec < 0 || !QTime::isValid(h, m, sec))
        return {};
    return DateText::toIso(d) + QLatin1Char(' ') + text.mid(11);
}

// With storedForm, timestamps are kept as the texts they are stored as (for rows that are only
// inserted).
Row fromJson(const QJsonObject& obj, const QString& prefix, bool storedForm = false) {
    const auto& cols = ClaimColumns::all();
    QVector<QVariant> values(int(cols.size()));
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int idx = columnIndex(it.key());
        if (idx < 0)
            throw Error(prefix + QStringLiteral("unknown column \"%1\".").arg(it.key()));
        const QString& col = cols[size_t(idx)].name;
        const QJsonValue v = it.value();
        QVariant& out = values[idx];
        if (v.isNull())
            continue;
        switch (cols[size_t(idx)].kind) {
        case Kind::Code:
            if (!v.isDouble() || v.toDouble() != double(v.toInt()))
                throw Error(prefix + QStringLiteral("%1 must be a whole number.").arg(col));
            // Check-box groups number their boxes from 1 (0: none ticked); no group has ten.
            if (v.toInt() < 0 || v.toInt() > MaxBoxCode)
                throw Error(prefix +
                            QStringLiteral("%1: %2 is not a box of the group (0 to %3).")
                                .arg(col, QString::number(v.toInt()), QString::number(MaxBoxCode)));
            out = v.toInt();
            break;
        case Kind::Flag: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a text.").arg(col));
            const QString s = v.toString();
            if (!s.isEmpty() && s != QLatin1String("Y") && s != QLatin1String("N"))
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not Y or N.").arg(col, s));
            out = s;
            break;
        }
        case Kind::Date: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date text MM/DD/YYYY.").arg(col));
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                break;
            const QDate d = DateText::parseDisplay(s);
            if (!d.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date in the format "
                                                    "MM/DD/YYYY.")
                                         .arg(col, s));
            out = d;
            break;
        }
        case Kind::Timestamp: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a date and time text.").arg(col));
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                break;
            const QString stored = storedForm ? storedTimestamp(s) : QString();
            const QDateTime t = storedForm ? QDateTime() : DateText::parseDisplayTimestamp(s);
            if (storedForm ? stored.isNull() : !t.isValid())
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not a date and time in the "
                                                    "format MM/DD/YYYY HH:MM:SS.")
                                         .arg(col, s));
            out = storedForm ? QVariant(stored) : QVariant(t);
            break;
        }
        case Kind::Amount: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a text.").arg(col));
            const QString s = v.toString();
            if (!s.trimmed().isEmpty() && !ValueRules::isMoney(s.trimmed()))
                throw Error(prefix + QStringLiteral("%1: \"%2\" is not an amount.").arg(col, s));
            if (widthOf(col, s) > cols[size_t(idx)].width)
                throw Error(prefix + QStringLiteral("%1: \"%2\" is longer than %3 characters.")
                                         .arg(col, s, QString::number(cols[size_t(idx)].width)));
            out = s;
            break;
        }
        default: {
            if (!v.isString())
                throw Error(prefix + QStringLiteral("%1 must be a text.").arg(col));
            const QString s = v.toString();
            const int width = cols[size_t(idx)].width;
            if (width > 0 && widthOf(col, s) > width)
                throw Error(prefix + QStringLiteral("%1: \"%2\" is longer than %3 characters.")
                                         .arg(col, s, QString::number(width)));
            out = s;
        }
        }
    }
    return Row(ClaimColumns::header(), std::move(values));
}

// The end of the JSON string that starts at the quote at i (the position after its closing
// quote).
qsizetype stringEnd(const QByteArray& json, qsizetype i) {
    for (++i; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return i;
}

// A column named twice in one claim (also in another case, as columns are matched) would
// silently keep only one of its values: refused. The text is valid JSON already.
void checkRepeatedColumns(const QByteArray& json) {
    struct Level {
        bool object = false;
        bool expectName = false;
        QSet<QString> names;
    };
    std::vector<Level> levels;
    int claim = 0;
    bool inArray = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype end = stringEnd(json, i);
            if (!levels.empty() && levels.back().object && levels.back().expectName) {
                const QByteArray raw = json.mid(i, end - i);
                QString name = QString::fromUtf8(raw.mid(1, raw.size() - 2));
                if (raw.contains('\\'))
                    name = QJsonDocument::fromJson("[" + raw + "]").array().at(0).toString();
                const QString folded = name.toLower();
                if (levels.back().names.contains(folded))
                    throw Error(
                        (inArray ? QStringLiteral("Claim %1: ").arg(claim) : QString()) +
                        QStringLiteral("the column \"%1\" is given more than once.").arg(name));
                levels.back().names.insert(folded);
                levels.back().expectName = false;
            }
            i = end - 1;
        } else if (c == '{') {
            if (levels.size() == 1 && !levels.front().object)
                ++claim;
            levels.push_back({true, true, {}});
        } else if (c == '[') {
            inArray = inArray || levels.empty();
            levels.push_back({false, false, {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty())
                levels.pop_back();
        } else if (c == ',') {
            if (!levels.empty() && levels.back().object)
                levels.back().expectName = true;
        }
    }
}

// The first column named twice in one object of the text (also in another case, as columns
// are matched), or an empty text. The text is valid JSON already.
QString repeatedColumn(const QByteArray& json) {
    std::vector<QSet<QString>> objects; // names seen, per open object
    std::vector<bool> isObject;
    std::vector<bool> expectName;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype end = stringEnd(json, i);
            if (!isObject.empty() && isObject.back() && expectName.back()) {
                const QByteArray raw = json.mid(i, end - i);
                QString name = QString::fromUtf8(raw.mid(1, raw.size() - 2));
                if (raw.contains('\\'))
                    name = QJsonDocument::fromJson("[" + raw + "]").array().at(0).toString();
                const QString folded = name.toLower();
                if (objects.back().contains(folded))
                    return name;
                objects.back().insert(folded);
                expectName.back() = false;
            }
            i = end - 1;
        } else if (c == '{' || c == '[') {
            isObject.push_back(c == '{');
            expectName.push_back(c == '{');
            objects.emplace_back();
        } else if (c == '}' || c == ']') {
            if (!isObject.empty()) {
                isObject.pop_back();
                expectName.pop_back();
                objects.pop_back();
            }
        } else if (c == ',') {
            if (!isObject.empty() && isObject.back())
                expectName.back() = true;
        }
    }
    return {};
}

// True when the object's text plainly names no column twice: it holds no nested value, as
// many members as the parsed object (which keeps one of names given twice) and no two names
// that differ only in case. Otherwise repeatedColumn looks closer.
bool plainlyUnique(const QByteArray& text, const QJsonObject& obj) {
    qsizetype members = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ':') {
            ++members;
        } else if (c == '{' || c == '[') {
            return false;
        }
    }
    if (members != obj.size())
        return false;
    // Names of the same column in other cases meet at its position.
    std::vector<bool> seen(ClaimColumns::all().size());
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const int idx = columnIndex(it.key());
        if (idx < 0 || seen[size_t(idx)])
            return false;
        seen[size_t(idx)] = true;
    }
    return true;
}

Error notJson(const QString& reason, qint64 offset) {
    return Error(
        QStringLiteral("The file is not valid JSON: %1 at offset %2.").arg(reason).arg(offset));
}

Error notJson(QJsonParseError::ParseError error, qint64 offset) {
    QJsonParseError e{};
    e.error = error;
    return notJson(e.errorString(), offset);
}

// A JSON text read from a device a piece at a time.
class JsonSource {
public:
    explicit JsonSource(QIODevice& in) : m_in(in) {}

    // The next byte, or -1 at the end of the text.
    int peek() {
        if (m_pos == m_buf.size() && !fill())
            return -1;
        return static_cast<unsigned char>(m_buf[m_pos]);
    }
    int get() {
        const int c = peek();
        if (c >= 0)
            ++m_pos;
        return c;
    }
    qint64 offset() const { return m_base + m_pos; }
    void skipSpace() {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            ++m_pos;
    }
    // What is left of the text.
    QByteArray rest() {
        QByteArray out = m_buf.mid(m_pos);
        while (fill())
            out += m_buf;
        m_pos = m_buf.size();
        return out;
    }

    // One value of an array: an object or array up to its closing bracket, a string up to
    // its closing quote, anything else up to the next comma, bracket or space. Checked by
    // the JSON parser afterwards; here only its end is found.
    QByteArray value() {
        QByteArray out;
        const int first = peek();
        if (first == '{' || first == '[' || first == '"') {
            int depth = 0;
            bool inString = false;
            bool escaped = false;
            while (true) {
                if (m_pos == m_buf.size() && !fill())
                    return out; // cut short: the parser says how
                const char* data = m_buf.constData();
                const qsizetype from = m_pos;
                qsizetype i = m_pos;
                bool done = false;
                for (; i < m_buf.size(); ++i) {
                    const char c = data[i];
                    if (inString) {
                        if (escaped)
                            escaped = false;
                        else if (c == '\\')
                            escaped = true;
                        else if (c == '"') {
                            inString = false;
                            if (depth == 0) {
                                done = true;
                                ++i;
                                break;
                            }
                        }
                    } else if (c == '"') {
                        inString = true;
                    } else if (c == '{' || c == '[') {
                        ++depth;
                    } else if ((c == '}' || c == ']') && --depth == 0) {
                        done = true;
                        ++i;
                        break;
                    }
                }
                out.append(data + from, i - from);
                m_pos = i;
                if (done)
                    return out;
            }
        }
        for (int c = peek(); c >= 0 && c != ',' && c != ']' && c != '}' && c != ' ' && c != '\t' &&
                             c != '\n' && c != '\r';
             c = peek()) {
            out += char(c);
            ++m_pos;
        }
        return out;
    }

private:
    bool fill() {
        static constexpr qint64 Chunk = 256 * 1024;
        m_base += m_buf.size();
        m_buf.resize(Chunk);
        const qint64 n = m_in.read(m_buf.data(), Chunk);
        if (n < 0)
            throw Error(QStringLiteral("Cannot read the file: %1").arg(m_in.errorString()));
        m_buf.resize(n);
        m_pos = 0;
        return n > 0;
    }

    QIODevice& m_in;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_base = 0; // offset of m_buf in the text
};

// The first error of one kind met while reading, with the claim it is about.
struct FirstError {
    qint64 claim = -1;
    QString text;
    bool isSet() const { return claim >= 0; }
    void set(qint64 index, const QString& message) {
        if (!isSet()) {
            claim = index;
            text = message;
        }
    }
};

// Whether a claim with the key is stored (a kept statement: one look-up per claim).
bool claimExists(MainDB& db, const QString& key) {
    const QByteArray utf8 = key.toUtf8();
    return db.selectTexts(QStringLiteral("SELECT 1 FROM Claim WHERE ID_Claim = ?"),
                          {QByteArrayView(utf8)}, [](const std::vector<QStringView>&) {}) > 0;
}

// Stores checked claims, the keys they were given first; throws for a key that is stored.
KeyList storeRows(MainDB& db, std::vector<Row>& rows) {
    KeyList keys;
    for (Row& row : rows)
        if (row.text(QStringLiteral("ID_Claim")).isEmpty())
            row.set(QStringLiteral("ID_Claim"), newKey());
    RecordTable claims(db, QStringLiteral("Claim"));
    Transaction tx(db);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = rows[i].text(QStringLiteral("ID_Claim"));
        if (claimExists(db, key))
            throw Error(where(int(i), int(rows.size())) +
                        QStringLiteral("claim %1 already exists.").arg(key));
        keys.add(claims.insert(rows[i]));
    }
    tx.commit();
    return keys;
}

} // namespace

std::vector<Row> parse(const QByteArray& json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                        .arg(err.errorString())
                        .arg(err.offset));
    checkRepeatedColumns(json);
    QJsonArray items;
    if (doc.isObject())
        items.append(doc.object());
    else if (doc.isArray())
        items = doc.array();
    else
        throw Error(QStringLiteral("The file must hold a claim object or an array of them."));

    std::vector<Row> rows;
    rows.reserve(size_t(items.size()));
    QSet<QString> keysInFile;
    for (int i = 0; i < items.size(); ++i) {
        const QString prefix = where(i, int(items.size()));
        if (!items[i].isObject())
            throw Error(prefix + QStringLiteral("not a JSON object."));
        Row row = fromJson(items[i].toObject(), prefix);
        const QString key = row.text(QStringLiteral("ID_Claim")).trimmed();
        if (!key.isEmpty()) {
            if (!isKey(key))
                throw Error(prefix + QStringLiteral("ID_Claim \"%1\" is not a key.").arg(key));
            if (keysInFile.contains(key))
                throw Error(prefix + QStringLiteral("ID_Claim %1 appears twice.").arg(key));
            keysInFile.insert(key);
        }
        row.set(QStringLiteral("ID_Claim"), key);
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList import(MainDB& db, const QByteArray& json) {
    QBuffer buffer;
    buffer.setData(json);
    buffer.open(QIODevice::ReadOnly);
    const KeyList keys = import(db, buffer);
    return keys.mid(0, keys.size());
}

KeyList import(MainDB& db, QIODevice& in) {
    JsonSource source(in);
    source.skipSpace();
    if (source.peek() != '[') {
        // One claim, or no claim at all: read whole and checked before anything is stored.
        std::vector<Row> rows = parse(source.rest());
        return storeRows(db, rows);
    }
    source.get();

    // The claims are checked and stored as they are read, in one transaction. The first
    // problem stops the storing, but the rest of the file is still read, so that the message
    // is the one a check of the whole file gives first: broken JSON, then a column named
    // twice, then a claim that does not hold, then a key that is stored already.
    RecordTable claims(db, QStringLiteral("Claim"));
    KeyList keys(true);
    Transaction tx(db);
    IndexesAside claimIndexes(db, QStringLiteral("Claim"));
    FirstError repeated, invalid, existing;
    qint64 index = 0;
    qint64 objects = 0; // the claims the repeated-column message counts
    source.skipSpace();
    if (source.peek() == ']') {
        source.get();
    } else {
        while (true) {
            const qint64 at = source.offset();
            const QByteArray text = source.value();
            if (text.isEmpty())
                throw source.peek() < 0 ? notJson(QJsonParseError::UnterminatedArray, at)
                : source.peek() == ']'  ? notJson(QJsonParseError::MissingObject, at + 1)
                                        : notJson(QJsonParseError::IllegalValue, at + 1);
            const bool isObject = text.front() == '{';
            QJsonParseError err{};
            const QJsonDocument doc =
                QJsonDocument::fromJson(isObject ? text : '[' + text + ']', &err);
            if (err.error != QJsonParseError::NoError)
                throw notJson(err.errorString(), at + err.offset - (isObject ? 0 : 1));
            if (isObject) {
                ++objects;
                if (!repeated.isSet() && !plainlyUnique(text, doc.object())) {
                    const QString name = repeatedColumn(text);
                    if (!name.isEmpty())
                        repeated.set(
                            objects - 1,
                            QStringLiteral("the column \"%1\" is given more than once.").arg(name));
                }
            }
            if (!invalid.isSet() && !repeated.isSet()) {
                try {
                    if (!isObject)
                        throw Error(QStringLiteral("not a JSON object."));
                    Row row = fromJson(doc.object(), QString(), true);
                    QString key = row.text(QStringLiteral("ID_Claim")).trimmed();
                    if (!key.isEmpty()) {
                        if (!isKey(key))
                            throw Error(QStringLiteral("ID_Claim \"%1\" is not a key.").arg(key));
                        if (!keys.add(key))
                            throw Error(QStringLiteral("ID_Claim %1 appears twice.").arg(key));
                    } else {
                        key = newKey();
                        keys.add(key);
                    }
                    row.set(QStringLiteral("ID_Claim"), key);
                    if (!existing.isSet()) {
                        if (claimExists(db, key))
                            existing.set(index,
                                         QStringLiteral("claim %1 already exists.").arg(key));
                        else {
                            claims.insert(row);
                            claimIndexes.added();
                        }
                    }
                } catch (const Error& e) {
                    invalid.set(index, e.message());
                }
            }
            ++index;
            source.skipSpace();
            const qint64 after = source.offset();
            const int c = source.get();
            if (c == ']')
                break;
            if (c != ',')
                throw notJson(c < 0 ? QJsonParseError::UnterminatedArray
                                    : QJsonParseError::MissingValueSeparator,
                              c < 0 ? after : after + 1);
            source.skipSpace();
        }
    }
    source.skipSpace();
    if (source.peek() >= 0)
        throw notJson(QJsonParseError::GarbageAtEnd, source.offset());
    if (repeated.isSet())
        throw Error(QStringLiteral("Claim %1: ").arg(repeated.claim + 1) + repeated.text);
    for (const FirstError* e : {&invalid, &existing})
        if (e->isSet())
            throw Error(where(int(e->claim), int(index)) + e->text);
    claimIndexes.finish();
    tx.commit();
    return keys;
}

QJsonObject toJson(const Row& claim) {
    QJsonObject obj;
    for (int i = 0; i < claim.size(); ++i) {
        const QString col = claim.columnAt(i);
        const QVariant v = claim.valueAt(i);
        if (v.isNull())
            continue;
        const QString name =
            ClaimColumns::canonical(col).isEmpty() ? col : ClaimColumns::canonical(col);
        switch (ClaimColumns::kindOf(col)) {
        case Kind::Code: {
            bool ok = false;
            int n = v.toString().toInt(&ok);
            if (ok)
                obj.insert(name, n);
            break;
        }
        case Kind::Date:
            obj.insert(name, DateText::toDisplay(DateText::toDate(v)));
            break;
        case Kind::Timestamp:
            obj.insert(name, DateText::toDisplay(DateText::toTimestamp(v)));
            break;
        default:
            obj.insert(name, v.toString());
        }
    }
    return obj;
}

namespace {

void appendString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += text;
        out += QLatin1Char('"');
        return;
    }
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

struct ColumnInfo {
    QString name;
    Kind kind;
};

// Writes one claim as a JSON object in table order (the same content as toJson).
void appendClaim(QString& out, const Row& claim, const std::vector<ColumnInfo>& info) {
    out += QLatin1String("  {");
    bool first = true;
    for (int i = 0; i < claim.size(); ++i) {
        const QVariant& v = claim.valueAt(i);
        if (v.isNull())
            continue;
        const QString& name = info[size_t(i)].name;
        QString value;
        bool quoted = true;
        switch (info[size_t(i)].kind) {
        case Kind::Code: {
            bool ok = false;
            const int n = v.toString().toInt(&ok);
            if (!ok)
                continue;
            value = QString::number(n);
            quoted = false;
            break;
        }
        case Kind::Date:
            value = DateText::toDisplay(DateText::toDate(v));
            break;
        case Kind::Timestamp:
            value = DateText::toDisplay(DateText::toTimestamp(v));
            break;
        default:
            value = v.toString();
        }
        out += first ? QLatin1String("\n    ") : QLatin1String(",\n    ");
        first = false;
        appendString(out, name);
        out += QLatin1String(": ");
        if (quoted)
            appendString(out, value);
        else
            out += value;
    }
    out += QLatin1String("\n  }");
}

// Hands the text to the device in large pieces as it grows.
class JsonSink {
public:
    explicit JsonSink(QIODevice& out) : m_out(out) { m_text.reserve(FlushAt + 16 * 1024); }
    QString& text() { return m_text; }
    void flushIfLarge() {
        if (m_text.size() >= FlushAt)
            flush();
    }
    void flush() {
        if (m_text.isEmpty())
            return;
        const QByteArray bytes = m_text.toUtf8();
        m_text.resize(0);
        // A full disk takes part of a write before it refuses the rest: the rest is written
        // again so that the system names its reason.
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qint64 n = m_out.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                const int code = errno;
                QString reason = m_out.errorString();
                if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
                    reason = qt_error_string(code);
                throw Error(QStringLiteral("Cannot write the claims: %1").arg(reason));
            }
            done += qsizetype(n);
        }
    }

private:
    static constexpr qsizetype FlushAt = 128 * 1024;
    QIODevice& m_out;
    QString m_text;
};

std::vector<ColumnInfo> columnInfo(const Row& row) {
    // Rows of one query share their columns: each column's name and kind is looked up once.
    std::vector<ColumnInfo> info;
    for (const QString& col : row.columns()) {
        const QString canon = ClaimColumns::canonical(col);
        info.push_back({canon.isEmpty() ? col : canon, ClaimColumns::kindOf(col)});
    }
    return info;
}

// Writes claims as one array, or one claim as a bare object.
class ClaimArrayWriter {
public:
    ClaimArrayWriter(QIODevice& out, bool single) : m_sink(out), m_single(single) {}
    void add(const Row& claim) {
        if (m_info.empty())
            m_info = columnInfo(claim);
        QString& out = m_sink.text();
        if (m_single) {
            QString one;
            appendClaim(one, claim, m_info);
            out += one.mid(2).replace(QLatin1String("\n  "), QLatin1String("\n"));
            out += QLatin1Char('\n');
        } else {
            out += m_count == 0 ? QLatin1String("[\n") : QLatin1String(",\n");
            appendClaim(out, claim, m_info);
        }
        ++m_count;
        m_sink.flushIfLarge();
    }
    void finish() {
        if (!m_single)
            m_sink.text() += m_count == 0 ? QLatin1String("[\n]\n") : QLatin1String("\n]\n");
        m_sink.flush();
    }

private:
    JsonSink m_sink;
    bool m_single;
    qint64 m_count = 0;
    std::vector<ColumnInfo> m_info;
};

// Keys looked up in one statement.
constexpr qsizetype KeysPerRead = 200;

} // namespace

void exportKeys(MainDB& db, const KeyList& keys, QIODevice& out) {
    RecordTable claims(db, QStringLiteral("Claim"));
    // Nothing is written unless every claim is there.
    if (const auto missing = claims.firstMissing(keys))
        throw Error(QStringLiteral("Claim not found: %1").arg(*missing));
    ClaimArrayWriter writer(out, keys.size() == 1);
    QHash<QString, Row> rows;
    for (qsizetype from = 0; from < keys.size(); from += KeysPerRead) {
        const QStringList chunk = keys.mid(from, KeysPerRead);
        rows.clear();
        claims.forEachIn(claims.keyColumn(), chunk,
                         [&rows](Row&& r) { rows.insert(r.valueAt(0).toString(), std::move(r)); });
        for (const QString& k : chunk) {
            const auto it = rows.constFind(k);
            if (it == rows.constEnd())
                throw Error(QStringLiteral("Claim not found: %1").arg(k));
            writer.add(*it);
        }
    }
    writer.finish();
}

void exportAll(MainDB& db, QIODevice& out) {
    RecordTable claims(db, QStringLiteral("Claim"));
    ClaimArrayWriter writer(out, false);
    claims.forEach(QStringLiteral("ID_Claim"), [&writer](Row&& r) { writer.add(r); });
    writer.finish();
}

QByteArray exportKeys(MainDB& db, const QStringList& keys) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exportKeys(db, KeyList::fromList(keys), buffer);
    return buffer.data();
}

QByteArray exportAll(MainDB& db) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exportAll(db, buffer);
    return buffer.data();
}
} // namespace z6::ClaimJson
