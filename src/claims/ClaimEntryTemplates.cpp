// The template screens' side of the claim screen's controller: a template is edited with the
// claim's boxes and stored in ClaimDefault.
#include "claims/ClaimEntry.h"

#include "claims/TemplateNotice.h"

namespace z6 {

void ClaimEntry::applyTemplateDefaults() {
    // No template is applied to a template.
    put(QStringLiteral("use4DigitSvcYear"), QStringLiteral("Y"));
    put(QStringLiteral("IsActive"), QStringLiteral("Y"));
    put(QStringLiteral("isPaid"), QStringLiteral("N"));
}

void ClaimEntry::openTemplates(const ClaimToOpen& toOpen) {
    reloadNameLists();
    reloadTemplates();
    m_marks.clear();
    Q_EMIT marksChanged();
    if (toOpen.mode == ClaimToOpen::Mode::Stored && showTemplate(toOpen.key))
        return;
    if (!m_selectedTemplate.isEmpty() && showTemplate(m_selectedTemplate))
        return;
    // No template yet: a new one is started at once.
    setToOpen(ClaimToOpen::newClaim());
    setState(State::Empty);
    setMode(QStringLiteral("New"));
    startNewRow(true);
    updatePoBox();
}

bool ClaimEntry::showTemplate(const QString& key) {
    if (!isTemplate())
        return false;
    const auto row = readStored(key);
    if (!row)
        return false;
    m_marks.clear();
    Q_EMIT marksChanged();
    m_selectedTemplate = key;
    setToOpen(ClaimToOpen::stored(key));
    showStored(*row);
    updatePoBox();
    Q_EMIT diagnosisListChanged(diagnosisIcd10());
    return true;
}

bool ClaimEntry::deleteTemplate() {
    if (!canDelete())
        return false;
    ClaimStore::deleteTemplate(m_db, m_toOpen.key);
    m_templates = ClaimStore::templateList(m_db);
    m_selectedTemplate = m_templates.empty() ? QString() : m_templates.front().first;
    Q_EMIT templatesChanged();
    TemplateNotice::instance().announce();
    if (!m_selectedTemplate.isEmpty() && showTemplate(m_selectedTemplate))
        return true;
    setToOpen(ClaimToOpen::newClaim());
    m_stored = blankRow();
    replaceRow(blankRow());
    setState(State::Empty);
    setMode(QStringLiteral("New"));
    updatePoBox();
    return true;
}

void ClaimEntry::templatesStored(const QString& key) {
    // The picker shows the template as saved (a new one, or a new name).
    m_selectedTemplate = key;
    reloadTemplates();
    TemplateNotice::instance().announce();
}

void ClaimEntry::warnTemplatePatient() {
    if (isTemplate() && !m_row.isBlank(QStringLiteral("edt_2")) && m_notice)
        m_notice(QStringLiteral("The Create Template does NOT create claims for patients.  It is "
                                "for data that is common for many claims and is used in the CMS "
                                "1500 Form screen."));
}

QString ClaimEntry::recordStateText() const {
    switch (m_state) {
    case State::Inserting:
        return QStringLiteral("New");
    case State::Editing:
        return QStringLiteral("Edit");
    case State::Empty:
    case State::Shown:
        break;
    }
    return QStringLiteral("View");
}

} // namespace z6
