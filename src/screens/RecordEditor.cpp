#include "screens/RecordEditor.h"

#include "common/TextFormat.h"
#include "data/DateText.h"
#include "data/DbError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace z6 {

namespace {

const QString kDateMessage = QStringLiteral("Date must be in the format MM/DD/YYYY.");

} // namespace

RecordEditor::RecordEditor(MainDB& db, const QString& table, QObject* parent)
    : QObject(parent), m_db(db), m_table(db, table) {}

int RecordEditor::declaredWidth(const QString& column) const {
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    const QString type = m_db.columnTypes(m_table.name()).value(column.toLower());
    const QRegularExpressionMatch m = width.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void RecordEditor::addBinding(Kind kind, QWidget* box, const QString& column,
                              const QVariant& ticked, const QVariant& unticked) {
    const QString spelled = m_table.column(column); // throws for a column the table lacks
    m_bindings.push_back({kind, spelled, box, ticked, unticked, {}});
    const int index = int(m_bindings.size()) - 1;
    m_bindingIndex[spelled.toLower()].push_back(index);
    auto changed = [this, index] { boxChanged(index); };
    switch (kind) {
    case Kind::Text:
    case Kind::Phone:
    case Kind::Date:
    case Kind::Money:
        connect(static_cast<QLineEdit*>(box), &QLineEdit::textEdited, this, changed);
        break;
    case Kind::TypedDate: {
        auto* e = static_cast<QLineEdit*>(box);
        connect(e, &QLineEdit::textEdited, this, changed);
        // Eight digits become MM/DD/YYYY once the box is left.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            const QString t = e->text().trimmed();
            if (t.size() == 8 && TextFormat::DigitsOnly(t) == t) {
                const QString shown =
                    t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
                if (DateText::parseDisplay(shown).isValid()) {
                    const bool was = m_showing;
                    m_showing = true;
                    e->setText(shown);
                    m_showing = was;
                }
            }
        });
        break;
    }
    case Kind::Group:
        break;
    case Kind::Memo:
        connect(static_cast<QPlainTextEdit*>(box), &QPlainTextEdit::textChanged, this,
                [this, index] {
                    if (!m_showing)
                        boxChanged(index);
                });
        break;
    case Kind::Choice:
    case Kind::State:
        connect(static_cast<QComboBox*>(box), &QComboBox::activated, this, changed);
        break;
    case Kind::Check:
        connect(static_cast<QCheckBox*>(box), &QCheckBox::clicked, this, changed);
        break;
    }
    showBox(m_bindings.back());
}

void RecordEditor::bindText(QLineEdit* box, const QString& column, int maxLength) {
    const int width = maxLength > 0 ? maxLength : declaredWidth(column);
    if (width > 0)
        box->setMaxLength(width);
    addBinding(Kind::Text, box, column);
}

void RecordEditor::bindPhone(QLineEdit* box, const QString& column) {
    // Area code optional, seven digits required, blanks shown as underscores. In a Qt mask "0"
    // is a digit that may stay blank and "9" one that is required (the other way round from
    // the older mask notation the comments of the form were written in).
    box->setInputMask(QStringLiteral("(000)999-9999;_"));
    addBinding(Kind::Phone, box, column);
}

void RecordEditor::bindDate(QLineEdit* box, const QString& column) {
    box->setInputMask(QStringLiteral("00/00/0000;_"));
    addBinding(Kind::Date, box, column);
}

void RecordEditor::bindMemo(QPlainTextEdit* box, const QString& column, int maxLength) {
    const int width = maxLength > 0 ? maxLength : declaredWidth(column);
    if (width > 0) {
        // A memo has no length limit of its own: cut what goes past the column's width.
        connect(box, &QPlainTextEdit::textChanged, this, [box, width] {
            const QString text = box->toPlainText();
            if (text.size() > width) {
                QTextCursor c = box->textCursor();
                const int pos = qMin(c.position(), width);
                box->setPlainText(text.left(width));
                c = box->textCursor();
                c.setPosition(pos);
                box->setTextCursor(c);
            }
        });
    }
    addBinding(Kind::Memo, box, column);
}

void RecordEditor::bindChoice(QComboBox* box, const QString& column,
                              const std::vector<Choice>& choices) {
    box->clear();
    for (const Choice& c : choices)
        box->addItem(c.text, c.value);
    addBinding(Kind::Choice, box, column);
}

void RecordEditor::bindState(QComboBox* box, const QString& column, const QStringList& states) {
    box->clear();
    box->addItem(QString(), QString());
    for (const QString& s : states)
        box->addItem(s, s);
    addBinding(Kind::State, box, column);
}

void RecordEditor::bindCheck(QCheckBox* box, const QString& column, const QVariant& ticked,
                             const QVariant& unticked) {
    addBinding(Kind::Check, box, column, ticked, unticked);
}

