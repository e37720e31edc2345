// The list-and-detail framework: find, Clear, export of the listed rows, grid layout files,
// pick mode, the lazy model, and the shared progress and update-record dialogs.

#include "../app/AppTestSupport.h"
#include "FakeClaim.h"
#include "TestSupport.h"

#include "data/DataFolder.h"
#include "data/DateText.h"
#include "data/Row.h"
#include "export/Exporter.h"
#include "export/ui/TdlgExport.h"
#include "records/PlaceOfServiceList.h"
#include "records/ui/TfrmPlaceSvc.h"
#include "screens/FindPanel.h"
#include "screens/GridLayoutFile.h"
#include "screens/PickOpener.h"
#include "screens/SqlListModel.h"
#include "screens/TdlgUpdateTableInfo.h"
#include "screens/TfrmBaseSDIGridDetail.h"
#include "screens/TfrmProgress.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QStandardItemModel>
#include <QXmlStreamReader>
#include <ctime>

using namespace z6;

namespace {

// A list of people over a table of the test's own.
class PeopleList : public TfrmBaseSDIGridDetail {
public:
    explicit PeopleList(QWidget* parent = nullptr)
        : TfrmBaseSDIGridDetail(QStringLiteral("frmPeople"), parent) {
        ListQuery q =
            ListQuery::forTable(MainDB::instance(), QStringLiteral("People"),
                                {{QStringLiteral("LastName"), QStringLiteral("Last Name")},
                                 {QStringLiteral("FirstName"), QStringLiteral("First Name")},
                                 {QStringLiteral("BirthDate"), QStringLiteral("Birth Date")}});
        q.columns()[0].visible = false; // the key
        openList(MainDB::instance(), q);
        prepare();
    }
    QStringList shownColumn(int column) const {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->index(r, column).data().toString();
        return out;
    }
};

using test::FakeClaim;

void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QStringList csvLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
}

// Cells of the first sheet, row by row, read back from the .xlsx package.
QList<QStringList> xlsxCells(const QString& path) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    unzip.waitForFinished();
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row"))
            rows << QStringList();
        else if (xml.isStartElement() &&
                 (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v")))
            rows.last() << xml.readElementText();
    }
    return rows;
}

} // namespace

