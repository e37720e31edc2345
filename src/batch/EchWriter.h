#pragma once

#include "batch/EchLayout.h"
#include "data/Row.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

namespace z6 {

class MainDB;

// Writes one claim as a block of the claim batch file: the 44 lines of the edition's layout,
// each ended by CR LF, then the form-feed line. The layout is bound once to the column order
// of the rows being written, so that writing many claims reads values by position.
class EchWriter {
public:
    // edition0805: the 08/05 layout (FormType 1), else the 02/12 one. printZero: amounts of
    // zero are written (ShowWindow3 = 1).
    EchWriter(bool edition0805, bool printZero);
    // The writer the settings row asks for.
    static EchWriter fromSettings(MainDB& db);

    bool is0805() const { return m_0805; }
    bool printZero() const { return m_printZero; }

    // Binds the layout to the columns of the rows that follow (names matched without regard
    // to case); a column the rows lack reads as empty.
    void bindColumns(const QStringList& names);
    const QStringList& boundColumns() const { return m_bound; }
    // The claim columns the layout reads, each once.
    QStringList columnsUsed() const;

    // Appends the block of the claim whose stored texts, in bound column order, are given
    // (empty for null; dates as ISO or MM/DD/YYYY text; see storedText).
    void appendBlock(QByteArray& out, std::span<const QStringView> values) const;
    QByteArray block(const std::vector<QStringView>& values) const;
    // The block of a claim row (binds to the row's columns first when they differ).
    QByteArray block(const Row& claim);
    // The 44 text lines of the claim, without line ends or the form-feed line.
    QStringList lines(const Row& claim);

    // A stored value as the writer reads it: null as empty, dates as ISO text.
    static QString storedText(const QVariant& value);

    // A line holding only a form feed, with its line end.
    static QByteArray formFeedLine();
    static constexpr int LinesPerClaim = 44;

private:
    struct Bound {
        EchLayout::Kind kind;
        int value = -1, state = -1, zip = -1;
        int col = 0;
        EchLayout::Format format;
        int cut = 0;
        int cityCut = 0;
        bool zeroAsText = false;
        std::vector<std::pair<int, int>> marks;
    };

    bool m_0805;
    bool m_printZero;
    QStringList m_bound;
    std::vector<std::vector<Bound>> m_lines;
};

} // namespace z6
