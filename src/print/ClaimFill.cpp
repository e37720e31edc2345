/*
 * Turns one claim's column values into the text, picture and visibility of each element of a form
 * layout. ClaimValues answers look-ups regardless of letter case and converts to text, date or
 * code; fillClaim walks the elements and formats each by its fill kind. The same layout is
 * refilled for claim after claim, so each pass has to reset what the previous one may have
 * changed. fillSample does the same walk with the elements' own sample texts for the alignment
 * test.
 */
#include "print/ClaimFill.h"

#include "common/TextFormat.h"
#include "data/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace z6::print {

namespace {

// Pads on the left: 5 gives "05". Numbers with more digits are not cut, which is why callers
// reduce a year modulo 100 first.
QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// A blank city drops out together with its space, so the line starts at the state instead of being
// indented.
QString cityLine(const QString& city, const QString& state, const QString& zip) {
    if (city.trimmed().isEmpty())
        return state + QLatin1Char(' ') + zip;
    return city + QLatin1Char(' ') + state + QLatin1Char(' ') + zip;
}

// The decimal point survives only on the 02/12 edition with icdDecimal set. Otherwise it becomes a
// space rather than vanishing, so "250.00" prints as "250 00" and keeps its width in characters.
QString diagnosis(const FormLayout& l, const QString& code) {
    if (l.edition() == Edition::Form0212 && l.icdDecimal)
        return code;
    QString c = code;
    c.replace(QLatin1Char('.'), QLatin1Char(' '));
    return c;
}

} // namespace

// Names are lowered here, in set() and in value(); all three must agree or look-ups miss. When two
// columns differ only in case, the later one replaces the earlier.
ClaimValues::ClaimValues(const Row& row) {
    m_values.reserve(row.size());
    for (int i = 0; i < row.size(); ++i)
        m_values.insert(row.columnAt(i).toLower(), row.valueAt(i));
}

void ClaimValues::set(const QString& column, const QVariant& value) {
    m_values.insert(column.toLower(), value);
}

QVariant ClaimValues::value(const QString& column) const {
    return m_values.value(column.toLower());
}

QString ClaimValues::text(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    // Date values are written the way users type them; other types, date-times included, take
    // QVariant's own text form.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return v.toString();
}

QDate ClaimValues::date(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return parseDate(v.toString());
}

