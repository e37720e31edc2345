#pragma once

#include "data/MainDB.h"
#include "scrub/ScrubFindings.h"

#include <QAbstractItemModel>
#include <optional>
#include <vector>

namespace z6 {

// The findings of the last scrub run grouped by patient name: one group row per name (in name
// order), the findings of that name beneath it in list order (by Field).
class ScrubListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { PatientName, ServiceDate, Amount, Field, Description, ColumnCount };
    enum Role { ClaimKeyRole = Qt::UserRole + 1, FieldRole, GroupRole };

    explicit ScrubListModel(QObject* parent = nullptr);

    // Re-reads the findings list.
    void reload(MainDB& db);
    void setRows(std::vector<ScrubFindings::ListRow> rows);

    int findingCount() const { return int(m_rows.size()); }
    int groupCount() const { return int(m_groups.size()); }
    // The finding at a child index; nothing for group rows.
    std::optional<ScrubFindings::ListRow> finding(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString patientName;
        std::vector<int> rows; // into m_rows
    };
    const ScrubFindings::ListRow* rowAt(const QModelIndex& index) const;

    std::vector<ScrubFindings::ListRow> m_rows;
    std::vector<Group> m_groups;
};

} // namespace z6
