#include "data/DateText.h"

#include <QRegularExpression>

namespace z6::DateText {

QDate parseDisplay(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QString toDisplay(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString toDisplay(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

QString toIso(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString toIso(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate fromIso(const QString& text) {
    if (text.size() < 10)
        return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDate toDate(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    const QString s = value.toString().trimmed();
    QDate d = fromIso(s);
    if (!d.isValid())
        d = parseDisplay(s.left(10));
    return d;
}

QDateTime toTimestamp(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString s = value.toString().trimmed();
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(s, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    if (!t.isValid()) {
        QDate d = toDate(s);
        if (d.isValid())
            t = QDateTime(d, QTime(0, 0));
    }
    return t;
}

QString sqlDateConstant(const QString& text) {
    QDate d = parseDisplay(text.trimmed());
    return d.isValid() ? toIso(d) : text;
}

QString rewriteDateLiterals(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("'(\\d{2}/\\d{2}/\\d{4})'"));
    if (!sql.contains(QLatin1Char('/')))
        return sql;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        auto m = it.next();
        QDate d = parseDisplay(m.captured(1));
        if (!d.isValid())
            continue;
        out += sql.mid(last, m.capturedStart() - last);
        out += QLatin1Char('\'') + toIso(d) + QLatin1Char('\'');
        last = m.capturedEnd();
    }
    out += sql.mid(last);
    return out;
}

} // namespace z6::DateText
