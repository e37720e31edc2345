#include "scrub/ScrubListModel.h"

#include <QFont>
#include <QMap>
#include <algorithm>

namespace z6 {

namespace {
// Internal id of group rows; a finding row's id is its group's position plus one.
constexpr quintptr kGroupId = 0;
} // namespace

ScrubListModel::ScrubListModel(QObject* parent) : QAbstractItemModel(parent) {}

void ScrubListModel::reload(MainDB& db) {
    setRows(ScrubFindings::listRows(db));
}

void ScrubListModel::setRows(std::vector<ScrubFindings::ListRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_groups.clear();
    QMap<QString, int> byName;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const QString& name = m_rows[i].finding.patientName;
        auto it = byName.find(name);
        if (it == byName.end()) {
            it = byName.insert(name, int(m_groups.size()));
            m_groups.push_back({name, {}});
        }
        m_groups[*it].rows.push_back(i);
    }
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const Group& a, const Group& b) {
        const int c = a.patientName.compare(b.patientName, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.patientName < b.patientName;
    });
    endResetModel();
}

const ScrubFindings::ListRow* ScrubListModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kGroupId)
        return nullptr;
    const Group& g = m_groups[index.internalId() - 1];
    return &m_rows[g.rows[index.row()]];
}

std::optional<ScrubFindings::ListRow> ScrubListModel::finding(const QModelIndex& index) const {
    if (const auto* r = rowAt(index))
        return *r;
    return std::nullopt;
}

QModelIndex ScrubListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_groups.size()) ? createIndex(row, column, kGroupId) : QModelIndex();
    if (parent.internalId() != kGroupId || parent.row() >= int(m_groups.size()))
        return {};
    if (row >= int(m_groups[parent.row()].rows.size()))
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ScrubListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int ScrubListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    if (parent.internalId() == kGroupId && parent.column() == 0)
        return int(m_groups[parent.row()].rows.size());
    return 0;
}

int ScrubListModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant ScrubListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == kGroupId) {
        const Group& g = m_groups[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QStringLiteral("Patient Name : ") + g.patientName
                                       : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case GroupRole:
            return true;
        default:
            return {};
        }
    }
    const ScrubFindings::ListRow* r = rowAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case PatientName:
            return r->finding.patientName;
        case ServiceDate:
            return r->finding.serviceDate;
        case Amount:
            return r->finding.amount;
        case Field:
            return r->finding.field;
        case Description:
            return r->finding.description;
        }
        return {};
    case ClaimKeyRole:
        return r->finding.claimKey;
    case FieldRole:
        return r->finding.field;
    case GroupRole:
        return false;
    default:
        return {};
    }
}

QVariant ScrubListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PatientName:
        return QStringLiteral("Patient Name");
    case ServiceDate:
        return QStringLiteral("Date of Service");
    case Amount:
        return QStringLiteral("Amount");
    case Field:
        return QStringLiteral("Field");
    case Description:
        return QStringLiteral("Description");
    }
    return {};
}

Qt::ItemFlags ScrubListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == kGroupId)
        return f;
    return f | Qt::ItemNeverHasChildren;
}

} // namespace z6
