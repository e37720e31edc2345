/*
 * Builds the eight print layouts of the claim form as lists of positioned elements. forPrint() and
 * back() turn a choice of edition and paper into a layout name, and create() looks that name up,
 * sets margins and picture, and has LayoutBuilder turn the element tables into FormElements for
 * the front layouts. applySettings() then derives the working position and font from the designed
 * ones, and ends in prepare(), which clears what belongs to a single claim. create() already runs
 * it without settings, so a front layout is usable at once; a red one can take real settings
 * afterwards.
 */
#include "print/FormLayout.h"

#include "data/DbError.h"
#include "print/FormLayoutTables.h"
#include "print/HCFAPrintSettings.h"

namespace z6::print {

namespace {

// The four sets of geometry in the tables. Colour and black on blank paper share one set, so six
// front layouts need four kinds.
enum class Kind { Red0805, Red0212, Plain0805, Plain0212 };

// The parameters stand in the order of the four Geo columns of the tables; a caller that swaps two
// gets another layout's positions without any compile error.
tables::Geo pick(const tables::Geo& r0805, const tables::Geo& r0212, const tables::Geo& p0805,
                 const tables::Geo& p0212, Kind k) {
    switch (k) {
    case Kind::Red0805:
        return r0805;
    case Kind::Red0212:
        return r0212;
    case Kind::Plain0805:
        return p0805;
    case Kind::Plain0212:
        return p0212;
    }
    // Reached only by a value outside the enum; it gives the function a result on every path.
    return r0805;
}

// Face and size used wherever no print settings apply: on blank paper, and on red layouts until
// settings are given.
QFont baseFont(int pt) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pt);
    return f;
}

} // namespace

// Friend of FormLayout, so that it can append to the private m_elements while the table types stay
// out of the header.
struct LayoutBuilder {
    static void front(FormLayout& l, Kind k) {
        const bool red = k == Kind::Red0805 || k == Kind::Red0212;
        const bool is0805 = k == Kind::Red0805 || k == Kind::Plain0805;
        for (const tables::ElementSpec& s : tables::boxElements()) {
            const tables::Geo geo = pick(s.red0805, s.red0212, s.plain0805, s.plain0212, k);
            if (!geo.present())
                continue;
            FormElement e;
            // The id can differ from the column: chk_1.1 to chk_1.7 all read column chk_1 and are
            // told apart by their code.
            e.id = QString::fromLatin1(s.id);
            e.fill = s.fill;
            // One column for most rows; a CityLine row names three, in the order city, state, ZIP.
            e.columns = QString::fromLatin1(s.columns).split(QLatin1Char(','));
            e.code = s.code;
            e.align = s.align;
            // FitRedOnly makes an element follow its text on the red layouts and keep its fixed
            // width on blank paper, as the phone of box 33 does.
            e.fit = s.fit == tables::FitAlways || (s.fit == tables::FitRedOnly && red);
            e.group = s.group;
            e.bottomRowRaise = s.bottomRowRaise;
            e.sample = s.sample;
            e.left = geo.left;
            e.top = geo.top;
            e.width = geo.width;
            e.height = geo.height;
            e.room = geo.room;
            l.m_elements.push_back(e);
        }
        for (const tables::LineSpec& s : tables::lineElements()) {
            const tables::Geo geo = pick(s.red0805, s.red0212, s.plain0805, s.plain0212, k);
            if (!geo.present())
                continue;
            // These lists serve blank paper only. They must hold six values wherever the plain Geo
            // is present, since at() throws beyond the end.
            const std::vector<double>& tops = is0805 ? s.plainTops0805 : s.plainTops0212;
            for (int n = 1; n <= 6; ++n) {
                FormElement e;
                const QString column = QString::fromLatin1(s.prefix) + QString::number(n);
                e.columns = {column};
                e.id = column;
                if (s.fill == Fill::Month)
                    e.id += QStringLiteral(".m");
                else if (s.fill == Fill::Day)
                    e.id += QStringLiteral(".d");
                else if (s.fill == Fill::ServiceYear)
                    e.id += QStringLiteral(".y");
                e.fill = s.fill;
                e.align = s.align;
                e.fit = s.fit;
                // The plain 02/12 layout prints all service line columns in 10 point; the other
                // three keep the table's size, which is 9 for the rendering provider columns.
                e.designedPt = k == Kind::Plain0212 ? 10 : s.designedPt;
                e.sample = s.sample;
                e.sample.replace(QLatin1Char('N'), QString::number(n));
                e.left = geo.left;
                e.width = geo.width;
                e.height = geo.height;
                e.room = geo.room;
                e.top = red ? geo.top + 32 * (n - 1) : tops.at(n - 1);
                // Box 24B of the last line is drawn wider on the form pictures.
                if (!red && s.widerOnLineSix && n == 6) {
                    // On 08/05 the box keeps its left edge of 177 and grows from 24 to 28; on
                    // 02/12 it spans 172 to 200 instead of 175 to 199.
                    e.left = is0805 ? 177 : 172;
                    e.width = 28;
                }
                l.m_elements.push_back(e);
            }
        }
    }
};

