#include "print/PrintSession.h"

namespace z6::print {

PrintSession& PrintSession::instance() {
    static PrintSession session;
    return session;
}

QString pdfFileNameFromTitle(const QString& title) {
    QString name = title.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // Leading dots would make a hidden file or walk up a folder.
    while (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("Claim");
    return name + QStringLiteral(".pdf");
}

} // namespace z6::print
