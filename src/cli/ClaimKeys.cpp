#include "cli/ClaimKeys.h"

#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QFile>

namespace z6::cli {

ClaimKeys ClaimKeys::take(QStringList& args) {
    ClaimKeys keys;
    keys.m_file = takeOption(args, QStringLiteral("--keys-file"));
    keys.m_all = takeFlag(args, QStringLiteral("--all"));
    if (keys.m_all && !keys.m_file.isEmpty())
        throw Error(QStringLiteral("Give either --all or --keys-file, not both."));
    return keys;
}

KeyList ClaimKeys::read(MainDB& db, const QStringList& named, bool unique,
                        KeyList* repeated) const {
    KeyList keys(unique);
    auto add = [&](QStringView key) {
        if (!keys.add(key) && repeated && !repeated->contains(key))
            repeated->add(key);
    };
    if (m_all) {
        if (!named.isEmpty())
            throw Error(QStringLiteral("Give either claim keys or --all, not both."));
        db.selectEach(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim"), {},
                      [&](Row&& r) { add(r.valueAt(0).toString()); });
        return keys;
    }
    for (const QString& k : named)
        add(k);
    if (m_file.isEmpty())
        return keys;
    // Line by line: the file is never held whole.
    const std::unique_ptr<QFile> in = openInput(m_file);
    const QString name = m_file == QLatin1String("-") ? QStringLiteral("standard input") : m_file;
    while (true) {
        const QByteArray line = in->readLine();
        if (line.isEmpty()) {
            if (in->error() != QFileDevice::NoError)
                throw Error(QStringLiteral("Cannot read %1: %2").arg(name, in->errorString()));
            break;
        }
        const QString text = QString::fromUtf8(line);
        const QStringView key = QStringView(text).trimmed();
        if (!key.isEmpty())
            add(key);
    }
    return keys;
}

} // namespace z6::cli
