#pragma once

#include <QString>
#include <vector>

namespace z6 {
class MainDB;
class Row;
} // namespace z6

namespace z6::x12 {

// Who sends electronic claim files and to whom: the submitter and receiver of the 837P loops
// 1000A and 1000B and the ISA envelope, kept in the settings row so that every workstation
// of a practice sends under the same IDs and control numbers.
struct X837Settings {
    QString submitterName;
    QString submitterId;
    QString contactName;
    QString contactPhone;
    QString receiverName;
    QString receiverId;
    QString senderQualifier = QStringLiteral("ZZ");   // ISA05
    QString senderId;                                 // ISA06
    QString receiverQualifier = QStringLiteral("ZZ"); // ISA07
    QString interchangeReceiverId;                    // ISA08
    bool production = false;                          // ISA15 "P", else "T"
    qint64 nextControlNumber = 1;                     // ISA13 of the next file

    // The settings row's column of each value, with its caption on the settings screen.
    struct Column {
        const char* name;
        const char* caption;
        int width;
    };
    static const std::vector<Column>& textColumns();
    static constexpr const char* ProductionColumn = "X12Production";
    static constexpr const char* ControlNumberColumn = "X12NextControlNumber";

    static X837Settings fromRow(const Row& row);
    // The settings of the settings row (defaults when it has none).
    static X837Settings read(MainDB& db);

    // What is missing or malformed, one message each; empty when a file can be written.
    QStringList problems() const;

    // The control number after n (control numbers have nine digits and never are 0).
    static qint64 following(qint64 n) { return n >= 999999999 || n < 1 ? 1 : n + 1; }
};

} // namespace z6::x12
