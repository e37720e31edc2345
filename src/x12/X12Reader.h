#pragma once

#include "data/DbError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace z6::x12 {

// The delimiters of an interchange, as its ISA segment declares them.
struct Separators {
    char element = '*';
    char component = ':';
    char repetition = 0; // 0 when the interchange declares none (versions before 00402)
    char segment = '~';
};

// One segment: its id and its elements, as views into the document's bytes.
struct Segment {
    int number = 0;                         // position in the file, counted from 1 (the ISA)
    const QByteArrayView* fields = nullptr; // [0] is the id, [i] element i (NM103 is [3])
    int count = 0;                          // the id and the elements
    int first = 0;                          // where the fields start in Document::fields

    QByteArrayView id() const { return fields[0]; }
    bool is(const char* segmentId) const { return id() == segmentId; }
    // Number of elements after the id.
    int size() const { return count - 1; }
    // Element i (counted from 1); empty when the segment has fewer.
    QByteArrayView element(int i) const {
        return i >= 0 && i < count ? fields[i] : QByteArrayView();
    }
    // Component c (counted from 1) of element i; empty when absent.
    QByteArrayView component(int i, int c, char separator) const;
};

// A transaction set: the positions of its ST and SE segments in Document::segments.
struct TransactionSet {
    int st = 0;
    int se = 0;
};

// The segments point into the document's own storage, so a document is moved, never copied.
struct Document {
    Document() = default;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    QByteArray bytes; // what the views point into
    Separators separators;
    std::vector<Segment> segments; // every segment of the file, envelopes included
    std::vector<TransactionSet> transactionSets;
    std::vector<QByteArrayView> fields; // the ids and elements of all segments, in order
};

// Malformed input: the segment (its number in the file and its id) and what was wrong with it.
// A number of 0 means the file as a whole (empty, not X12).
class ReadError : public Error {
public:
    ReadError(int segmentNumber, QByteArrayView segmentId, const QString& problem);
    int segmentNumber() const { return m_number; }
    const QByteArray& segmentId() const { return m_id; }
    const QString& problem() const { return m_problem; }

private:
    int m_number;
    QByteArray m_id;
    QString m_problem;
};

// Reads one or more interchanges written back to back: takes the separators from the ISA
// segment, splits the segments (line breaks after a terminator are allowed) and checks every
// envelope against its trailer (SE segment count, GE and IEA counts, control numbers). Pure:
// bytes in, segments out; throws ReadError on anything malformed.
Document read(const QByteArray& bytes);

// The first n bytes of a view (all of it when shorter) and the bytes from pos on (none when
// pos is past the end).
inline QByteArrayView head(QByteArrayView v, qsizetype n) {
    return v.first(n < 0 ? 0 : (n < v.size() ? n : v.size()));
}
inline QByteArrayView tail(QByteArrayView v, qsizetype pos) {
    return pos >= v.size() ? QByteArrayView() : v.sliced(pos < 0 ? 0 : pos);
}

// Text of an element as the program keeps it (the basic and extended X12 character sets are
// ASCII; anything else is read as UTF-8).
QString text(QByteArrayView value);

} // namespace z6::x12
