/*
 * Prints claims page by page onto a painter, either for a caller's own device or into a PDF file.
 * A PrintJob is turned into a FormLayout, each claim is filled into that one layout, and the
 * renderer paints it once per copy while the boxes that had to be cut are collected for the
 * summary. Claims come from a vector or from a ClaimReader that fetches them in batches, and both
 * feed the same page loop. PDF output goes through a device that remembers the file's end, so that
 * the document properties can be appended before the file is committed.
 */
#include "print/ClaimPrintRun.h"

#include "data/DbError.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "print/ClaimFill.h"
#include "print/FormRenderer.h"
#include "print/HCFAPrintSettings.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace z6::print {

namespace {

constexpr int PdfResolution = 1200;

// Each UTF-16 unit becomes four hex digits, so "A" gives "<FEFF0041>". A character beyond the
// 16-bit range is written as its two surrogates, as UTF-16 requires.
QByteArray pdfText(const QString& s) {
    // UTF-16 with byte-order mark, written in hex: no escaping, any character.
    QByteArray out("<FEFF");
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

void preparePdfWriter(QPdfWriter& writer, const QString& title, const QString& creator) {
    writer.setResolution(PdfResolution);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Portrait);
    // No margins, so that painting covers the full sheet and positions count from the paper's
    // corner.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(creator);
}

// Hands the PDF writer's output to the file and keeps its last bytes, where the trailer that
// the document properties are added after stands.
class TailKeepingDevice : public QIODevice {
public:
    // The target must already be open for writing and must outlive this object, which keeps only a
    // reference to it.
    explicit TailKeepingDevice(QIODevice& target) : m_target(target) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Bytes are passed straight on and cannot be revisited, so the device offers no seeking.
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    qint64 length() const { return m_length; }
    const QByteArray& tail() const { return m_tail; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // The first failure sticks: later writes are refused, so nothing lands in the file after a
        // gap.
        if (m_failed)
            return -1;
        if (m_target.write(data, size) != size) {
            m_failed = true;
            setErrorString(m_target.errorString());
            return -1;
        }
        // The length counts all bytes ever passed on, while the tail forgets old ones.
        // pdfInfoUpdate needs the full length to compute file offsets.
        m_length += size;
        m_tail.append(data, size);
        // Trimming waits until the tail exceeds 128 KiB and then cuts it to 64 KiB, so bytes are
        // not shifted on every write. Once that much has been written, at least the last 64 KiB
        // are there.
        if (m_tail.size() > 2 * Keep)
            m_tail.remove(0, m_tail.size() - Keep);
        return size;
    }

private:
    static constexpr qsizetype Keep = 64 * 1024;
    QIODevice& m_target;
    QByteArray m_tail;
    qint64 m_length = 0;
    bool m_failed = false;
};

// Paints a PDF into a file that is renamed into place only when complete, with the document
// properties added.
void writePdfFile(const QString& path, OutputFile::Existing existing, const PdfInfo& info,
                  const std::function<void(QPainter&, QPdfWriter&)>& paint) {
    OutputFile file(path, existing);
    file.open();
    // Declared outside the block below so that it outlives the writer, and is still readable once
    // the writer is gone.
    TailKeepingDevice tail(file.device());
    {
        QPdfWriter writer(&tail);
        preparePdfWriter(writer, info.title, info.creator);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Cannot write %1.").arg(file.displayPath()));
        paint(painter, writer);
        const bool ended = painter.end();
        // When the target itself refused bytes, the general message is held back and file.check()
        // after the block deals with the failure.
        if (!ended && !tail.failed())
            throw Error(QStringLiteral("Cannot write %1.").arg(file.displayPath()));
    }
    file.check();
    // This has to follow the end of painting, because only then does the tail hold the PDF
    // trailer. An exception on any earlier step skips commit(), so the file is not put in place.
    file.write(ClaimPrintRun::pdfInfoUpdate(tail.tail(), tail.length(), info));
    file.commit();
}

// How the summary names a claim: as the claims list shows it, patient and account number.
QString claimLabel(const ClaimValues& claim) {
    const QString patient = claim.text(QStringLiteral("edt_2")).trimmed();
    const QString account = claim.text(QStringLiteral("edt_26")).trimmed();
    if (!patient.isEmpty() && !account.isEmpty())
        return QStringLiteral("%1 (account %2)").arg(patient, account);
    if (!patient.isEmpty())
        return patient;
    if (!account.isEmpty())
        return QStringLiteral("account %1").arg(account);
    return claim.text(QStringLiteral("ID_Claim"));
}

} // namespace

