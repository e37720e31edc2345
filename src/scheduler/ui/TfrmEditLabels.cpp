#include "scheduler/ui/TfrmEditLabels.h"

#include "data/DbError.h"
#include "scheduler/SchedulerModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace z6 {

namespace {

// The picture of a "show as" state: the stripe the views draw beside an event.
QPixmap statePicture(int state) {
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QColor(0x7F, 0x96, 0xBE));
    p.drawRect(0, 0, 15, 15);
    const QRect inner(1, 1, 14, 14);
    switch (state) {
    case 1:
        p.fillRect(inner, QBrush(QColor(0x2F, 0x63, 0xB5), Qt::BDiagPattern));
        break;
    case 2:
        p.fillRect(inner, QColor(0x2F, 0x63, 0xB5));
        break;
    case 3:
        p.fillRect(inner, QColor(0x7B, 0x2A, 0x9B));
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

TfrmEditLabels::TfrmEditLabels(SchedulerModel* model, const QString& purpose, QWidget* parent)
    : QDialog(parent), m_model(model), m_showAs(purpose == QLatin1String("Show As")) {
    setObjectName(QStringLiteral("frmEditLabels"));
    setWindowTitle(m_showAs ? QStringLiteral("Edit Labels \"Show As\"")
                            : QStringLiteral("Edit Labels"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    const SchedulerSettings& s = model->settings();
    int row = 0;
    if (!m_showAs) {
        auto* none = new QLineEdit(QStringLiteral("None"), this);
        none->setEnabled(false);
        grid->addWidget(new QLabel(QStringLiteral("Label 00"), this), row, 0);
        grid->addWidget(none, row, 2);
        ++row;
    }
    const int count = m_showAs ? 4 : 10;
    for (int i = 0; i < 10; ++i) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("edtLabel%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_boxes[i]->setMaxLength(50);
        m_pictures[i] = new QLabel(this);
        if (i >= count) {
            m_boxes[i]->hide();
            m_pictures[i]->hide();
            continue;
        }
        m_boxes[i]->setText(m_showAs ? s.eventShowAs[i] : s.eventLabels[i]);
        if (m_showAs)
            m_pictures[i]->setPixmap(statePicture(i));
        else
            m_pictures[i]->hide();
        grid->addWidget(
            new QLabel(QStringLiteral("Label %1").arg(i + 1, 2, 10, QLatin1Char('0')), this), row,
            0);
        grid->addWidget(m_pictures[i], row, 1);
        grid->addWidget(m_boxes[i], row, 2);
        ++row;
    }
    m_change = new QPushButton(QStringLiteral("Change"), this);
    m_change->setObjectName(QStringLiteral("btnChange"));
    m_change->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_change);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(m_change, &QPushButton::clicked, this, &TfrmEditLabels::change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(340, m_showAs ? 195 : 330);
}

void TfrmEditLabels::change() {
    SchedulerSettings& s = m_model->settings();
    try {
        if (m_showAs) {
            for (int i = 0; i < 4; ++i)
                s.eventShowAs[i] = m_boxes[i]->text();
            s.saveShowAs(m_model->db());
        } else {
            for (int i = 0; i < 10; ++i)
                s.eventLabels[i] = m_boxes[i]->text();
            s.saveLabels(m_model->db());
        }
    } catch (const Error& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    Q_EMIT captionsChanged();
}

} // namespace z6
