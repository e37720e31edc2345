/*
 * Shows a text and a bar for work done on the window thread itself. start fills in text and limits
 * before showing the window; the caller then drives it through step, which lets pending events
 * draw it at intervals.
 */
#include "screens/TfrmProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace z6 {

TfrmProgress::TfrmProgress(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Progress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setMinimum(0);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    setMinimumWidth(380);
}

TfrmProgress* TfrmProgress::start(QWidget* owner, const QString& operation, int maximum) {
    auto* p = new TfrmProgress(owner);
    p->setOperation(operation);
    p->setMaximum(maximum);
    p->setValue(0);
    p->setWindowModality(Qt::WindowModal);
    p->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return p;
}

void TfrmProgress::setOperation(const QString& text) {
    m_text->setText(text);
}

QString TfrmProgress::operation() const {
    return m_text->text();
}

// A maximum of 0 equals the minimum, which makes QProgressBar show its busy animation; negative
// maximums end up there too.
void TfrmProgress::setMaximum(int maximum) {
    m_bar->setMaximum(qMax(0, maximum));
}

int TfrmProgress::maximum() const {
    return m_bar->maximum();
}

int TfrmProgress::value() const {
    return m_bar->value();
}

// QProgressBar ignores values outside its range, so the clamp lets an overshoot still fill the
// bar: 95 plus 10 with a maximum of 100 gives 100.
void TfrmProgress::setValue(int value) {
    m_bar->setValue(qBound(0, value, m_bar->maximum()));
}

void TfrmProgress::step(int by) {
    setValue(m_bar->value() + by);
    // Repaint now and then without letting the user act in between.
    if (m_bar->value() % 50 == 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace z6
