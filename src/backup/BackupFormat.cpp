#include "backup/BackupFormat.h"

namespace z6::backup {

QStringList backupTables() {
    return {QStringLiteral("Claim"),
            QStringLiteral("Patient"),
            QStringLiteral("Facility"),
            QStringLiteral("Insurance"),
            QStringLiteral("Provider"),
            QStringLiteral("RefProvider"),
            QStringLiteral("Diagnosis"),
            QStringLiteral("DiagnosisICD10"),
            QStringLiteral("ProcedureCode"),
            QStringLiteral("RenProvider"),
            QStringLiteral("PlanProgram"),
            QStringLiteral("ClaimDefault"),
            QStringLiteral("Setting"),
            QStringLiteral("Events"),
            QStringLiteral("Physicians"),
            QStringLiteral("Scheduler"),
            QStringLiteral("CustomEventMessage")};
}

bool isLegacyVersion(const QString& version) {
    return version == QLatin1String("3.03") || version == QLatin1String("4.0_20061001") ||
           version == QLatin1String("4.2_20070401") || version == QLatin1String("4.2_20080620");
}

} // namespace z6::backup