void RecordEditor::bindTypedDate(QLineEdit* box, const QString& column) {
    box->setMaxLength(10);
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), box));
    addBinding(Kind::TypedDate, box, column);
}

void RecordEditor::bindMoney(QLineEdit* box, const QString& column, int maxLength) {
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    addBinding(Kind::Money, box, column);
}

void RecordEditor::bindCheckGroup(const std::vector<std::pair<QAbstractButton*, int>>& boxes,
                                  const QString& column) {
    const QString spelled = m_table.column(column);
    Binding b{Kind::Group, spelled, nullptr, {}, {}, {}};
    for (const auto& [button, code] : boxes) {
        button->setCheckable(true);
        button->setAutoExclusive(false);
        b.group.push_back({button, code});
    }
    m_bindings.push_back(b);
    const int index = int(m_bindings.size()) - 1;
    m_bindingIndex[spelled.toLower()].push_back(index);
    for (const auto& box : boxes) {
        QAbstractButton* button = box.first; // named: clang before 16 cannot capture a binding
        connect(button, &QAbstractButton::clicked, this,
                [this, index, button] { groupClicked(index, button); });
    }
    showBox(m_bindings.back());
}

void RecordEditor::groupClicked(int index, QAbstractButton* clicked) {
    if (m_showing)
        return;
    Binding& b = m_bindings[size_t(index)];
    if (clicked->isChecked()) {
        for (auto& [button, code] : b.group)
            if (button && button != clicked)
                button->setChecked(false);
    }
    boxChanged(index);
}

void RecordEditor::bindAudit(QLineEdit* changedBy, QLineEdit* changeDate) {
    m_changedBy = changedBy;
    m_changeDate = changeDate;
    for (QLineEdit* e : {changedBy, changeDate})
        if (e)
            e->setReadOnly(true);
    showAll();
}

QString RecordEditor::phoneDigits(const QString& shown) {
    return TextFormat::DigitsOnly(shown);
}

QString RecordEditor::phoneShown(const QString& stored) {
    const QString d = TextFormat::DigitsOnly(stored);
    if (d.isEmpty())
        return {};
    // Seven digits are a number without its area code.
    const QString full = d.size() <= 7 ? QString(3, QLatin1Char(' ')) + d.rightJustified(7, ' ')
                                       : d.left(10).rightJustified(10, ' ');
    return QStringLiteral("(%1)%2-%3").arg(full.left(3), full.mid(3, 3), full.mid(6, 4));
}

void RecordEditor::showBox(const Binding& b) {
    const QVariant v = m_row.value(b.column);
    if (b.kind == Kind::Group) {
        const int code = v.toString().trimmed().toInt();
        for (const auto& [button, c] : b.group)
            if (button)
                button->setChecked(code != 0 && c == code);
        return;
    }
    if (!b.box)
        return;
    switch (b.kind) {
    case Kind::Text:
    case Kind::Money:
        showLineText(static_cast<QLineEdit*>(b.box.data()), v.toString());
        break;
    case Kind::Phone: {
        // A number being typed is not laid out again while its digits are the same.
        auto* box = static_cast<QLineEdit*>(b.box.data());
        if (box->hasFocus() &&
            TextFormat::DigitsOnly(box->text()) == TextFormat::DigitsOnly(v.toString()))
            break;
        showLineText(box, phoneShown(v.toString()));
        break;
    }
    case Kind::TypedDate:
    case Kind::Date: {
        const QDate d = DateText::toDate(v);
        showLineText(static_cast<QLineEdit*>(b.box.data()),
                     d.isValid() ? DateText::toDisplay(d) : QString());
        break;
    }
    case Kind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(b.box.data());
        if (memo->toPlainText() != v.toString())
            memo->setPlainText(v.toString());
        break;
    }
    case Kind::Choice: {
        auto* combo = static_cast<QComboBox*>(b.box.data());
        int found = -1;
        if (!v.isNull() && !v.toString().isEmpty()) {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toString() == v.toString()) {
                    found = i;
                    break;
                }
        }
        combo->setCurrentIndex(found);
        break;
    }
    case Kind::State: {
        auto* combo = static_cast<QComboBox*>(b.box.data());
        const QString s = v.toString();
        int found = combo->findData(s);
        if (found < 0) {
            // A value typed before the list was used (or imported) still shows.
            combo->addItem(s, s);
            found = combo->count() - 1;
        }
        combo->setCurrentIndex(found);
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox*>(b.box.data())
            ->setChecked(!v.isNull() && v.toString() == b.ticked.toString());
        break;
    case Kind::Group:
        break;
    }
}

