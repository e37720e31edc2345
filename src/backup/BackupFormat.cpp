#include "backup/BackupFormat.h"

#include "data/Schema.h"

namespace z6::backup {

QStringList backupTables() {
    return Schema::tableNames().mid(0, Schema::PracticeTables);
}

bool isLegacyVersion(const QString& version) {
    return version == QLatin1String("3.03") || version == QLatin1String("4.0_20061001") ||
           version == QLatin1String("4.2_20070401") || version == QLatin1String("4.2_20080620");
}

} // namespace z6::backup
