#include "batch/EchWriter.h"

#include "batch/EchFormat.h"
#include "batch/EchLine.h"
#include "data/DateText.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "print/TextFormat.h"

#include <QHash>

namespace z6 {

using EchLayout::Format;
using EchLayout::Kind;

EchWriter::EchWriter(bool edition0805, bool printZero)
    : m_0805(edition0805), m_printZero(printZero) {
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

QStringList EchWriter::render(const ValueAt& valueAt) const {
    auto raw = [&valueAt](int i) { return i < 0 ? QVariant() : valueAt(i); };
    auto text = [&raw](int i) {
        const QVariant v = raw(i);
        return v.isNull() ? QString() : EchFormat::toAscii(v.toString());
    };
    auto code = [&raw](int i) {
        bool ok = false;
        const int n = raw(i).toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    };

    QStringList out;
    out.reserve(int(m_lines.size()));
    for (const auto& items : m_lines) {
        EchLine line;
        for (const Bound& b : items) {
            switch (b.kind) {
            case Kind::Text: {
                QString v;
                switch (b.format) {
                case Format::Plain:
                    v = text(b.value);
                    break;
                case Format::Name:
                    v = TextFormat::FormatName(text(b.value), false);
                    break;
                case Format::Phone:
                    v = EchFormat::phone(text(b.value));
                    break;
                case Format::D8S:
                    v = EchFormat::d8s(DateText::toDate(raw(b.value)));
                    break;
                case Format::D8:
                    v = EchFormat::d8(DateText::toDate(raw(b.value)));
                    break;
                case Format::D6S:
                    v = EchFormat::d6s(DateText::toDate(raw(b.value)));
                    break;
                }
                line.put(b.col, EchFormat::cut(v, b.cut));
                break;
            }
            case Kind::Check: {
                const int c = code(b.value);
                for (const auto& [markCode, column] : b.marks) {
                    if (markCode == c)
                        line.put(column, QStringLiteral("X"));
                }
                break;
            }
            case Kind::Money: {
                QString v = TextFormat::FormatAmount(text(b.value), true, m_printZero);
                if (TextFormat::isZeroAmount(v))
                    v = m_printZero && b.zeroAsText ? QStringLiteral("0.00") : QString();
                line.putRight(b.col, v);
                break;
            }
            case Kind::Charges: {
                QString v = text(b.value).trimmed();
                if (TextFormat::isZeroAmount(v))
                    v.clear();
                line.putRight(b.col, v);
                break;
            }
            case Kind::Decimal:
                line.putDecimal(b.col, text(b.value));
                break;
            case Kind::CityLine:
                line.put(b.col, EchFormat::cut(EchFormat::cityLine(text(b.value), text(b.state),
                                                                   text(b.zip), b.cityCut),
                                               b.cut));
                break;
            }
        }
        out << line.text();
    }
    return out;
}

QByteArray EchWriter::block(const ValueAt& valueAt) const {
    QByteArray bytes;
    bytes.reserve(4096);
    for (const QString& l : render(valueAt)) {
        bytes += l.toLatin1(); // already plain ASCII
        bytes += "\r\n";
    }
    bytes += formFeedLine();
    return bytes;
}

QByteArray EchWriter::block(const Row& claim) {
    if (claim.columns() != m_bound)
        bindColumns(claim.columns());
    return block([&claim](int i) { return claim.valueAt(i); });
}

QStringList EchWriter::lines(const Row& claim) {
    if (claim.columns() != m_bound)
        bindColumns(claim.columns());
    return render([&claim](int i) { return claim.valueAt(i); });
}

QByteArray EchWriter::formFeedLine() {
    return QByteArrayLiteral("\f\r\n");
}

} // namespace z6
