#include "cli/ClaimKeys.h"

#include "claims/ClaimRules.h"
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"

#include <QFile>

namespace z6::cli {

namespace {

QDate serviceDate(const QString& option, const QString& text) {
    if (text.isEmpty())
        return {};
    const QDate d = ClaimRules::parseTypedDate(text.trimmed());
    if (!d.isValid())
        throw Error(QStringLiteral("%1: %2").arg(option, ClaimRules::badDateMessage()));
    return d;
}

// The keys of the rows the list's conditions let through, in key order: only the key is read
// (and the find's column, which the find needs in the statement).
void eachListedKey(MainDB& db, const ClaimsList::Conditions& conditions,
                   const std::function<void(QStringView)>& add) {
    ListQuery list = ClaimsList::baseQuery();
    ClaimsList::apply(list, conditions, QDate::currentDate());
    std::vector<ListColumn> columns{ListColumn{QStringLiteral("ID_Claim"),
                                               QStringLiteral("ID_Claim"), QStringLiteral("Key"),
                                               ColumnKind::Number, 0, true}};
    if (list.hasFind())
        columns.push_back(list.columns()[list.findColumn()]);
    ListQuery keys(list.source(), QString(), std::move(columns));
    keys.setCondition(list.condition(), list.conditionParams());
    if (list.hasFind())
        keys.setFind(1, list.findText());
    keys.setSort(0, true);
    QVariantMap params;
    const QString sql = keys.pageSql(-1, 0, &params);
    db.selectEach(sql, params, [&](Row&& r) { add(r.valueAt(0).toString()); });
}

} // namespace

ClaimKeys ClaimKeys::take(QStringList& args) {
    ClaimKeys keys;
    keys.m_file = takeOption(args, QStringLiteral("--keys-file"));
    keys.m_all = takeFlag(args, QStringLiteral("--all"));
    ClaimsList::Conditions& c = keys.m_conditions;
    c.range = ClaimsList::Range::AllClaims;
    c.includeInactive = !takeFlag(args, QStringLiteral("--active"));
    const QString from = takeOption(args, QStringLiteral("--from"));
    const QString to = takeOption(args, QStringLiteral("--to"));
    c.findText = takeOption(args, QStringLiteral("--find"));
    c.findCaption = takeOption(args, QStringLiteral("--in"));
    if (keys.m_all && !keys.m_file.isEmpty())
        throw Error(QStringLiteral("Give either --all or --keys-file, not both."));
    const bool conditions = !c.includeInactive || !from.isEmpty() || !to.isEmpty() ||
                            !c.findText.isEmpty() || !c.findCaption.isEmpty();
    if (conditions && !keys.m_all)
        throw Error(QStringLiteral("--active, --from, --to, --find and --in go with --all."));
    c.serviceFrom = serviceDate(QStringLiteral("--from"), from);
    c.serviceTo = serviceDate(QStringLiteral("--to"), to);
    if (c.findText.trimmed().isEmpty() != c.findCaption.isEmpty())
        throw Error(QStringLiteral("--find TEXT and --in COLUMN (a column caption of the claims "
                                   "list) go together."));
    keys.m_narrowed = c.serviceFrom.isValid() || c.serviceTo.isValid() || !c.findText.isEmpty();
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
        if (everyClaim())
            db.selectEach(QStringLiteral("SELECT ID_Claim FROM Claim ORDER BY ID_Claim"), {},
                          [&](Row&& r) { add(r.valueAt(0).toString()); });
        else
            eachListedKey(db, m_conditions, add);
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
