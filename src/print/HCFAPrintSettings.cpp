/*
 * Keeps the print alignment of a pre-printed form in an INI file and hands it out as plain public
 * fields. Constructing the object opens the file and loads the fields at once; callers then read
 * or change them directly, and nothing reaches the disk until one of the two save methods runs.
 * Loading is tolerant: a missing or unreadable number falls back to its default, so a new or
 * damaged file still gives usable settings. The range limit lives in the arrow step alone, so
 * loaded offsets may lie outside it.
 */
#include "print/HCFAPrintSettings.h"

#include "data/DataFolder.h"

#include <QSettings>

namespace z6::print {

namespace {

// Integers that do not parse read as the default, as do missing keys.
int readInt(QSettings& ini, const QString& key, int fallback) {
    const QVariant v = ini.value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    // Parsed from text, so " 5 " gives 5, while "7.5" or "abc" fails and gives the fallback.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool readBool(QSettings& ini, const QString& key, bool fallback) {
    // Flags are stored as 1 and 0. The word "true" does not parse as an integer, so it reads as
    // the fallback.
    return readInt(ini, key, fallback ? 1 : 0) != 0;
}

} // namespace

THCFAPrintSettings::THCFAPrintSettings(const QString& iniPath)
    : font(defaultFont()), m_path(iniPath),
      m_ini(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
    load();
}

// Defaulted here and not in the header, where QSettings is only declared: unique_ptr needs the
// full type to delete it.
THCFAPrintSettings::~THCFAPrintSettings() = default;

QString THCFAPrintSettings::fileName(int formType) {
    return formType == 1 ? QStringLiteral("HCFAPos.ini") : QStringLiteral("HCFAPos0212.ini");
}

QString THCFAPrintSettings::dataFolderPath(int formType) {
    return DataFolder::filePath(fileName(formType));
}

QFont THCFAPrintSettings::defaultFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    return f;
}

QString THCFAPrintSettings::fontLabel(const QFont& font) {
    return QStringLiteral("%1 pt  %2").arg(font.pointSize()).arg(font.family());
}

bool THCFAPrintSettings::step(int& value, int delta) {
    // A value edited by hand into the file may sit at the ends of int: no overflow then.
    const qint64 next = qint64(value) + delta;
    // At 25 a step of +1 gives 26 and is refused. A stored 40 is stuck in both directions, since
    // 39 is still out of range, but 26 can step down to 25.
    if (next < MinStep || next > MaxStep)
        return false;
    value = int(next);
    return true;
}

void THCFAPrintSettings::load() {
    QSettings& ini = *m_ini;
    // Rereads the file first, so a later load() also sees changes that another process has
    // written.
    ini.sync();
    formOffsetX = readInt(ini, QStringLiteral("HCFAPos/X"), 0);
    formOffsetY = readInt(ini, QStringLiteral("HCFAPos/Y"), 0);
    carrierOffsetX = readInt(ini, QStringLiteral("CarrPos/X"), 0);
    carrierOffsetY = readInt(ini, QStringLiteral("CarrPos/Y"), 0);
    verticalSpacing = readInt(ini, QStringLiteral("VertSpace/Value"), 0);
    horizontalSpacing = readInt(ini, QStringLiteral("HorzSpace/Value"), 0);
    bottomRowOption = readInt(ini, QStringLiteral("BottomRowOption/Value"), 0);
    defaultPrinterName = ini.value(QStringLiteral("Printer/DefaultName")).toString();
    QFont f = defaultFont();
    const QString face = ini.value(QStringLiteral("Font/DefaultFace")).toString();
    if (!face.isEmpty())
        f.setFamily(face);
    const int size = readInt(ini, QStringLiteral("Font/DefaultSize"), 10);
    // QFont accepts only point sizes above zero; a stored 0 or -3 becomes 10.
    f.setPointSize(size > 0 ? size : 10);
    f.setBold(readBool(ini, QStringLiteral("Font/DefaultBold"), false));
    f.setItalic(readBool(ini, QStringLiteral("Font/DefaultItalic"), false));
    font = f;
}

bool THCFAPrintSettings::save() {
    QSettings& ini = *m_ini;
    ini.setValue(QStringLiteral("HCFAPos/X"), formOffsetX);
    ini.setValue(QStringLiteral("HCFAPos/Y"), formOffsetY);
    ini.setValue(QStringLiteral("CarrPos/X"), carrierOffsetX);
    ini.setValue(QStringLiteral("CarrPos/Y"), carrierOffsetY);
    ini.setValue(QStringLiteral("VertSpace/Value"), verticalSpacing);
    ini.setValue(QStringLiteral("HorzSpace/Value"), horizontalSpacing);
    ini.setValue(QStringLiteral("BottomRowOption/Value"), bottomRowOption);
    ini.setValue(QStringLiteral("Font/DefaultFace"), font.family());
    ini.setValue(QStringLiteral("Font/DefaultSize"), font.pointSize());
    ini.setValue(QStringLiteral("Font/DefaultBold"), font.bold() ? 1 : 0);
    ini.setValue(QStringLiteral("Font/DefaultItalic"), font.italic() ? 1 : 0);
    // setValue() only changes QSettings' memory. The write happens here, so the status means
    // something only after this call.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool THCFAPrintSettings::saveDefaultPrinter() {
    m_ini->setValue(QStringLiteral("Printer/DefaultName"), defaultPrinterName);
    m_ini->sync();
    return m_ini->status() == QSettings::NoError;
}

} // namespace z6::print
