#pragma once

// A claim screen as the record lists see it in pick mode: boxes by column name, the current
// service line and diagnosis box, and whether the claim was put into editing.

#include "data/Row.h"
#include "screens/PickOpener.h"

#include <QHash>
#include <QObject>
#include <vector>

namespace z6::test {

class FakeClaim : public QObject, public PickOpener {
public:
    Edition pickEdition() const override { return edition; }
    bool isClaimEditing() const override { return editing; }
    void startClaimEdit(bool insert) override {
        editing = true;
        inserted = insert;
    }
    QString claimToOpen() const override { return toOpen; }
    int currentServiceLine() const override { return line; }
    QString currentDiagnosisBox() const override { return diagnosisBox; }
    QString claimBox(const QString& column) const override { return boxes.value(column); }
    void setClaimBox(const QString& column, const QString& value) override {
        boxes.insert(column, value);
    }

    bool pickByInsuredId() const override { return byInsuredId; }
    void fillPatient(const Row& patient) override { filledPatients.push_back(patient); }
    // Payer and provider lists: the plan box and the claim's fills, recorded in call order.
    QString pickTargetBox() const override { return targetBox; }
    void fillInsurance(const Row& row) override {
        fills.push_back({QStringLiteral("Insurance"), row});
    }
    void fillProvider(const Row& row) override {
        fills.push_back({QStringLiteral("Provider"), row});
    }
    void fillFacility(const Row& row) override {
        fills.push_back({QStringLiteral("Facility"), row});
    }
    void fillRefProvider(const Row& row) override {
        fills.push_back({QStringLiteral("RefProvider"), row});
    }

    Edition edition = Edition::Form0212;
    bool editing = false;
    bool inserted = false;
    QString toOpen = QStringLiteral("0");
    int line = 2;
    QString diagnosisBox;
    QHash<QString, QString> boxes;
    bool byInsuredId = false;
    std::vector<Row> filledPatients;

    struct Fill {
        QString kind;
        Row row;
    };
    QString targetBox;
    std::vector<Fill> fills;
};

} // namespace z6::test
