#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QSettings;

namespace z6::print {

// The user's alignment choices for printing onto pre-printed red forms, kept per form edition
// in HCFAPos.ini (08/05) or HCFAPos0212.ini (02/12), plus the choices of one print run.
class THCFAPrintSettings {
public:
    // Offsets and spacings are accepted by the arrow steps only within this range.
    static constexpr int MinStep = -25;
    static constexpr int MaxStep = 25;
    static constexpr double FormStepInch = 0.02;  // one step of the form offsets
    static constexpr double CarrierStepUnits = 2; // one step of the carrier offsets, 1/96 inch
    static constexpr double SpacingStep = 1.0 / 160;

    enum BottomRowOption { Default = 0, ReducedFont = 1, ReducedSpacing = 2, ReducedBoth = 3 };

    // Opens the file (created on the first save) and loads every stored field.
    explicit THCFAPrintSettings(const QString& iniPath);
    ~THCFAPrintSettings();
    THCFAPrintSettings(const THCFAPrintSettings&) = delete;
    THCFAPrintSettings& operator=(const THCFAPrintSettings&) = delete;

    // "HCFAPos.ini" for FormType 1, "HCFAPos0212.ini" for any other value.
    static QString fileName(int formType);
    // The settings file of the data folder for the form type.
    static QString dataFolderPath(int formType);

    const QString& path() const { return m_path; }
    void load();
    // Writes every stored field but the default printer name. False when the file could not
    // be written (a read-only folder, a full disk).
    [[nodiscard]] bool save();
    // Writes only the default printer name; false when the file could not be written.
    bool saveDefaultPrinter();

    // Stored fields.
    QString defaultPrinterName;
    int formOffsetX = 0;
    int formOffsetY = 0;
    int carrierOffsetX = 0;
    int carrierOffsetY = 0;
    int verticalSpacing = 0;
    int horizontalSpacing = 0;
    int bottomRowOption = Default;
    QFont font;

    // Choices of one print run, never stored.
    QString printerName;
    int printerIndex = -1;
    int copies = 1;
    bool showPunctuation = false;
    int printOn = 1;

    // The factory font: Arial 10 point, regular.
    static QFont defaultFont();
    // "10 pt  Arial": size, "pt", two blanks and the face.
    static QString fontLabel(const QFont& font);
    // True when a value lies in the range the arrow steps accept.
    static bool inRange(int value) { return value >= MinStep && value <= MaxStep; }
    // One arrow step: returns false and leaves the value when the result would leave the range.
    static bool step(int& value, int delta);

private:
    QString m_path;
    std::unique_ptr<QSettings> m_ini;
};

} // namespace z6::print
