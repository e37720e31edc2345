#include "scheduler/ui/TfrmDefaultStartStopTime.h"

#include "data/DbError.h"
#include "scheduler/SchedulerSettings.h"
#include "screens/Prompts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace z6 {

namespace {
const char* const kSpans[] = {"15", "30", "60", "120"};
}

TfrmDefaultStartStopTime::TfrmDefaultStartStopTime(MainDB& db, QWidget* parent)
    : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frmDefaultStartStopTime"));
    setWindowTitle(QStringLiteral("Default Time"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(false); // "none chosen" must be shown for an unknown stored value
    for (const char* span : kSpans) {
        auto* b = new QRadioButton(QLatin1String(span) + QStringLiteral("min"), this);
        b->setObjectName(QStringLiteral("rb") + QLatin1String(span));
        b->setAutoExclusive(false);
        group->addButton(b);
        m_buttons << b;
        row->addWidget(b);
        const QString value = QLatin1String(span);
        connect(b, &QRadioButton::clicked, this, [this, value] { choose(value); });
    }
    outer->addLayout(row);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addStretch();
    outer->addLayout(buttons);
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    showStored();
}

QRadioButton* TfrmDefaultStartStopTime::button(const QString& minutes) const {
    for (int i = 0; i < m_buttons.size(); ++i)
        if (minutes == QLatin1String(kSpans[i]))
            return m_buttons[i];
    return nullptr;
}

void TfrmDefaultStartStopTime::showStored() {
    const QString stored = SchedulerSettings::load(m_db).defaultTimeSpan.trimmed();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(stored == QLatin1String(kSpans[i]));
}

void TfrmDefaultStartStopTime::choose(const QString& minutes) {
    for (QRadioButton* b : std::as_const(m_buttons))
        b->setChecked(b == button(minutes));
    try {
        SchedulerSettings::saveDefaultTimeSpan(m_db, minutes);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        showStored();
    }
}

bool TfrmDefaultStartStopTime::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        showStored();
    return QDialog::event(e);
}

} // namespace z6
