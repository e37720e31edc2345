#include "data/Keys.h"

#include <QRegularExpression>
#include <QUuid>

namespace z6 {

QString newKey() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool isKey(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return re.match(text).hasMatch();
}

} // namespace z6
