#include "claims/ui/TdlgStatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

TdlgStatus::TdlgStatus(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgStatus"));
    setWindowTitle(QStringLiteral("Status"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbStatus"));
    m_bar->setTextVisible(false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_results = new QPushButton(QStringLiteral("Results"), this);
    m_results->setObjectName(QStringLiteral("btnResults"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_results);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_results, &QPushButton::clicked, this, [this] {
        Q_EMIT resultsRequested();
        accept();
    });
    m_close->hide();
    m_results->hide();
}

void TdlgStatus::start(const QString& title, int count) {
    m_running = true;
    m_title->setText(title);
    m_message->setText(QStringLiteral("Processing, Please wait..."));
    m_bar->setRange(0, qMax(count, 0));
    m_bar->setValue(0);
    m_close->hide();
    m_results->hide();
    show();
    raise();
    repaintNow(true);
}

void TdlgStatus::advance() {
    setProgress(m_bar->value() + 1, m_bar->maximum());
}

void TdlgStatus::setProgress(int done, int total) {
    if (total != m_bar->maximum())
        m_bar->setMaximum(qMax(total, 0));
    m_bar->setValue(qBound(0, done, m_bar->maximum()));
    repaintNow(false);
}

void TdlgStatus::finish(int processed, Ending ending) {
    m_running = false;
    m_message->setText(QString::number(processed) +
                       (processed == 1 ? QStringLiteral(" Claim") : QStringLiteral(" Claims")));
    m_bar->setValue(m_bar->maximum());
    m_close->setVisible(ending == Ending::Close);
    m_results->setVisible(ending == Ending::Results);
    (ending == Ending::Close ? m_close : m_results)->setDefault(true);
    repaintNow(true);
}

void TdlgStatus::abandon() {
    m_running = false;
    hide();
}

QString TdlgStatus::title() const {
    return m_title->text();
}

QString TdlgStatus::message() const {
    return m_message->text();
}

int TdlgStatus::value() const {
    return m_bar->value();
}

int TdlgStatus::maximum() const {
    return m_bar->maximum();
}

void TdlgStatus::closeEvent(QCloseEvent* event) {
    // A run cannot be broken off halfway from its status window.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TdlgStatus::reject() {
    if (!m_running)
        QDialog::reject();
}

void TdlgStatus::repaintNow(bool force) {
    // Runs happen on the interface thread: let the window paint now and then, not per claim.
    if (!force && m_sincePaint.isValid() && m_sincePaint.elapsed() < 40)
        return;
    m_sincePaint.restart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace z6
