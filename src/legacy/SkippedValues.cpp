#include "legacy/SkippedValues.h"

#include "common/OutputFile.h"
#include "data/DbError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace z6::legacy {

namespace {

QString escaped(QString v) {
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    v.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return v;
}

} // namespace

QByteArray SkippedValues::reportText(const QString& sourceFile) const {
    QString text;
    text += QStringLiteral("Values of %1 that the conversion of %2 could not store\r\n")
                .arg(count())
                .arg(QDir::toNativeSeparators(sourceFile));
    text += QStringLiteral("Written %1\r\n\r\n")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
    text += QStringLiteral("Table\tLegacy key\tColumn\tValue\r\n");
    for (const SkippedValue& v : m_values)
        text += QStringLiteral("%1\t%2\t%3\t%4\r\n")
                    .arg(v.table, escaped(v.key), v.column, escaped(v.value));
    return text.toUtf8();
}

QString SkippedValues::writeReport(const QString& folder, const QString& sourceFile) const {
    const QDir dir(folder);
    const QString base = QStringLiteral("Legacy Conversion Skipped Values");
    const QByteArray text = reportText(sourceFile);
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? base + QStringLiteral(".txt") : QStringLiteral("%1 (%2).txt").arg(base).arg(n);
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        OutputFile out(path, OutputFile::Existing::Refuse);
        try {
            out.open();
        } catch (const Error&) {
            // Another report took the name meanwhile: try the next one.
            if (QFileInfo::exists(path))
                continue;
            throw;
        }
        out.write(text);
        out.commit();
        return path;
    }
    throw Error(QStringLiteral("No free name for the report of skipped values in %1.")
                    .arg(QDir::toNativeSeparators(folder)));
}

} // namespace z6::legacy
