// The print position files and the alignment steps.
#include "print/HCFAPrintSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace z6::print;

// Checks THCFAPrintSettings without a dialog: an object loads its file when constructed, save()
// writes the positions and the font, and saveDefaultPrinter() writes the printer name alone. The
// tests therefore write with one object and read with a fresh one. The static step() is tested for
// the range of -25 to 25.
class TestPrintSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The folder is shared by the tests of this class, so a test must pick a file name that no
    // other test uses.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // A failed QVERIFY returns from this helper and not from the calling test, which goes on but
    // is marked as failed.
    static void write(const QString& file, const QByteArray& text) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A file that cannot be opened reads as empty, so a search for text in it fails instead of
    // passing unnoticed.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Form type 1 has its own file. Type 0 shares the file of type 2, so an unset type lands on
    // the 02/12 positions.
    void fileNamesByFormType() {
        QCOMPARE(THCFAPrintSettings::fileName(1), QString("HCFAPos.ini"));
        QCOMPARE(THCFAPrintSettings::fileName(2), QString("HCFAPos0212.ini"));
        QCOMPARE(THCFAPrintSettings::fileName(0), QString("HCFAPos0212.ini"));
    }

    void missingFileGivesDefaultsAndFirstSaveWritesElevenKeys() {
        const QString file = path("none.ini");
        THCFAPrintSettings s(file);
        QCOMPARE(s.formOffsetX, 0);
        QCOMPARE(s.carrierOffsetY, 0);
        QCOMPARE(s.verticalSpacing, 0);
        QCOMPARE(s.bottomRowOption, 0);
        QCOMPARE(s.defaultPrinterName, QString());
        QCOMPARE(THCFAPrintSettings::fontLabel(s.font), QString("10 pt  Arial"));
        QVERIFY(!s.font.bold() && !s.font.italic());
        // Loading must not create the file; it first appears with save().
        QVERIFY(!QFile::exists(file));
        QVERIFY(s.save());
        QSettings ini(file, QSettings::IniFormat);
        // Seven numbers (two form offsets, two carrier offsets, two spacings, the bottom row
        // option) and four font values make eleven. The printer name is left out.
        QCOMPARE(ini.allKeys().size(), 11);
        QVERIFY(!ini.contains(QStringLiteral("Printer/DefaultName")));
        QCOMPARE(ini.value(QStringLiteral("Font/DefaultFace")).toString(), QString("Arial"));
        // Booleans are written as 1 and 0.
        QVERIFY(read(file).contains("DefaultBold=0"));
    }

    // Uses a different value for nearly every number, so that two swapped keys would show up, and
    // takes the spacings to both ends of the range.
    void roundTrip() {
        const QString file = path("round.ini");
        {
            THCFAPrintSettings s(file);
            s.formOffsetX = -7;
            s.formOffsetY = 12;
            s.carrierOffsetX = 3;
            s.carrierOffsetY = -1;
            s.verticalSpacing = 25;
            s.horizontalSpacing = -25;
            s.bottomRowOption = 3;
            QFont f(QStringLiteral("Courier New"));
            f.setPointSize(12);
            f.setBold(true);
            f.setItalic(true);
            s.font = f;
            // save() leaves the printer name out, so it reads back empty below. Storing it takes
            // saveDefaultPrinter().
            s.defaultPrinterName = QStringLiteral("Not saved by OK");
            s.copies = 7; // a run's choice, never stored
            QVERIFY(s.save());
        }
        THCFAPrintSettings t(file);
        QCOMPARE(t.formOffsetX, -7);
        QCOMPARE(t.formOffsetY, 12);
        QCOMPARE(t.carrierOffsetX, 3);
        QCOMPARE(t.carrierOffsetY, -1);
        QCOMPARE(t.verticalSpacing, 25);
        QCOMPARE(t.horizontalSpacing, -25);
        QCOMPARE(t.bottomRowOption, 3);
        QCOMPARE(THCFAPrintSettings::fontLabel(t.font), QString("12 pt  Courier New"));
        QVERIFY(t.font.bold() && t.font.italic());
        QCOMPARE(t.defaultPrinterName, QString());
        QCOMPARE(t.copies, 1);
        t.defaultPrinterName = QStringLiteral("Front Desk");
        t.formOffsetX = 99; // not written by the default-printer save
        QVERIFY(t.saveDefaultPrinter());
        // The new name arrives while X is still -7 and not 99, so saving the printer does not
        // disturb positions stored earlier.
        THCFAPrintSettings u(file);
        QCOMPARE(u.defaultPrinterName, QString("Front Desk"));
        QCOMPARE(u.formOffsetX, -7);
    }

    // A file that cannot be written is reported, not taken as saved.
    void unwritableFileIsReported() {
        const QString file = path("blocked.ini");
        QVERIFY(QDir().mkpath(file)); // a folder where the file should be
        THCFAPrintSettings s(file);
        s.formOffsetX = 5;
        // Both ways of saving have to report the failure, since each writes to the file on its
        // own.
        QVERIFY(!s.save());
        s.defaultPrinterName = QStringLiteral("Front Desk");
        QVERIFY(!s.saveDefaultPrinter());
    }

    void badValuesReadAsDefaults() {
        const QString file = path("bad.ini");
        // Text that is no number falls back to the default (X to 0, size to 10), blanks around a
        // number are ignored, and any bold value other than 0 counts as true, here 5.
        write(file, "[HCFAPos]\nX=abc\nY=30\n[CarrPos]\nX= 4 \n[Font]\nDefaultSize=x\n"
                    "DefaultBold=5\nDefaultItalic=0\nDefaultFace=Liberation Serif\n");
        THCFAPrintSettings s(file);
        QCOMPARE(s.formOffsetX, 0);
        // Out of range values from a hand-edited file are kept as they are.
        QCOMPARE(s.formOffsetY, 30);
        QCOMPARE(s.carrierOffsetX, 4);
        QCOMPARE(s.font.pointSize(), 10);
        QVERIFY(s.font.bold());
        QVERIFY(!s.font.italic());
        QCOMPARE(s.font.family(), QString("Liberation Serif"));
        // Every step from outside the range is refused.
        int y = s.formOffsetY;
        // The step is judged by where it lands: 30 - 1 = 29 is still outside, so even a step
        // towards the range is refused.
        QVERIFY(!THCFAPrintSettings::step(y, -1));
        QVERIFY(!THCFAPrintSettings::step(y, +1));
        QCOMPARE(y, 30);
    }

    void stepsStayInRange() {
        int x = 0;
        int accepted = 0;
        // An accepted step adds 1 to the count: 26 tries, 25 accepted.
        for (int i = 0; i < 26; ++i)
            accepted += THCFAPrintSettings::step(x, +1);
        QCOMPARE(x, 25);
        QCOMPARE(accepted, 25);
        // The lower end works the same way: -26 is refused, while the step back to -24 is allowed.
        int v = -25;
        QVERIFY(!THCFAPrintSettings::step(v, -1));
        QVERIFY(THCFAPrintSettings::step(v, +1));
        QCOMPARE(v, -24);
        // The ends of int, as a hand-edited file may hold them: refused, without overflow.
        for (const int end : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
            // Adding 1 to the largest int or taking 1 from the smallest is undefined, so step()
            // has to test the value before it calculates. The copy is needed because step()
            // changes its argument.
            int e = end;
            QVERIFY(!THCFAPrintSettings::step(e, +1));
            QVERIFY(!THCFAPrintSettings::step(e, -1));
            QCOMPARE(e, end);
        }
    }
};

// QFont needs a GUI application object, which this macro provides.
QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
