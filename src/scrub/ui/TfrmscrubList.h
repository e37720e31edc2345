#pragma once

#include "data/MainDB.h"

#include <QWidget>

class QPushButton;
class QTreeView;

namespace z6 {

class ScrubListModel;

// The floating "Scrub List": findings of the last scrub run grouped by patient name. A
// double-click asks for the claim to be opened at the box the finding names; "Rescrub" checks
// the same claims again.
class TfrmscrubList : public QWidget {
    Q_OBJECT

public:
    explicit TfrmscrubList(MainDB& db, QWidget* parent = nullptr);

    // Re-reads the findings, groups them and fits the name and description columns.
    void refresh();
    // Scrubs again every claim that has findings, under the status window.
    void rescrub();

    // Claim and finding code of the last double-clicked finding.
    QString claimKey() const { return m_claimKey; }
    QString field() const { return m_field; }

    QTreeView* grid() const { return m_grid; }
    ScrubListModel* model() const { return m_model; }
    QPushButton* rescrubButton() const { return m_rescrub; }

Q_SIGNALS:
    // The claim should be opened with the focus on the box `field` names.
    void openClaimRequested(const QString& claimKey, const QString& field);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();
    void openFinding(const QModelIndex& index);

    MainDB& m_db;
    ScrubListModel* m_model;
    QTreeView* m_grid;
    QPushButton* m_rescrub;
    QString m_claimKey;
    QString m_field;
};

} // namespace z6
