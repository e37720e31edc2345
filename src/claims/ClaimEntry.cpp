#include "claims/ClaimEntry.h"

#include "claims/ClaimRules.h"
#include "claims/TemplateNotice.h"
#include "data/ClaimColumns.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/Session.h"
#include "data/SettingsRow.h"
#include "records/PatientRules.h"

namespace z6 {

namespace {

const QString kFrom = QStringLiteral("edtD_24a_");
const QString kTo = QStringLiteral("edtD_24a_TO");
const QString kPos = QStringLiteral("edt_24b_");
const QString kCharge = QStringLiteral("edt_24f_");
const QString kUnits = QStringLiteral("edt_24g_");
const QString kCarrierName = QStringLiteral("edt_Title_1");

QString lineCol(const QString& prefix, int line) {
    return ClaimColumns::line(prefix, line);
}

// The boxes of one service line that line clear empties and line copy carries.
QStringList lineColumns(bool epsdt) {
    QStringList c{kFrom,
                  kTo,
                  kPos,
                  QStringLiteral("edt_24i_"),
                  QStringLiteral("edt_24d_"),
                  QStringLiteral("edt_mod_1_"),
                  QStringLiteral("edt_mod_2_"),
                  QStringLiteral("edt_mod_3_"),
                  QStringLiteral("edt_mod_4_"),
                  QStringLiteral("edt_24e_"),
                  kCharge,
                  kUnits,
                  QStringLiteral("edt_24h_")};
    if (epsdt)
        c << QStringLiteral("edt_24_epsdt_");
    c << QStringLiteral("edt_additional_") << QStringLiteral("edt_idqualifier_")
      << QStringLiteral("edt_rendprov_nonnpi_") << QStringLiteral("edt_rendprov_npi_");
    return c;
}

Row emptyClaim() {
    return Row(ClaimColumns::header(), QVector<QVariant>(int(ClaimColumns::all().size())));
}

// A four-decimal amount without trailing zeros, then the money rule ("75.0000" -> "75.00",
// "12.3450" -> "12.345").
QString moneyText(const Money& m) {
    QString s = m.toString4();
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return ClaimRules::normalizeMoney(s);
}

// A value as the row keeps it for its column kind.
QVariant storedValue(const QString& column, const QVariant& v) {
    switch (ClaimColumns::kindOf(column)) {
    case ClaimColumns::Kind::Date: {
        const QDate d = DateText::toDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ClaimColumns::Kind::Timestamp: {
        const QDateTime t = DateText::toTimestamp(v);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ClaimColumns::Kind::Code: {
        const QString s = v.toString().trimmed();
        return s.isEmpty() ? 0 : s.toInt();
    }
    default:
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
}

// Empty and null are the same value; dates compare as dates, codes as numbers.
bool sameValue(const QVariant& a, const QVariant& b, ClaimColumns::Kind kind) {
    switch (kind) {
    case ClaimColumns::Kind::Code:
        return a.toInt() == b.toInt();
    case ClaimColumns::Kind::Date:
        return DateText::toDate(a) == DateText::toDate(b);
    case ClaimColumns::Kind::Timestamp:
        return DateText::toTimestamp(a) == DateText::toTimestamp(b);
    default:
        return a.toString() == b.toString();
    }
}

} // namespace

// Marks the controller's own writes, so that box events do not start edits or totals.
class ClaimEntryLoading {
public:
    explicit ClaimEntryLoading(ClaimEntry& e) : m_e(e) { ++m_e.m_loading; }
    ~ClaimEntryLoading() { --m_e.m_loading; }
    ClaimEntryLoading(const ClaimEntryLoading&) = delete;
    ClaimEntryLoading& operator=(const ClaimEntryLoading&) = delete;

private:
    ClaimEntry& m_e;
};

ClaimEntry::ClaimEntry(MainDB& db, const ClaimEdition& edition, Target target, QObject* parent)
    : QObject(parent), m_db(db), m_edition(edition), m_target(target), m_row(emptyClaim()),
      m_stored(emptyClaim()) {
    if (isTemplate()) {
        m_row = m_stored = blankRow();
    } else {
        // A template saved or deleted elsewhere shows in this screen's picker at once.
        connect(&TemplateNotice::instance(), &TemplateNotice::changed, this,
                &ClaimEntry::reloadTemplates);
    }
}

Row ClaimEntry::blankRow() const {
    Row row = emptyClaim();
    if (isTemplate())
        row.set(QStringLiteral("ClaimDefaultName"), QString());
    return row;
}

std::optional<Row> ClaimEntry::readStored(const QString& key) const {
    return isTemplate() ? ClaimStore::readTemplateAsClaim(m_db, key)
                        : ClaimStore::readClaim(m_db, key);
}

QString ClaimEntry::columnName(const QString& column) const {
    if (isTemplate() && column.compare(QLatin1String("ClaimDefaultName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ClaimDefaultName");
    return ClaimColumns::canonical(column);
}

ClaimEntry::~ClaimEntry() = default;

void ClaimEntry::reloadSettings() {
    SettingsRow settings(m_db);
    if (auto r = settings.read()) {
        m_totalChargesType = r->integer(QStringLiteral("TotalChargesType"), 1);
        m_accountNumberRule = r->integer(QStringLiteral("ShowWindow4")) == 1;
        if (m_lastTemplate.isEmpty())
            m_lastTemplate = r->text(QStringLiteral("ID_ClaimDefault"));
    }
}

QDate ClaimEntry::today() const {
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void ClaimEntry::setScrubReview(bool on, const QString& code) {
    m_scrubReview = on;
    m_findingCode = on ? code : QString();
    Q_EMIT stateChanged(m_state);
}

QString ClaimEntry::findingFocus() const {
    return m_edition.focusForFinding(m_findingCode);
}

// --- state ------------------------------------------------------------------------------------

void ClaimEntry::setState(State s) {
    if (s == m_state)
        return;
    m_state = s;
    m_printableUntilChange = false;
    Q_EMIT stateChanged(s);
}

void ClaimEntry::setMode(const QString& mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged(mode);
}

void ClaimEntry::setToOpen(const ClaimToOpen& v) {
    if (v == m_toOpen)
        return;
    m_toOpen = v;
    Q_EMIT claimToOpenChanged(v.toString());
}

void ClaimEntry::replaceRow(const Row& row) {
    m_row = row;
    m_unitCharge = {};
    Q_EMIT rowReplaced();
}

void ClaimEntry::put(const QString& column, const QVariant& value) {
    const QString col = columnName(column);
    if (col.isEmpty())
        throw Error(QStringLiteral("A claim has no column %1.").arg(column));
    const QVariant v = storedValue(col, value);
    if (sameValue(m_row.value(col), v, ClaimColumns::kindOf(col)))
        return;
    m_row.set(col, v);
    Q_EMIT columnChanged(col);
}

QString ClaimEntry::text(const QString& column) const {
    const QVariant v = m_row.value(column);
    switch (ClaimColumns::kindOf(column)) {
    case ClaimColumns::Kind::Date:
        return v.isNull() ? QString() : DateText::toDisplay(DateText::toDate(v));
    case ClaimColumns::Kind::Timestamp:
        return v.isNull() ? QString() : DateText::toDisplay(DateText::toTimestamp(v));
    case ClaimColumns::Kind::Code:
        return QString::number(v.toInt());
    default:
        return v.toString();
    }
}

bool ClaimEntry::beginEdit() {
    if (m_loading)
        return isEditing();
    switch (m_state) {
    case State::Editing:
    case State::Inserting:
        return true;
    case State::Shown:
        setState(State::Editing);
        return true;
    case State::Empty:
        startNewRow(m_toOpen.isNew());
        return true;
    }
    return false;
}

void ClaimEntry::startNewRow(bool defaults) {
    {
        ClaimEntryLoading loading(*this);
        m_stored = blankRow();
        replaceRow(blankRow());
        if (defaults && m_toOpen.isNew())
            applyNewClaimDefaults();
    }
    setState(State::Inserting);
    updatePoBox();
    Q_EMIT diagnosisListChanged(diagnosisIcd10());
}

void ClaimEntry::applyNewClaimDefaults() {
    if (isTemplate()) {
        applyTemplateDefaults();
        return;
    }
    const QString today = DateText::toDisplay(this->today());
    if (m_templates.empty()) {
        put(QStringLiteral("use4DigitSvcYear"), QStringLiteral("Y"));
        if (m_edition.hasIcdIndicator)
            put(QStringLiteral("edt_21_icd_ind"), QStringLiteral("0"));
        put(QStringLiteral("IsActive"), QStringLiteral("Y"));
        put(QStringLiteral("isPaid"), QStringLiteral("N"));
        put(QStringLiteral("edD_31_3"), today);
        return;
    }
    QString key = m_selectedTemplate;
    if (key.isEmpty())
        key = m_templates.front().first;
    if (auto tpl = ClaimStore::readTemplate(m_db, key)) {
        m_lastTemplate = key;
        // Every template column after its key that a claim also has, as it stands.
        for (int i = 1; i < tpl->size(); ++i) {
            const QString col = ClaimColumns::canonical(tpl->columnAt(i));
            if (col.isEmpty() || col == QLatin1String("ID_Claim"))
                continue;
            put(col, tpl->valueAt(i));
        }
    }
    if (m_edition.hasIcdIndicator)
        put(QStringLiteral("edt_21_icd_ind"), QStringLiteral("0"));
    if (!m_edition.templateKeepsFlags) {
        put(QStringLiteral("IsActive"), QStringLiteral("Y"));
        put(QStringLiteral("isPaid"), QStringLiteral("N"));
    }
    put(QStringLiteral("edD_31_3"), today);
}

// --- opening ----------------------------------------------------------------------------------

void ClaimEntry::reloadNameLists() {
    for (int b = 0; b < NameBoxCount; ++b)
        m_nameLists[size_t(b)] =
            ClaimStore::readNameList(m_db, NameBox(b), m_edition.activePatientsOnly);
}

void ClaimEntry::reloadPickLists() {
    ClaimStore::PickLists lists = ClaimStore::readPickLists(m_db, m_edition.activePatientsOnly);
    m_nameLists = std::move(lists.names);
    setTemplates(std::move(lists.templates));
}

void ClaimEntry::reloadTemplates() {
    setTemplates(ClaimStore::templateList(m_db));
}

void ClaimEntry::setTemplates(std::vector<std::pair<QString, QString>> templates) {
    m_templates = std::move(templates);
    auto has = [this](const QString& key) {
        for (const auto& t : m_templates)
            if (t.first == key)
                return true;
        return false;
    };
    if (m_templates.empty())
        m_selectedTemplate.clear();
    else if (!has(m_selectedTemplate))
        m_selectedTemplate = has(m_lastTemplate) ? m_lastTemplate : m_templates.front().first;
    Q_EMIT templatesChanged();
}

void ClaimEntry::open(const ClaimToOpen& toOpen) {
    if (isTemplate()) {
        openTemplates(toOpen);
        return;
    }
    reloadPickLists();
    m_marks.clear();
    Q_EMIT marksChanged();
    setToOpen(toOpen);
    m_secondaryEnabled = false;
    m_linkedClaim.clear();
    m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    switch (toOpen.mode) {
    case ClaimToOpen::Mode::Copy: {
        const auto source = ClaimStore::readClaim(m_db, toOpen.key);
        setToOpen(ClaimToOpen::newClaim());
        if (source) {
            makeCopy(*source);
            setMode(QStringLiteral("New Copy"));
        } else {
            setState(State::Empty);
            replaceRow(blankRow());
            setMode(QStringLiteral("New"));
        }
        Q_EMIT focusRequested(kCarrierName);
        break;
    }
    case ClaimToOpen::Mode::New:
        setState(State::Empty);
        m_stored = blankRow();
        replaceRow(blankRow());
        setMode(QStringLiteral("New"));
        if (m_templates.size() < 2)
            startNewRow(true);
        break;
    case ClaimToOpen::Mode::Stored: {
        const auto stored = readStored(toOpen.key);
        if (!stored) {
            // A key that names no claim: an empty new claim.
            setToOpen(ClaimToOpen::newClaim());
            setState(State::Empty);
            replaceRow(blankRow());
            setMode(QStringLiteral("New"));
            break;
        }
        showStored(*stored);
        m_printableUntilChange = true;
        Q_EMIT focusRequested(kCarrierName);
        if (m_scrubReview)
            runCheck();
        break;
    }
    }
    Q_EMIT secondaryButtonChanged();
    Q_EMIT diagnosisListChanged(diagnosisIcd10());
    updatePoBox();
}

void ClaimEntry::showStored(const Row& stored) {
    setState(State::Shown);
    m_stored = stored;
    replaceRow(stored);
    setMode(QStringLiteral("Edit"));
    updateSecondaryButton();
}

void ClaimEntry::refresh() {
    if (isEditing() || m_toOpen.mode != ClaimToOpen::Mode::Stored)
        return;
    if (auto stored = readStored(m_toOpen.key)) {
        showStored(*stored);
        updatePoBox();
        Q_EMIT diagnosisListChanged(diagnosisIcd10());
    }
}

void ClaimEntry::updateSecondaryButton() {
    m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    m_linkedClaim.clear();
    const QString primary = m_row.text(QStringLiteral("ID_Claim_Primary")).trimmed();
    const QString secondary = m_row.text(QStringLiteral("ID_Claim_Secondary")).trimmed();
    const bool otherPlan = m_row.integer(QStringLiteral("chk_11d")) == 1;
    if (otherPlan || !primary.isEmpty()) {
        if (ClaimStore::claimExists(m_db, primary)) {
            m_secondaryCaption = QStringLiteral("View Primary Claim");
            m_linkedClaim = primary;
        } else if (ClaimStore::claimExists(m_db, secondary)) {
            m_secondaryCaption = QStringLiteral("View Secondary Claim");
            m_linkedClaim = secondary;
        }
    }
    m_secondaryEnabled = !m_linkedClaim.isEmpty() || otherPlan;
    Q_EMIT secondaryButtonChanged();
}

void ClaimEntry::updatePoBox() {
    setPoBoxVisible(!m_row.isBlank(QStringLiteral("edt_provider_po_street")));
}

void ClaimEntry::setPoBoxVisible(bool visible) {
    if (visible == m_poBoxVisible)
        return;
    m_poBoxVisible = visible;
    Q_EMIT poBoxVisibilityChanged(visible);
}

void ClaimEntry::makeCopy(const Row& source) {
    {
        ClaimEntryLoading loading(*this);
        m_stored = blankRow();
        Row copy = blankRow();
        for (int i = 0; i < source.size(); ++i) {
            const QString col = ClaimColumns::canonical(source.columnAt(i));
            if (!col.isEmpty() && col != QLatin1String("ID_Claim"))
                copy.set(col, source.valueAt(i));
        }
        for (const char* c : {"Status", "ID_Claim_Primary", "Ledger_Status", "Ledger_Status_Desc",
                              "ChangeUser", "ChangeDate"})
            copy.set(QLatin1String(c), QVariant());
        copy.set(QStringLiteral("isPaid"), QStringLiteral("N"));
        replaceRow(copy);
    }
    setState(State::Inserting);
}

// --- templates and actions --------------------------------------------------------------------

void ClaimEntry::newClaim() {
    resetForNew();
    startNewRow(true);
}

void ClaimEntry::resetForNew() {
    setToOpen(ClaimToOpen::newClaim());
    m_marks.clear();
    Q_EMIT marksChanged();
    setMode(QStringLiteral("New"));
    m_secondaryEnabled = false;
    m_linkedClaim.clear();
    m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    Q_EMIT secondaryButtonChanged();
}

void ClaimEntry::startNewFrom(const Row& values) {
    resetForNew();
    {
        ClaimEntryLoading loading(*this);
        startNewRow(false);
        for (int i = 0; i < values.size(); ++i)
            put(values.columnAt(i), values.valueAt(i));
    }
    updatePoBox();
    Q_EMIT diagnosisListChanged(diagnosisIcd10());
}

void ClaimEntry::cancel() {
    if (isTemplate()) {
        // Back to the template shown (or chosen in the picker) as stored.
        const QString key =
            m_toOpen.mode == ClaimToOpen::Mode::Stored ? m_toOpen.key : m_selectedTemplate;
        if (!key.isEmpty() && showTemplate(key))
            return;
    }
    if (m_scrubReview) {
        if (m_state == State::Editing) {
            replaceRow(m_stored);
            setState(State::Shown);
        }
        return;
    }
    setToOpen(ClaimToOpen::newClaim());
    m_stored = blankRow();
    replaceRow(blankRow());
    setState(State::Empty);
    setMode(QStringLiteral("New"));
    m_secondaryEnabled = false;
    m_linkedClaim.clear();
    m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    Q_EMIT secondaryButtonChanged();
    updatePoBox();
}

void ClaimEntry::stampRow(bool inserting) {
    const QString user = Session::userName();
    const QDateTime now = QDateTime::currentDateTime();
    m_row.set(QStringLiteral("ChangeUser"), user);
    m_row.set(QStringLiteral("ChangeDate"), now);
    m_row.set(QStringLiteral("Status"), m_actionLabel);
    if (inserting) {
        m_row.set(QStringLiteral("CreateUser"), user);
        m_row.set(QStringLiteral("CreateDate"), now);
    }
    m_row.set(QStringLiteral("ServiceDate"), ClaimRules::firstServiceDate(m_row, today()));
}

ClaimEntry::SaveResult ClaimEntry::save(SaveFor reason) {
    m_marks.clear();
    Q_EMIT marksChanged();
    m_actionLabel = reason == SaveFor::Batch   ? QStringLiteral("ECH")
                    : reason == SaveFor::Print ? QStringLiteral("FORM")
                                               : QStringLiteral("SAVE");
    if (m_toOpen.isNew()) {
        if (m_state == State::Empty)
            startNewRow(true);
        return saveNewRow();
    }

    SaveResult result;
    result.key = m_toOpen.key;
    if (m_state == State::Shown)
        setState(State::Editing);
    applyAccountNumber();
    // Stamps go to a copy until the row is stored, so a failed save leaves the row as typed.
    const Row typed = m_row;
    try {
        stampRow(false);
        warnTemplatePatient();
        // Another workstation may have saved the claim since it was opened here: its change
        // is not overwritten unless the user says so (asked with no transaction open).
        bool overwrite = isTemplate();
        for (;;) {
            try {
                // One statement writes the claim, whole or not at all: a transaction of its own
                // would only add two exchanges with a server. Inside a caller's transaction it
                // still gets its own level, so that its failure undoes only itself.
                std::optional<Transaction> tx;
                if (m_db.transactionDepth() > 0)
                    tx.emplace(m_db);
                if (isTemplate())
                    ClaimStore::updateTemplate(m_db, m_toOpen.key, m_row);
                else if (overwrite)
                    ClaimStore::updateClaim(m_db, m_toOpen.key, m_row);
                else
                    ClaimStore::updateClaimIfUnchanged(m_db, m_toOpen.key, m_row, m_stored);
                if (tx)
                    tx->commit();
                break;
            } catch (const RecordChanged& changed) {
                const QString who =
                    changed.user().isEmpty() ? QStringLiteral("another user") : changed.user();
                if (!m_confirm ||
                    !m_confirm(QStringLiteral("This claim was changed by %1 at %2 since you "
                                              "opened it. Save your changes over theirs?")
                                   .arg(who, changed.when())))
                    throw Error(QStringLiteral("The claim was not saved: it was changed by %1 at "
                                               "%2 since you opened it.")
                                    .arg(who, changed.when()));
                overwrite = true;
            }
        }
    } catch (const std::exception& e) {
        m_row = typed;
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    result.saved = true;
    // Show the claim as stored (the audit stamps are the database's).
    if (auto stored = readStored(result.key)) {
        const auto unitCharges = m_unitCharge;
        m_row = *stored;
        m_unitCharge = unitCharges;
    }
    m_stored = m_row;
    setState(State::Shown);
    Q_EMIT rowReplaced();
    updateSecondaryButton();
    if (isTemplate())
        templatesStored(result.key);
    else
        Q_EMIT claimSaved(result.key);
    return result;
}

ClaimEntry::SaveResult ClaimEntry::saveNewRow() {
    SaveResult result;
    applyAccountNumber();
    const Row typed = m_row;
    const QString given = m_row.text(QStringLiteral("ID_Claim")).trimmed();
    const QString key = isKey(given) ? given : newKey();
    try {
        m_row.set(QStringLiteral("ID_Claim"), key);
        stampRow(true);
        warnTemplatePatient();
        // One statement writes the claim, whole or not at all (see save()).
        std::optional<Transaction> tx;
        if (m_db.transactionDepth() > 0)
            tx.emplace(m_db);
        if (isTemplate())
            ClaimStore::insertTemplate(m_db, m_row);
        else
            ClaimStore::insertClaim(m_db, m_row);
        if (tx)
            tx->commit();
    } catch (const std::exception& e) {
        m_row = typed;
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    result.saved = true;
    result.key = key;
    setToOpen(ClaimToOpen::stored(key));
    if (isTemplate()) {
        // Templates are not written back and are no claims for the claims list.
        if (auto stored = readStored(key))
            showStored(*stored);
        updatePoBox();
        templatesStored(key);
        return result;
    }
    if (m_currentModule) {
        const QString primary = m_row.text(QStringLiteral("ID_Claim_Primary")).trimmed();
        try {
            if (!primary.isEmpty())
                ClaimStore::setSecondaryLink(m_db, primary, key);
            if (primary.isEmpty() || m_edition.writeBackSecondaries) {
                ReferenceWriteBack wb(m_db, m_edition, m_ask);
                wb.run(key);
            }
        } catch (const std::exception& e) {
            result.writeBackError = QString::fromUtf8(e.what());
        }
        Q_EMIT claimSaved(key);
    }
    // Show the claim as stored: the write-back may have changed its links.
    const auto unitCharges = m_unitCharge;
    if (auto stored = ClaimStore::readClaim(m_db, key))
        showStored(*stored);
    else
        showStored(m_row);
    m_unitCharge = unitCharges;
    updatePoBox();
    return result;
}

ClaimEntry::SaveResult ClaimEntry::saveNew() {
    if (m_state != State::Editing) {
        SaveResult r;
        r.error = QStringLiteral("Save New needs a saved claim being edited.");
        return r;
    }
    m_marks.clear();
    Q_EMIT marksChanged();
    Row copy = m_row;
    const auto unitCharges = m_unitCharge;
    {
        ClaimEntryLoading loading(*this);
        copy.set(QStringLiteral("ID_Claim"), QVariant());
        copy.set(QStringLiteral("ID_Claim_Primary"), QVariant());
        copy.set(QStringLiteral("isPaid"), QStringLiteral("N"));
        setToOpen(ClaimToOpen::newClaim());
        m_stored = blankRow();
        replaceRow(copy);
        m_unitCharge = unitCharges;
    }
    setState(State::Inserting);
    setMode(QStringLiteral("NEW COPY"));
    m_actionLabel = QStringLiteral("SAVE");
    return saveNewRow();
}

void ClaimEntry::secondaryClaim() {
    if (isEditing() || isTemplate())
        return;
    if (!m_linkedClaim.isEmpty()) {
        open(ClaimToOpen::stored(m_linkedClaim));
        return;
    }
    if (m_toOpen.mode != ClaimToOpen::Mode::Stored)
        return;
    const auto primary = ClaimStore::readClaim(m_db, m_toOpen.key);
    if (!primary)
        return;
    const Row& p = *primary;
    makeCopy(p);
    setMode(QStringLiteral("New Secondary Claim"));
    ClaimEntryLoading loading(*this);
    put(QStringLiteral("ID_Claim_Primary"), m_toOpen.key);

    // The insured and the other insured change places.
    auto v = [&p](const char* c) { return p.value(QLatin1String(c)); };
    auto filled = [&p](const char* c) {
        const QString t = p.text(QLatin1String(c)).trimmed();
        return !t.isEmpty() && t != QLatin1String("0");
    };
    QVariant dob11a = v("edtD_9b");
    QVariant sex11a = v("chk_9");
    if (m_edition.secondaryLooksUpPatient) {
        std::optional<Row> patient;
        auto readPatient = [&]() -> const std::optional<Row>& {
            if (!patient)
                patient = ClaimStore::readRecord(m_db, QStringLiteral("Patient"),
                                                 p.text(QStringLiteral("ID_Patient")));
            return patient;
        };
        if (!filled("edtD_9b")) {
            dob11a = QVariant();
            if (const auto& pt = readPatient(); pt && !pt->isBlank(QStringLiteral("Ot_DOB")))
                dob11a = pt->value(QStringLiteral("Ot_DOB"));
        }
        if (!filled("chk_9")) {
            sex11a = QVariant();
            if (const auto& pt = readPatient(); pt && !pt->isBlank(QStringLiteral("Ot_Sex")))
                sex11a = pt->value(QStringLiteral("Ot_Sex"));
        }
    }
    put(QStringLiteral("edt_9"), v("edt_4"));
    put(QStringLiteral("edt_9a"), v("edt_1a"));
    put(QStringLiteral("edtD_9b"), v("edtD_11a"));
    put(QStringLiteral("chk_9"), v("chk_11a"));
    put(QStringLiteral("edt_9c"), v("edt_11b"));
    put(QStringLiteral("edt_9d"), v("edt_11c"));
    put(QStringLiteral("edt_4"), v("edt_9"));
    put(QStringLiteral("edt_1a"), v("edt_9a"));
    put(QStringLiteral("edtD_11a"), dob11a);
    put(QStringLiteral("chk_11a"), sex11a);
    put(QStringLiteral("edt_11b"), v("edt_9c"));
    put(QStringLiteral("edt_11c"), v("edt_9d"));
    put(QStringLiteral("edt_11"), QString());
    if (m_edition.secondaryDatesToday)
        put(QStringLiteral("edD_31_3"), today());
    setToOpen(ClaimToOpen::newClaim());
    m_secondaryEnabled = false;
    m_linkedClaim.clear();
    m_secondaryCaption = QStringLiteral("Make Secondary Claim");
    Q_EMIT secondaryButtonChanged();
    Q_EMIT focusRequested(kCarrierName);
}

// --- boxes ------------------------------------------------------------------------------------

bool ClaimEntry::setBox(const QString& column, const QString& typed) {
    const QString col = columnName(column);
    if (col.isEmpty())
        return false;
    QVariant value = typed;
    const auto kind = ClaimColumns::kindOf(col);
    if (kind == ClaimColumns::Kind::Date) {
        const QString t = typed.trimmed();
        if (!t.isEmpty()) {
            if (!ClaimRules::isValidDate(t))
                return false;
            value = ClaimRules::parseTypedDate(t);
        } else {
            value = QVariant();
        }
    }
    if (sameValue(m_row.value(col), storedValue(col, value), kind))
        return true;
    if (m_loading) {
        put(col, value);
        return true;
    }
    const bool icdBefore = diagnosisIcd10();
    beginEdit();
    put(col, value);
    if (col.startsWith(kCharge, Qt::CaseInsensitive)) {
        const int line = col.mid(kCharge.size()).toInt();
        if (line >= 1 && line <= 6) {
            if (auto m = Money::parse(ClaimRules::normalizeMoney(typed.trimmed())))
                m_unitCharge[size_t(line - 1)] = *m;
            else
                m_unitCharge[size_t(line - 1)].reset();
        }
    }
    if (diagnosisIcd10() != icdBefore)
        Q_EMIT diagnosisListChanged(diagnosisIcd10());
    return true;
}

int ClaimEntry::groupCode(const QString& group) const {
    return m_row.integer(group);
}

void ClaimEntry::clickCheckBox(const QString& group, int position, bool checkedNow) {
    if (m_loading)
        return;
    beginEdit();
    put(group, checkedNow ? position : 0);
    if (checkedNow && group.compare(QLatin1String("chk_6"), Qt::CaseInsensitive) == 0)
        relationCopy(position);
}

void ClaimEntry::setGroupCode(const QString& group, int code) {
    if (m_loading || groupCode(group) == code)
        return;
    beginEdit();
    put(group, code);
}

void ClaimEntry::setFlag(const QString& column, bool on) {
    setBox(column, on ? QStringLiteral("Y") : QStringLiteral("N"));
}

void ClaimEntry::relationCopy(int position) {
    const bool newClaim = m_toOpen.isNew() && m_state == State::Inserting;
    if (!newClaim)
        return;
    if (m_edition.relationCopiesForSpouseAndChild) {
        if (position < 1 || position > 3 || !m_row.isBlank(QStringLiteral("ID_Claim_Primary")))
            return;
    } else if (position != 1) {
        return;
    }
    ClaimEntryLoading loading(*this);
    put(QStringLiteral("edt_7"), m_row.value(QStringLiteral("edt_5")));
    put(QStringLiteral("edt_7_CITY"), m_row.value(QStringLiteral("edt_5_CITY")));
    put(QStringLiteral("edt_st_2"), m_row.value(QStringLiteral("edt_st_1")));
    put(QStringLiteral("edt_7_ZIP"), m_row.value(QStringLiteral("edt_5_ZIP")));
    put(QStringLiteral("edt_7_PHONE"), m_row.value(QStringLiteral("edt_5_PHONE")));
    if (position == 1) {
        put(QStringLiteral("edt_4"), m_row.value(QStringLiteral("edt_2")));
        put(QStringLiteral("edtD_11a"), m_row.value(QStringLiteral("edtD_3")));
        const int sex = groupCode(QStringLiteral("chk_3"));
        if (sex != 0)
            put(QStringLiteral("chk_11a"), sex);
    }
}

bool ClaimEntry::diagnosisIcd10() const {
    return m_edition.hasIcdIndicator &&
           m_row.text(QStringLiteral("edt_21_icd_ind")).trimmed() == QLatin1String("0");
}

// --- name boxes and fills ---------------------------------------------------------------------

void ClaimEntry::enterNameBox(NameBox box) {
    m_textOnEntry[size_t(box)] = text(ClaimEdition::nameColumn(box));
}

void ClaimEntry::returnInNameBox(NameBox box) {
    leaveNameBox(box);
    enterNameBox(box);
}

void ClaimEntry::leaveNameBox(NameBox box) {
    const QString column = ClaimEdition::nameColumn(box);
    const QString now = text(column);
    if (now == m_textOnEntry[size_t(box)] || !isEditing() || m_loading)
        return;
    m_textOnEntry[size_t(box)] = now;
    const QString key = nameList(box).find(now);
    const FillKind kind = ClaimEdition::fillKind(box);
    if (!key.isEmpty()) {
        fillFromKey(kind, key);
        return;
    }
    const QString link = QLatin1String(m_edition.fill(kind).linkColumn);
    if (m_row.isBlank(link))
        return;
    if (box == NameBox::Patient && isTemplate()) {
        // A template is no claim: there is no patient record to make from it.
        clearBlock(box);
        return;
    }
    if (box == NameBox::Patient) {
        const bool yes =
            m_confirm && m_confirm(QStringLiteral("Patient Name has changed. Would you like to "
                                                  "create a new patient record ?"));
        if (!yes) {
            clearBlock(box);
            return;
        }
        // The patient step runs on the claim as stored. A claim not stored yet (a new copy)
        // has none: it lets go of the old patient, so that its save makes the new record
        // instead of asking again about the one it was copied with.
        if (m_toOpen.mode != ClaimToOpen::Mode::Stored) {
            ClaimEntryLoading loading(*this);
            put(link, QVariant());
        } else {
            ReferenceWriteBack wb(m_db, m_edition, m_ask);
            wb.runPatientStep(m_toOpen.key);
            if (auto stored = ClaimStore::readClaim(m_db, m_toOpen.key)) {
                ClaimEntryLoading loading(*this);
                put(link, stored->value(link));
                m_stored.set(link, stored->value(link));
            }
            reloadNameLists();
        }
        return;
    }
    clearBlock(box);
}

bool ClaimEntry::fillFromKey(FillKind kind, const QString& key, int line, const QString& target) {
    QString table = QLatin1String(m_edition.fill(kind).table);
    if (kind == FillKind::Diagnosis)
        table = diagnosisIcd10() ? QStringLiteral("DiagnosisICD10") : QStringLiteral("Diagnosis");
    const auto record = ClaimStore::readRecord(m_db, table, key);
    if (!record)
        return false;
    fill(kind, *record, line, target);
    return true;
}

void ClaimEntry::fill(FillKind kind, const Row& record, int line, const QString& target) {
    if (!isEditing())
        return;
    const FillTable& table = m_edition.fill(kind);
    if (table.perLine && (line < 1 || line > 6))
        return;
    // The diagnosis and plan fills write only the box their list was opened for.
    if (kind == FillKind::Diagnosis && !m_edition.diagnosisBoxes.contains(target))
        return;
    if (kind == FillKind::PlanProgram && target != QLatin1String("edt_11c") &&
        target != QLatin1String("edt_9d"))
        return;
    ClaimEntryLoading loading(*this);
    if (table.linkColumn) {
        const QString keyColumn = QStringLiteral("ID_") + QLatin1String(table.table);
        put(QLatin1String(table.linkColumn),
            record.contains(keyColumn) ? record.value(keyColumn) : record.valueAt(0));
    }
    for (const FillEntry& e : table.entries) {
        QString col = QLatin1String(e.claimColumn);
        if (col.isEmpty())
            col = target;
        else if (table.perLine)
            col = lineCol(col, line);
        if (ClaimColumns::canonical(col).isEmpty())
            continue;
        const QString from = QLatin1String(e.recordColumn);
        put(col, e.group ? QVariant(record.integer(from)) : record.value(from));
    }
    if (kind == FillKind::Procedure) {
        const QString amount = record.text(QStringLiteral("Amount"));
        if (auto m = Money::parse(ClaimRules::normalizeMoney(amount.trimmed())))
            m_unitCharge[size_t(line - 1)] = *m;
        // The charge came from the list, not from typing: the totals follow it now, as they
        // would when the box is left.
        chargeStep(line, false);
    }
    if (kind == FillKind::Provider)
        setPoBoxVisible(record.text(QStringLiteral("PO_Box_Checks")) == QLatin1String("Y"));
    if (table.linkColumn) {
        for (int b = 0; b < NameBoxCount; ++b)
            if (ClaimEdition::fillKind(NameBox(b)) == kind)
                m_textOnEntry[size_t(b)] = text(ClaimEdition::nameColumn(NameBox(b)));
    }
}

void ClaimEntry::clearBlock(NameBox box) {
    if (!isEditing())
        return;
    ClaimEntryLoading loading(*this);
    for (const QString& col : m_edition.clearColumns(box))
        put(col, QVariant());
    if (box == NameBox::Provider)
        updatePoBox();
    m_textOnEntry[size_t(box)] = text(ClaimEdition::nameColumn(box));
}

// --- box events -------------------------------------------------------------------------------

void ClaimEntry::signOnFile(const QString& column) {
    if (!isEditing())
        return;
    ClaimEntryLoading loading(*this);
    put(column, QStringLiteral("Signature on File"));
}

void ClaimEntry::enterToDate(int line) {
    if (!isEditing() || line < 1 || line > 6)
        return;
    const QString from = lineCol(kFrom, line);
    const QDate d = DateText::toDate(m_row.value(from));
    if (!d.isValid() || d == DateText::toDate(m_stored.value(from)))
        return;
    ClaimEntryLoading loading(*this);
    put(lineCol(kTo, line), d);
}

void ClaimEntry::enterPlaceOfService(int line) {
    if (!isEditing() || line < 2 || line > 6)
        return;
    const QString pos = lineCol(kPos, line);
    const QString above = lineCol(kPos, line - 1);
    if (!m_row.isBlank(pos) || m_row.isBlank(lineCol(kFrom, line)) || m_row.isBlank(above))
        return;
    ClaimEntryLoading loading(*this);
    put(pos, m_row.value(above));
}

void ClaimEntry::enterUnits(int line) {
    if (line >= 1 && line <= 6)
        m_unitsOnEntry[size_t(line - 1)] = text(lineCol(kUnits, line));
}

void ClaimEntry::leaveUnits(int line) {
    if (line < 1 || line > 6)
        return;
    if (text(lineCol(kUnits, line)) == m_unitsOnEntry[size_t(line - 1)])
        return;
    chargeStep(line, true);
    m_unitsOnEntry[size_t(line - 1)] = text(lineCol(kUnits, line));
}

void ClaimEntry::leaveCharge(int line) {
    if (line >= 1 && line <= 6)
        chargeStep(line, false);
}

std::optional<Money> ClaimEntry::unitChargeOf(int line) const {
    if (m_unitCharge[size_t(line - 1)])
        return m_unitCharge[size_t(line - 1)];
    // A stored charge is for the units it was stored with; else the charge shown is for the
    // units the box held when it was entered.
    const QString chargeCol = lineCol(kCharge, line);
    const bool stored = !m_stored.isBlank(chargeCol);
    const auto charge = Money::parse(ClaimRules::normalizeMoney(
        (stored ? m_stored.text(chargeCol) : text(chargeCol)).trimmed()));
    if (!charge)
        return std::nullopt;
    const auto units = Money::parse(stored ? m_stored.text(lineCol(kUnits, line)).trimmed()
                                           : m_unitsOnEntry[size_t(line - 1)].trimmed());
    if (!units || units->units() <= 0)
        return charge;
    // charge / units in ten-thousandths, rounded half away from zero.
    const __int128 num = __int128(charge->units()) * 10000;
    const __int128 den = units->units();
    __int128 q = num / den;
    const __int128 r = num % den;
    if (2 * (r < 0 ? -r : r) >= den)
        q += num < 0 ? -1 : 1;
    return Money::fromUnits(int64_t(q));
}

void ClaimEntry::chargeStep(int line, bool fromUnits) {
    if ((m_totalChargesType != 1 && m_totalChargesType != 2) || !isEditing())
        return;
    ClaimEntryLoading loading(*this);
    if (fromUnits && m_totalChargesType == 1 && !m_row.isBlank(lineCol(kFrom, line))) {
        // The charge stays the charge per unit times the units: changing the units again
        // must not multiply an already multiplied charge.
        const QString chargeCol = lineCol(kCharge, line);
        put(chargeCol, ClaimRules::normalizeMoney(text(chargeCol).trimmed()));
        const QString units = text(lineCol(kUnits, line)).trimmed();
        const auto perUnit = unitChargeOf(line);
        const auto quantity = Money::parse(units);
        if (perUnit && quantity) {
            m_unitCharge[size_t(line - 1)] = *perUnit;
            const QString q = units.isEmpty() || quantity->isZero() ? QStringLiteral("1") : units;
            put(chargeCol, moneyText(Money::fromUnits(perUnit->units()).times(q)));
        }
    }
    recomputeTotals();
}

void ClaimEntry::recomputeTotals() {
    if ((m_totalChargesType != 1 && m_totalChargesType != 2) || !isEditing())
        return;
    ClaimEntryLoading loading(*this);
    Money sum;
    for (int n = 1; n <= 6; ++n) {
        const QString chargeCol = lineCol(kCharge, n);
        const QString unitsCol = lineCol(kUnits, n);
        const QString charge = text(chargeCol).trimmed();
        const QString units = text(unitsCol).trimmed();
        put(chargeCol, charge);
        put(unitsCol, units);
        if (charge.isEmpty() || m_row.isBlank(lineCol(kFrom, n)))
            continue;
        // A charge that is not a number is left as typed and counts in no total.
        const auto value = Money::parse(ClaimRules::normalizeMoney(charge));
        if (!value || value->isZero())
            continue;
        put(chargeCol, ClaimRules::normalizeMoney(charge));
        const auto q = Money::parse(units);
        if (units.isEmpty() || (q && q->isZero()))
            put(unitsCol, QStringLiteral("1"));
        sum += *value;
    }
    put(QStringLiteral("edt_28"), moneyText(sum));
    totalsStep3();
}

void ClaimEntry::totalsStep3() {
    for (const char* c : {"edt_28", "edt_29"}) {
        const QString col = QLatin1String(c);
        put(col, ClaimRules::normalizeMoney(text(col).trimmed()));
    }
    if (m_edition.computesBalanceDue) {
        const auto total = Money::parse(text(QStringLiteral("edt_28")));
        const auto paid = Money::parse(text(QStringLiteral("edt_29")));
        if (total && paid)
            put(QStringLiteral("edt_30"), moneyText(*total - *paid));
    }
}

void ClaimEntry::leaveBalanceDue() {
    if (!isEditing() || !m_edition.computesBalanceDue)
        return;
    ClaimEntryLoading loading(*this);
    put(QStringLiteral("edt_30"),
        ClaimRules::normalizeMoney(text(QStringLiteral("edt_30")).trimmed()));
}

void ClaimEntry::leaveTotals() {
    if ((m_totalChargesType != 1 && m_totalChargesType != 2) || !isEditing())
        return;
    ClaimEntryLoading loading(*this);
    totalsStep3();
}

void ClaimEntry::leaveOutsideLab() {
    if (!isEditing())
        return;
    const QString t = text(QStringLiteral("edt_20")).trimmed();
    if (t.isEmpty())
        return;
    ClaimEntryLoading loading(*this);
    put(QStringLiteral("edt_20"), ClaimRules::normalizeMoney(t));
}

void ClaimEntry::leaveBirthDate() {
    applyAccountNumber();
}

void ClaimEntry::applyAccountNumber() {
    if (!m_accountNumberRule || !isEditing())
        return;
    const QString current = text(QStringLiteral("edt_26"));
    const QString made = PatientRules::accountNumber(
        current, text(QStringLiteral("edt_2")).trimmed(), text(QStringLiteral("edtD_3")));
    if (made != current) {
        ClaimEntryLoading loading(*this);
        put(QStringLiteral("edt_26"), made);
    }
}

void ClaimEntry::clearLine(int line) {
    if (line < 1 || line > 6 || m_state == State::Empty)
        return;
    beginEdit();
    {
        ClaimEntryLoading loading(*this);
        for (const QString& prefix : lineColumns(m_edition.hasEpsdt))
            put(lineCol(prefix, line), QVariant());
        m_unitCharge[size_t(line - 1)].reset();
        m_unitsOnEntry[size_t(line - 1)].clear();
    }
    recomputeTotals();
}

int ClaimEntry::copyLine() {
    if (m_state == State::Empty)
        return 0;
    int last = 0;
    for (int n = 6; n >= 1 && last == 0; --n)
        if (!m_row.isBlank(lineCol(kFrom, n)))
            last = n;
    if (last == 0 || last == 6)
        return 0;
    beginEdit();
    const int next = last + 1;
    Q_EMIT focusRequested(lineCol(kFrom, next));
    {
        ClaimEntryLoading loading(*this);
        for (const QString& prefix : lineColumns(m_edition.hasEpsdt))
            put(lineCol(prefix, next), m_row.value(lineCol(prefix, last)));
        m_unitCharge[size_t(next - 1)] = unitChargeOf(last);
        m_unitsOnEntry[size_t(next - 1)] = m_unitsOnEntry[size_t(last - 1)];
    }
    recomputeTotals();
    return next;
}

// --- on-screen check --------------------------------------------------------------------------

const std::vector<CheckMark>& ClaimEntry::runCheck() {
    m_marks = ClaimCheck::check(m_row, m_edition);
    m_checked = true;
    Q_EMIT marksChanged();
    return m_marks;
}

void ClaimEntry::clearMarks() {
    if (m_marks.empty())
        return;
    m_marks.clear();
    Q_EMIT marksChanged();
}

void ClaimEntry::screenHidden() {
    m_marks.clear();
    m_checked = false;
    m_scrubReview = false;
    m_findingCode.clear();
    Q_EMIT marksChanged();
}

} // namespace z6
