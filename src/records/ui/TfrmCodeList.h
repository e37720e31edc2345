#pragma once

#include "records/CodeImport.h"
#include "screens/TfrmBaseSDIGridDetail.h"

#include <QPointer>

class QLineEdit;

namespace z6 {

class PickOpener;
class TfrmProgress;

// An editable code list that can also be replaced wholesale from a comma-separated file
// ("Import Codes"): the ICD-9 and ICD-10 diagnosis codes and the procedure codes with their
// default charge. Picked codes go to the claim's current diagnosis box or service line.
class TfrmCodeList : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    CodeKind kind() const { return m_kind; }
    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* descriptionBox() const { return m_description; }
    // The amount box (procedures only; nullptr otherwise).
    QLineEdit* amountBox() const { return m_amount; }

    // "Import Codes": asks for the file, warns, and replaces every code of the table with the
    // codes of the file in one go, on a worker (WorkerRun) with progress and Cancel; the list
    // is then shown again from its first row. Throws Error when the file cannot be imported;
    // the codes stay as they were, and so they do when the user cancels.
    void importCodes();

    // The claim box a picked diagnosis code goes to: "edt_21_" and the claim's current
    // diagnosis box (1 to 4 on the 08/05 form, 1 to 4 or e to l on the 02/12 form); empty when
    // no box is current.
    static QString diagnosisBoxColumn(const PickOpener& claim);

Q_SIGNALS:
    // An import replaced the codes.
    void codesImported();

protected:
    TfrmCodeList(CodeKind kind, const QString& screenName, const QString& caption, QWidget* parent);

    void SetToolbarActions() override;
    void SetBtnState() override;
    QWidget* firstDetailBox() const override;
    void FloatingShown(QObject* opener) override;
    void PickRecord(QObject* sender) override;

private:
    // The claim box the list looks up on opening and writes the code to on pick (empty when
    // the claim has no current box of the kind).
    QString pickColumn(const PickOpener& claim) const;

    CodeKind m_kind;
    QLineEdit* m_code;
    QLineEdit* m_description;
    QLineEdit* m_amount = nullptr;
    bool m_importing = false;
};

// "ICD9 Diagnosis"
class TfrmDiagnosis : public TfrmCodeList {
    Q_OBJECT
public:
    explicit TfrmDiagnosis(QWidget* parent = nullptr);
};

// "ICD10 Diagnosis"
class TfrmDiagnosisICD10 : public TfrmCodeList {
    Q_OBJECT
public:
    explicit TfrmDiagnosisICD10(QWidget* parent = nullptr);
};

// "Procedures"
class TfrmProcedure : public TfrmCodeList {
    Q_OBJECT
public:
    explicit TfrmProcedure(QWidget* parent = nullptr);
};

} // namespace z6
