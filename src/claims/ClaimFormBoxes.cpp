#include "claims/ClaimFormBoxes.h"

#include "data/ClaimColumns.h"
#include "print/FormLayoutTables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace z6::ClaimFormBoxes {

namespace {

using print::Fill;

// The print elements give the text's rectangle; an editor takes the band the text prints in
// (capitals between top + 2.5 and top + 12.1), which stays clear of the rules around the box.
constexpr double EditorTopOffset = 0.5;
constexpr double EditorHeight = 12.5;
constexpr double LineEditorTopOffset = 1.0;
// A check box covers the square the picture draws around the printed mark.
constexpr double CheckOffsetX = -1.6;
constexpr double CheckOffsetY = 1.3;
constexpr double CheckSize = 12;
// Strip under the picture for the boxes the printed form has no place for.
constexpr double StripHeight = 26;
// Gutter left of the picture for the line-clear buttons.
constexpr double GutterWidth = 18;

// Entry limits of the claim screens (both editions); boxes not named take the column's width.
const QHash<QString, int>& limits0212() {
    static const QHash<QString, int> m = [] {
        QHash<QString, int> h;
        const std::pair<const char*, int> fixed[] = {
            {"edt_Title_1", 41},
            {"edt_Title_2", 41},
            {"edt_Title_2a", 41},
            {"edt_Title_State", 2},
            {"edt_1a", 29},
            {"edt_2", 28},
            {"edt_4", 29},
            {"edt_5", 28},
            {"edt_5_CITY", 24},
            {"edt_st_1", 2},
            {"edt_5_ZIP", 12},
            {"edt_7", 29},
            {"edt_7_CITY", 23},
            {"edt_st_2", 2},
            {"edt_7_ZIP", 12},
            {"edt_9", 28},
            {"edt_9a", 28},
            {"edt_9b", 60},
            {"edt_9d", 28},
            {"edt_st_3", 2},
            {"edt_10d", 19},
            {"edt_11", 29},
            {"edt_11b_qualifier", 2},
            {"edt_11b_OtherClaimID", 28},
            {"edt_11c", 29},
            {"edt_14_qualifier", 3},
            {"edt_15_qualifier", 3},
            {"edt_17_qualifier", 2},
            {"edt_17", 26},
            {"edt_17a_1", 2},
            {"edt_17a", 17},
            {"edt_17b", 10},
            {"edt_19_1", 35},
            {"edt_19", 48},
            {"edt_20", 10},
            {"edt_21_icd_ind", 1},
            {"edt_22_1", 11},
            {"edt_22_2", 18},
            {"edt_23", 29},
            {"edt_25", 15},
            {"edt_26", 14},
            {"edt_32_1", 40},
            {"edt_32_2", 32},
            {"edt_32_5", 2},
            {"edt_32_a", 10},
            {"edt_32_4", 14},
            {"edt_33_1", 40},
            {"edt_33_state", 2},
            {"edt_33_a", 10},
            {"edt_33_5", 17},
            {"edt_provider_po_street", 28},
            {"edt_provider_po_city", 16},
            {"edt_provider_po_state", 2},
            {"edt_provider_po_zip", 10},
            {"PayorID", 8},
        };
        for (const auto& [c, n] : fixed)
            h.insert(QString::fromLatin1(c).toLower(), n);
        for (const char* d : {"1", "2", "3", "4", "e", "f", "g", "h", "i", "j", "k", "l"})
            h.insert(QStringLiteral("edt_21_") + QLatin1String(d), 8);
        return h;
    }();
    return m;
}

// Service-line prefixes and their entry limits.
const QHash<QString, int>& lineLimits() {
    static const QHash<QString, int> m = {
        {QStringLiteral("edt_24b_"), 2},
        {QStringLiteral("edt_24i_"), 2},
        {QStringLiteral("edt_24d_"), 6},
        {QStringLiteral("edt_mod_1_"), 2},
        {QStringLiteral("edt_mod_2_"), 2},
        {QStringLiteral("edt_mod_3_"), 2},
        {QStringLiteral("edt_mod_4_"), 2},
        {QStringLiteral("edt_24e_"), 4},
        {QStringLiteral("edt_24g_"), 5},
        {QStringLiteral("edt_24h_"), 1},
        {QStringLiteral("edt_24_epsdt_"), 2},
        {QStringLiteral("edt_idqualifier_"), 3},
        {QStringLiteral("edt_rendprov_nonnpi_"), 13},
        {QStringLiteral("edt_rendprov_npi_"), 10},
        {QStringLiteral("edt_additional_"), 61},
    };
    return m;
}

// Tab order of the boxes of one service line: the service row, then the shaded row above it.
const QStringList& lineOrder() {
    static const QStringList order = {
        QStringLiteral("edtD_24a_"),         QStringLiteral("edtD_24a_TO"),
        QStringLiteral("edt_24b_"),          QStringLiteral("edt_24i_"),
        QStringLiteral("edt_24d_"),          QStringLiteral("edt_mod_1_"),
        QStringLiteral("edt_mod_2_"),        QStringLiteral("edt_mod_3_"),
        QStringLiteral("edt_mod_4_"),        QStringLiteral("edt_24e_"),
        QStringLiteral("edt_24f_"),          QStringLiteral("edt_24g_"),
        QStringLiteral("edt_24h_"),          QStringLiteral("edt_24_epsdt_"),
        QStringLiteral("edt_idqualifier_"),  QStringLiteral("edt_rendprov_nonnpi_"),
        QStringLiteral("edt_rendprov_npi_"), QStringLiteral("edt_additional_"),
    };
    return order;
}

// Where an editor must differ from the printed text's rectangle: a text that prints
// right-aligned or centred may start left of its box's rule, and a text whose width follows
// its content has no width of its own. Left moves and widths in layout units.
struct Adjust {
    const char* column; // a service-line prefix stands for its six boxes
    double dLeft;
    double width;     // 0 keeps the width (less what the left move took)
    double left = -1; // where the box starts, when the print position is no guide
};

const std::vector<Adjust>& adjust0212() {
    static const std::vector<Adjust> a = {
        {"edt_24b_", 0, 23.4, 178},
        {"edt_mod_4_", 0, 23.4},
        {"edt_22_2", 4.6, 0},
        {"edt_31_1", 0, 191},
        {"edt_15_qualifier", 0, 35},
        {"edt_17a_1", 0, 20},
        {"edt_21_icd_ind", -1, 14},
        {"edt_33_1", 0, 280},
        {"edt_33_2", 0, 280},
        {"edt_24_epsdt_", 0, 19.5},
        {"edt_31_2", 0, 116},
        {"edD_31_3", 0, 72, 132},
        // Diagnosis codes print at their width; a box takes the line the form gives a code.
        {"edt_21_1", 0, 88},
        {"edt_21_2", 0, 88},
        {"edt_21_3", 0, 88},
        {"edt_21_4", 0, 58},
        {"edt_21_e", 0, 88},
        {"edt_21_f", 0, 88},
        {"edt_21_g", 0, 88},
        {"edt_21_h", 0, 58},
        {"edt_21_i", 0, 88},
        {"edt_21_j", 0, 88},
        {"edt_21_k", 0, 88},
        {"edt_21_l", 0, 58},
    };
    return a;
}

const std::vector<Adjust>& adjust0805() {
    static const std::vector<Adjust> a = {
        {"edt_24b_", 0, 22, 178.5},
        {"edt_17a_1", 0, 17},
        {"edt_31_1", 0, 189},
        {"edt_31_2", 0, 108},
        {"edD_31_3", 0, 74, 126},
        {"edt_33_1", 0, 280},
        {"edt_33_2", 0, 280},
        // Diagnosis codes print at their width; a box takes the room the form gives a code.
        {"edt_21_1", 0, 100},
        {"edt_21_2", 0, 100},
        {"edt_21_3", 0, 100},
        {"edt_21_4", 0, 100},
    };
    return a;
}

Kind kindOf(const QString& column) {
    const QString c = column.toLower();
    if (c.startsWith(QLatin1String("chk_")))
        return Kind::Check;
    if (c.startsWith(QLatin1String("edtd_")) || c == QLatin1String("edd_31_3"))
        return Kind::Date;
    if (c == QLatin1String("edt_20") || c.startsWith(QLatin1String("edt_24f_")) ||
        c == QLatin1String("edt_28") || c == QLatin1String("edt_29") ||
        c == QLatin1String("edt_30"))
        return Kind::Money;
    if (c == QLatin1String("edt_5_phone") || c == QLatin1String("edt_7_phone") ||
        c == QLatin1String("edt_33_4"))
        return Kind::Phone;
    if (c.startsWith(QLatin1String("edt_st_")) || c == QLatin1String("edt_title_state") ||
        c == QLatin1String("edt_32_5") || c == QLatin1String("edt_33_state") ||
        c == QLatin1String("edt_provider_po_state"))
        return Kind::State;
    return Kind::Text;
}

Lookup lookupOf(const QString& column, Edition edition) {
    static const QHash<QString, Lookup> names = {
        {QStringLiteral("edt_2"), Lookup::Patient},
        {QStringLiteral("edt_title_1"), Lookup::Insurance},
        {QStringLiteral("edt_17"), Lookup::RefProvider},
        {QStringLiteral("edt_32_1"), Lookup::Facility},
        {QStringLiteral("edt_33_1"), Lookup::Provider},
    };
    const QString c = column.toLower();
    if (const auto it = names.constFind(c); it != names.constEnd())
        return *it;
    // The older form's screen completes no codes.
    if (edition == Edition::Form0212) {
        if (c.startsWith(QLatin1String("edt_21_")) && c != QLatin1String("edt_21_icd_ind"))
            return Lookup::Diagnosis;
        if (c.startsWith(QLatin1String("edt_24d_")))
            return Lookup::Procedure;
    }
    return Lookup::None;
}

// The service-line prefix and line number of a column ("edt_24f_3" -> "edt_24f_", 3).
std::pair<QString, int> lineOf(const QString& column) {
    if (column.isEmpty() || !column.back().isDigit())
        return {};
    const int n = column.back().digitValue();
    const QString prefix = column.left(column.size() - 1);
    for (const QString& p : lineOrder())
        if (p.compare(prefix, Qt::CaseInsensitive) == 0 && n >= 1 && n <= 6)
            return {p, n};
    return {};
}

void applyAdjust(Box& b, Edition edition) {
    const QString key = b.line ? lineOf(b.column).first : b.column;
    for (const Adjust& a : edition == Edition::Form0212 ? adjust0212() : adjust0805()) {
        if (key.compare(QLatin1String(a.column), Qt::CaseInsensitive) != 0)
            continue;
        const double right = b.rect.right();
        b.rect.setLeft(a.left >= 0 ? a.left : b.rect.left() + a.dLeft);
        b.rect.setWidth(a.width > 0 ? a.width : right - b.rect.left());
    }
}

Form build(Edition edition) {
    Form f;
    f.edition = edition;
    const print::FormLayout layout =
        print::FormLayout::forPrint(edition, print::PrintOn::BlankColor);
    f.picture = layout.picture();
    f.pictureSize = layout.pictureSize();

    auto limit = [](const QString& column, int line, const QString& prefix) {
        if (line)
            return lineLimits().value(prefix, 0);
        // The older form's boxes are as wide as the newer one's: the same limits hold.
        return limits0212().value(column.toLower(), 0);
    };

    auto textBox = [&](const QString& column, const QRectF& printRect, print::Align align) {
        Box b;
        b.column = ClaimColumns::canonical(column);
        if (b.column.isEmpty())
            b.column = column;
        b.kind = kindOf(b.column);
        b.lookup = lookupOf(b.column, edition);
        if (b.lookup == Lookup::Patient || b.lookup == Lookup::Insurance ||
            b.lookup == Lookup::Facility || b.lookup == Lookup::Provider ||
            b.lookup == Lookup::RefProvider)
            b.kind = Kind::Name;
        else if (b.lookup != Lookup::None)
            b.kind = Kind::Code;
        const auto [prefix, line] = lineOf(b.column);
        b.line = line;
        b.maxLength = limit(b.column, line, prefix);
        // The service rows print a little high on some lines; their boxes start lower.
        b.rect = QRectF(printRect.left(),
                        printRect.top() + (line ? LineEditorTopOffset : EditorTopOffset),
                        printRect.width(), EditorHeight);
        b.align = align;
        applyAdjust(b, edition);
        return b;
    };

    std::vector<Box> boxes;
    std::vector<Box> lines;           // service-line boxes, put in line order below
    QHash<QString, size_t> dateIndex; // date column -> its box, while the parts come
    QHash<QString, size_t> lineDateIndex;
    for (const print::FormElement& e : layout.elements()) {
        if (e.fill == Fill::SignatureImage)
            continue;
        const QRectF r(e.left, e.top, e.width, e.height);
        const QString column = e.columns.value(0);
        const bool isLine = lineOf(column).second != 0;
        std::vector<Box>& out = isLine ? lines : boxes;
        switch (e.fill) {
        case Fill::Mark: {
            Box b;
            b.column = ClaimColumns::canonical(column);
            if (b.column.isEmpty())
                b.column = column;
            b.kind = Kind::Check;
            b.code = e.code;
            b.rect = QRectF(e.left + CheckOffsetX, e.top + CheckOffsetY, CheckSize, CheckSize);
            out.push_back(b);
            break;
        }
        case Fill::Month:
        case Fill::Day:
        case Fill::Year:
        case Fill::BirthYear:
        case Fill::ServiceYear: {
            // The date prints in three parts; one editor spans them.
            QHash<QString, size_t>& index = isLine ? lineDateIndex : dateIndex;
            const QString key = column.toLower();
            if (const auto it = index.constFind(key); it != index.constEnd()) {
                Box& b = out[*it];
                const QRectF u =
                    b.rect.united(QRectF(r.left(), b.rect.top(), r.width(), b.rect.height()));
                b.rect = u;
            } else {
                index.insert(key, out.size());
                out.push_back(textBox(column, r, print::Align::Left));
            }
            break;
        }
        case Fill::CityLine: {
            // City, state and ZIP print on one line; each has its own editor.
            // The billing provider's line prints as wide as its text; its editors take the box.
            const double width =
                column.compare(QLatin1String("edt_33_city"), Qt::CaseInsensitive) == 0 ? 280
                                                                                       : r.width();
            const double gap = 4, state = 28;
            const double zip = std::round(width * 0.33);
            const double city = width - state - zip - 2 * gap;
            out.push_back(textBox(e.columns.value(0), QRectF(r.left(), r.top(), city, r.height()),
                                  print::Align::Left));
            out.push_back(textBox(e.columns.value(1),
                                  QRectF(r.left() + city + gap, r.top(), state, r.height()),
                                  print::Align::Left));
            out.push_back(
                textBox(e.columns.value(2),
                        QRectF(r.left() + city + state + 2 * gap, r.top(), zip, r.height()),
                        print::Align::Left));
            break;
        }
        default:
            out.push_back(textBox(column, r, e.align));
            break;
        }
    }
    // The insured's box 11 is filled before the other insured's box 9 (tab order 2, 4, 11, 9).
    {
        auto isBox11 = [](const Box& b) {
            const QString c = b.column.toLower();
            return c.startsWith(QLatin1String("edt_11")) || c == QLatin1String("edtd_11a") ||
                   c.startsWith(QLatin1String("chk_11"));
        };
        std::vector<Box> box11;
        std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(box11), isBox11);
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(), isBox11), boxes.end());
        const auto box9 = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) {
            return b.column.compare(QLatin1String("edt_9"), Qt::CaseInsensitive) == 0;
        });
        boxes.insert(box9, box11.begin(), box11.end());
    }

    // Service lines after box 23, line by line in the order of work on a line.
    auto afterBox23 = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) {
        return b.column.compare(QLatin1String("edt_23"), Qt::CaseInsensitive) == 0;
    });
    std::vector<Box> ordered;
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        for (const QString& prefix : lineOrder()) {
            for (const Box& b : lines)
                if (b.line == n && lineOf(b.column).first == prefix)
                    ordered.push_back(b);
        }
    }
    const size_t insertAt =
        afterBox23 == boxes.end() ? boxes.size() : size_t(afterBox23 - boxes.begin()) + 1;
    boxes.insert(boxes.begin() + long(insertAt), ordered.begin(), ordered.end());

    // Boxes the printed form has no place for. The payer's electronic ID sits beside the
    // carrier block; the billing provider's PO box address in the strip under the picture.
    auto extra = [&](const char* column, const QRectF& r, const char* label, bool onPicture) {
        Box b = textBox(QString::fromLatin1(column), QRectF(r.left(), r.top(), r.width(), 17),
                        print::Align::Left);
        b.rect = QRectF(r.left(), r.top(), r.width(), EditorHeight);
        b.label = QString::fromLatin1(label);
        b.onPicture = onPicture;
        return b;
    };
    const double stripTop = f.pictureSize.height() + 6;
    auto carrierEnd = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) {
        return b.column.compare(QLatin1String("edt_Title_Zip"), Qt::CaseInsensitive) == 0;
    });
    const size_t payorAt =
        carrierEnd == boxes.end() ? boxes.size() : size_t(carrierEnd - boxes.begin()) + 1;
    const double payorTop = edition == Edition::Form0212 ? 28 : 12;
    boxes.insert(boxes.begin() + long(payorAt),
                 extra("PayorID", QRectF(330, payorTop, 90, 0), "Payor ID", true));
    boxes.push_back(
        extra("edt_provider_po_street", QRectF(474, stripTop, 132, 0), "33. PO Box", false));
    boxes.push_back(extra("edt_provider_po_city", QRectF(610, stripTop, 80, 0), "", false));
    boxes.push_back(extra("edt_provider_po_state", QRectF(694, stripTop, 22, 0), "", false));
    boxes.push_back(extra("edt_provider_po_zip", QRectF(720, stripTop, 42, 0), "", false));

    f.pictureOrigin = QPointF(GutterWidth, 0);
    for (Box& b : boxes)
        b.rect.translate(f.pictureOrigin);
    // A line's clear button stands beside its service row.
    for (int n = 1; n <= ClaimColumns::ServiceLines; ++n) {
        const auto from = std::find_if(boxes.begin(), boxes.end(), [n](const Box& b) {
            return b.line == n && b.kind == Kind::Date &&
                   b.column.startsWith(QLatin1String("edtD_24a_"), Qt::CaseInsensitive) &&
                   !b.column.contains(QLatin1String("TO"), Qt::CaseInsensitive);
        });
        if (from != boxes.end())
            f.lineClear.push_back(QRectF(2, from->rect.top(), 13, from->rect.height()));
    }
    f.boxes = std::move(boxes);
    f.canvasSize =
        QSizeF(GutterWidth + f.pictureSize.width() + 4, f.pictureSize.height() + StripHeight);
    return f;
}

} // namespace

