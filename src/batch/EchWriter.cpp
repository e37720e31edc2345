/*
 * Turns one claim into its text block of the batch file. bindColumns resolves the layout's column
 * names to positions in the row, so appendBlock can walk the bound items, format each value by its
 * kind and place it on a line buffer that is reused for the whole block. Callers with a Row go
 * through block, which rebinds when the columns change and converts the values to text; callers
 * with texts at hand must bind first and pass them in the bound order. Edition and zero-amount
 * setting are fixed at construction.
 */
#include "batch/EchWriter.h"

#include "batch/EchFormat.h"
#include "batch/EchLine.h"
#include "common/TextFormat.h"
#include "data/DateText.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"

#include <QHash>

namespace z6 {

using DateText::digitsAt;
using EchLayout::Format;
using EchLayout::Kind;

namespace {

// A stored date in one of the file's formats, written into buf; empty for a date that is not
// valid. Dates come from the database as ISO text ("2024-01-05"): read by hand from their
// digits, which matters when thousands of claims are written; any other form through DateText.
QStringView dateView(char16_t* buf, QStringView s, Format format) {
    if (s.isEmpty())
        return {};
    const QChar separator = format == Format::D8 ? QChar() : QLatin1Char(' ');
    const int yearWidth = format == Format::D6S ? 2 : 4;
    // Values that stay negative send the text to DateText below. Text of ISO shape with an
    // impossible day, such as 2024-02-30, ends as empty here without that second try.
    int y = -1, m = -1, d = -1;
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        y = digitsAt(s, 0, 4);
        m = digitsAt(s, 5, 2);
        d = digitsAt(s, 8, 2);
    }
    if (y >= 0 && m >= 0 && d >= 0) {
        if (!QDate::isValid(y, m, d))
            return {};
    } else {
        const QDate date = DateText::toDate(s.toString());
        if (!date.isValid())
            return {};
        date.getDate(&y, &m, &d);
    }
    // The view points into the caller's buffer, so the next date written there replaces it.
    return QStringView(buf, EchFormat::dateInto(buf, y, m, d, separator, yearWidth));
}

} // namespace

EchWriter::EchWriter(bool edition0805, bool printZero)
    : m_0805(edition0805), m_printZero(printZero) {
    // Binding to no names gives each item the position -1, so in a block written before the first
    // real binding all values read as empty.
    bindColumns({});
}

EchWriter EchWriter::fromSettings(MainDB& db) {
    const SettingsRow settings(db);
    const auto row = settings.read();
    // Without a settings row the start-up defaults hold: 02/12, zero amounts not written.
    const int formType = row ? row->integer(QStringLiteral("FormType")) : 2;
    const int showZero = row ? row->integer(QStringLiteral("ShowWindow3")) : 2;
    return EchWriter(formType == 1, showZero == 1);
}

void EchWriter::bindColumns(const QStringList& names) {
    m_bound = names;
    QHash<QString, int> index;
    // Of names that differ only in case, the last position wins.
    for (int i = 0; i < names.size(); ++i)
        index.insert(names[i].toLower(), i);
    auto find = [&index](const QString& column) {
        return column.isEmpty() ? -1 : index.value(column.toLower(), -1);
    };
    const auto& layout = m_0805 ? EchLayout::edition0805() : EchLayout::edition0212();
    m_lines.clear();
    m_lines.reserve(layout.size());
    for (const EchLayout::Line& line : layout) {
        std::vector<Bound> bound;
        bound.reserve(line.size());
        for (const EchLayout::Item& item : line) {
            Bound b;
            b.kind = item.kind;
            b.value = find(item.column);
            b.state = find(item.state);
            b.zip = find(item.zip);
            b.col = item.col;
            b.format = item.format;
            b.cut = item.cut;
            b.cityCut = item.cityCut;
            b.zeroAsText = item.zeroAsText;
            b.marks = item.marks;
            bound.push_back(std::move(b));
        }
        m_lines.push_back(std::move(bound));
    }
}

QStringList EchWriter::columnsUsed() const {
    QStringList names;
    const auto& layout = m_0805 ? EchLayout::edition0805() : EchLayout::edition0212();
    for (const EchLayout::Line& line : layout)
        for (const EchLayout::Item& item : line)
            for (const QString& c : {item.column, item.state, item.zip})
                if (!c.isEmpty() && !names.contains(c, Qt::CaseInsensitive))
                    names << c;
    return names;
}

