/*
 * Builds a page holding one centred, word-wrapped message in an enlarged font, with no toolbar
 * action shown.
 */
#include "screens/TfrmNotAvailable.h"

#include <QLabel>
#include <QVBoxLayout>

namespace z6 {

TfrmNotAvailable::TfrmNotAvailable(QWidget* parent) : TfrmBaseSDI(parent) {
    setObjectName(QStringLiteral("frmNotAvailable"));
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_label = new QLabel(message(), page);
    m_label->setObjectName(QStringLiteral("lblNotAvailable"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont f = m_label->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_label->setFont(f);
    layout->addWidget(m_label);
    setCentralWidget(page);
}

QString TfrmNotAvailable::message() {
    return QStringLiteral("This screen is not available yet.");
}

// Zero has no action bit set, so every action is hidden before SetBtnState settles which ones are
// enabled.
void TfrmNotAvailable::SetToolbarActions() {
    applyToolbarActions(0);
    SetBtnState();
}

} // namespace z6