// Names match exactly, case included. Front names come from the table below, the two back names
// are handled after it, and any other name throws.
FormLayout FormLayout::create(const QString& name) {
    struct Def {
        const char* name;
        Kind kind;
        PrintOn printOn;
    };
    static const Def fronts[] = {
        {"TqrHCFAForm", Kind::Red0805, PrintOn::RedForm},
        {"TqrCMSForm", Kind::Plain0805, PrintOn::BlankColor},
        {"TqrCMSBlackForm", Kind::Plain0805, PrintOn::BlankBlack},
        {"TqrHCFAForm0212", Kind::Red0212, PrintOn::RedForm},
        {"TqrCMSForm0212", Kind::Plain0212, PrintOn::BlankColor},
        {"TqrCMSBlackForm0212", Kind::Plain0212, PrintOn::BlankBlack},
    };
    FormLayout l;
    l.m_name = name;
    for (const Def& d : fronts) {
        if (name != QLatin1String(d.name))
            continue;
        const bool red = d.printOn == PrintOn::RedForm;
        l.m_edition = (d.kind == Kind::Red0805 || d.kind == Kind::Plain0805) ? Edition::Form0805
                                                                             : Edition::Form0212;
        l.m_printOn = d.printOn;
        l.m_jobTitle = QStringLiteral("TarselClaim");
        if (red) {
            l.m_margins = QMarginsF(0.33, 0.33, 0.33, 0);
        } else {
            l.m_margins = QMarginsF(0.25, 0.15, 0, 0);
            l.m_pictureSize = QSizeF(771, 1016);
            const QString edition =
                l.m_edition == Edition::Form0805 ? QStringLiteral("0805") : QStringLiteral("0212");
            const QString ink =
                d.printOn == PrintOn::BlankColor ? QStringLiteral("red") : QStringLiteral("black");
            // For example TqrCMSBlackForm0212 gets :/forms/cms1500-0212-front-black.svg; the name
            // parts must match the resource files.
            l.m_picture = QStringLiteral(":/forms/cms1500-%1-front-%2.svg").arg(edition, ink);
        }
        LayoutBuilder::front(l, d.kind);
        // Has to follow front(): the working positions and fonts are set on elements that exist by
        // then, and would otherwise stay at their defaults.
        l.applySettings(nullptr);
        return l;
    }
    // Back layouts carry a picture but no elements, so they return without applySettings().
    if (name == QLatin1String("TqrCMSBackForm0212") ||
        name == QLatin1String("TqrCMSBlackBackForm0212")) {
        const bool colour = name == QLatin1String("TqrCMSBackForm0212");
        l.m_edition = Edition::Form0212;
        l.m_printOn = colour ? PrintOn::BlankColor : PrintOn::BlankBlack;
        l.m_back = true;
        l.m_margins = QMarginsF(0.25, 0.5, 0, 0.5);
        l.m_pictureSize = QSizeF(770, 980);
        l.m_picture = colour ? QStringLiteral(":/forms/cms1500-0212-back-colour.svg")
                             : QStringLiteral(":/forms/cms1500-0212-back-black.svg");
        l.m_jobTitle = QStringLiteral("TarselClaimBack");
        return l;
    }
    throw Error(QStringLiteral("Unknown form layout \"%1\".").arg(name));
}

