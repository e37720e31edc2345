#pragma once

#include "common/OutputFile.h"
#include "data/KeyList.h"
#include "data/MainDB.h"
#include "data/Row.h"
#include "print/ClaimFill.h"
#include "print/FormLayout.h"

#include <functional>
#include <thread>

class QPagedPaintDevice;
class QPainter;

namespace z6::print {

class THCFAPrintSettings;

// What one print run prints and how.
struct PrintJob {
    Edition edition = Edition::Form0212;
    PrintOn printOn = PrintOn::RedForm;
    int copies = 1;
    bool showPunctuation = false;                 // honoured by the red layouts only
    bool alignTest = false;                       // one page of sample texts instead of claims
    bool printZero = false;                       // Setting.ShowWindow3 = 1
    bool icdDecimal = false;                      // Setting.ICDDecimalPrint = 1
    const THCFAPrintSettings* settings = nullptr; // red layouts only
    QString programFolder;                        // signature pictures of box 31
};

// PDF document properties.
struct PdfInfo {
    QString title;
    QString creator = QStringLiteral("TarselSoft");
    QString author = QStringLiteral("TarselSoft");
    QString subject = QStringLiteral("CMS1500 Claims");
};

// Boxes of one claim whose values were cut on paper: too wide for their box even in the
// smallest type.
struct CutBoxes {
    int claim = -1; // index in the run's claims; -1 for the alignment sample
    QString label;  // the patient and account number, or the key
    QStringList boxes;
};

// What a print run did.
struct PrintResult {
    int pages = 0;
    std::vector<CutBoxes> cut;
    // Says which boxes of which claims were cut; empty when none was.
    QString cutSummary() const;
};

// Reads the claims of a print run one at a time, in the order named, a few hundred keys a
// statement: a run of any length holds only the claims of one statement.
class ClaimReader {
public:
    ClaimReader(MainDB& db, KeyList keys);
    qsizetype size() const { return m_keys.size(); }
    const KeyList& keys() const { return m_keys; }
    // Throws z6::Error for the first key that names no claim.
    void checkAll() const;
    // The next claim; false after the last. Throws for a key that names no claim.
    bool next(ClaimValues& claim);

private:
    MainDB& m_db;
    KeyList m_keys;
    qsizetype m_next = 0;
    QHash<QString, ClaimValues> m_chunk;
};

namespace ClaimPrintRun {

// The job's edition, print-zero and ICD flags from the settings row; the caller chooses the
// rest.
PrintJob jobFromSettings(MainDB& db);

// The layout of the job with its flags and settings applied.
FormLayout makeLayout(const PrintJob& job);

// Paints one page per claim and copy (or the sample page per copy) onto an open painter of a
// paged device, starting on the device's current page. The callback, when given, hears of
// every finished page and may stop the run by returning false. Returns the pages painted and
// the values that were cut.
PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        const std::vector<ClaimValues>& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone = {});
// The same, reading each claim as its pages are painted: nothing of a claim is kept once its
// pages are handed to the device.
PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        ClaimReader& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone = {});

// Renders the job's form picture ahead, on another thread, so that it is ready when the first
// page needs it (the claims load meanwhile). Keep the handle for the run: it waits for the
// thread when it goes.
[[nodiscard]] std::jthread preparePicture(const PrintJob& job);

// Writes the claims to a PDF file (Letter, no margins, 1200 dpi) with the document
// properties, through a temporary file renamed into place when complete. Throws z6::Error
// naming the file and the system's reason when it cannot be written; a failed run leaves no
// partial file.
PrintResult writePdf(const QString& path, const std::vector<ClaimValues>& claims,
                     const PrintJob& job, const PdfInfo& info,
                     OutputFile::Existing existing = OutputFile::Existing::Replace);
PrintResult writePdf(const QString& path, ClaimReader& claims, const PrintJob& job,
                     const PdfInfo& info,
                     OutputFile::Existing existing = OutputFile::Existing::Replace);

// Writes the back of the 02/12 form to a PDF file, one page per copy.
int writeBackPdf(const QString& path, bool colour, int copies, const PdfInfo& info,
                 OutputFile::Existing existing = OutputFile::Existing::Replace);

// Paints the back of the form, one page per copy.
int paintBack(QPainter& painter, QPagedPaintDevice& device, bool colour, int copies);

// The incremental update that adds author, subject, title and creator to a finished PDF of
// the given length whose last bytes are tail (they hold its trailer).
QByteArray pdfInfoUpdate(const QByteArray& tail, qint64 length, const PdfInfo& info);

} // namespace ClaimPrintRun
} // namespace z6::print
