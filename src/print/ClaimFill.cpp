#include "print/ClaimFill.h"

#include "data/DbError.h"
#include "print/TextFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace z6::print {

namespace {

// Column values of one claim by lower-case name: a layout looks up about two hundred of them.
class ClaimValues {
public:
    explicit ClaimValues(const Row& row) {
        m_values.reserve(row.size());
        for (int i = 0; i < row.size(); ++i)
            m_values.insert(row.columnAt(i).toLower(), row.valueAt(i));
    }
    QVariant value(const QString& column) const { return m_values.value(column.toLower()); }
    QString text(const QString& column) const {
        const QVariant v = value(column);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        return v.toString();
    }
    QDate date(const QString& column) const {
        const QVariant v = value(column);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate();
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString t = v.toString().trimmed();
        QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(t.left(10), QStringLiteral("MM/dd/yyyy"));
        return d;
    }
    // The check-box code, or -1 when the column holds no number.
    int code(const QString& column) const {
        bool ok = false;
        const int n = text(column).trimmed().toInt(&ok);
        return ok ? n : -1;
    }

private:
    QHash<QString, QVariant> m_values;
};

QString cityLine(const QString& city, const QString& state, const QString& zip) {
    if (city.trimmed().isEmpty())
        return state + QLatin1Char(' ') + zip;
    return city + QLatin1Char(' ') + state + QLatin1Char(' ') + zip;
}

QString diagnosis(const FormLayout& l, const QString& code) {
    if (l.edition() == Edition::Form0212 && l.icdDecimal)
        return code;
    QString c = code;
    c.replace(QLatin1Char('.'), QLatin1Char(' '));
    return c;
}

} // namespace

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

void fillClaim(FormLayout& layout, const Row& row) {
    const ClaimValues claim(row);
    const bool fourDigitYear =
        claim.text(QStringLiteral("use4DigitSvcYear")).trimmed() == QLatin1String("Y");
    const QString yearFormat = fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy");

    // Box 31's picture decides whether its text line shows.
    const QString signatureFile =
        signaturePicturePath(layout.programFolder, claim.text(QStringLiteral("edt_31_2")));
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
        e.visible = true;
        e.image = QImage();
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
            if (e.fill == Fill::Month)
                e.text = d.toString(QStringLiteral("MM"));
            else if (e.fill == Fill::Day)
                e.text = d.toString(QStringLiteral("dd"));
            else if (e.fill == Fill::BirthYear)
                e.text = d.toString(QStringLiteral("yyyy"));
            else if (e.fill == Fill::SignatureDate)
                e.text = d.toString(QStringLiteral("MM dd ") + yearFormat);
            else
                e.text = d.toString(yearFormat);
            if (e.fill == Fill::ServiceYear && fourDigitYear)
                e.shiftLeft = -6;
            break;
        }
        case Fill::Diagnosis:
            e.text = diagnosis(layout, claim.text(col));
            break;
        case Fill::Units: {
            const QString u = claim.text(col);
            e.text = u == QLatin1String("0") ? QString() : u;
            break;
        }
        case Fill::CityLine:
            e.text = cityLine(claim.text(e.columns.value(0)), claim.text(e.columns.value(1)),
                              claim.text(e.columns.value(2)));
            break;
        case Fill::Mark:
            e.text = QStringLiteral("X");
            e.visible = claim.code(col) == e.code;
            break;
        case Fill::SignatureText:
            e.text = claim.text(col);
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