// Claim numbers are stored from 0 and shown from 1; a negative one stands for the alignment
// sample. Claim 0 with the label "account 12" and boxes 2 and 24 gives "Claim 1, account 12: box
// 2, box 24".
QString PrintResult::cutSummary() const {
    if (cut.empty())
        return {};
    QString text = QStringLiteral(
        "Values too wide for their boxes even in the smallest type were cut on paper:");
    for (const CutBoxes& c : cut) {
        const QString claim = c.claim < 0 ? QStringLiteral("Alignment sample")
                                          : QStringLiteral("Claim %1").arg(c.claim + 1);
        const QString label = c.label.isEmpty() ? claim : claim + QStringLiteral(", ") + c.label;
        text += QStringLiteral("\n%1: box %2").arg(label, c.boxes.join(QStringLiteral(", box ")));
    }
    return text;
}

ClaimReader::ClaimReader(MainDB& db, KeyList keys) : m_db(db), m_keys(std::move(keys)) {}

// Lets a caller find a missing key before any page is printed; next() would only notice it on
// reaching that claim, with earlier pages already out.
void ClaimReader::checkAll() const {
    if (const auto missing = RecordTable(m_db, QStringLiteral("Claim")).firstMissing(m_keys))
        throw Error(QStringLiteral("There is no claim with the key %1.").arg(*missing));
}

bool ClaimReader::next(ClaimValues& claim) {
    // A statement's worth of claims at a time, handed out in the order named.
    constexpr qsizetype PerRead = 100;
    if (m_next >= m_keys.size())
        return false;
    // A new batch is read whenever the position reaches a multiple of 100: with 250 keys that is
    // at 0, 100 and 200, the last batch holding 50.
    if (m_next % PerRead == 0) {
        const QStringList chunk = m_keys.mid(m_next, PerRead);
        QStringList marks;
        QVariantMap params;
        // Keys are bound as parameters :k0, :k1 and so on, not written into the statement.
        for (int i = 0; i < chunk.size(); ++i) {
            marks << QStringLiteral(":k%1").arg(i);
            params.insert(marks.last(), chunk[i]);
        }
        m_chunk.clear();
        // The database may return rows in any order, so they are stored by key and picked in the
        // requested order below. This relies on ID_Claim being the table's first column and on its
        // text matching the key's text exactly.
        m_db.selectEach(QStringLiteral("Select * From Claim Where ID_Claim In (%1)")
                            .arg(marks.join(QLatin1Char(','))),
                        params, [this](Row&& row) {
                            m_chunk.insert(row.valueAt(0).toString(), ClaimValues(row));
                        });
    }
    const QString key = m_keys.at(m_next++);
    // The entry stays in the batch, so a key named twice is found twice. A claim deleted since
    // checkAll() ends up in the error here.
    const auto it = m_chunk.constFind(key);
    if (it == m_chunk.constEnd())
        throw Error(QStringLiteral("There is no claim with the key %1.").arg(key));
    claim = *it;
    return true;
}

