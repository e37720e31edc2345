#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class QFile;

namespace z6::cli {

struct Context {
    QStringList args; // the command's own arguments (after its name)
    QTextStream& out;
    QTextStream& err;
};

using Handler = std::function<int(Context&)>;

struct Command {
    QString name;  // "init", "claim", ...
    QString usage; // one line shown by "help"
    Handler run;
    bool needsGui = false; // paints (fonts, pictures): runs under a GUI application object
};

// Each command file registers its commands with a static Registrar.
class Registrar {
public:
    Registrar(const QString& name, const QString& usage, Handler handler, bool needsGui = false);
};

const std::vector<Command>& commands();

// Opens the program's database as the window program would (DBPath.cfg or the default file,
// creating the default file when it does not exist) and brings the schema up to date.
// Returns the schema version reached.
QString openDatabase();
// The file holding the program password (--password-file), for databases that have one.
void setPasswordFile(const QString& path);
// Asks for the program password when the database has one (openDatabase does this): from the
// password file, at the terminal without echo, or as the first line of standard input.
// Throws z6::Error when it is missing or wrong.
void checkProgramPassword();
// Puts right the batch files that a killed batch run left out of step with the claims' marks
// (openDatabase does this); notes go to standard error.
void mendBatchFiles();

// Pulls "--name VALUE" out of the arguments; empty when absent.
QString takeOption(QStringList& args, const QString& name);
// Pulls a flag "--name" out of the arguments.
bool takeFlag(QStringList& args, const QString& name);
// The most a whole-file reader takes in, and the most a streaming reader reads.
inline constexpr qint64 MaxInputBytes = qint64(256) << 20;
inline constexpr qint64 MaxStreamBytes = qint64(4) << 30;
// The longest line a line-by-line input file may hold.
inline constexpr qsizetype MaxInputLine = 64 * 1024;
// Reads a whole regular file or, for "-", standard input, of at most maxBytes; throws
// z6::Error.
QByteArray readInput(const QString& path, qint64 maxBytes = MaxInputBytes);
// Opens a regular file of at most maxBytes or, for "-", standard input for reading; throws
// z6::Error.
std::unique_ptr<QFile> openInput(const QString& path, qint64 maxBytes = MaxStreamBytes);

} // namespace z6::cli
