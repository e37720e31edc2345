#include "screens/FindPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace z6 {

FindButton::FindButton(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMargin(3);
    setMinimumWidth(70);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    updateLook();
}

void FindButton::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void FindButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (isEnabled())
            Q_EMIT clicked();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void FindButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    updateLook();
    QLabel::enterEvent(event);
}

void FindButton::leaveEvent(QEvent* event) {
    m_hover = false;
    updateLook();
    QLabel::leaveEvent(event);
}

void FindButton::focusInEvent(QFocusEvent* event) {
    updateLook();
    QLabel::focusInEvent(event);
}

void FindButton::focusOutEvent(QFocusEvent* event) {
    updateLook();
    QLabel::focusOutEvent(event);
}

void FindButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        updateLook();
    QLabel::changeEvent(event);
}

void FindButton::updateLook() {
    // Lit: the inactive-caption text colour on a lighter panel; otherwise the panel's own.
    const bool lit = isEnabled() && (m_hover || hasFocus());
    QPalette p = parentWidget() ? parentWidget()->palette() : QPalette();
    if (lit) {
        p.setColor(QPalette::WindowText, QColor(0x43, 0x4e, 0x54));
        p.setColor(QPalette::Window, QColor(0xc8, 0xe6, 0xc9));
    }
    setAutoFillBackground(lit);
    setPalette(p);
}

FindPanel::FindPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("findPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xd8, 0xf5, 0xd0)); // light green
    setPalette(p);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    auto* lookLabel = new QLabel(QStringLiteral("Look For:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtLookFor"));
    m_text->setMinimumWidth(180);
    lookLabel->setBuddy(m_text);
    auto* inLabel = new QLabel(QStringLiteral("In:"), this);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("cboLookIn"));
    m_column->setMinimumWidth(140);
    inLabel->setBuddy(m_column);
    m_findNow = new FindButton(QStringLiteral("Find Now"), this);
    m_findNow->setObjectName(QStringLiteral("btnFindNow"));
    m_clear = new FindButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    m_clear->setEnabled(false);
    m_reset = new QPushButton(QStringLiteral("Reset Grid"), this);
    m_reset->setObjectName(QStringLiteral("btnResetGrid"));
    m_reset->setFocusPolicy(Qt::ClickFocus);

    row->addWidget(lookLabel);
    row->addWidget(m_text, 2);
    row->addWidget(inLabel);
    row->addWidget(m_column, 1);
    row->addWidget(m_findNow);
    row->addWidget(m_clear);
    row->addStretch(1);
    row->addWidget(m_reset);

    connect(m_text, &QLineEdit::returnPressed, this, &FindPanel::findRequested);
    connect(m_findNow, &FindButton::clicked, this, &FindPanel::findRequested);
    connect(m_clear, &FindButton::clicked, this, &FindPanel::clearRequested);
    connect(m_reset, &QPushButton::clicked, this, &FindPanel::resetGridRequested);
}

void FindPanel::setColumns(const QStringList& captions) {
    m_column->clear();
    m_column->addItems(captions);
    m_column->setMaxVisibleItems(qMax(1, int(captions.size())));
    if (!captions.isEmpty())
        m_column->setCurrentIndex(0);
}

void FindPanel::setColumn(const QString& caption) {
    const int i = m_column->findText(caption);
    if (i >= 0)
        m_column->setCurrentIndex(i);
}

QString FindPanel::column() const {
    return m_column->currentText();
}

} // namespace z6