namespace ClaimPrintRun {

// Fills only the fields that come from the settings and the program folder; copies, print target
// and the rest keep PrintJob's defaults for the caller to set.
PrintJob jobFromSettings(MainDB& db) {
    PrintJob job;
    const SettingsRow settings(db);
    job.edition = settings.is0805() ? Edition::Form0805 : Edition::Form0212;
    job.printZero = settings.integer("ShowWindow3") == 1;
    job.icdDecimal = settings.integer("ICDDecimalPrint") == 1;
    job.programFolder = QCoreApplication::applicationDirPath();
    return job;
}

// Loads the form picture ahead of time on another thread. The caller must hold on to the returned
// handle: dropping it at once waits for the load and gains nothing. A form without a picture gives
// an empty handle.
std::jthread preparePicture(const PrintJob& job) {
    const FormLayout layout = FormLayout::forPrint(job.edition, job.printOn);
    if (layout.picture().isEmpty())
        return {};
    // Joined when the caller's handle goes: the picture cache must not be filled while the
    // run that asked for it (or the program) is already ending.
    return std::jthread([edition = job.edition, printOn = job.printOn] {
        // An exception that left the thread's function would end the whole program.
        try {
            FormRenderer::picture(FormLayout::forPrint(edition, printOn),
                                  FormRenderer::DefaultPictureDpi);
        } catch (...) {
            // The page that needs the picture reports the failure.
        }
    });
}

FormLayout makeLayout(const PrintJob& job) {
    FormLayout layout = FormLayout::forPrint(job.edition, job.printOn);
    // Punctuation and the job's position settings apply to the red form only; in other cases
    // punctuation is off and applySettings gets a null pointer.
    layout.showPunctuation = layout.isRed() && job.showPunctuation;
    layout.printZero = job.printZero;
    layout.icdDecimal = job.icdDecimal;
    layout.programFolder = job.programFolder;
    layout.applySettings(layout.isRed() ? job.settings : nullptr);
    return layout;
}

namespace {

// Paints one page per claim and copy from a source of claims: next(claim) fills the next
// claim and says false after the last.
PrintResult paintFrom(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                      const std::function<bool(ClaimValues&)>& next, const PrintJob& job,
                      const std::function<bool(int)>& pageDone) {
    // Made once for the whole run, before the layout is filled; each paint then shows what the
    // latest fill left in the layout.
    const FormRenderer renderer(layout);
    // A copy count of zero or less still prints one copy.
    const int copies = std::max(1, job.copies);
    PrintResult result;
    // Paints the filled layout once per copy; false when the caller stopped the run.
    auto pages = [&](int claim, const ClaimValues* values) {
        for (int c = 0; c < copies; ++c) {
            // The device starts out with its first page, so a new one is requested only before
            // later pages. Copies of a claim follow each other: two claims in two copies come out
            // as 1, 1, 2, 2.
            if (result.pages > 0 && !device.newPage())
                throw Error(QStringLiteral("The printer did not accept a new page."));
            const std::vector<const FormElement*> cut = renderer.paint(painter);
            ++result.pages;
            // Every copy cuts the same boxes: say so once.
            if (c == 0 && !cut.empty()) {
                CutBoxes boxes;
                boxes.claim = claim;
                if (values)
                    boxes.label = claimLabel(*values);
                for (const FormElement* e : cut) {
                    const QString box = e->boxName();
                    // Several elements can belong to one box; the summary names it once per claim.
                    if (!boxes.boxes.contains(box))
                        boxes.boxes << box;
                }
                result.cut.push_back(std::move(boxes));
            }
            // The callback runs after the page is painted and counted, so a stopped run still
            // reports that page.
            if (pageDone && !pageDone(result.pages))
                return false;
        }
        return true;
    };
    // The alignment test does not ask for any claims, so it also works with an empty source, but
    // it honours the number of copies.
    if (job.alignTest) {
        fillSample(layout);
        pages(-1, nullptr);
        return result;
    }
    ClaimValues claim;
    // A stop requested during the copies of a claim also ends the loop, before another claim is
    // fetched.
    for (int i = 0; next(claim); ++i) {
        fillClaim(layout, claim);
        if (!pages(i, &claim))
            break;
    }
    return result;
}

} // namespace

PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        const std::vector<ClaimValues>& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone) {
    size_t at = 0;
    return paintFrom(
        painter, device, layout,
        [&](ClaimValues& claim) {
            if (at == claims.size())
                return false;
            claim = claims[at++];
            return true;
        },
        job, pageDone);
}

PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        ClaimReader& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone) {
    return paintFrom(
        painter, device, layout, [&claims](ClaimValues& claim) { return claims.next(claim); }, job,
        pageDone);
}