// Positions are checked against the span, so values missing at its end read as empty instead of
// being read past the end.
void EchWriter::appendBlock(QByteArray& out, std::span<const QStringView> values) const {
    const int count = int(values.size());
    auto view = [&](int i) { return i >= 0 && i < count ? values[size_t(i)] : QStringView(); };
    // Texts outside plain ASCII are converted into this buffer (rare).
    auto asciiIn = [](QString& scratch, QStringView v) -> QStringView {
        for (QChar c : v) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x7F) {
                scratch = EchFormat::toAscii(v.toString());
                return scratch;
            }
        }
        return v;
    };
    // Each buffer holds one converted text at a time, and a returned view may point into it. City,
    // state and ZIP are needed together, so they have a buffer each; with a shared one a later
    // conversion would destroy an earlier view.
    QString scratch, stateScratch, zipScratch;
    auto ascii = [&](QStringView v) { return asciiIn(scratch, v); };
    auto cut = [](QStringView v, int n) { return n > 0 ? v.left(n) : v; };
    // A blank or non-numeric code counts as 0, the same as a stored 0.
    auto code = [&](int i) {
        bool ok = false;
        const int n = view(i).trimmed().toInt(&ok);
        return ok ? n : 0;
    };

    // Formatted values without texts of their own.
    char16_t date[EchFormat::DateChars];
    char16_t phone[EchFormat::PhoneChars];
    QString city;
    EchLine line;
    for (const auto& items : m_lines) {
        line.clear();
        for (const Bound& b : items) {
            switch (b.kind) {
            case Kind::Text:
                switch (b.format) {
                case Format::Plain:
                    line.put(b.col, cut(ascii(view(b.value)), b.cut));
                    break;
                case Format::Name:
                    line.put(
                        b.col,
                        cut(TextFormat::FormatName(ascii(view(b.value)).toString(), false), b.cut));
                    break;
                case Format::Phone:
                    line.put(b.col, cut(EchFormat::phoneInto(phone, ascii(view(b.value))), b.cut));
                    break;
                case Format::D8S:
                case Format::D8:
                case Format::D6S:
                    line.put(b.col, cut(dateView(date, view(b.value), b.format), b.cut));
                    break;
                }
                break;
            case Kind::Check: {
                const int c = code(b.value);
                // The search goes on after a match, so one code can mark several columns. Those
                // need ascending order, since placing a value cuts the line back to that value's
                // end.
                for (const auto& [markCode, column] : b.marks) {
                    if (markCode == c)
                        line.put(column, u"X");
                }
                break;
            }
            case Kind::Money: {
                const QStringView stored = view(b.value);
                QString v;
                if (!stored.trimmed().isEmpty())
                    v = TextFormat::FormatAmount(ascii(stored).toString(), true, m_printZero);
                // A zero amount ends up as "0.00" or as nothing, and nothing still pads: with
                // column 10 and an empty value putRight starts at 11 and leaves the line exactly
                // 10 characters long, cutting off anything written beyond.
                if (TextFormat::isZeroAmount(v))
                    v = m_printZero && b.zeroAsText ? QStringLiteral("0.00") : QString();
                line.putRight(b.col, v);
                break;
            }
            case Kind::Charges: {
                QStringView v = ascii(view(b.value)).trimmed();
                // A zero charge is left blank here whatever the zero-amount setting says.
                if (TextFormat::isZeroAmount(v.toString()))
                    v = {};
                line.putRight(b.col, v);
                break;
            }
            case Kind::Decimal:
                line.putDecimal(b.col, ascii(view(b.value)));
                break;
            case Kind::CityLine: {
                EchFormat::cityLineInto(city, ascii(view(b.value)),
                                        asciiIn(stateScratch, view(b.state)),
                                        asciiIn(zipScratch, view(b.zip)), b.cityCut);
                line.put(b.col, cut(city, b.cut));
                break;
            }
            }
        }
        out += line.bytes();
        out += QByteArrayView("\r\n");
    }
    out += formFeedLine();
}

QByteArray EchWriter::block(const std::vector<QStringView>& values) const {
    QByteArray bytes;
    bytes.reserve(4096);
    appendBlock(bytes, values);
    return bytes;
}

QString EchWriter::storedText(const QVariant& value) {
    if (value.isNull())
        return {};
    // Dates become ISO text so that dateView can take its quick path over the digits.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return DateText::toIso(value.toDate());
    case QMetaType::QDateTime:
        return DateText::toIso(value.toDateTime());
    default:
        return value.toString();
    }
}

QByteArray EchWriter::block(const Row& claim) {
    // The comparison covers order and spelling, so rows with the same columns in another order are
    // bound anew; stale positions would print values in the wrong boxes.
    if (claim.columns() != m_bound)
        bindColumns(claim.columns());
    // The views built below point into these strings, so the list must be complete before they are
    // taken and stay alive until the block is written.
    QStringList texts;
    for (int i = 0; i < claim.size(); ++i)
        texts << storedText(claim.valueAt(i));
    return block(std::vector<QStringView>(texts.cbegin(), texts.cend()));
}

QStringList EchWriter::lines(const Row& claim) {
    // Values cannot bring in a line break of their own, because EchLine writes control characters
    // as "?". A block of 44 lines therefore splits into 46 pieces: the lines, the form feed and an
    // empty rest.
    QStringList lines = QString::fromLatin1(block(claim)).split(QStringLiteral("\r\n"));
    // The block ends with the form-feed line and its line end.
    lines.removeLast();
    lines.removeLast();
    return lines;
}

QByteArray EchWriter::formFeedLine() {
    return QByteArrayLiteral("\f\r\n");
}

} // namespace z6
