#pragma once

#include <QObject>

namespace z6 {

// Tells every claim screen of the run that the templates changed (one was saved, renamed or
// deleted), so that their template pickers show the change at once.
class TemplateNotice : public QObject {
    Q_OBJECT
public:
    static TemplateNotice& instance();
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

} // namespace z6
