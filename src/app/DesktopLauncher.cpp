#include "app/DesktopLauncher.h"

#include "screens/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace z6::DesktopLauncher {

namespace {
QString& folderOverride() {
    static QString f;
    return f;
}
} // namespace

std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> f = [](const QUrl& u) {
        return QDesktopServices::openUrl(u);
    };
    return f;
}

std::function<bool(const QString&)>& programStarter() {
    static std::function<bool(const QString&)> f = [](const QString& program) {
        return QProcess::startDetached(program, {});
    };
    return f;
}

std::function<QString(const QString&)>& programFinder() {
    static std::function<QString(const QString&)> f = [](const QString& name) {
        return QStandardPaths::findExecutable(name);
    };
    return f;
}

void setDocumentFolder(const QString& folder) {
    folderOverride() = folder;
}

QString documentFolder() {
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

bool openDocument(QWidget* parent, const QString& fileName) {
    const QString path = QDir(documentFolder()).filePath(fileName);
    if (!QFileInfo::exists(path)) {
        Prompts::current().tell(parent, QString(),
                                QStringLiteral("The document \"%1\" was not found in %2.")
                                    .arg(fileName, QDir::toNativeSeparators(documentFolder())),
                                QMessageBox::Warning);
        return false;
    }
    if (!urlOpener()(QUrl::fromLocalFile(path))) {
        Prompts::current().tell(
            parent, QString(), QStringLiteral("No program to open \"%1\" was found.").arg(fileName),
            QMessageBox::Warning);
        return false;
    }
    return true;
}

bool openUrl(QWidget* parent, const QString& url) {
    if (urlOpener()(QUrl(url)))
        return true;
    Prompts::current().tell(parent, QString(),
                            QStringLiteral("No web browser could be started for %1.").arg(url),
                            QMessageBox::Warning);
    return false;
}

QStringList calculatorCandidates() {
#ifdef Q_OS_WIN
    return {QStringLiteral("calc.exe")};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("/System/Applications/Calculator.app/Contents/MacOS/Calculator"),
            QStringLiteral("/Applications/Calculator.app/Contents/MacOS/Calculator")};
#else
    return {QStringLiteral("gnome-calculator"),
            QStringLiteral("kcalc"),
            QStringLiteral("mate-calc"),
            QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"),
            QStringLiteral("qalculate-qt"),
            QStringLiteral("xcalc")};
#endif
}

bool startCalculator(QWidget* parent) {
    for (const QString& name : calculatorCandidates()) {
        const QString program = QFileInfo(name).isAbsolute()
                                    ? (QFileInfo::exists(name) ? name : QString())
                                    : programFinder()(name);
        if (!program.isEmpty() && programStarter()(program))
            return true;
    }
    Prompts::current().tell(parent, QString(),
                            QStringLiteral("No calculator program was found on this computer."),
                            QMessageBox::Information);
    return false;
}

} // namespace z6::DesktopLauncher
