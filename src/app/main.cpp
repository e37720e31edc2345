#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/Schema.h"
#include "data/SettingsRow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

using namespace z6;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarsel Claims"));
    try {
        DataFolder::ensureExists();
        const QString path = DataFolder::databaseToOpen();
        Schema::openAndPrepare(MainDB::instance(), path, path == DataFolder::defaultDatabasePath());
        SettingsRow(MainDB::instance()).ensureExists();
        Schema::prepareScrubMaster(MainDB::instance());
    } catch (const Error& e) {
        QMessageBox::warning(nullptr, QString(),
                             e.message() + QStringLiteral("\nProgram will now close."));
        MainDB::instance().close();
        return 1;
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tarsel Claims"));
    w.resize(1024, 700);
    w.show();
    const int rc = app.exec();
    MainDB::instance().close();
    return rc;
}