class TestGridList : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> m_db;

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<test::TempDatabase>();
        MainDB& db = m_db->db();
        db.exec(QStringLiteral("CREATE TABLE People (ID_Person VARCHAR(38), LastName "
                               "VARCHAR(40), FirstName VARCHAR(40), BirthDate DATE, ChangeUser "
                               "VARCHAR(64), ChangeDate DATETIME)"));
        const char* people[][3] = {{"O'Neil", "Mary", "1970-03-05"},
                                   {"Oneida", "Paul", "1981-12-24"},
                                   {"Smith", "John", "1990-01-31"},
                                   {"Percent", "50% off", "2000-07-04"},
                                   {"smithers", "Wayne", ""}};
        int i = 0;
        for (const auto& p : people)
            db.exec(QStringLiteral("INSERT INTO People VALUES (:id, :l, :f, :b, 'x', NULL)"),
                    {{QStringLiteral(":id"), QStringLiteral("{K%1}").arg(i++)},
                     {QStringLiteral(":l"), QString::fromUtf8(p[0])},
                     {QStringLiteral(":f"), QString::fromUtf8(p[1])},
                     {QStringLiteral(":b"), QString::fromUtf8(p[2])}});
    }
    void cleanup() {
        TdlgExport::setChooser({});
        m_db.reset();
    }

    void findColumnsAndFirstSort() {
        PeopleList list;
        QComboBox* in = list.findPanel()->columnBox();
        QCOMPARE(in->count(), 5); // the hidden key is not offered
        QCOMPARE(in->itemText(0), QStringLiteral("Last Name"));
        QCOMPARE(in->currentIndex(), 0);
        // Opened sorted on the first column (the key K0..K4).
        QCOMPARE(list.shownColumn(1),
                 QStringList({"O'Neil", "Oneida", "Smith", "Percent", "smithers"}));
    }

    void find_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("clearEnabled");
        QTest::newRow("apostrophe") << "Last Name"
                                    << "O'Neil" << QStringList{"O'Neil"} << true;
        QTest::newRow("apostrophe, other case, padded")
            << "Last Name"
            << "  o'n " << QStringList{"O'Neil"} << true;
        QTest::newRow("contains, ignoring case")
            << "Last Name"
            << "SMITH" << QStringList{"Smith", "smithers"} << true;
        QTest::newRow("percent matches itself") << "First Name"
                                                << "50%" << QStringList{"Percent"} << true;
        QTest::newRow("underscore matches itself") << "Last Name"
                                                   << "O_N" << QStringList{} << true;
        QTest::newRow("spaces only change nothing")
            << "Last Name"
            << "   " << QStringList{"O'Neil", "Oneida", "Smith", "Percent", "smithers"} << false;
        QTest::newRow("date column") << "Birth Date"
                                     << "1981" << QStringList{"Oneida"} << true;
        // Dates are found as the grid shows and the clerk types them, not as stored.
        QTest::newRow("date as typed") << "Birth Date"
                                       << "12/24/1981" << QStringList{"Oneida"} << true;
        QTest::newRow("month and day") << "Birth Date"
                                       << "07/04" << QStringList{"Percent"} << true;
        QTest::newRow("stored form is not shown") << "Birth Date"
                                                  << "1981-12" << QStringList{} << true;
        QTest::newRow("a slash finds no empty date")
            << "Birth Date"
            << "/" << QStringList{"O'Neil", "Oneida", "Smith", "Percent"} << true;
        QTest::newRow("statement text stays text") << "Last Name"
                                                   << "x' OR '1'='1" << QStringList{} << true;
    }
    void find() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, clearEnabled);
        PeopleList list;
        list.findPanel()->setColumn(column);
        list.findPanel()->lookFor()->setText(text);
        pressKey(list.findPanel()->lookFor(), Qt::Key_Return); // Enter in the text box
        QCOMPARE(list.shownColumn(1), expected);
        QCOMPARE(list.findPanel()->clearButton()->isEnabled(), clearEnabled);
        QCOMPARE(list.detailPane()->isVisibleTo(&list), !expected.isEmpty());
    }

    // Names sort as a clerk reads them, whatever their case; money and dates by value.
    void sortsTextIgnoringCaseAndValuesByValue_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("names, ascending")
            << "LastName" << int(ColumnKind::Text) << true
            << QStringList{"adams", "O'Neil", "Oneida", "Percent", "Smith", "SMITH", "smithers"};
        QTest::newRow("names, descending")
            << "LastName" << int(ColumnKind::Text) << false
            << QStringList{"smithers", "SMITH", "Smith", "Percent", "Oneida", "O'Neil", "adams"};
        QTest::newRow("money, ascending")
            << "Fee" << int(ColumnKind::Money) << true
            << QStringList{"", "9.50", "25.00", "100.00", "100.00", "250.75", "1000.00"};
        QTest::newRow("dates, descending")
            << "BirthDate" << int(ColumnKind::Date) << false << QStringList{"07/04/2000",
                                                                            "01/31/1990",
                                                                            "12/24/1981",
                                                                            "05/06/1975",
                                                                            "03/05/1970",
                                                                            "02/02/1960",
                                                                            ""};
    }
    void sortsTextIgnoringCaseAndValuesByValue() {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        MainDB& db = m_db->db();
        db.exec(QStringLiteral("ALTER TABLE People ADD COLUMN Fee VARCHAR(20)"));
        const char* fees[] = {"100.00", "9.50", "1000.00", "25.00", ""};
        for (int i = 0; i < 5; ++i)
            db.exec(QStringLiteral("UPDATE People SET Fee = :f WHERE ID_Person = :id"),
                    {{QStringLiteral(":f"),
                      fees[i][0] ? QVariant(QString::fromLatin1(fees[i])) : QVariant()},
                     {QStringLiteral(":id"), QStringLiteral("{K%1}").arg(i)}});
        db.exec(QStringLiteral("INSERT INTO People VALUES ('{K5}', 'adams', 'Amy', "
                               "'1975-05-06', 'x', NULL, '250.75')"));
        db.exec(QStringLiteral("INSERT INTO People VALUES ('{K6}', 'SMITH', 'Paul', "
                               "'1960-02-02', 'x', NULL, '100.00')"));
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        const int column = q.columnByField(field);
        q.columns()[size_t(column)].kind = ColumnKind(kind);
        SqlListModel model(db, q);
        model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        while (model.canFetchMore())
            model.fetchMore();
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.index(r, column).data().toString();
        QCOMPARE(shown, expected);
        const bool right = ColumnKind(kind) == ColumnKind::Money;
        QCOMPARE(model.index(0, column).data(Qt::TextAlignmentRole).isValid(), right);
    }

    // A find that leaves no row leaves nothing to export.
    void exportFollowsTheListedRows() {
        PeopleList list;
        QVERIFY(list.action(Act::EditEdit)->isEnabled());
        list.findPanel()->setColumn(QStringLiteral("Last Name"));
        list.findPanel()->lookFor()->setText(QStringLiteral("nobody"));
        list.findNow();
        QCOMPARE(list.model()->rowCount(), 0);
        QVERIFY(!list.action(Act::EditEdit)->isEnabled());
        list.clearFind();
        QVERIFY(list.action(Act::EditEdit)->isEnabled());
    }

    void clearRemovesTheFind() {
        PeopleList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.findPanel()->lookFor()->setText(QStringLiteral("smith"));
        pressKey(list.findPanel()->findNowButton(), Qt::Key_Return); // Enter on "Find Now"
        QCOMPARE(list.model()->rowCount(), 2);
        QVERIFY(list.findPanel()->clearButton()->isEnabled());
        list.grid()->setFocus();
        pressKey(list.findPanel()->clearButton(), Qt::Key_Space);
        QCOMPARE(list.model()->rowCount(), 5);
        QVERIFY(!list.findPanel()->clearButton()->isEnabled());
        QVERIFY(list.findPanel()->lookFor()->text().isEmpty());
        QVERIFY(list.findPanel()->lookFor()->hasFocus());
        // A disabled Clear is skipped by Tab.
        QVERIFY(!(list.findPanel()->clearButton()->isEnabled() &&
                  list.findPanel()->clearButton()->focusPolicy() & Qt::TabFocus));
    }

    void exportOfAFilteredList_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(Exporter::Format::Csv);
        QTest::newRow("xlsx") << int(Exporter::Format::Excel);
        QTest::newRow("tab") << int(Exporter::Format::Tab);
    }
    void exportOfAFilteredList() {
        QFETCH(int, format);
        const auto f = Exporter::Format(format);
        PeopleList list;
        list.findPanel()->setColumn(QStringLiteral("Last Name"));
        list.findPanel()->lookFor()->setText(QStringLiteral("o'"));
        list.findNow();
        const QString path =
            QDir(m_db->dataDir()).filePath(QStringLiteral("out.") + Exporter::extension(f));
        TdlgExport::setChooser([&](QWidget*, Exporter::Format* fmt, QString* p) {
            *fmt = f;
            *p = path;
            return true;
        });
        list.exportRows();
        QList<QStringList> rows;
        if (f == Exporter::Format::Excel) {
            rows = xlsxCells(path);
        } else {
            for (const QString& line : csvLines(path))
                rows << line.split(f == Exporter::Format::Csv ? QLatin1Char(',')
                                                              : QLatin1Char('\t'));
        }
        QVERIFY2(rows.size() >= 2, qPrintable(path));
        // Captions as column names, every grid column (the hidden key too), only the match.
        QCOMPARE(rows[0], QStringList({"ID_Person", "Last Name", "First Name", "Birth Date",
                                       "ChangeUser", "ChangeDate"}));
        QCOMPARE(rows[1].mid(0, 4), QStringList({"{K0}", "O'Neil", "Mary", "3/5/1970"}));
        // Then only the footer with the export date.
        QStringList rest;
        for (int i = 2; i < rows.size(); ++i)
            if (!rows[i].join(QString()).isEmpty())
                rest << rows[i].join(QString());
        QCOMPARE(rest.size(), 1);
        QVERIFY(rest[0].startsWith(QStringLiteral("Exported ")));
    }

    // A value the spreadsheet cannot hold (more than 32,767 characters in a cell) fails the
    // export with a message, and the file that was there stays as it was.
    void xlsxExportThatCannotBeWrittenKeepsTheFile() {
        m_db->db().exec(QStringLiteral("UPDATE People SET FirstName = :f WHERE LastName = 'Smith'"),
                        {{QStringLiteral(":f"), QString(40000, QLatin1Char('x'))}});
        const QString path = QDir(m_db->dataDir()).filePath(QStringLiteral("out.xlsx"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the export of last week");
        }
        test::ScriptedPrompts prompts;
        PeopleList list;
        TdlgExport::setChooser([&](QWidget*, Exporter::Format* fmt, QString* p) {
            *fmt = Exporter::Format::Excel;
            *p = path;
            return true;
        });
        list.exportRows();
        QCOMPARE(prompts.told.size(), 1);
        QVERIFY2(prompts.told[0].startsWith(QStringLiteral("Cannot write ") + path),
                 qPrintable(prompts.told[0]));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the export of last week"));
        // Nothing is left beside it either.
        QCOMPARE(
            QDir(m_db->dataDir()).entryList({QStringLiteral("*.xlsx")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("out.xlsx")});
    }

    void exportOfAnEmptyListDoesNothing() {
        PeopleList list;
        list.findPanel()->lookFor()->setText(QStringLiteral("nobody"));
        list.findNow();
        bool asked = false;
        TdlgExport::setChooser([&](QWidget*, Exporter::Format*, QString*) {
            asked = true;
            return false;
        });
        list.exportRows();
        QVERIFY(!asked);
    }

    void clipboardExport() {
        test::ScriptedPrompts prompts;
        PeopleList list;
        list.findPanel()->lookFor()->setText(QStringLiteral("smith"));
        list.findNow();
        TdlgExport::setChooser([](QWidget*, Exporter::Format* fmt, QString*) {
            *fmt = Exporter::Format::Clipboard;
            return true;
        });
        list.exportRows();
        QCOMPARE(prompts.told, QStringList{QStringLiteral("Data was copied to clipboard!")});
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0).section(QLatin1Char('\t'), 1, 1), QStringLiteral("Last Name"));
        QCOMPARE(lines.value(1).section(QLatin1Char('\t'), 1, 1), QStringLiteral("Smith"));
        QCOMPARE(lines.value(2).section(QLatin1Char('\t'), 1, 1), QStringLiteral("smithers"));
    }

    // Stored dates and time stamps are shown as Qt's general parse of them shows them, in a
    // zone whose clocks change (a local time that does not exist keeps its stored text).
    void listDatesAsTheGeneralParse() {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        tzset();
        MainDB& db = m_db->db();
        db.exec(QStringLiteral("CREATE TABLE Stamps (ID VARCHAR(38), D VARCHAR(40), "
                               "T VARCHAR(40))"));
        const QStringList dates = {
            QStringLiteral("2024-01-05"),          QStringLiteral("2024-02-29"),
            QStringLiteral("2023-02-29"),          QStringLiteral("2024-13-01"),
            QStringLiteral("0000-01-01"),          QStringLiteral("2024-1-5"),
            QStringLiteral("2024-01-05T10:00:00"), QStringLiteral("2024-01-05 extra"),
            QStringLiteral("01/05/2024"),          QStringLiteral("2024/01/05"),
            QStringLiteral("20x4-01-05"),          QStringLiteral("9999-12-31"),
        };
        const QStringList stamps = {
            QStringLiteral("2024-11-30 00:05:00"), QStringLiteral("2024-11-30 12:00:59"),
            QStringLiteral("2024-11-30 13:07:00"), QStringLiteral("2024-11-30 23:59:00"),
            QStringLiteral("2024-11-30 09:41:00"), QStringLiteral("2024-11-30 24:00:00"),
            QStringLiteral("2024-11-30T14:07:00"), QStringLiteral("2024-11-30 14:07"),
            QStringLiteral("2024-03-10 02:30:00"), QStringLiteral("2024-11-03 01:30:00"),
            QStringLiteral("2024-02-30 10:00:00"), QStringLiteral("2024-11-30 14:07:00.123"),
        };
        for (int i = 0; i < int(dates.size()); ++i)
            db.exec(
                QStringLiteral("INSERT INTO Stamps VALUES (:id, :d, :t)"),
                {{QStringLiteral(":id"), QStringLiteral("{S%1}").arg(i, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral(":d"), dates[i]},
                 {QStringLiteral(":t"), stamps[i]}});
        ListQuery q = ListQuery::forTable(db, QStringLiteral("Stamps"));
        const int dateColumn = q.columnByField(QStringLiteral("D"));
        const int stampColumn = q.columnByField(QStringLiteral("T"));
        QVERIFY(dateColumn >= 0 && stampColumn >= 0);
        q.columns()[size_t(dateColumn)].kind = ColumnKind::Date;
        q.columns()[size_t(stampColumn)].kind = ColumnKind::DateTime;
        SqlListModel model(db, q);
        QCOMPARE(model.rowCount(), int(dates.size()));
        QStringList shownDates, shownStamps, generalDates, generalStamps;
        for (int r = 0; r < model.rowCount(); ++r) {
            const int i = model.keyOf(r).mid(2, 2).toInt();
            shownDates << model.index(r, dateColumn).data().toString();
            shownStamps << model.index(r, stampColumn).data().toString();
            const QDate d = QDate::fromString(dates[i].left(10), Qt::ISODate);
            generalDates << (d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : dates[i]);
            QDateTime t =
                QDateTime::fromString(stamps[i].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!t.isValid())
                t = QDateTime::fromString(stamps[i], Qt::ISODate);
            generalStamps << (t.isValid()
                                  ? QLocale::c().toString(t, QStringLiteral("MM/dd/yyyy h:mm AP"))
                                  : stamps[i]);
        }
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        QCOMPARE(shownDates, generalDates);
        QCOMPARE(shownStamps, generalStamps);
        QVERIFY(shownDates.contains(QStringLiteral("02/29/2024")));
        QVERIFY(shownStamps.contains(QStringLiteral("11/30/2024 12:05 AM")));
        QVERIFY(shownStamps.contains(QStringLiteral("11/30/2024 12:00 PM")));
        QVERIFY(shownStamps.contains(QStringLiteral("11/30/2024 1:07 PM")));
        QVERIFY(shownStamps.contains(QStringLiteral("11/30/2024 11:59 PM")));
    }

    void exporterValueTexts_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso date") << QVariant("2024-01-05") << int(ColumnKind::Date) << "1/5/2024";
        QTest::newRow("stamp") << QVariant("2024-11-30 14:07:00") << int(ColumnKind::DateTime)
                               << "2:07 PM 11/30/2024";
        QTest::newRow("time") << QVariant("09:05:00") << int(ColumnKind::Time) << "9:05 AM";
        QTest::newRow("bad date kept")
            << QVariant("13/45/2024") << int(ColumnKind::Date) << "13/45/2024";
        QTest::newRow("text not touched")
            << QVariant("2024-01-05") << int(ColumnKind::Text) << "2024-01-05";
        QTest::newRow("null") << QVariant() << int(ColumnKind::Date) << "";
    }
    void exporterValueTexts() {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(Exporter::valueText(value, ColumnKind(kind)), expected);
    }

    void csvQuotesFieldsThatNeedIt() {
        m_db->db().exec(QStringLiteral("UPDATE People SET FirstName = 'a, \"b\"' "
                                       "WHERE LastName = 'Smith'"));
        ListQuery q = ListQuery::forTable(m_db->db(), QStringLiteral("People"));
        q.setFind(q.columnByField(QStringLiteral("LastName")), QStringLiteral("Smith"));
        const QString path = QDir(m_db->dataDir()).filePath(QStringLiteral("q.csv"));
        QCOMPARE(Exporter::exportList(m_db->db(), q, Exporter::Format::Csv, path), 2);
        QVERIFY(csvLines(path).value(1).contains(QStringLiteral(",\"a, \"\"b\"\"\",")));
    }

    void layoutFiles() {
        const QString user = GridLayoutFile::userFile(QStringLiteral("frmPeople"));
        const QString clean = GridLayoutFile::cleanFile(QStringLiteral("frmPeople"));
        QCOMPARE(QFileInfo(user).fileName(), QStringLiteral("gridfrmPeople.ini"));
        QCOMPARE(QFileInfo(clean).fileName(), QStringLiteral("gridfrmPeople_clean.ini"));
        {
            PeopleList list;
            QVERIFY(QFile::exists(clean));
            QHeaderView* h = list.grid()->horizontalHeader();
            h->resizeSection(1, 333);
            h->setSectionHidden(2, true);
            h->moveSection(h->visualIndex(3), 1);
        } // closing stores the user's layout
        QVERIFY(QFile::exists(user));
        {
            PeopleList list;
            QHeaderView* h = list.grid()->horizontalHeader();
            QCOMPARE(h->sectionSize(1), 333);
            QVERIFY(h->isSectionHidden(2));
            QCOMPARE(h->visualIndex(3), 1);
            // The find columns follow the grid: visible ones in column order.
            QCOMPARE(list.findPanel()->columnBox()->itemText(0), QStringLiteral("Birth Date"));
            list.findPanel()->resetGridButton()->click();
            QCOMPARE(h->sectionSize(1), 120);
            QVERIFY(!h->isSectionHidden(2));
            QCOMPARE(h->visualIndex(3), 3);
            QCOMPARE(list.findPanel()->columnBox()->itemText(0), QStringLiteral("Last Name"));
            h->resizeSection(1, 250);
        }
        // A damaged user file falls back to the designed layout; so does a deleted one.
        QFile f(user);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[frmPeople]\nHeaderState=@ByteArray(garbage)\nColumns=6\n");
        f.close();
        {
            PeopleList list;
            QCOMPARE(list.grid()->horizontalHeader()->sectionSize(1), 120);
        }
        QVERIFY(QFile::remove(user));
        {
            PeopleList list;
            QCOMPARE(list.grid()->horizontalHeader()->sectionSize(1), 120);
        }
    }

    // A layout stored by another run is the same layout although its bytes keep the hidden
    // columns' widths in that run's hash order: opening and closing the list leaves the file.
    void layoutOfAnotherRunNotRewritten() {
        const QString user = GridLayoutFile::userFile(QStringLiteral("frmPeople"));
        QFile::remove(user);
        QByteArray stored;
        QHashSeed::setDeterministicGlobalSeed();
        {
            PeopleList list;
            QHeaderView* h = list.grid()->horizontalHeader();
            for (const int c : {1, 2, 3, 4}) {
                h->resizeSection(c, 100 + 7 * c);
                h->setSectionHidden(c, true);
            }
        } // closing stores it
        {
            PeopleList list; // and the layout as a list opens with it is what the file keeps
            stored = list.grid()->horizontalHeader()->saveState();
        }
        QVERIFY(QFile::exists(user));
        // Another run: a seed under which the same layout is written as other bytes.
        bool otherBytes = false;
        for (int attempt = 0; attempt < 20 && !otherBytes; ++attempt) {
            QHashSeed::resetRandomGlobalSeed();
            QStandardItemModel columns(0, 6);
            QHeaderView probe(Qt::Horizontal);
            probe.setModel(&columns);
            QVERIFY(probe.restoreState(stored));
            otherBytes = probe.saveState() != stored;
        }
        QVERIFY(otherBytes);
        {
            QFile f(user);
            QVERIFY(f.open(QIODevice::Append));
            f.write("; kept\n");
        }
        {
            PeopleList list;
            QHeaderView* h = list.grid()->horizontalHeader();
            QVERIFY(h->isSectionHidden(3));
            QVERIFY(h->saveState() != stored);
        }
        QFile f(user);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("; kept"));
        QHashSeed::resetRandomGlobalSeed();
    }

    // Opening and closing a list stores its layouts; a layout the file holds already is not
    // written again (a comment line survives only as long as nobody rewrites the file).
    void layoutFilesWrittenOnlyWhenChanged() {
        const QString user = GridLayoutFile::userFile(QStringLiteral("frmPeople"));
        const QString clean = GridLayoutFile::cleanFile(QStringLiteral("frmPeople"));
        {
            PeopleList list;
            QHeaderView* h = list.grid()->horizontalHeader();
            QVERIFY(!GridLayoutFile::saveClean(QStringLiteral("frmPeople"), h));
            h->resizeSection(1, 321);
        }
        QVERIFY(QFile::exists(user));
        const auto mark = [](const QString& file) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write("; kept\n");
        };
        const auto marked = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("; kept");
        };
        mark(user);
        mark(clean);
        {
            PeopleList list;
            QCOMPARE(list.grid()->horizontalHeader()->sectionSize(1), 321);
        }
        QVERIFY(marked(user));
        QVERIFY(marked(clean));
        {
            PeopleList list;
            QHeaderView* h = list.grid()->horizontalHeader();
            h->resizeSection(1, 222);
            QVERIFY(GridLayoutFile::saveClean(QStringLiteral("frmPeople"), h));
            QVERIFY(!GridLayoutFile::saveClean(QStringLiteral("frmPeople"), h));
        }
        QVERIFY(!marked(user));
        QVERIFY(!marked(clean));
        {
            PeopleList list;
            QCOMPARE(list.grid()->horizontalHeader()->sectionSize(1), 222);
        }
    }

    void pickModeWithAClaimOpener_data() {
        QTest::addColumn<QString>("claimToOpen");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("new claim inserts") << "0" << true;
        QTest::newRow("stored claim edits") << "{ABC}" << false;
    }
    void pickModeWithAClaimOpener() {
        QFETCH(QString, claimToOpen);
        QFETCH(bool, inserted);
        QWidget owner;
        FakeClaim claim;
        claim.toOpen = claimToOpen;
        claim.boxes.insert(QStringLiteral("edt_24b_2"), QStringLiteral(" 11 "));
        QPointer<TfrmPlaceSvc> list = new TfrmPlaceSvc;
        list->showFloatingList(&owner, &claim, QString());
        QVERIFY(list->isWindow());
        QVERIFY(!list->ownToolbar()->isVisible());
        // The box text of the current line was looked for.
        QCOMPARE(list->findPanel()->lookFor()->text(), QStringLiteral("11"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->rowValues(0).text(QStringLiteral("Name")),
                 QStringLiteral("Office"));
        list->grid()->setCurrentIndex(list->model()->index(0, 0));
        pressKey(list->grid(), Qt::Key_Return);
        QCOMPARE(claim.boxes.value(QStringLiteral("edt_24b_2")), QStringLiteral("11"));
        QVERIFY(claim.editing);
        QCOMPARE(claim.inserted, inserted);
        QTRY_VERIFY(list.isNull()); // closed and freed
    }

    void pickModeKeepsTheFocusInTheFind_data() {
        QTest::addColumn<QString>("boxText");
        QTest::newRow("filled box") << "11";
        QTest::newRow("empty box") << "";
    }
    void pickModeKeepsTheFocusInTheFind() {
        // Typing goes to "Look For:" and Enter there finds: it never picks the highlighted
        // row. The detail pane and the list's toolbar stay hidden, rows or none.
        QFETCH(QString, boxText);
        QWidget owner;
        FakeClaim claim;
        if (!boxText.isEmpty())
            claim.boxes.insert(QStringLiteral("edt_24b_2"), boxText);
        QPointer<TfrmPlaceSvc> list = new TfrmPlaceSvc;
        list->showFloatingList(&owner, &claim, QString());
        QVERIFY(QTest::qWaitForWindowExposed(list.data()));
        list->activateWindow();
        QTRY_VERIFY(list->findPanel()->lookFor()->hasFocus());
        QVERIFY(list->model()->rowCount() > 0);
        QVERIFY(!list->detailPane()->isVisible());
        QVERIFY(!list->ownToolbar()->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The box's text was selected: what is typed is the new find.
        QCOMPARE(list->findPanel()->lookFor()->text(), QStringLiteral("12"));
        QVERIFY(list->model()->query().hasFind());
        QVERIFY(claim.boxes.value(QStringLiteral("edt_24b_2")) == boxText);
        QVERIFY(!claim.editing);
        QVERIFY(!list.isNull());
        QVERIFY(!list->detailPane()->isVisible());
        delete list;
    }

    void pickModeWithoutAClaimOpener() {
        QWidget owner;
        QObject menuAction; // e.g. the claim screen's context menu
        QPointer<TfrmPlaceSvc> list = new TfrmPlaceSvc;
        list->showFloatingList(&owner, &menuAction, QString());
        QVERIFY(!list->pickOpener());
        list->grid()->setCurrentIndex(list->model()->index(3, 0));
        pressKey(list->grid(), Qt::Key_Return);
        QVERIFY(!list->pickCurrentRow());
        QCoreApplication::processEvents();
        QVERIFY(!list.isNull());
        QVERIFY(list->isVisible());
        delete list;
    }

    void pickWithoutCurrentLineChangesNothing() {
        QWidget owner;
        FakeClaim claim;
        claim.line = 0;
        QPointer<TfrmPlaceSvc> list = new TfrmPlaceSvc;
        list->showFloatingList(&owner, &claim, QString());
        QVERIFY(list->findPanel()->lookFor()->text().isEmpty());
        list->grid()->setCurrentIndex(list->model()->index(0, 0));
        QVERIFY(list->pickCurrentRow());
        QVERIFY(claim.boxes.isEmpty());
        QTRY_VERIFY(list.isNull());
    }

    void placeOfServiceList() {
        TfrmPlaceSvc list;
        list.prepare();
        // Only Cut, Copy and Paste; no New, Delete, Save or Export.
        QCOMPARE(list.visibleActions(), actBits(Act::EditCut, Act::EditCopy, Act::EditPaste));
        QStringList captions;
        for (int i = 0; i < list.findPanel()->columnBox()->count(); ++i)
            captions << list.findPanel()->columnBox()->itemText(i);
        QCOMPARE(captions, QStringList({"Code", "Name"}));
        // Code read as a whole number, ordered as one.
        QCOMPARE(list.model()->index(0, 0).data().toInt(), 1);
        list.findPanel()->setColumn(QStringLiteral("Name"));
        list.findPanel()->lookFor()->setText(QStringLiteral("patient's home"));
        list.findNow();
        QCOMPARE(list.model()->rowCount(), 2);
        QCOMPARE(list.model()->index(0, 1).data().toString(),
                 QStringLiteral("Telehealth Provided Other than in Patient's Home"));
        QCOMPARE(list.findChild<QPlainTextEdit*>(QStringLiteral("memDescription"))->isReadOnly(),
                 true);
        QVERIFY(!list.findChild<QPlainTextEdit*>(QStringLiteral("memDescription"))
                     ->toPlainText()
                     .isEmpty());
    }

    void lazyModel() {
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 1000; ++i)
                db.execPositional(QStringLiteral("INSERT INTO People (ID_Person, LastName) "
                                                 "VALUES (?, ?)"),
                                  {QStringLiteral("{P%1}").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Name %1").arg(i)});
            tx.commit();
        }
        SqlListModel model(db, ListQuery::forTable(db, QStringLiteral("People")));
        QCOMPARE(model.rowCount(), SqlListModel::PageSize); // one page, not the table
        QVERIFY(model.canFetchMore());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), 1005);
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("smithers"));
        model.setFind(1, QStringLiteral("Name 99"));
        QCOMPARE(model.rowCount(), 11); // 99, 990..999
        QVERIFY(!model.canFetchMore());
        QCOMPARE(model.rowOfKey(QStringLiteral("{P0990}")), 9);
        model.clearFind();
        const int r = model.rowOfKey(QStringLiteral("{P0000}"));
        QVERIFY(r >= SqlListModel::PageSize); // found by reading further pages
        QCOMPARE(model.keyOf(r), QStringLiteral("{P0000}"));
    }

    // Pages start after the last row read by its order values: with ties, empty values and
    // either direction every row comes once, in the order of one statement over the whole
    // table.
    void pagesFollowTheWholeOrder_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("group");
        QTest::newRow("name up") << 1 << true << -1;
        QTest::newRow("name down") << 1 << false << -1;
        QTest::newRow("date up") << 3 << true << -1;
        QTest::newRow("date down") << 3 << false << -1;
        QTest::newRow("grouped by first name, by date down") << 3 << false << 2;
    }
    void pagesFollowTheWholeOrder() {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(int, group);
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 700; ++i) {
                // Few distinct values, some empty, so that pages end inside runs of ties.
                const QVariant name =
                    i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("N%1").arg(i % 5));
                const QVariant first =
                    i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("F%1").arg(i % 3));
                const QVariant born =
                    i % 9 == 0 ? QVariant()
                               : QVariant(DateText::toIso(QDate(2000, 1, 1).addDays(i % 13)));
                db.execPositional(
                    QStringLiteral("INSERT INTO People (ID_Person, LastName, "
                                   "FirstName, BirthDate) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("{Q%1}").arg(i, 4, 10, QLatin1Char('0')), name, first, born});
            }
            tx.commit();
        }
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setSort(column, ascending);
        q.setGroup(group);
        SqlListModel model(db, q);
        while (model.canFetchMore())
            model.fetchMore();
        QStringList paged;
        for (int r = 0; r < model.rowCount(); ++r)
            if (!model.isGroupRow(r))
                paged << model.keyOf(r);
        QVariantMap params;
        QSqlQuery all = db.exec(q.pageSql(-1, 0, &params), params);
        QStringList whole;
        while (all.next())
            whole << all.value(q.columnCount()).toString();
        QCOMPARE(whole.size(), 705);
        QCOMPARE(paged, whole);
    }

    // A row far down is reached by its keys alone: the rows before it come in with their
    // keys and group rows in place, their values read only when shown, and the pages after it
    // follow on as if every page had been read.
    void farRowsFollowTheWholeOrder_data() { pagesFollowTheWholeOrder_data(); }
    void farRowsFollowTheWholeOrder() {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(int, group);
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 1500; ++i) {
                const QVariant name =
                    i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("N%1").arg(i % 5));
                const QVariant first =
                    i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("F%1").arg(i % 3));
                const QVariant born =
                    i % 9 == 0 ? QVariant()
                               : QVariant(DateText::toIso(QDate(2000, 1, 1).addDays(i % 13)));
                db.execPositional(
                    QStringLiteral("INSERT INTO People (ID_Person, LastName, "
                                   "FirstName, BirthDate) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("{Q%1}").arg(i, 4, 10, QLatin1Char('0')), name, first, born});
            }
            tx.commit();
        }
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setSort(column, ascending);
        q.setGroup(group);
        // Every row and group row as a list read page by page shows them.
        SqlListModel whole(db, q);
        while (whole.canFetchMore())
            whole.fetchMore();
        QStringList expected;
        for (int r = 0; r < whole.rowCount(); ++r)
            expected << (whole.isGroupRow(r) ? whole.groupCaption(r) : whole.keyOf(r));
        QCOMPARE(
            int(std::count_if(expected.cbegin(), expected.cend(),
                              [](const QString& k) { return k.startsWith(QLatin1Char('{')); })),
            1505);

        for (int at : {300, 1000, int(expected.size()) - 1}) {
            // The key of a data row at or after `at` in the whole list.
            int target = at;
            while (whole.isGroupRow(target))
                ++target;
            const QString key = whole.keyOf(target);
            SqlListModel model(db, q);
            QCOMPARE(model.rowOfKey(key), target);
            QCOMPARE(model.index(target, 0).data().toString(), key);
            // The first page and the shown row's: the rows between keep no values.
            QVERIFY2(model.pagesHeld() <= 2, qPrintable(QString::number(model.pagesHeld())));
            QAbstractItemModelTester tester(&model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            while (model.canFetchMore())
                model.fetchMore();
            QStringList shown;
            for (int r = 0; r < model.rowCount(); ++r)
                shown << (model.isGroupRow(r) ? model.groupCaption(r) : model.keyOf(r));
            QCOMPARE(shown, expected);
            for (int r : {target / 2, target - 1, target + 1}) {
                if (r < 0 || r >= model.rowCount() || model.isGroupRow(r))
                    continue;
                QCOMPARE(model.index(r, 0).data().toString(), model.keyOf(r));
            }
        }
    }

    // A claim far down in grouped order is reached by its place in its group, counted in one
    // statement: the rows before it are neither read nor keyed.
    void aFarRowInAGroupIsCountedNotRead() {
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 2000; ++i)
                db.execPositional(
                    QStringLiteral("INSERT INTO People (ID_Person, LastName, FirstName) "
                                   "VALUES (?, ?, ?)"),
                    {QStringLiteral("{G%1}").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("L%1").arg(i % 37),
                     i < 1500 ? QStringLiteral("A") : QString()});
            tx.commit();
        }
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setSort(1, false);
        q.setGroup(2);
        SqlListModel whole(db, q);
        QStringList expected;
        for (int r = 0; r < whole.rowCount(); ++r)
            expected << whole.keyOf(r);
        // Seven groups: empty, "50% off", "A", and the first names of the other four people.
        QCOMPARE(expected.size(), 2005 + 7);

        SqlListModel model(db, q);
        int statements = 0;
        QStringList pageStarts;
        SqlListModel::setStatementObserver([&](const QString& sql, const QVariantMap& params) {
            ++statements;
            if (sql.contains(QLatin1String("LIMIT")))
                pageStarts << (params.contains(QStringLiteral(":from0"))
                                   ? params.value(QStringLiteral(":from2")).toString()
                                   : QStringLiteral("offset"));
        });
        const int target = int(expected.indexOf(QStringLiteral("{G0003}")));
        QVERIFY(target > 3 * SqlListModel::PageSize);
        QCOMPARE(model.rowOfKey(QStringLiteral("{G0003}")), target);
        // Its order values, its place, its page (read from the claim itself).
        QCOMPARE(statements, 3);
        QCOMPARE(pageStarts, QStringList{QStringLiteral("{G0003}")});
        QCOMPARE(model.pagesHeld(), 2);
        SqlListModel::setStatementObserver({});
        // Rows above it, read afterwards, are the whole list's rows.
        for (int r : {target - 1, target - SqlListModel::PageSize - 3, 7, target + 300})
            QCOMPARE(model.keyOf(r), expected[r]);
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.keyOf(r);
        QCOMPARE(shown, expected);
    }

    // Collapsing a group takes its rows out of the list without reading them; the group row
    // keeps its count; expanding shows the same rows again, in place.
    void collapsedGroupsAreNotRead_data() {
        QTest::addColumn<QStringList>("collapsed");
        QTest::newRow("the first group (empty first names)") << QStringList{QString()};
        QTest::newRow("a middle group") << QStringList{QStringLiteral("F1")};
        QTest::newRow("the last group (one person)") << QStringList{QStringLiteral("Wayne")};
        QTest::newRow("two apart") << QStringList{QString(), QStringLiteral("F2")};
        QTest::newRow("four, bottom up") << QStringList{
            QStringLiteral("Wayne"), QStringLiteral("F2"), QStringLiteral("F0"), QString()};
    }
    void collapsedGroupsAreNotRead() {
        QFETCH(QStringList, collapsed);
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 1200; ++i)
                db.execPositional(
                    QStringLiteral("INSERT INTO People (ID_Person, LastName, FirstName) "
                                   "VALUES (?, ?, ?)"),
                    {QStringLiteral("{C%1}").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("N%1").arg(i % 5),
                     i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("F%1").arg(i % 3))});
            tx.commit();
        }
        // Nine groups: empty, "50% off", F0, F1, F2, then "John", "Mary", "Paul" and "Wayne"
        // (the people of the fixture).
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setSort(1, true);
        q.setGroup(2);
        SqlListModel model(db, q);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto groupOf = [&](const QString& value) {
            for (int r : model.groupRows())
                if (model.groupTotals(r)->value.toString() == value &&
                    model.groupTotals(r)->value.isNull() == value.isNull())
                    return r;
            return -1;
        };
        auto listed = [&] {
            QStringList out;
            for (int r = 0; r < model.rowCount(); ++r)
                out << (model.isGroupRow(r) ? model.groupCaption(r) : model.keyOf(r));
            return out;
        };
        const QStringList whole = listed();
        QCOMPARE(whole.size(), 1205 + 9);
        const QStringList captions = [&] {
            QStringList c;
            for (int r : model.groupRows())
                c << model.groupCaption(r);
            return c;
        }();
        QCOMPARE(captions.first(), QStringLiteral("FirstName : (empty) (110)"));

        QStringList kept = whole;
        QStringList readGroups;
        SqlListModel::setStatementObserver([&](const QString&, const QVariantMap& params) {
            readGroups << (params.contains(QStringLiteral(":grp"))
                               ? params.value(QStringLiteral(":grp")).toString()
                               : QStringLiteral("(empty)"));
        });
        int hidden = 0;
        for (const QString& value : collapsed) {
            const int g = groupOf(value);
            QVERIFY(g >= 0);
            const int count = model.groupTotals(g)->count;
            model.setGroupExpanded(g, false);
            QVERIFY(!model.isGroupExpanded(g));
            const int at = int(kept.indexOf(model.groupCaption(g)));
            kept.erase(kept.begin() + at + 1, kept.begin() + at + 1 + count);
            hidden += count;
        }
        QCOMPARE(model.rowCount(), whole.size() - hidden);
        const QStringList shown = listed();
        QCOMPARE(shown, kept);
        QStringList groupsRead = readGroups;
        groupsRead.removeDuplicates();
        for (const QString& value : collapsed)
            QVERIFY2(!groupsRead.contains(value.isNull() ? QStringLiteral("(empty)") : value),
                     qPrintable(groupsRead.join(QLatin1Char(','))));
        // The counts stay on the group rows.
        QStringList after;
        for (int r : model.groupRows())
            after << model.groupCaption(r);
        QCOMPARE(after, captions);
        SqlListModel::setStatementObserver({});

        // A re-read keeps the groups collapsed; a claim of a collapsed group is found by
        // expanding it.
        model.reload();
        QCOMPARE(listed(), kept);
        const int first = groupOf(collapsed.first());
        const QString firstClaim = whole[whole.indexOf(model.groupCaption(first)) + 1];
        QCOMPARE(model.rowOfKey(firstClaim), first + 1);
        QVERIFY(model.isGroupExpanded(first));
        QCOMPARE(model.keyOf(first + 1), firstClaim);
        model.setAllGroupsExpanded(true);
        QCOMPARE(listed(), whole);
        model.setAllGroupsExpanded(false);
        QCOMPARE(model.rowCount(), 9);
        // Another grouping opens every group.
        model.setGrouping(1);
        for (int r : model.groupRows())
            QVERIFY(model.isGroupExpanded(r));
    }

    // A key the list does not hold (kept out by the find) reads nothing further.
    void aKeyOutsideTheFindReadsNothing() {
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 1000; ++i)
                db.execPositional(QStringLiteral("INSERT INTO People (ID_Person, LastName) "
                                                 "VALUES (?, ?)"),
                                  {QStringLiteral("{P%1}").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Name %1").arg(i % 2 ? QStringLiteral("odd")
                                                                       : QStringLiteral("even"))});
            tx.commit();
        }
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setFind(1, QStringLiteral("odd"));
        SqlListModel model(db, q);
        QCOMPARE(model.rowOfKey(QStringLiteral("{P0998}")), -1);
        QCOMPARE(model.rowCount(), SqlListModel::PageSize);
        QCOMPARE(model.pagesRead(), 1);
        const int r = model.rowOfKey(QStringLiteral("{P0999}"));
        QCOMPARE(model.keyOf(r), QStringLiteral("{P0999}"));
        QCOMPARE(r, 499);
    }

    // A list that is opened later reads once, in the order set meanwhile.
    void aListOpenedLaterTakesItsOrder() {
        MainDB& db = m_db->db();
        SqlListModel model(db, ListQuery::forTable(db, QStringLiteral("People")), nullptr,
                           SqlListModel::FirstRead::AtOpen);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.isEmpty()); // not read yet: nothing says the list is empty
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(model.pagesRead(), 0);
        model.open();
        QCOMPARE(model.pagesRead(), 1);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("smithers"));
    }

    // A value set in a row (a cell edited and not yet saved) is shown again when the row's
    // page was let go and read again.
    void aSetValueOutlivesItsPage() {
        MainDB& db = m_db->db();
        const int n = SqlListModel::PageSize * (SqlListModel::PagesKept + 2);
        {
            Transaction tx(db);
            for (int i = 0; i < n; ++i)
                db.execPositional(QStringLiteral("INSERT INTO People (ID_Person, LastName) "
                                                 "VALUES (?, ?)"),
                                  {QStringLiteral("{S%1}").arg(i, 6, 10, QLatin1Char('0')),
                                   QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0'))});
            tx.commit();
        }
        SqlListModel model(db, ListQuery::forTable(db, QStringLiteral("People")));
        const QString key = model.keyOf(3);
        model.setLoadedValue(3, 1, QStringLiteral("Edited"));
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.pagesHeld(), SqlListModel::PagesKept); // the first page was let go
        QCOMPARE(model.keyOf(3), key);
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("Edited"));
        QCOMPARE(model.index(4, 1).data().toString(),
                 model.rowValues(4).text(QStringLiteral("LastName")));
        model.reload(); // read again from the table: the stored value
        QVERIFY(model.index(3, 1).data().toString() != QStringLiteral("Edited"));
    }

    // Far down a long list only the last pages keep their values; a page let go is read
    // again, from where it started, when it is shown again.
    void pagesLetGoAreReadAgain() {
        MainDB& db = m_db->db();
        const int n = SqlListModel::PageSize * (SqlListModel::PagesKept + 3);
        {
            Transaction tx(db);
            for (int i = 0; i < n; ++i)
                db.execPositional(QStringLiteral("INSERT INTO People (ID_Person, LastName) "
                                                 "VALUES (?, ?)"),
                                  {QStringLiteral("{S%1}").arg(i, 6, 10, QLatin1Char('0')),
                                   QStringLiteral("L%1").arg(i % 100)});
            tx.commit();
        }
        ListQuery q = ListQuery::forTable(db, QStringLiteral("People"));
        q.setSort(1, true); // many ties: pages start after their last name and key
        SqlListModel model(db, q);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), n + 5);
        QVERIFY(model.pagesRead() > SqlListModel::PagesKept);
        QCOMPARE(model.pagesHeld(), SqlListModel::PagesKept);
        for (int r : {0, 1, SqlListModel::PageSize, n / 2, n + 4}) {
            // The key column and the key kept aside agree, so the values are the row's own.
            QCOMPARE(model.index(r, 0).data().toString(), model.keyOf(r));
            QCOMPARE(model.rowValues(r).text(QStringLiteral("ID_Person")), model.keyOf(r));
        }
        QCOMPARE(model.pagesHeld(), SqlListModel::PagesKept);
        QCOMPARE(model.rowOfKey(QStringLiteral("{S000000}")), 0); // "L0" comes first
    }

    // A row added before the rows read so far does not make the next page repeat one (as
    // skipping a count of rows would).
    void aRowAddedMeanwhileIsNotReadTwice() {
        MainDB& db = m_db->db();
        {
            Transaction tx(db);
            for (int i = 0; i < 600; ++i)
                db.execPositional(QStringLiteral("INSERT INTO People (ID_Person, LastName) "
                                                 "VALUES (?, ?)"),
                                  {QStringLiteral("{R%1}").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Name %1").arg(i, 4, 10, QLatin1Char('0'))});
            tx.commit();
        }
        SqlListModel model(db, ListQuery::forTable(db, QStringLiteral("People")));
        db.exec(QStringLiteral("INSERT INTO People (ID_Person, LastName) VALUES ('{0}', 'A')"));
        while (model.canFetchMore())
            model.fetchMore();
        QStringList keys;
        for (int r = 0; r < model.rowCount(); ++r)
            keys << model.keyOf(r);
        QCOMPARE(int(keys.removeDuplicates()), 0);
        // The new row sorts before the rows read: it shows once the list is read again.
        QCOMPARE(keys.size(), 605);
        QVERIFY(!keys.contains(QStringLiteral("{0}")));
        model.reload();
        QCOMPARE(model.keyOf(0), QStringLiteral("{0}"));
    }

    void progressWindow() {
        QWidget owner;
        QPointer<TfrmProgress> p = TfrmProgress::start(&owner, QStringLiteral("Loading"), 3);
        QCOMPARE(p->windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(p->operation(), QStringLiteral("Loading"));
        p->step();
        p->step();
        QCOMPARE(p->value(), 2);
        p->step(5);
        QCOMPARE(p->value(), 3); // never past the end
        p->close();
        QTRY_VERIFY(p.isNull());
    }

    void messageBoxShowsItsWholeTitle() {
        const QString title = QStringLiteral("CMS 1500 - 02/12  (With NPI)");
        QMessageBox box(QMessageBox::Question, title, QStringLiteral("Save Changes?"),
                        QMessageBox::Yes | QMessageBox::No);
        Prompts::widenForTitle(box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.width() >= box.fontMetrics().horizontalAdvance(title) + 100);
        box.close();
    }

    void updateQuestion() {
        TdlgUpdateTableInfo dlg;
        dlg.setRecordName(QStringLiteral("Insurance"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Insurance Information"));
        QCOMPARE(dlg.firstLine(), QStringLiteral("Insurance Information has changed."));
        QCOMPARE(dlg.secondLine(), QStringLiteral("Update Insurance Record, Create a new "
                                                  "Insurance Record or Leave Record alone?"));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QTimer::singleShot(
            0, &dlg, [&dlg] { dlg.findChild<QPushButton*>(QStringLiteral("btnCreate"))->click(); });
        QCOMPARE(dlg.ask(QStringLiteral("Patient")), TdlgUpdateTableInfo::Answer::Create);
        QCOMPARE(dlg.firstLine(), QStringLiteral("Patient Information has changed."));
        // Without a close box, Escape leaves the record alone.
        QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QCOMPARE(dlg.ask(QStringLiteral("Patient")), TdlgUpdateTableInfo::Answer::Leave);
        QVERIFY(!dlg.isVisible());
    }
};

QTEST_MAIN(TestGridList)
#include "tst_gridlist.moc"