const Box* Form::box(const QString& column, int code) const {
    for (const Box& b : boxes) {
        if (b.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (code == 0 || b.code == code)
            return &b;
    }
    return nullptr;
}

QStringList Form::columns() const {
    QStringList out;
    QSet<QString> seen;
    for (const Box& b : boxes) {
        const QString key = b.column.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << b.column;
    }
    return out;
}

const Form& form(Edition edition) {
    static const Form f0212 = build(Edition::Form0212);
    static const Form f0805 = build(Edition::Form0805);
    return edition == Edition::Form0212 ? f0212 : f0805;
}

int fontPointSize(int zoomStep) {
    switch (qBound(-2, zoomStep, 5)) {
    case -2:
        return 7;
    case -1:
    case 0:
        return 8;
    case 1:
        return 9;
    case 2:
        return 10;
    case 3:
    case 4:
        return 11;
    default:
        return 12;
    }
}

QString boxName(const Box& box) {
    // The form's number sits after the column's prefix: edtD_24a_TO_2, edD_31_3, edt_11c.
    const QStringList parts = box.column.split(QLatin1Char('_'));
    QString name = parts.value(1);
    if (name.isEmpty() || !name.front().isDigit())
        name = box.column;
    QString text = QStringLiteral("Box ") + name;
    if (box.line)
        text += QStringLiteral(", line %1").arg(box.line);
    return text;
}

double zoomScale(int zoomStep) {
    return (10 + qBound(-2, zoomStep, 5)) / 10.0;
}

} // namespace z6::ClaimFormBoxes
