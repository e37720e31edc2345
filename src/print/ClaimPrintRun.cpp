#include "print/ClaimPrintRun.h"

#include "data/DbError.h"
#include "data/SettingsRow.h"
#include "print/ClaimFill.h"
#include "print/FormRenderer.h"
#include "print/HCFAPrintSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <thread>

namespace z6::print {

namespace {

constexpr int PdfResolution = 1200;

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
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(creator);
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

namespace ClaimPrintRun {

PrintJob jobFromSettings(MainDB& db) {
    PrintJob job;
    const SettingsRow settings(db);
    job.edition = settings.is0805() ? Edition::Form0805 : Edition::Form0212;
    job.printZero = settings.integer("ShowWindow3") == 1;
    job.icdDecimal = settings.integer("ICDDecimalPrint") == 1;
    job.programFolder = QCoreApplication::applicationDirPath();
    return job;
}

std::vector<ClaimValues> loadClaims(MainDB& db, const QStringList& keys) {
    std::vector<ClaimValues> claims;
    claims.reserve(keys.size());
    // One prepared statement for the whole run; the claim's columns go straight into a hash.
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("Select * From Claim Where ID_Claim = :ClaimID")))
        throw DbError(q.lastError().text());
    for (const QString& key : keys) {
        q.bindValue(QStringLiteral(":ClaimID"), key);
        if (!q.exec())
            throw DbError(q.lastError().text());
        if (!q.next())
            throw Error(QStringLiteral("There is no claim with the key %1.").arg(key));
        const QSqlRecord rec = q.record();
        ClaimValues claim;
        for (int i = 0; i < rec.count(); ++i)
            claim.set(rec.fieldName(i), rec.value(i));
        claims.push_back(std::move(claim));
    }
    return claims;
}

void preparePicture(const PrintJob& job) {
    const FormLayout layout = FormLayout::forPrint(job.edition, job.printOn);
    if (layout.picture().isEmpty())
        return;
    std::thread([job] {
        try {
            FormRenderer::picture(FormLayout::forPrint(job.edition, job.printOn),
                                  FormRenderer::DefaultPictureDpi);
        } catch (...) {
            // The page that needs the picture reports the failure.
        }
    }).detach();
}

FormLayout makeLayout(const PrintJob& job) {
    FormLayout layout = FormLayout::forPrint(job.edition, job.printOn);
    layout.showPunctuation = layout.isRed() && job.showPunctuation;
    layout.printZero = job.printZero;
    layout.icdDecimal = job.icdDecimal;
    layout.programFolder = job.programFolder;
    layout.applySettings(layout.isRed() ? job.settings : nullptr);
    return layout;
}

PrintResult paintClaims(QPainter& painter, QPagedPaintDevice& device, FormLayout& layout,
                        const std::vector<ClaimValues>& claims, const PrintJob& job,
                        const std::function<bool(int)>& pageDone) {
    const FormRenderer renderer(layout);
    const int copies = std::max(1, job.copies);
    PrintResult result;
    // Paints the filled layout once per copy; false when the caller stopped the run.
    auto pages = [&](int claim, const ClaimValues* values) {
        for (int c = 0; c < copies; ++c) {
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
                    if (!boxes.boxes.contains(box))
                        boxes.boxes << box;
                }
                result.cut.push_back(std::move(boxes));
            }
            if (pageDone && !pageDone(result.pages))
                return false;
        }
        return true;
    };
    if (job.alignTest) {
        fillSample(layout);
        pages(-1, nullptr);
        return result;
    }
    for (int i = 0; i < int(claims.size()); ++i) {
        fillClaim(layout, claims[i]);
        if (!pages(i, &claims[i]))
            break;
    }
    return result;
}

PrintResult writePdf(const QString& path, const std::vector<ClaimValues>& claims,
                     const PrintJob& job, const PdfInfo& info) {
    if (claims.empty() && !job.alignTest)
        throw Error(QStringLiteral("There are no claims to print."));
    FormLayout layout = makeLayout(job);
    PrintResult result;
    {
        QPdfWriter writer(path);
        preparePdfWriter(writer, info.title, info.creator);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Cannot write the file %1.").arg(path));
        result = paintClaims(painter, writer, layout, claims, job);
        if (!painter.end())
            throw Error(QStringLiteral("Cannot write the file %1.").arg(path));
    }
    setPdfInfo(path, info);
    return result;
}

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

int writeBackPdf(const QString& path, bool colour, int copies, const PdfInfo& info) {
    int pages = 0;
    {
        QPdfWriter writer(path);
        preparePdfWriter(writer, info.title, info.creator);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Cannot write the file %1.").arg(path));
        pages = paintBack(painter, writer, colour, copies);
        painter.end();
    }
    setPdfInfo(path, info);
    return pages;
}

void setPdfInfo(const QString& path, const PdfInfo& info) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString()));
    const QByteArray pdf = f.readAll();
    // The last trailer tells the object count, the catalogue and where the old table stands.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startXrefAt < trailerAt)
        throw Error(QStringLiteral("The file %1 is not a PDF file this program wrote.").arg(path));
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression xrefRe(QStringLiteral("startxref\\s+(\\d+)"));
    const auto size = sizeRe.match(trailer);
    const auto root = rootRe.match(trailer);
    const auto prev = xrefRe.match(QString::fromLatin1(pdf.mid(startXrefAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        throw Error(QStringLiteral("The file %1 is not a PDF file this program wrote.").arg(path));
    const int infoObj = size.captured(1).toInt();

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    const qint64 objOffset = pdf.size() + update.size();
    update += QByteArray::number(infoObj) + " 0 obj\n<<\n";
    update += "/Title " + pdfText(info.title) + "\n";
    update += "/Author " + pdfText(info.author) + "\n";
    update += "/Subject " + pdfText(info.subject) + "\n";
    update += "/Creator " + pdfText(info.creator) + "\n";
    update += "/Producer " + pdfText(QStringLiteral("Tarsel Claims")) + "\n";
    update += ">>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(infoObj) + " 1\n";
    update += QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(infoObj + 1) + "\n/Root " +
              root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(infoObj) +
              " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n>>\nstartxref\n" +
              QByteArray::number(xrefOffset) + "\n%%EOF\n";
    if (!f.seek(pdf.size()) || f.write(update) != update.size())
        throw Error(QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString()));
}

} // namespace ClaimPrintRun
} // namespace z6::print
