#pragma once

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace z6::print {

// Layout units are 1/96 inch, measured from the printing area's origin (the page's top-left
// corner moved in by the left and top margins).
constexpr double UnitsPerInch = 96.0;

enum class Edition { Form0805, Form0212 };

// What the claim prints on: 1 pre-printed red form, 2 blank paper with the form in colour,
// 3 blank paper with the form in black.
enum class PrintOn { RedForm = 1, BlankColor = 2, BlankBlack = 3 };

enum class Align { Left, Center, Right };

// How an element gets its text from the claim.
enum class Fill {
    Plain,         // the column as stored
    Name,          // FormatName, no commas
    Phone,         // FormatPhone
    Amount,        // FormatAmount with the layout's flags
    AmountDigits,  // FormatAmountDigits (box 20)
    Month,         // "mm" of a date
    Day,           // "dd"
    BirthYear,     // "yyyy"
    Year,          // "yyyy" with use4DigitSvcYear, else "yy"
    ServiceYear,   // as Year; a four-digit year also moves the element 6 units left
    SignatureDate, // "mm dd yyyy" or "mm dd yy"
    Diagnosis,     // decimal point by edition and ICDDecimalPrint
    Units,         // "0" prints nothing
    CityLine,      // city state ZIP from three columns; state ZIP without a city
    Mark,          // "X" when the column's code equals the element's code
    SignatureText, // box 31 line 2 as text (hidden when the picture is shown)
    SignatureImage // box 31 line 2 as a picture file of the program folder
};

// Parts of the form that the print settings treat on their own.
enum class Group { None, Carrier, BottomRow };

struct FormElement {
    QString id; // unique within a layout: the column, with ".m"/".d"/".y" for date parts
    Fill fill = Fill::Plain;
    QStringList columns;
    int code = 0; // mark elements: the check-box code that prints the mark
    Align align = Align::Left;
    bool fit = false; // width follows the text, anchored by the alignment
    // The width the text may take, anchored by the alignment, before it prints smaller. Fit
    // elements: how far the text may grow (0: no limit, for values of a fixed width such as
    // dates); other elements: the part of the width clear of the form's lines (0: all of it).
    double room = 0;
    int designedPt = 10;
    Group group = Group::None;
    int bottomRowRaise = 0; // units the element moves up with reduced bottom-row spacing
    QString sample;         // text of the alignment test

    // Designed geometry, as the layout table gives it.
    double left = 0, top = 0, width = 0, height = 17;

    // State of the current print job and claim.
    double curLeft = 0, curTop = 0;
    double shiftLeft = 0; // per-claim shift (four-digit service years), reset for every claim
    QFont font;
    QString text;
    bool visible = true;
    QImage image; // signature picture, when shown

    bool isText() const { return fill != Fill::SignatureImage; }
    // The box number as the form prints it ("24E line 3", "carrier", "31").
    QString boxName() const;
};

class THCFAPrintSettings;

// Type never prints smaller than this to make a value fit its element.
constexpr double SmallestPointSize = 6.0;

// One of the eight print layouts of the claim form. Created for one print job; the print
// settings (red layouts only) are applied once, then every claim is filled and rendered.
class FormLayout {
public:
    // "TqrHCFAForm", "TqrCMSForm", "TqrCMSBlackForm", the same with "0212", and the two
    // back layouts "TqrCMSBackForm0212" and "TqrCMSBlackBackForm0212".
    static FormLayout create(const QString& name);
    static FormLayout forPrint(Edition edition, PrintOn printOn);
    static FormLayout back(bool colour);
    static QStringList names();

    const QString& name() const { return m_name; }
    Edition edition() const { return m_edition; }
    PrintOn printOn() const { return m_printOn; }
    bool isRed() const { return m_printOn == PrintOn::RedForm && !m_back; }
    bool isBack() const { return m_back; }
    // Margins in inches (left, top, right, bottom).
    QMarginsF margins() const { return m_margins; }
    // Resource path of the form picture; empty on the red layouts.
    const QString& picture() const { return m_picture; }
    // Size of the picture rectangle in layout units.
    QSizeF pictureSize() const { return m_pictureSize; }
    const QString& jobTitle() const { return m_jobTitle; }

    std::vector<FormElement>& elements() { return m_elements; }
    const std::vector<FormElement>& elements() const { return m_elements; }
    FormElement* element(const QString& id);
    const FormElement* element(const QString& id) const;

    // Flags set by the print run before printing.
    bool showPunctuation = false; // red layouts only
    bool printZero = false;       // Setting.ShowWindow3 = 1
    bool icdDecimal = false;      // Setting.ICDDecimalPrint = 1
    QString programFolder;        // where box 31 signature pictures are looked up

    // Applies the print settings (margins, carrier block, font, spacing, bottom row) to a red
    // layout; other layouts only take the default font. Call once, before the first claim.
    void applySettings(const THCFAPrintSettings* settings);
    // Remembers where every element stands now, for the per-claim resets.
    void prepare();

private:
    friend struct LayoutBuilder;
    QString m_name;
    Edition m_edition = Edition::Form0212;
    PrintOn m_printOn = PrintOn::RedForm;
    bool m_back = false;
    QMarginsF m_margins;
    QString m_picture;
    QSizeF m_pictureSize;
    QString m_jobTitle;
    std::vector<FormElement> m_elements;
};

} // namespace z6::print
