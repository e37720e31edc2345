/*
 * Throws when a run without a connection asks for one, and copies the progress text under a mutex
 * because threads share it.
 */
#include "data/JobContext.h"

namespace z6 {

MainDB& JobContext::db() const {
    if (!m_db)
        throw DbError(QStringLiteral("This run has no database connection."));
    return *m_db;
}

void JobContext::setText(const QString& text) {
    QMutexLocker lock(&m_textLock);
    m_text = text;
}

QString JobContext::text() const {
    QMutexLocker lock(&m_textLock);
    return m_text;
}

} // namespace z6