void RecordEditor::showLineText(QLineEdit* box, const QString& text) {
    // A box showing the text already is left alone, so that showing a value again while the
    // user types in it keeps the cursor where it is.
    if (box->text() == text)
        return;
    box->setText(text);
    if (!box->hasFocus())
        box->setCursorPosition(0); // a long text shows from its start
}

void RecordEditor::showAll() {
    m_showing = true;
    for (const Binding& b : m_bindings)
        showBox(b);
    if (m_changedBy)
        m_changedBy->setText(m_row.text(QStringLiteral("ChangeUser")));
    if (m_changeDate) {
        const QDateTime t = DateText::toTimestamp(m_row.value(QStringLiteral("ChangeDate")));
        m_changeDate->setText(DateText::toAuditDisplay(t));
    }
    m_showing = false;
}

void RecordEditor::takeBox(const Binding& b, Row& row) const {
    if (b.kind == Kind::Group) {
        int code = 0;
        for (const auto& [button, c] : b.group)
            if (button && button->isChecked())
                code = c;
        row.set(b.column, code);
        return;
    }
    if (!b.box)
        return;
    auto nullIfEmpty = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    switch (b.kind) {
    case Kind::Group:
        break;
    case Kind::Money:
        row.set(b.column, nullIfEmpty(static_cast<QLineEdit*>(b.box.data())->text().trimmed()));
        break;
    case Kind::TypedDate: {
        const QString typed = static_cast<QLineEdit*>(b.box.data())->text().trimmed();
        if (typed.isEmpty()) {
            row.set(b.column, QVariant());
            break;
        }
        QString shown = typed;
        if (typed.size() == 8 && TextFormat::DigitsOnly(typed) == typed)
            shown = typed.left(2) + QLatin1Char('/') + typed.mid(2, 2) + QLatin1Char('/') +
                    typed.mid(4);
        const QDate d = DateText::parseDisplay(shown);
        if (!d.isValid())
            throw Error(kDateMessage);
        row.set(b.column, d);
        break;
    }
    case Kind::Text:
        row.set(b.column, nullIfEmpty(static_cast<QLineEdit*>(b.box.data())->text()));
        break;
    case Kind::Phone:
        row.set(b.column,
                nullIfEmpty(TextFormat::DigitsOnly(static_cast<QLineEdit*>(b.box.data())->text())));
        break;
    case Kind::Date: {
        const QString shown = static_cast<QLineEdit*>(b.box.data())->text();
        if (TextFormat::DigitsOnly(shown).isEmpty()) {
            row.set(b.column, QVariant());
            break;
        }
        const QDate d = DateText::parseDisplay(shown);
        if (!d.isValid())
            throw Error(kDateMessage);
        row.set(b.column, d);
        break;
    }
    case Kind::Memo:
        row.set(b.column, nullIfEmpty(static_cast<QPlainTextEdit*>(b.box.data())->toPlainText()));
        break;
    case Kind::Choice:
    case Kind::State: {
        auto* combo = static_cast<QComboBox*>(b.box.data());
        const QVariant v = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
        row.set(b.column, v.toString().isEmpty() ? QVariant() : v);
        break;
    }
    case Kind::Check:
        row.set(b.column,
                static_cast<QCheckBox*>(b.box.data())->isChecked() ? b.ticked : b.unticked);
        break;
    }
}

void RecordEditor::boxChanged(int index) {
    if (m_showing)
        return;
    const Binding& b = m_bindings[size_t(index)];
    if (m_state == State::Browse && startEditing) {
        if (!startEditing(b.column)) {
            m_showing = true;
            showBox(b);
            m_showing = false;
            return;
        }
        if (m_state == State::Browse)
            setState(State::Edit);
    } else if (m_state == State::Browse) {
        if (m_key.isEmpty()) {
            // Nothing to edit: the box goes back to empty.
            m_showing = true;
            showBox(b);
            m_showing = false;
            return;
        }
        if (b.kind == Kind::Text || b.kind == Kind::Phone || b.kind == Kind::Date ||
            b.kind == Kind::Memo) {
            // A key that changes nothing (a full masked box) does not start an edit, nor does
            // a memo that reports a change of its text when it is first laid out.
            Row probe = m_row;
            bool same = false;
            try {
                takeBox(b, probe);
                same = probe.text(b.column) == m_row.text(b.column);
            } catch (const Error&) {
            }
            if (same)
                return;
        }
        setState(State::Edit);
    }
    try {
        takeBox(b, m_row);
    } catch (const Error&) {
        // A date being typed: the row keeps its value until the box holds a whole date.
    }
    Q_EMIT userChanged(b.column);
}

