#pragma once

#include "data/MainDB.h"
#include "print/ClaimPrintRun.h"
#include "print/HCFAPrintSettings.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace z6::print {

// "Print CMS-1500": printer, copies, punctuation, paper and PDF output for the caller's claims
// (or the alignment sample while the session's alignment-test flag is set). exec() returns
// Accepted only when the claims were printed, which is when the claims list marks them "FORM".
class TdlgPrintCMS1500 : public QDialog {
    Q_OBJECT
public:
    TdlgPrintCMS1500(MainDB& db, const QStringList& claimKeys, QWidget* parent = nullptr);
    ~TdlgPrintCMS1500() override;

    // Shows the dialog for these claims and runs the print on OK.
    static bool printClaims(MainDB& db, const QStringList& claimKeys, QWidget* parent = nullptr);

    THCFAPrintSettings& settings() { return *m_settings; }
    QComboBox* printerList() const { return m_printers; }
    QSpinBox* copiesBox() const { return m_copies; }
    QCheckBox* punctuationBox() const { return m_punctuation; }
    QCheckBox* pdfBox() const { return m_asPdf; }
    QCheckBox* makeDefaultBox() const { return m_makeDefault; }
    int printOn() const;
    void setPrintOn(int value);
    // The PDF file of the last run, when it wrote one.
    QString lastPdfPath() const { return m_lastPdf; }

    // The questions the run asks, replaceable (tests, other front ends).
    std::function<QString()> askPdfFolder;                   // empty: cancelled
    std::function<QString(const QString& start)> askPdfFile; // empty: cancelled
    std::function<void(const QString&)> showError;
    // Tells which boxes of which claims were cut on paper, after a run that cut any.
    std::function<void(const QString&)> showCutValues;
    // The result of the last run.
    const PrintResult& lastResult() const { return m_lastResult; }

public Q_SLOTS:
    void accept() override;

private:
    bool run();
    void choosePrinter(const QString& name);

    MainDB& m_db;
    QStringList m_keys;
    std::shared_ptr<THCFAPrintSettings> m_settings;
    QComboBox* m_printers = nullptr;
    QCheckBox* m_makeDefault = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_punctuation = nullptr;
    QButtonGroup* m_printOn = nullptr;
    QCheckBox* m_asPdf = nullptr;
    QString m_lastPdf;
    PrintResult m_lastResult;
};

// "Print CMS-1500 Back": the back of the 02/12 form on the current printer.
class TdlgPrintCMS1500Back : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPrintCMS1500Back(QWidget* parent = nullptr);
    QSpinBox* copiesBox() const { return m_copies; }
    // 1 colour, 2 black.
    int printOn() const;
    void setPrintOn(int value);
    std::function<void(const QString&)> showError;

public Q_SLOTS:
    void accept() override;

private:
    QSpinBox* m_copies = nullptr;
    QButtonGroup* m_printOn = nullptr;
};

// "Align Printer": the print dialog with the alignment sample instead of claims.
bool alignPrinter(MainDB& db, QWidget* parent = nullptr);

} // namespace z6::print