// Any edition other than Form0805 yields the 02/12 layout, and any paper other than the two blank
// ones yields the red form.
FormLayout FormLayout::forPrint(Edition edition, PrintOn printOn) {
    const bool e0805 = edition == Edition::Form0805;
    switch (printOn) {
    case PrintOn::BlankColor:
        return create(e0805 ? QStringLiteral("TqrCMSForm") : QStringLiteral("TqrCMSForm0212"));
    case PrintOn::BlankBlack:
        return create(e0805 ? QStringLiteral("TqrCMSBlackForm")
                            : QStringLiteral("TqrCMSBlackForm0212"));
    case PrintOn::RedForm:
        break;
    }
    return create(e0805 ? QStringLiteral("TqrHCFAForm") : QStringLiteral("TqrHCFAForm0212"));
}

FormLayout FormLayout::back(bool colour) {
    return create(colour ? QStringLiteral("TqrCMSBackForm0212")
                         : QStringLiteral("TqrCMSBlackBackForm0212"));
}

// Kept by hand beside create(): a new layout has to be added in both places.
QStringList FormLayout::names() {
    return {QStringLiteral("TqrHCFAForm"),        QStringLiteral("TqrCMSForm"),
            QStringLiteral("TqrCMSBlackForm"),    QStringLiteral("TqrHCFAForm0212"),
            QStringLiteral("TqrCMSForm0212"),     QStringLiteral("TqrCMSBlackForm0212"),
            QStringLiteral("TqrCMSBackForm0212"), QStringLiteral("TqrCMSBlackBackForm0212")};
}