// Stored ISO dates ("2024-05-06", maybe with a time) and typed ones ("05/06/2024"), read by
// hand: format-string parsing costs more than the rest of a claim together.
QDate ClaimValues::parseDate(QStringView t) {
    t = t.trimmed();
    // Both accepted forms take ten characters, so this check also keeps the fixed indexes below in
    // range. Anything after the tenth is ignored: "2024-05-06 10:30" reads as 2024, 5, 6.
    if (t.size() < 10)
        return {};
    auto num = [&t](int from, int len) {
        int n = 0;
        for (int i = from; i < from + len; ++i) {
            const QChar c = t[i];
            if (!c.isDigit())
                return -1;
            n = n * 10 + c.digitValue();
        }
        return n;
    };
    if (t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-'))
        return QDate(num(0, 4), num(5, 2), num(8, 2));
    if (t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/'))
        return QDate(num(6, 4), num(0, 2), num(3, 2));
    return {};
}

int ClaimValues::code(const QString& column) const {
    bool ok = false;
    const int n = text(column).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The result depends on the disk at the time of the call: a folder of that name, or a file that
// has since gone, gives an empty path, and fillClaim then prints the value as text.
QString signaturePicturePath(const QString& programFolder, const QString& value) {
    const QString name = value.trimmed();
    // Only a bare file name of the program folder: a claim value never reaches elsewhere.
    if (name.isEmpty() || programFolder.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QFileInfo fi(QDir(programFolder), name);
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

void fillClaim(FormLayout& layout, const ClaimValues& claim) {
    const bool fourDigitYear =
        claim.text(QStringLiteral("use4DigitSvcYear")).trimmed() == QLatin1String("Y");

    // Box 31's picture decides whether its text line shows.
    const QString signatureFile =
        signaturePicturePath(layout.programFolder, claim.text(QStringLiteral("edt_31_2")));
    // The picture is read once, before the loop, and shared by the elements that need it. An
    // existing file that cannot be read stops the claim here, before any element has been changed.
    QImage signature;
    if (!signatureFile.isEmpty()) {
        QImageReader reader(signatureFile);
        signature = reader.read();
        if (signature.isNull())
            throw Error(QStringLiteral("Cannot load the picture %1: %2")
                            .arg(QDir::toNativeSeparators(signatureFile), reader.errorString()));
    }

    for (FormElement& e : layout.elements()) {
        // Year elements of the service lines start from their own place on every claim.
        e.shiftLeft = 0;
        // Marks and signature elements may have been hidden by the previous claim, so visibility
        // starts afresh.
        e.visible = true;
        e.image = QImage();
        // An element needs at least one column name, even when its fill kind ends up using
        // several.
        const QString& col = e.columns.first();
        switch (e.fill) {
        case Fill::Plain:
            e.text = claim.text(col);
            break;
        case Fill::Name:
            e.text = TextFormat::FormatName(claim.text(col), false);
            break;
        case Fill::Phone:
            e.text = TextFormat::FormatPhone(claim.text(col));
            break;
        case Fill::Amount:
            e.text =
                TextFormat::FormatAmount(claim.text(col), layout.showPunctuation, layout.printZero);
            break;
        case Fill::AmountDigits:
            e.text = TextFormat::FormatAmountDigits(claim.text(col), layout.printZero);
            break;
        case Fill::Month:
        case Fill::Day:
        case Fill::BirthYear:
        case Fill::Year:
        case Fill::ServiceYear:
        case Fill::SignatureDate: {
            const QDate d = claim.date(col);
            if (!d.isValid()) {
                e.text.clear();
                break;
            }
            const QString mm = twoDigits(d.month());
            const QString dd = twoDigits(d.day());
            const QString yyyy = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            // With the four-digit setting 2005 stays "2005", otherwise it becomes "05". Birth
            // years below ignore the setting and always take the full form.
            const QString year = fourDigitYear ? yyyy : twoDigits(d.year() % 100);
            if (e.fill == Fill::Month)
                e.text = mm;
            else if (e.fill == Fill::Day)
                e.text = dd;
            else if (e.fill == Fill::BirthYear)
                e.text = yyyy;
            else if (e.fill == Fill::SignatureDate)
                e.text = mm + QLatin1Char(' ') + dd + QLatin1Char(' ') + year;
            else
                e.text = year;
            // Only service line years move, and only when they carry four digits; the reset at the
            // top of the loop undoes this for the next claim.
            if (e.fill == Fill::ServiceYear && fourDigitYear)
                e.shiftLeft = -6;
            break;
        }
        case Fill::Diagnosis:
            e.text = diagnosis(layout, claim.text(col));
            break;
        case Fill::Units: {
            const QString u = claim.text(col);
            // Only the exact text "0" prints blank; "0.0" or "00" would still show.
            e.text = u == QLatin1String("0") ? QString() : u;
            break;
        }
        case Fill::CityLine:
            // value(n) gives an empty name when the element lists fewer columns, where at(n) would
            // be out of range.
            e.text = cityLine(claim.text(e.columns.value(0)), claim.text(e.columns.value(1)),
                              claim.text(e.columns.value(2)));
            break;
        case Fill::Mark:
            e.text = QStringLiteral("X");
            // Each choice of a check-box group is its own element with its own code. A claim value
            // of 2 shows the X of the element whose code is 2 and hides its siblings.
            e.visible = claim.code(col) == e.code;
            break;
        case Fill::SignatureText:
            e.text = claim.text(col);
            // This and the picture case below test the same image the opposite way round, so box
            // 31 shows either the text or the picture, not both.
            e.visible = signature.isNull();
            break;
        case Fill::SignatureImage:
            e.text.clear();
            e.image = signature;
            e.visible = !signature.isNull();
            break;
        }
    }
}

void fillSample(FormLayout& layout) {
    for (FormElement& e : layout.elements()) {
        e.shiftLeft = 0;
        e.image = QImage();
        // The sample has no picture, so the signature image stays hidden; all other elements
        // become visible, marks included.
        e.visible = e.fill != Fill::SignatureImage;
        switch (e.fill) {
        case Fill::Phone:
            e.text = TextFormat::FormatPhone(e.sample);
            break;
        case Fill::Amount:
            e.text = TextFormat::FormatAmount(e.sample, layout.showPunctuation, layout.printZero);
            break;
        case Fill::AmountDigits:
            e.text = TextFormat::FormatAmountDigits(e.sample, layout.printZero);
            break;
        default:
            e.text = e.sample;
            break;
        }
    }
}

} // namespace z6::print
