#pragma once

#include "batch/EchFileChooser.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace z6 {

class EchWriter;
class MainDB;

// The open claim batch of a program run: at most one .ech file, kept open between batchings
// so that claims batched from the claims list and from the claim screen at different times
// land in the same file, until the user closes the batch or the program ends.
class EchBatch : public QObject {
    Q_OBJECT
public:
    enum class OpenMode {
        Create,    // a new file: starts with a form-feed line
        Overwrite, // an existing file emptied: starts with a form-feed line
        Append,    // an existing file: claims follow what it holds, no leading line
    };

    explicit EchBatch(QObject* parent = nullptr);
    ~EchBatch() override;

    bool isOpen() const { return m_file.isOpen(); }
    // Full path of the open batch; empty when none is open.
    QString fileName() const { return m_name; }
    // True when the next batching has to ask for a file: none is open, or the open one no
    // longer exists on disk.
    bool needsFile() const;

    // Opens the batch file (closing any open one first). Throws z6::Error with the system's
    // message when the file cannot be created or opened.
    void open(const QString& path, OpenMode mode);
    // Makes sure a batch is open, asking the chooser when needsFile(); false when cancelled.
    bool ensureOpen(EchFileChooser& chooser);

    // Adds one stored claim to the batch with the writer of the current form edition, asking
    // for the file first when needed. Returns false when the user cancelled; throws z6::Error
    // when the claim does not exist or the file cannot be written. The claim's Status is not
    // touched: the caller sets it once this returns true.
    bool addClaim(MainDB& db, const QString& claimId, EchFileChooser& chooser);

    // Writes the stored claims in the order given (a batch must be open), flushing after
    // each; afterWrite(i) is called once claim i is in the file. Throws z6::Error when a key
    // names no claim (nothing after it is written) or the file cannot be written.
    void writeClaims(MainDB& db, EchWriter& writer, const QStringList& claimIds,
                     const std::function<void(int)>& afterWrite = {});

    // The same, handing the blocks to write (in large pieces) instead of the open batch.
    static void writeClaimsTo(MainDB& db, EchWriter& writer, const QStringList& claimIds,
                              const std::function<void(const QByteArray&)>& write,
                              const std::function<void(int)>& afterWrite = {});

    // Appends a finished block and flushes it to the system.
    void writeBlock(const QByteArray& block);
    // Flushes and asks the system to put the file on disk.
    void sync();

    // Closes the file and forgets its name; the next batching asks for a file again.
    void close();

    // The keys of the list that name no claim, in list order.
    static QStringList missingClaims(MainDB& db, const QStringList& claimIds);

Q_SIGNALS:
    void openChanged(bool open);

private:
    [[noreturn]] void fail(const QString& what) const;
    static void mendKilledRuns(MainDB& db);

    QFile m_file;
    QString m_name;
    QString m_lastChosen;
};

} // namespace z6
