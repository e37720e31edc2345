// The batch's dialogs: the save dialog and the Append/Overwrite question, alone and driving a
// batch. Set ZENTRIX6_SHOTS to a folder to keep pictures of both dialogs.
#include "TestSupport.h"
#include "batch/EchBatch.h"
#include "batch/ui/EchFileDialogs.h"
#include "claims/ClaimJson.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>

using namespace z6;

namespace {

using Existing = EchFileChooser::Existing;

QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Runs the action on the next modal dialog that opens (of the class named, when one is: the
// dialog before it may still be on screen when the timer looks).
void onNextModal(std::function<void(QWidget*)> action, const char* className = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, className] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || (className && !w->inherits(className)))
            return;
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start();
}

void keepShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZENTRIX6_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

class TestEchDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void existsQuestion_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Append") << "Append" << int(Existing::Append);
        QTest::newRow("Overwrite") << "Overwrite" << int(Existing::Overwrite);
        QTest::newRow("Cancel") << "Cancel" << int(Existing::Cancel);
    }
    void existsQuestion() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        const QString path = QDir::tempPath() + QStringLiteral("/claims.ech");
        std::unique_ptr<QMessageBox> box(EchFileDialogs::createExistsDialog(nullptr, path));
        QCOMPARE(box->windowTitle(), QStringLiteral("Append/Overwrite ECH File"));
        QCOMPARE(box->text(), QDir::toNativeSeparators(path) +
                                  QStringLiteral(" already exists.  Would you like to Append "
                                                 "claims to this file or would you like to "
                                                 "Overwrite this file?"));
        QCOMPARE(box->buttons().size(), 3);
        box->show();
        keepShot(box.get(), QStringLiteral("ech-append-overwrite.png"));
        QAbstractButton* b = buttonWithText(box.get(), button);
        QVERIFY(b);
        b->click();
        QCOMPARE(int(EchFileDialogs::answerOf(box.get())), answer);
    }

    void escapeCancels() {
        std::unique_ptr<QMessageBox> box(EchFileDialogs::createExistsDialog(nullptr, "x.ech"));
        box->show();
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QCOMPARE(EchFileDialogs::answerOf(box.get()), Existing::Cancel);
    }

    void saveDialog() {
        QTemporaryDir dir;
        const QString last = dir.filePath(QStringLiteral("monday.ech"));
        std::unique_ptr<QFileDialog> dlg(EchFileDialogs::createSaveDialog(nullptr, last));
        QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dlg->defaultSuffix(), QStringLiteral("ech"));
        QCOMPARE(dlg->nameFilters(), QStringList{QStringLiteral("Claim Batch File (*.ech)")});
        // An existing file is asked about by the Append/Overwrite question, not the dialog.
        QVERIFY(dlg->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(QDir(dlg->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        dlg->resize(640, 420);
        dlg->show();
        keepShot(dlg.get(), QStringLiteral("ech-save-dialog.png"));
    }

    // Both dialogs driving a batch: the chosen name gets the ".ech" ending, an existing file
    // is asked about, and Append keeps what it holds.
    // The window that owns the dialogs goes while one of them is open (the program is being
    // closed): the dialog goes with it, and the question counts as cancelled.
    void ownerClosedDuringDialog_data() {
        QTest::addColumn<bool>("fileDialog");
        QTest::newRow("save dialog") << true;
        QTest::newRow("exists question") << false;
    }
    void ownerClosedDuringDialog() {
        QFETCH(bool, fileDialog);
        auto* owner = new QWidget;
        owner->show();
        EchFileDialogs dialogs(owner);
        onNextModal([owner](QWidget*) { delete owner; });
        if (fileDialog)
            QCOMPARE(dialogs.chooseFile(QStringLiteral("x.ech")), QString());
        else
            QCOMPARE(dialogs.askExisting(QStringLiteral("x.ech")), Existing::Cancel);
    }

    void dialogsDriveBatch() {
        test::TempDatabase tdb;
        const QStringList keys =
            ClaimJson::import(tdb.db(), R"([{"edt_2": "ONE"}, {"edt_2": "TWO"}])");
        const QString path = tdb.dataDir() + QStringLiteral("/friday.ech");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("OLD\r\n");
        }
        QString asked;
        onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            QVERIFY(dlg);
            dlg->selectFile(tdb.dataDir() + QStringLiteral("/friday")); // no ending typed
            onNextModal([&](QWidget* w2) {
                auto* box = qobject_cast<QMessageBox*>(w2);
                QVERIFY(box);
                asked = box->text();
                buttonWithText(box, QStringLiteral("Append"))->click();
            }, "QMessageBox");
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
        }, "QFileDialog");
        EchFileDialogs dialogs;
        EchBatch batch;
        QVERIFY(batch.addClaim(tdb.db(), keys[0], dialogs));
        QVERIFY(asked.startsWith(QDir::toNativeSeparators(path)));
        QCOMPARE(batch.fileName(), QFileInfo(path).absoluteFilePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("OLD\r\n"));
        QVERIFY(!bytes.startsWith("OLD\r\n\f")); // appending adds no leading form feed
        QVERIFY(bytes.contains("\r\nONE"));
        QVERIFY(bytes.endsWith("\f\r\n"));

        // A cancelled save dialog ends the batching with nothing open.
        batch.close();
        onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(!batch.addClaim(tdb.db(), keys[1], dialogs));
        QVERIFY(!batch.isOpen());
    }
};

QTEST_MAIN(TestEchDialogs)
#include "tst_echdialogs.moc"
