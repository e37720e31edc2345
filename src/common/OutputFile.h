#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;

namespace z6 {

// A file the program writes: every write is checked and a failure throws z6::Error naming the
// file and the system's reason ("No space left on device"). A new or replaced file is written
// beside its target and renamed into place only when complete, so a failed run leaves the old
// file (or none); an appended file is cut back to its old length. Nothing is kept until
// commit(): a file not committed is thrown away when the object goes.
class OutputFile {
public:
    enum class Existing {
        Refuse,  // an existing file is an error: nothing is overwritten unasked
        Replace, // the file is replaced as a whole on commit
        Append,  // writes follow what the file holds; a new file is created
    };

    explicit OutputFile(const QString& path, Existing existing = Existing::Refuse);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and opens the file for writing. Throws z6::Error.
    void open();
    // Instead of open(): writes a new or replaced file into the part file named (a new file
    // beside the target), which commit() puts on disk but leaves there; the caller moves it
    // into place with putInPlace() once what the run records is stored, so that a run killed
    // in between can be finished from that record.
    void openPart(const QString& partPath);
    // The open device, for writers that take one (check with check() afterwards).
    QIODevice& device();
    // Writes all of data or throws.
    void write(QByteArrayView data);
    // Throws when a write through device() failed.
    void check();
    // Hands everything written so far to the system and throws when it was refused, so that
    // a full disk shows before the run records anything else.
    void flush();
    // Flushes, puts the data on disk and (replacing) renames the file into place.
    void commit();
    // Throws away what was written: the temporary file goes, an appended file gets its old
    // length back. Safe to call more than once.
    void discard();

    // Takes back a committed run when what it recorded fails afterwards: an appended file
    // gets its old length back, a new file is removed. False when that is not possible (a
    // replaced file) or fails.
    bool revertCommit();

    QString path() const { return m_path; }
    // The path as the user writes it on this system.
    QString displayPath() const;
    // Length of an appended file before this run (0 otherwise).
    qint64 startLength() const { return m_startLength; }
    bool isCommitted() const { return m_committed; }

    // Throws z6::Error when the path may not be written as asked: an existing file without
    // leave to replace or append, a folder, or a file the program holds open.
    static void checkTarget(const QString& path, Existing existing);
    // Files no output may ever write over (the open database), compared by canonical path.
    static void protect(const QString& path);
    static void unprotect(const QString& path);

    // Renames a finished part file over the target and puts the rename on disk. Throws
    // z6::Error.
    static void putInPlace(const QString& partPath, const QString& target);
    // Whether an existing path is a regular file (or a link to one): output never replaces a
    // device, a pipe or a socket.
    static bool isRegularFile(const QString& path);

    // "Cannot write FILE: REASON" for a device that failed.
    static QString failure(const QString& path, const QFileDevice& device);

private:
    [[noreturn]] void fail();
    QFileDevice& file();

    QString m_path;
    Existing m_existing;
    std::unique_ptr<QSaveFile> m_save;
    std::unique_ptr<QFile> m_append; // an appended file, or the part file
    QString m_part;
    qint64 m_startLength = 0;
    bool m_committed = false;
    bool m_failed = false;
    bool m_wasNew = false;
};

} // namespace z6