// Ignores case and returns the first match, or nullptr when the layout has no such element. The
// pointer goes stale if m_elements grows.
FormElement* FormLayout::element(const QString& id) {
    for (FormElement& e : m_elements) {
        if (e.id.compare(id, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

const FormElement* FormLayout::element(const QString& id) const {
    // The lookup changes nothing, and the result is handed out as const again.
    return const_cast<FormLayout*>(this)->element(id);
}

// Works from the first column only. The table of exceptions is tried first, because a column such
// as edt_24i_3 would otherwise read as box 24I although it belongs to 24C; all other names are
// parsed.
QString FormElement::boxName() const {
    const QString column = columns.value(0);
    // Columns that are not named after their box.
    static const struct {
        const char* prefix;
        const char* box;
    } named[] = {{"edt_Title_", "carrier"}, {"edt_st_1", "5"},
                 {"edt_st_2", "7"},         {"edt_st_3", "10b"},
                 {"edt_32_a", "32a"},       {"edt_32_4", "32b"},
                 {"edt_33_a", "33a"},       {"edt_33_5", "33b"},
                 {"edt_24i_", "24C"},       {"edt_mod_", "24D"},
                 {"edt_24_epsdt_", "24H"},  {"edt_idqualifier_", "24I"},
                 {"edt_rendprov_", "24J"},  {"edt_additional_", "24 shaded"}};
    QString box;
    bool serviceLine = false;
    for (const auto& n : named) {
        if (column.startsWith(QLatin1String(n.prefix), Qt::CaseInsensitive)) {
            box = QString::fromLatin1(n.box);
            serviceLine = box.startsWith(QLatin1String("24"));
            break;
        }
    }
    if (box.isEmpty()) {
        // edt_1a, edtD_3, edt_5_CITY, edt_24e_3, edtD_24a_TO3: the number and letter after
        // the first underscore.
        const qsizetype from = column.indexOf(QLatin1Char('_')) + 1;
        // Digits first, then one letter if it ends the name or stands before an underscore:
        // edt_11b_qualifier gives 11b, edt_5_CITY gives 5.
        qsizetype i = from;
        while (i < column.size() && column[i].isDigit())
            ++i;
        box = column.mid(from, i - from);
        if (i < column.size() && column[i].isLetter() &&
            (i + 1 == column.size() || column[i + 1] == QLatin1Char('_')))
            box += column[i];
        serviceLine = box.startsWith(QLatin1String("24"));
        if (serviceLine)
            box = box.toUpper();
    }
    if (serviceLine && !column.isEmpty() && column.back().isDigit())
        box += QStringLiteral(" line ") + column.back();
    return box;
}

// The order of the steps matters: the carrier offset is added before scaling and so is scaled too,
// while the bottom row raise comes after and keeps its full size. Null settings leave the designed
// state.
void FormLayout::applySettings(const THCFAPrintSettings* s) {
    // Start from the designed state, so that applying twice does not add up.
    for (FormElement& e : m_elements) {
        e.curLeft = e.left;
        e.curTop = e.top;
        e.font = baseFont(e.designedPt);
    }
    if (!isRed()) {
        prepare();
        return;
    }
    // Reset here as well, because the offsets below are added to the current margins.
    m_margins = QMarginsF(0.33, 0.33, 0.33, 0);
    if (!s) {
        prepare();
        return;
    }
    // 1. Form offset: the margins move, and every element with them.
    m_margins.setLeft(m_margins.left() + s->formOffsetX * THCFAPrintSettings::FormStepInch);
    m_margins.setTop(m_margins.top() + s->formOffsetY * THCFAPrintSettings::FormStepInch);
    // A factor on the distance from the origin, so elements further down move more: with 1.01 a
    // top of 100 becomes 101 and one of 876 becomes 884.76.
    const double vScale = 1.0 + s->verticalSpacing * THCFAPrintSettings::SpacingStep;
    const double hScale = 1.0 + s->horizontalSpacing * THCFAPrintSettings::SpacingStep;
    const bool reducedFont = s->bottomRowOption == THCFAPrintSettings::ReducedFont ||
                             s->bottomRowOption == THCFAPrintSettings::ReducedBoth;
    const bool reducedSpacing = s->bottomRowOption == THCFAPrintSettings::ReducedSpacing ||
                                s->bottomRowOption == THCFAPrintSettings::ReducedBoth;
    for (FormElement& e : m_elements) {
        // 2. Carrier offset.
        if (e.group == Group::Carrier) {
            e.curLeft += THCFAPrintSettings::CarrierStepUnits * s->carrierOffsetX;
            e.curTop += THCFAPrintSettings::CarrierStepUnits * s->carrierOffsetY;
        }
        if (e.isText()) {
            // 3. Font: the chosen face and style; sizes keep their distance from 10 point.
            QFont f = s->font;
            // With a chosen size of 12, a 10 point element prints in 12 and a 9 point one in 11.
            // The floor of 1 keeps the size valid for Qt.
            f.setPointSize(std::max(1, s->font.pointSize() + (e.designedPt - 10)));
            // 4. and 5. Spacing, measured from the printing area's origin.
            e.curTop *= vScale;
            // Horizontal spacing acts on the 02/12 edition only; on 08/05 the columns keep their
            // places whatever the setting holds.
            if (m_edition == Edition::Form0212)
                e.curLeft *= hScale;
            // 6. Smaller type in the crowded bottom row.
            if (reducedFont && e.group == Group::BottomRow)
                f.setPointSize(std::max(1, s->font.pointSize() - 1));
            e.font = f;
        }
        // 7. Tighter lines in the bottom row.
        if (reducedSpacing && e.group == Group::BottomRow)
            e.curTop -= e.bottomRowRaise;
    }
    prepare();
}

// Leaves curLeft, curTop and font alone, since these hold for the whole job.
void FormLayout::prepare() {
    for (FormElement& e : m_elements) {
        e.shiftLeft = 0;
        e.visible = true;
        e.text.clear();
    }
}

} // namespace z6::print
