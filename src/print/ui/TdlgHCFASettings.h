#pragma once

#include <QDialog>
#include <QFont>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace z6::print {

class THCFAPrintSettings;

// "CMS-1500 Form / Printer Settings": the alignment of data on pre-printed red forms. Edits a
// copy of the settings; OK copies it back and saves the file, Cancel changes nothing.
class TdlgHCFASettings : public QDialog {
    Q_OBJECT
public:
    explicit TdlgHCFASettings(THCFAPrintSettings* settings, QWidget* parent = nullptr);

    // Values shown by the controls (the dialog's working copy).
    int formX() const { return m_values[FormX]; }
    int formY() const { return m_values[FormY]; }
    int carrierX() const { return m_values[CarrierX]; }
    int carrierY() const { return m_values[CarrierY]; }
    int verticalSpacing() const { return m_values[VSpace]; }
    int horizontalSpacing() const { return m_values[HSpace]; }
    QFont chosenFont() const { return m_font; }
    QFrame* allTextPanel() const { return m_allText; }
    QFrame* carrierPanel() const { return m_carrier; }

    // Replaces the system font dialog (tests); returns false for Cancel.
    std::function<bool(QFont&)> askFont;

public Q_SLOTS:
    void restoreDefaults();
    void restoreSaved();
    void accept() override;

private:
    enum Value { FormX, FormY, CarrierX, CarrierY, VSpace, HSpace, ValueCount };
    QPushButton* arrow(const QString& caption, const QString& glyph, Value v, int delta);
    void stepValue(Value v, int delta);
    void showValues();
    void placePanels();
    void showFont();

    THCFAPrintSettings* m_settings;
    int m_values[ValueCount] = {};
    QFont m_font;
    QLabel* m_valueLabels[ValueCount] = {};
    QComboBox* m_bottomRow = nullptr;
    QLabel* m_fontLabel = nullptr;
    QFrame* m_allText = nullptr;
    QFrame* m_carrier = nullptr;
};

} // namespace z6::print
