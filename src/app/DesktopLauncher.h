#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace z6 {

// Starts documents, web addresses and the calculator with the desktop's own programs.
namespace DesktopLauncher {

// Folder of the program's help documents (the executable's folder).
QString documentFolder();
// Opens a document of the program folder with its associated program; a missing document
// gives a message naming it. Returns true when the document was handed over.
bool openDocument(QWidget* parent, const QString& fileName);
bool openUrl(QWidget* parent, const QString& url);
// Starts the desktop's calculator, or says that none was found.
bool startCalculator(QWidget* parent);
// Calculator programs looked for, in order.
QStringList calculatorCandidates();

// Replaceable for tests: how a URL is opened and how a program is started detached.
std::function<bool(const QUrl&)>& urlOpener();
std::function<bool(const QString& program)>& programStarter();
// Finds a program on the search path (empty when absent).
std::function<QString(const QString& name)>& programFinder();
void setDocumentFolder(const QString& folder);

} // namespace DesktopLauncher
} // namespace z6
