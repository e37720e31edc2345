#include "x12/X12Reader.h"

#include <QStringDecoder>
#include <QStringList>

namespace z6::x12 {

namespace {

constexpr int IsaLength = 106;
// No segment of an 837P file comes near this; anything longer is not a claim file's text.
constexpr qsizetype MaxSegmentLength = 4096;
// Where the element separator stands in the fixed-length ISA segment.
constexpr int IsaSeparatorAt[] = {3, 6, 17, 20, 31, 34, 50, 53, 69, 76, 81, 83, 89, 99, 101, 103};

bool isAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

QString shown(QByteArrayView v) {
    return text(head(v, 40));
}

QString printable(char c) {
    if (c == '\r')
        return QStringLiteral("CR");
    if (c == '\n')
        return QStringLiteral("LF");
    if (c == '\t')
        return QStringLiteral("TAB");
    if (uchar(c) < 0x20 || uchar(c) >= 0x7f)
        return QStringLiteral("0x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("'%1'").arg(QLatin1Char(c));
}

bool isDigits(QByteArrayView v) {
    if (v.isEmpty())
        return false;
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A segment id is two or three upper-case letters and digits, beginning with a letter.
bool isSegmentId(QByteArrayView v) {
    if (v.size() < 2 || v.size() > 3 || v[0] < 'A' || v[0] > 'Z')
        return false;
    for (char c : v)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Separators of the ISA segment that starts at pos; throws when it is not a proper ISA.
Separators isaSeparators(QByteArrayView data, qsizetype pos, int number) {
    const QByteArrayView isa = head(tail(data, pos), IsaLength);
    if (isa.size() < IsaLength)
        throw ReadError(number, "ISA",
                        QStringLiteral("the segment is cut short (an ISA segment has %1 "
                                       "characters; the file ends after %2)")
                            .arg(IsaLength)
                            .arg(isa.size()));
    Separators s;
    s.element = isa[3];
    s.component = isa[104];
    s.segment = isa[105];
    int at = 0;
    for (int i = 3; i < 104; ++i) {
        const bool expected = at < int(std::size(IsaSeparatorAt)) && IsaSeparatorAt[at] == i;
        if (expected)
            ++at;
        if (expected != (isa[i] == s.element))
            throw ReadError(number, "ISA",
                            QStringLiteral("the elements are not at their fixed places (an ISA "
                                           "segment has 16 elements of fixed length, separated "
                                           "by %1)")
                                .arg(printable(s.element)));
    }
    // From version 00402 on, ISA11 is the repetition separator; before, a standards code.
    if (head(tail(isa, 84), 5) >= QByteArrayView("00402") && !isAlnum(isa[82]))
        s.repetition = isa[82];
    const char all[] = {s.element, s.component, s.segment, s.repetition};
    for (int i = 0; i < 4; ++i) {
        if (all[i] == 0)
            continue;
        if (isAlnum(all[i]) || all[i] == ' ')
            throw ReadError(number, "ISA",
                            QStringLiteral("%1 cannot be a separator").arg(printable(all[i])));
        for (int j = 0; j < i; ++j)
            if (all[i] == all[j])
                throw ReadError(number, "ISA",
                                QStringLiteral("the same character %1 is given for two "
                                               "separators")
                                    .arg(printable(all[i])));
    }
    return s;
}

// The element of a segment's text that holds position at ("NM103"; the id itself is 00).
QString elementAt(QByteArrayView body, qsizetype at, char element) {
    int n = 0;
    for (qsizetype i = 0; i < at && i < body.size(); ++i)
        n += body[i] == element ? 1 : 0;
    const qsizetype idEnd = body.indexOf(element);
    const QByteArrayView id = head(body, idEnd < 0 ? body.size() : idEnd);
    return QStringLiteral("%1%2").arg(text(head(id, 3))).arg(n, 2, 10, QLatin1Char('0'));
}

// Refuses text no element may hold: control characters (NUL among them) and bytes that are
// not UTF-8. The separators are not text and are passed over.
void checkCharacters(QByteArrayView body, const Separators& sep, int number) {
    bool high = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        const uchar u = uchar(c);
        if (u >= 0x80) {
            high = true;
            continue;
        }
        if ((u >= 0x20 && u != 0x7f) || c == sep.element || c == sep.component ||
            (sep.repetition && c == sep.repetition))
            continue;
        const qsizetype idEnd = body.indexOf(sep.element);
        throw ReadError(number, head(body, idEnd < 0 ? 3 : idEnd),
                        QStringLiteral("%1 holds the control character %2, which no element may "
                                       "hold")
                            .arg(elementAt(body, i, sep.element), printable(c)));
    }
    if (!high)
        return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (uchar(body[i]) < 0x80)
            continue;
        // Decoded one element at a time, to name the one at fault.
        const qsizetype start = body.lastIndexOf(sep.element, i) + 1;
        qsizetype end = body.indexOf(sep.element, i);
        if (end < 0)
            end = body.size();
        const QString decoded = utf8.decode(body.sliced(start, end - start));
        if (utf8.hasError()) {
            const qsizetype idEnd = body.indexOf(sep.element);
            throw ReadError(number, head(body, idEnd < 0 ? 3 : idEnd),
                            QStringLiteral("%1 holds bytes that are not UTF-8 text")
                                .arg(elementAt(body, i, sep.element)));
        }
        utf8.resetState();
        i = end;
    }
}

// Envelope bookkeeping while the segments are read.
class Envelopes {
public:
    explicit Envelopes(Document& doc) : m_doc(doc) {}

    void take(const Segment& seg, int index) {
        const QByteArrayView id = seg.id();
        if (id == "ISA") {
            if (m_level != Outside)
                fail(seg, QStringLiteral("a new interchange begins before the IEA segment "
                                         "of interchange %1")
                              .arg(text(m_isaControl)));
            m_level = InInterchange;
            m_isaControl = seg.element(13).trimmed();
            m_groups = 0;
        } else if (id == "GS") {
            if (m_level != InInterchange)
                fail(seg, m_level == Outside ? QStringLiteral("GS outside an interchange")
                                             : QStringLiteral("a functional group begins before "
                                                              "the GE segment of group %1")
                                                   .arg(text(m_gsControl)));
            m_level = InGroup;
            m_gsControl = seg.element(6);
            m_sets = 0;
            ++m_groups;
        } else if (id == "ST") {
            if (m_level != InGroup)
                fail(seg, m_level == InSet ? QStringLiteral("a transaction set begins before the "
                                                            "SE segment of transaction set %1")
                                                 .arg(text(m_stControl))
                                           : QStringLiteral("ST outside a functional group"));
            m_level = InSet;
            m_stControl = seg.element(2);
            m_stIndex = index;
            ++m_sets;
        } else if (id == "SE") {
            if (m_level != InSet)
                fail(seg, QStringLiteral("SE outside a transaction set"));
            const int count = index - m_stIndex + 1;
            if (!isDigits(seg.element(1)) || seg.element(1).toInt() != count)
                fail(seg, QStringLiteral("SE01 gives %1 segments, but transaction set %2 has "
                                         "%3 (ST to SE)")
                              .arg(shown(seg.element(1)), text(m_stControl))
                              .arg(count));
            if (seg.element(2) != m_stControl)
                fail(seg, QStringLiteral("SE02 control number %1 does not match ST02 %2")
                              .arg(shown(seg.element(2)), text(m_stControl)));
            m_doc.transactionSets.push_back({m_stIndex, index});
            m_level = InGroup;
        } else if (id == "GE") {
            if (m_level != InGroup)
                fail(seg, m_level == InSet ? QStringLiteral("GE before the SE segment of "
                                                            "transaction set %1")
                                                 .arg(text(m_stControl))
                                           : QStringLiteral("GE outside a functional group"));
            if (!isDigits(seg.element(1)) || seg.element(1).toInt() != m_sets)
                fail(seg, QStringLiteral("GE01 gives %1 transaction sets, but the group has %2")
                              .arg(shown(seg.element(1)))
                              .arg(m_sets));
            if (seg.element(2) != m_gsControl)
                fail(seg, QStringLiteral("GE02 control number %1 does not match GS06 %2")
                              .arg(shown(seg.element(2)), text(m_gsControl)));
            m_level = InInterchange;
        } else if (id == "IEA") {
            if (m_level != InInterchange)
                fail(seg, m_level == Outside ? QStringLiteral("IEA outside an interchange")
                                             : QStringLiteral("IEA before the end of the open "
                                                              "functional group or transaction "
                                                              "set"));
            if (!isDigits(seg.element(1)) || seg.element(1).toInt() != m_groups)
                fail(seg, QStringLiteral("IEA01 gives %1 functional groups, but the interchange "
                                         "has %2")
                              .arg(shown(seg.element(1)))
                              .arg(m_groups));
            if (seg.element(2).trimmed() != m_isaControl)
                fail(seg, QStringLiteral("IEA02 control number %1 does not match ISA13 %2")
                              .arg(shown(seg.element(2)), text(m_isaControl)));
            m_level = Outside;
        } else if (m_level != InSet) {
            fail(seg, QStringLiteral("the segment stands outside a transaction set (ST to SE)"));
        }
    }

    void finish(const Segment& last) {
        switch (m_level) {
        case Outside:
            return;
        case InSet:
            fail(last, QStringLiteral("the file ends inside transaction set %1, before its SE "
                                      "segment; it may be cut short")
                           .arg(text(m_stControl)));
        case InGroup:
            fail(last, QStringLiteral("the file ends before the GE segment of functional "
                                      "group %1; it may be cut short")
                           .arg(text(m_gsControl)));
        case InInterchange:
            fail(last, QStringLiteral("the file ends before the IEA segment of interchange %1; "
                                      "it may be cut short")
                           .arg(text(m_isaControl)));
        }
    }

private:
    [[noreturn]] static void fail(const Segment& seg, const QString& what) {
        throw ReadError(seg.number, seg.id(), what);
    }
    enum Level { Outside, InInterchange, InGroup, InSet };
    Document& m_doc;
    Level m_level = Outside;
    QByteArrayView m_isaControl, m_gsControl, m_stControl;
    int m_groups = 0, m_sets = 0, m_stIndex = 0;
};

} // namespace

QByteArrayView Segment::component(int i, int c, char separator) const {
    QByteArrayView v = element(i);
    for (int k = 1; k < c; ++k) {
        const qsizetype at = v.indexOf(separator);
        if (at < 0)
            return {};
        v = tail(v, at + 1);
    }
    const qsizetype end = v.indexOf(separator);
    return end < 0 ? v : head(v, end);
}

ReadError::ReadError(int segmentNumber, QByteArrayView segmentId, const QString& problem)
    : Error(segmentNumber > 0 ? QStringLiteral("Segment %1 (%2): %3.")
                                    .arg(segmentNumber)
                                    .arg(shown(segmentId), problem)
                              : problem + QLatin1Char('.')),
      m_number(segmentNumber), m_id(segmentId.toByteArray()), m_problem(problem) {}

QString text(QByteArrayView value) {
    return QString::fromUtf8(value);
}

Document read(const QByteArray& bytes) {
    Document doc;
    doc.bytes = bytes;
    const QByteArrayView data(doc.bytes);
    qsizetype pos = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    while (pos < data.size() && isSpace(data[pos]))
        ++pos;
    if (pos == data.size())
        throw ReadError(0, {}, QStringLiteral("The file is empty"));
    if (!tail(data, pos).startsWith("ISA") || pos + 3 >= data.size() || isAlnum(data[pos + 3]))
        throw ReadError(0, {},
                        QStringLiteral("The file is not an X12 file: it does not begin with "
                                       "an ISA segment"));

    Envelopes envelopes(doc);
    bool haveSeparators = false;
    Separators& sep = doc.separators;
    int number = 0;
    // A segment costs a few dozen bytes at least; reserving avoids regrowing on large files.
    doc.segments.reserve(size_t(data.size() / 24 + 1));
    doc.fields.reserve(size_t(data.size() / 5 + 8));
    while (pos < data.size()) {
        ++number;
        const QByteArrayView rest = tail(data, pos);
        if (rest.startsWith("ISA") && rest.size() > 3 && !isAlnum(rest[3])) {
            const Separators s = isaSeparators(data, pos, number);
            if (haveSeparators && (s.element != sep.element || s.component != sep.component ||
                                   s.segment != sep.segment || s.repetition != sep.repetition))
                throw ReadError(number, "ISA",
                                QStringLiteral("the separators differ from those of the first "
                                               "ISA segment"));
            sep = s;
            haveSeparators = true;
        }
        const qsizetype end = data.indexOf(sep.segment, pos);
        const QByteArrayView body = end < 0 ? tail(data, pos) : data.sliced(pos, end - pos);
        // The fields go straight into the document's store; the segment points at them once
        // the store stops growing.
        const size_t first = doc.fields.size();
        qsizetype from = 0;
        while (true) {
            const qsizetype at = body.indexOf(sep.element, from);
            if (at < 0) {
                doc.fields.push_back(tail(body, from));
                break;
            }
            doc.fields.push_back(body.sliced(from, at - from));
            from = at + 1;
        }
        Segment seg;
        seg.number = number;
        seg.first = int(first);
        seg.count = int(doc.fields.size() - first);
        seg.fields = doc.fields.data() + first;
        if (!isSegmentId(seg.id()))
            throw ReadError(
                number, head(seg.id(), 3),
                seg.id().isEmpty()
                    ? QStringLiteral("the segment is empty")
                    : QStringLiteral("%1 is not a segment id; the separators may "
                                     "have changed within the file")
                          .arg(seg.id().size() > 12
                                   ? QStringLiteral("\"%1...\"").arg(text(head(seg.id(), 12)))
                                   : QStringLiteral("\"%1\"").arg(text(seg.id()))));
        if (end < 0)
            throw ReadError(number, seg.id(),
                            QStringLiteral("the file ends inside the segment (no segment "
                                           "terminator %1); it may be cut short")
                                .arg(printable(sep.segment)));
        if (body.size() > MaxSegmentLength) {
            const qsizetype idEnd = body.indexOf(sep.element);
            throw ReadError(number, head(body, idEnd < 0 || idEnd > 3 ? 3 : idEnd),
                            QStringLiteral("the segment is longer than %1 characters (%2); no "
                                           "segment of a claim file is")
                                .arg(MaxSegmentLength)
                                .arg(body.size()));
        }
        checkCharacters(body, sep, number);
        envelopes.take(seg, int(doc.segments.size()));
        doc.segments.push_back(seg);
        pos = end + 1;
        while (pos < data.size() && isSpace(data[pos]) && data[pos] != sep.element)
            ++pos;
    }
    for (Segment& seg : doc.segments)
        seg.fields = doc.fields.data() + seg.first;
    envelopes.finish(doc.segments.back());
    return doc;
}

} // namespace z6::x12