void RecordEditor::setState(State s) {
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

bool RecordEditor::load(const QString& key) {
    if (key.isEmpty()) {
        m_key.clear();
        m_stored = Row();
        m_row = Row();
        setState(State::Browse);
        showAll();
        Q_EMIT shown();
        return true;
    }
    std::optional<Row> row = m_table.byKey(key);
    if (!row)
        return false;
    m_key = key;
    m_stored = *row;
    m_row = *row;
    setState(State::Browse);
    showAll();
    Q_EMIT shown();
    return true;
}

void RecordEditor::insert(const Row& defaults) {
    m_stored = Row();
    m_row = defaults;
    setState(State::Insert);
    showAll();
    Q_EMIT shown();
}

void RecordEditor::edit() {
    if (m_state == State::Browse && !m_key.isEmpty())
        setState(State::Edit);
}

void RecordEditor::cancel() {
    if (m_state == State::Insert) {
        m_stored = Row();
        m_row = Row();
        if (!m_key.isEmpty() && !load(m_key))
            m_key.clear();
    } else {
        m_row = m_stored;
    }
    setState(State::Browse);
    showAll();
    Q_EMIT shown();
}

void RecordEditor::setValue(const QString& column, const QVariant& value) {
    if (m_state == State::Browse) {
        if (m_key.isEmpty())
            return;
        setState(State::Edit);
    }
    const QString spelled = m_table.column(column);
    m_row.set(spelled, value);
    m_showing = true;
    for (const Binding& b : m_bindings)
        if (b.column.compare(spelled, Qt::CaseInsensitive) == 0)
            showBox(b);
    m_showing = false;
}

QString RecordEditor::shownText(const QString& column) const {
    for (const Binding& b : m_bindings) {
        if (b.kind == Kind::Group && b.column.compare(column, Qt::CaseInsensitive) == 0) {
            Row r;
            takeBox(b, r);
            return r.text(b.column);
        }
        if (!b.box || b.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        switch (b.kind) {
        case Kind::Text:
        case Kind::Phone:
        case Kind::Date:
        case Kind::TypedDate:
        case Kind::Money:
            return static_cast<QLineEdit*>(b.box.data())->text();
        case Kind::Group:
            break;
        case Kind::Memo:
            return static_cast<QPlainTextEdit*>(b.box.data())->toPlainText();
        case Kind::Choice:
        case Kind::State:
            return static_cast<QComboBox*>(b.box.data())->currentText();
        case Kind::Check:
            return static_cast<QCheckBox*>(b.box.data())->isChecked() ? b.ticked.toString()
                                                                      : b.unticked.toString();
        }
    }
    return {};
}

QString RecordEditor::post() {
    if (m_state == State::Browse)
        return m_key;
    const bool inserting = m_state == State::Insert;
    Row row = m_row;
    // Dates are checked once more: a half-typed date must not be dropped silently.
    for (const Binding& b : m_bindings)
        if (b.kind == Kind::Date || b.kind == Kind::TypedDate)
            takeBox(b, row);
    if (beforePost)
        beforePost(row, inserting);
    QString key;
    if (inserting) {
        key = m_table.insert(row);
    } else {
        // Only what changed is written, so a value no box can show stays as stored.
        Row changed;
        for (int i = 0; i < row.size(); ++i) {
            const QString& column = row.columnAt(i);
            const QVariant before = m_stored.value(column);
            const QVariant after = row.valueAt(i);
            const bool same =
                before.isNull() == after.isNull() &&
                (before.isNull() || before.toString() == after.toString() ||
                 (before.typeId() == QMetaType::QDate && before.toDate() == after.toDate()));
            if (!same)
                changed.set(column, after);
        }
        key = m_key;
        m_table.update(key, changed);
    }
    m_key = key;
    if (!load(key)) {
        // Written but not readable back (another program removed it): show nothing.
        load(QString());
    }
    return key;
}

void RecordEditor::present(const Row& row, State state, const QString& key) {
    m_key = key;
    m_stored = row;
    m_row = row;
    setState(state);
    showAll();
    Q_EMIT shown();
}

void RecordEditor::presentColumns(const Row& row, const QStringList& columns) {
    m_showing = true;
    for (const QString& c : columns) {
        m_row.set(c, row.value(c));
        for (int i : m_bindingIndex.value(c.toLower()))
            showBox(m_bindings[size_t(i)]);
    }
    m_showing = false;
}

void RecordEditor::takeDates() {
    m_refused = nullptr;
    for (const Binding& b : m_bindings) {
        if (b.kind != Kind::Date && b.kind != Kind::TypedDate)
            continue;
        try {
            takeBox(b, m_row);
        } catch (const Error&) {
            m_refused = b.box;
            throw;
        }
    }
}

void RecordEditor::remove() {
    if (m_key.isEmpty())
        return;
    m_table.remove(m_key);
    load(QString());
}

} // namespace z6