PrintResult writePdf(const QString& path, const std::vector<ClaimValues>& claims,
                     const PrintJob& job, const PdfInfo& info, OutputFile::Existing existing) {
    // Checked before the output file is opened, so an empty run leaves an existing file alone.
    if (claims.empty() && !job.alignTest)
        throw Error(QStringLiteral("There are no claims to print."));
    FormLayout layout = makeLayout(job);
    PrintResult result;
    // The callback runs inside writePdfFile, so the result is complete when that call returns.
    writePdfFile(path, existing, info, [&](QPainter& painter, QPdfWriter& writer) {
        result = paintClaims(painter, writer, layout, claims, job);
    });
    return result;
}

PrintResult writePdf(const QString& path, ClaimReader& claims, const PrintJob& job,
                     const PdfInfo& info, OutputFile::Existing existing) {
    if (claims.size() == 0 && !job.alignTest)
        throw Error(QStringLiteral("There are no claims to print."));
    FormLayout layout = makeLayout(job);
    PrintResult result;
    writePdfFile(path, existing, info, [&](QPainter& painter, QPdfWriter& writer) {
        result = paintClaims(painter, writer, layout, claims, job);
    });
    return result;
}

// The back of the form carries no claim data, so the layout is not filled and the same page is
// painted for each copy.
int paintBack(QPainter& painter, QPagedPaintDevice& device, bool colour, int copies) {
    FormLayout layout = FormLayout::back(colour);
    const FormRenderer renderer(layout);
    int pages = 0;
    for (int c = 0; c < std::max(1, copies); ++c) {
        if (pages > 0 && !device.newPage())
            throw Error(QStringLiteral("The printer did not accept a new page."));
        renderer.paint(painter);
        ++pages;
    }
    return pages;
}

int writeBackPdf(const QString& path, bool colour, int copies, const PdfInfo& info,
                 OutputFile::Existing existing) {
    int pages = 0;
    writePdfFile(path, existing, info, [&](QPainter& painter, QPdfWriter& writer) {
        pages = paintBack(painter, writer, colour, copies);
    });
    return pages;
}

// Builds an incremental update: text appended to a finished PDF that adds one object without
// touching earlier bytes. The first argument may be just the end of the file, but the length must
// be that of the whole file, since offsets count from its start.
QByteArray pdfInfoUpdate(const QByteArray& pdf, qint64 length, const PdfInfo& info) {
    // The last trailer tells the object count, the catalogue and where the old table stands.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    // Also catches a missing startxref, whose index of -1 lies before any trailer.
    if (trailerAt < 0 || startXrefAt < trailerAt)
        throw Error(QStringLiteral("The PDF writer did not finish the file."));
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const auto size = sizeRe.match(trailer);
    const auto root = rootRe.match(trailer);
    const auto prev = xrefRe.match(QString::fromLatin1(pdf.mid(startXrefAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        throw Error(QStringLiteral("The PDF writer did not finish the file."));
    // Object numbers run from 0 to Size - 1, so Size is the first free one. With /Size 42 the
    // properties become object 42 and the new trailer says 43.
    const int infoObj = size.captured(1).toInt();

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    // A line break added above counts too: a 1000-byte file without a final newline puts the
    // object at 1001.
    const qint64 objOffset = length + update.size();
    update += QByteArray::number(infoObj) + " 0 obj\n<<\n";
    update += "/Title " + pdfText(info.title) + "\n";
    update += "/Author " + pdfText(info.author) + "\n";
    update += "/Subject " + pdfText(info.subject) + "\n";
    update += "/Creator " + pdfText(info.creator) + "\n";
    update += "/Producer " + pdfText(QStringLiteral("Tarsel Claims")) + "\n";
    update += ">>\nendobj\n";
    const qint64 xrefOffset = length + update.size();
    update += "xref\n" + QByteArray::number(infoObj) + " 1\n";
    // A cross-reference entry must be exactly 20 bytes: ten digits of offset, then ten more
    // characters including the space before the line feed.
    update += QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    // /Prev points to the old cross-reference table, through which readers still find all earlier
    // objects; /Root repeats the catalogue, since readers start from this last trailer.
    update += "trailer\n<<\n/Size " + QByteArray::number(infoObj + 1) + "\n/Root " +
              root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(infoObj) +
              " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n>>\nstartxref\n" +
              QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return update;
}

} // namespace ClaimPrintRun
} // namespace z6::print
