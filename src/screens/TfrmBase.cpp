#include "screens/TfrmBase.h"

#include "screens/WindowPlacement.h"

#include <QCloseEvent>

namespace z6 {

TfrmBase::TfrmBase(QWidget* parent) : QMainWindow(parent) {}

QString TfrmBase::className() const {
    QString n = QString::fromLatin1(metaObject()->className());
    const int colon = n.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? n.mid(colon + 1) : n;
}

void TfrmBase::prepare() {
    if (m_prepared)
        return;
    m_prepared = true;
    SetToolbarActions();
}

void TfrmBase::destroyScreen() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    DoDestroy();
    deleteLater();
}

void TfrmBase::closeEvent(QCloseEvent* event) {
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!isDocked() && isWindow() && windowState() == Qt::WindowNoState)
        WindowPlacement::writePosSize(className(), geometry());
    Q_EMIT screenClosed(this);
}

} // namespace z6
