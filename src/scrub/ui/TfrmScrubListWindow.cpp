#include "scrub/ui/TfrmScrubListWindow.h"

#include "data/MainDB.h"
#include "screens/ModuleRegistry.h"
#include "scrub/ui/TfrmscrubList.h"

namespace z6 {

TfrmScrubListWindow::TfrmScrubListWindow(MainDB& db, QWidget* parent) : TfrmBase(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("frmScrubListWindow"));
    setWindowTitle(QStringLiteral("Scrub List"));
    m_list = new TfrmscrubList(db, this);
    m_list->setWindowFlags(Qt::Widget);
    setCentralWidget(m_list);
    resize(1000, 420);
}

namespace {
const FloatingLists::Registrar
    scrubList({FloatingLists::Kind::Scrubber, QStringLiteral("TfrmScrubListWindow"),
               [](QWidget* main, QObject*) -> TfrmBase* {
                   auto* w = new TfrmScrubListWindow(MainDB::instance(), main);
                   w->prepare();
                   w->showMaximized();
                   return w;
               }});
} // namespace

} // namespace z6
