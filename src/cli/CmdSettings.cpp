// settings: reads and writes one value of the settings row, for scripts and a practice's set-up.
#include "cli/CliCommand.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/SettingsRow.h"
#include "x12/X837Settings.h"

namespace z6::cli {
namespace {

const QString Usage =
    QStringLiteral("usage: zentrix6-cli settings get NAME | settings set NAME VALUE");

// Whether the column holds a whole number (the options of the settings screen and the next
// control number); its value is checked as one before it is stored.
bool isNumberColumn(const QString& column) {
    if (column.compare(QLatin1String(x12::X837Settings::ControlNumberColumn),
                       Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& o : SettingsRow::options())
        if (column.compare(QLatin1String(o.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int runSettings(Context& ctx) {
    const QStringList& a = ctx.args;
    const bool get = a.size() == 2 && a[0] == QLatin1String("get");
    const bool set = a.size() == 3 && a[0] == QLatin1String("set");
    if (!get && !set)
        throw Error(Usage);
    openDatabase();
    MainDB& db = MainDB::instance();
    // Only a column of the settings row is named, never its key: the name picks a column and
    // is not written into any statement as given.
    const QString column = db.resolveColumn(QStringLiteral("Setting"), a[1]);
    if (column.isEmpty() || column.compare(QLatin1String("ID_Setting"), Qt::CaseInsensitive) == 0)
        throw Error(QStringLiteral("The settings have no value named %1.").arg(a[1]));
    SettingsRow row(db);
    if (get) {
        const auto values = row.read();
        ctx.out << (values ? values->text(column) : QString()) << '\n';
        return 0;
    }
    const QString value = a[2];
    QVariant stored = value;
    if (isNumberColumn(column)) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("%1 takes a whole number, not \"%2\"; nothing was changed.")
                            .arg(column, value));
        if (column.compare(QLatin1String(x12::X837Settings::ControlNumberColumn),
                           Qt::CaseInsensitive) == 0 &&
            (n < 1 || n > 999999999))
            throw Error(QStringLiteral("%1 is a control number from 1 to 999999999; nothing was "
                                       "changed.")
                            .arg(column));
        stored = n;
    } else if (column.compare(QLatin1String(x12::X837Settings::ProductionColumn),
                              Qt::CaseInsensitive) == 0 &&
               value != QLatin1String("Y") && value != QLatin1String("N")) {
        throw Error(QStringLiteral("%1 is Y or N; nothing was changed.").arg(column));
    }
    row.ensureExists();
    row.set(Row{{column, stored}});
    return 0;
}

const Registrar r(QStringLiteral("settings"),
                  QStringLiteral("settings get NAME | set NAME VALUE   read or change one "
                                 "value of the settings row"),
                  runSettings);

} // namespace
} // namespace z6::cli
