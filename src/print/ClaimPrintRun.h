#pragma once

#include "data/MainDB.h"
#include "data/Row.h"
#include "print/ClaimFill.h"
#include "print/FormLayout.h"

#include <functional>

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

namespace ClaimPrintRun {

// The job's edition, print-zero and ICD flags from the settings row; the caller chooses the
// rest.
PrintJob jobFromSettings(MainDB& db);

// The claims with these keys, in the order given. Throws for a key that names no claim.
std::vector<ClaimValues> loadClaims(MainDB& db, const QStringList& keys);

// The layout of the job with its flags and settings applied.
FormLayout makeLayout(const PrintJob& job);

// Paints one page per claim and copy (or the sample page per copy) onto an open painter of a
// paged device, starting on the device's current page. The callback, when given, hears of
// every finished page and may stop the run by returning false. Returns the pages painted and
// the values that were cut.
PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        const std::vector<ClaimValues>& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone = {});

// Renders the job's form picture ahead, on another thread, so that it is ready when the first
// page needs it (the claims load meanwhile).
void preparePicture(const PrintJob& job);

// Writes the claims to a PDF file (Letter, no margins, 1200 dpi) with the document
// properties. Throws z6::Error when the file cannot be written.
PrintResult writePdf(const QString& path, const std::vector<ClaimValues>& claims,
                     const PrintJob& job, const PdfInfo& info);

// Writes the back of the 02/12 form to a PDF file, one page per copy.
int writeBackPdf(const QString& path, bool colour, int copies, const PdfInfo& info);

// Paints the back of the form, one page per copy.
int paintBack(QPainter& painter, QPagedPaintDevice& device, bool colour, int copies);

// Adds author, subject, title and creator to a finished PDF file as an incremental update.
void setPdfInfo(const QString& path, const PdfInfo& info);

} // namespace ClaimPrintRun
} // namespace z6::print
