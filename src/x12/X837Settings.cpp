#include "x12/X837Settings.h"

#include "data/MainDB.h"
#include "data/Row.h"
#include "data/SettingsRow.h"

#include <QRegularExpression>
#include <QStringList>

namespace z6::x12 {

namespace {

const char* const kSubmitterName = "X12SubmitterName";
const char* const kSubmitterId = "X12SubmitterID";
const char* const kContactName = "X12ContactName";
const char* const kContactPhone = "X12ContactPhone";
const char* const kReceiverName = "X12ReceiverName";
const char* const kReceiverId = "X12ReceiverID";
const char* const kSenderQualifier = "X12SenderQualifier";
const char* const kSenderId = "X12SenderID";
const char* const kReceiverQualifier = "X12ReceiverQualifier";
const char* const kInterchangeReceiverId = "X12InterchangeReceiverID";

// ISA05 and ISA07 qualifiers of an interchange ID.
bool isQualifier(const QString& q) {
    static const QStringList known = {
        QStringLiteral("01"), QStringLiteral("14"), QStringLiteral("20"),
        QStringLiteral("27"), QStringLiteral("28"), QStringLiteral("29"),
        QStringLiteral("30"), QStringLiteral("33"), QStringLiteral("ZZ")};
    return known.contains(q);
}

} // namespace

const std::vector<X837Settings::Column>& X837Settings::textColumns() {
    static const std::vector<Column> list = {
        {kSubmitterName, "Submitter Name", 60},
        {kSubmitterId, "Submitter ID", 80},
        {kContactName, "Contact Name", 60},
        {kContactPhone, "Contact Phone", 20},
        {kReceiverName, "Receiver Name", 60},
        {kReceiverId, "Receiver ID", 80},
        {kSenderQualifier, "Sender ID Qualifier (ISA05)", 2},
        {kSenderId, "Sender ID (ISA06)", 15},
        {kReceiverQualifier, "Receiver ID Qualifier (ISA07)", 2},
        {kInterchangeReceiverId, "Receiver ID (ISA08)", 15},
    };
    return list;
}

X837Settings X837Settings::fromRow(const Row& row) {
    X837Settings s;
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)).trimmed(); };
    s.submitterName = t(kSubmitterName);
    s.submitterId = t(kSubmitterId);
    s.contactName = t(kContactName);
    s.contactPhone = t(kContactPhone);
    s.receiverName = t(kReceiverName);
    s.receiverId = t(kReceiverId);
    if (!t(kSenderQualifier).isEmpty())
        s.senderQualifier = t(kSenderQualifier);
    s.senderId = t(kSenderId);
    if (!t(kReceiverQualifier).isEmpty())
        s.receiverQualifier = t(kReceiverQualifier);
    s.interchangeReceiverId = t(kInterchangeReceiverId);
    s.production = t(ProductionColumn).toUpper() == QLatin1String("Y");
    const qint64 n = row.value(QLatin1String(ControlNumberColumn)).toLongLong();
    s.nextControlNumber = n >= 1 && n <= 999999999 ? n : 1;
    return s;
}

X837Settings X837Settings::read(MainDB& db) {
    const auto row = SettingsRow(db).read();
    return row ? fromRow(*row) : X837Settings();
}

QStringList X837Settings::problems() const {
    QStringList out;
    const auto need = [&out](const QString& v, const char* what) {
        if (v.isEmpty())
            out << QStringLiteral("The %1 of the Electronic Claims settings is empty.")
                       .arg(QLatin1String(what));
    };
    need(submitterName, "submitter name");
    need(submitterId, "submitter ID");
    need(contactName, "contact name");
    need(contactPhone, "contact phone");
    need(receiverName, "receiver name");
    need(receiverId, "receiver ID");
    need(senderId, "sender ID (ISA06)");
    need(interchangeReceiverId, "receiver ID (ISA08)");
    if (!isQualifier(senderQualifier))
        out << QStringLiteral("The sender ID qualifier \"%1\" is not an interchange ID qualifier "
                              "(01, 14, 20, 27, 28, 29, 30, 33 or ZZ).")
                   .arg(senderQualifier);
    if (!isQualifier(receiverQualifier))
        out << QStringLiteral("The receiver ID qualifier \"%1\" is not an interchange ID "
                              "qualifier (01, 14, 20, 27, 28, 29, 30, 33 or ZZ).")
                   .arg(receiverQualifier);
    if (senderId.size() > 15 || interchangeReceiverId.size() > 15)
        out << QStringLiteral("Interchange sender and receiver IDs have at most 15 characters.");
    // They are also the group's sender and receiver codes (GS02, GS03), of 15 characters at most.
    if (submitterId.size() > 15 || receiverId.size() > 15)
        out << QStringLiteral("The submitter and receiver IDs have at most 15 characters (they "
                              "also name the sender and receiver of the functional group).");
    static const QRegularExpression phone(QStringLiteral("^[0-9]{10}$"));
    if (!contactPhone.isEmpty() && !phone.match(contactPhone).hasMatch())
        out << QStringLiteral("The contact phone \"%1\" is not ten digits.").arg(contactPhone);
    return out;
}

} // namespace z6::x12
