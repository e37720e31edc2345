// Baseline of the start-up benchmark: a bare QApplication showing an empty main window, ended
// as soon as it has been shown, as `zentrix6 --exit-when-ready` ends once its main window is
// ready.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tarsel Claims"));
    w.resize(1180, 780);
    w.show();
    QApplication::processEvents();
    QApplication::processEvents();
    QTimer::singleShot(0, &w, [] { QCoreApplication::exit(0); });
    return app.exec();
}
