#include "screens/TdlgUpdateTableInfo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

namespace {
TdlgUpdateTableInfo::Responder& responder() {
    static TdlgUpdateTableInfo::Responder r;
    return r;
}
} // namespace

TdlgUpdateTableInfo::TdlgUpdateTableInfo(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_first = new QLabel(this);
    m_second = new QLabel(this);
    QFont bold = m_first->font();
    bold.setBold(true);
    m_first->setFont(bold);
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::pair<const char*, Answer> buttons[] = {
        {"Update", Answer::Update}, {"Create", Answer::Create}, {"Leave", Answer::Leave}};
    for (const auto& [caption, answer] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption));
        const Answer a = answer;
        connect(b, &QPushButton::clicked, this, [this, a] {
            m_answer = a;
            accept();
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

void TdlgUpdateTableInfo::setRecordName(const QString& name) {
    setWindowTitle(name + QStringLiteral(" Information"));
    m_first->setText(name + QStringLiteral(" Information has changed."));
    m_second->setText(QStringLiteral("Update ") + name + QStringLiteral(" Record, Create a new ") +
                      name + QStringLiteral(" Record or Leave Record alone?"));
}

QString TdlgUpdateTableInfo::firstLine() const {
    return m_first->text();
}

QString TdlgUpdateTableInfo::secondLine() const {
    return m_second->text();
}

TdlgUpdateTableInfo::Answer TdlgUpdateTableInfo::ask(const QString& recordName) {
    if (responder())
        return responder()(recordName);
    setRecordName(recordName);
    m_answer = Answer::Leave;
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        QRect r(QPoint(), size());
        r.moveCenter(owner->window()->frameGeometry().center());
        move(r.topLeft());
    }
    exec();
    return m_answer;
}

void TdlgUpdateTableInfo::setResponder(Responder r) {
    responder() = std::move(r);
}

void TdlgUpdateTableInfo::keyPressEvent(QKeyEvent* event) {
    // With no close box, Escape is the way out that changes nothing: Leave.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        m_answer = Answer::Leave;
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace z6
