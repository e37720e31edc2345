#include "scheduler/ui/TfrmPhysicians.h"

#include "data/Row.h"
#include "scheduler/Physicians.h"
#include "screens/ModuleRegistry.h"
#include "screens/RecordEditor.h"
#include "screens/Workspace.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace z6 {

namespace {

ListQuery physiciansQuery() {
    std::vector<ListColumn> cols{
        {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Name"), ColumnKind::Text,
         220, true},
        {QStringLiteral("WorkStart"), QStringLiteral("WorkStart"), QStringLiteral("Work Start"),
         ColumnKind::Text, 90, true},
        {QStringLiteral("WorkFinish"), QStringLiteral("WorkFinish"), QStringLiteral("Work Finish"),
         ColumnKind::Text, 90, true},
    };
    return ListQuery(QStringLiteral("Physicians"), QStringLiteral("ID"), std::move(cols));
}

QIcon swatch(const QString& name) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.setBrush(QColor::fromString(QString(name).remove(QLatin1Char(' '))));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

} // namespace

QStringList TfrmPhysicians::colourNames() {
    // The X11 names, written as words ("Alice Blue"), from the names Qt knows.
    QStringList out;
    for (const QString& svg : QColor::colorNames()) {
        static const char* const words[] = {
            "alice",     "antique", "aqua",       "blanched", "blue",       "blush",  "brown",
            "burly",     "cadet",   "chocolate",  "coral",    "cornflower", "corn",   "cyan",
            "dark",      "deep",    "dim",        "dodger",   "fire",       "floral", "forest",
            "ghost",     "gold",    "goldenrod",  "gray",     "green",      "grey",   "honey",
            "hot",       "indian",  "ivory",      "khaki",    "lavender",   "lawn",   "lemon",
            "light",     "lime",    "linen",      "magenta",  "maroon",     "medium", "midnight",
            "mint",      "misty",   "moccasin",   "navajo",   "navy",       "old",    "olive",
            "orange",    "orchid",  "pale",       "papaya",   "peach",      "peru",   "pink",
            "plum",      "powder",  "purple",     "rebecca",  "red",        "rosy",   "royal",
            "saddle",    "salmon",  "sandy",      "sea",      "shell",      "sienna", "silver",
            "sky",       "slate",   "snow",       "spring",   "steel",      "tan",    "teal",
            "thistle",   "tomato",  "turquoise",  "violet",   "wheat",      "white",  "smoke",
            "yellow",    "lace",    "whip",       "puff",     "rose",       "drab",   "wood",
            "chiffon",   "dew",     "cream",      "almond",   "beige",      "bisque", "black",
            "gainsboro", "azure",   "chartreuse", "crimson",  "fuchsia",    "indigo", "aquamarine",
            "orchid",    "spring",  "wheat"};
        if (svg == QLatin1String("transparent"))
            continue;
        // Split the name into the known words, longest first.
        QString rest = svg, shown;
        while (!rest.isEmpty()) {
            int best = 0;
            for (const char* w : words) {
                const int n = int(qstrlen(w));
                if (n > best && rest.startsWith(QLatin1String(w)))
                    best = n;
            }
            if (best == 0)
                best = int(rest.size());
            QString word = rest.left(best);
            word[0] = word[0].toUpper();
            shown += (shown.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            rest = rest.mid(best);
        }
        if (!out.contains(shown))
            out << shown;
    }
    return out;
}

TfrmPhysicians::TfrmPhysicians(QWidget* parent)
    : TfrmBaseSDIGridDetail(QStringLiteral("frmPhysicians"), parent) {
    setObjectName(QStringLiteral("frmPhysicians"));
    setWindowTitle(QStringLiteral("Physicians"));
    detailPane()->setMinimumWidth(280);
    auto* outer = new QVBoxLayout(detailPane());
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addLayout(form);
    RecordEditor* ed =
        openRecords(MainDB::instance(), QStringLiteral("Physicians"), physiciansQuery());
    // Cancel asks first.
    setHandler(Act::EditCancel, [this] { cancelWithQuestion(); });

    m_name = new QLineEdit(detailPane());
    m_name->setObjectName(QStringLiteral("edtName"));
    ed->bindText(m_name, QStringLiteral("Name"), 200);
    form->addRow(QStringLiteral("Name"), m_name);

    m_colour = new QComboBox(detailPane());
    m_colour->setObjectName(QStringLiteral("cboFontColor"));
    std::vector<Choice> colours;
    for (const QString& c : colourNames())
        colours.push_back({c, c});
    ed->bindChoice(m_colour, QStringLiteral("FontColor"), colours);
    for (int i = 0; i < m_colour->count(); ++i)
        m_colour->setItemIcon(i, swatch(m_colour->itemText(i)));
    // Nothing chosen shows as Black.
    m_colour->setPlaceholderText(QStringLiteral("Black"));
    form->addRow(QStringLiteral("Font Color"), m_colour);

    std::vector<Choice> hours;
    for (const QString& h : Physicians::hourChoices())
        hours.push_back({h, h});
    m_start = new QComboBox(detailPane());
    m_start->setObjectName(QStringLiteral("cboWorkStart"));
    ed->bindChoice(m_start, QStringLiteral("WorkStart"), hours);
    m_finish = new QComboBox(detailPane());
    m_finish->setObjectName(QStringLiteral("cboWorkFinish"));
    ed->bindChoice(m_finish, QStringLiteral("WorkFinish"), hours);
    form->addRow(QStringLiteral("Work Start"), m_start);
    form->addRow(QStringLiteral("Work Finish"), m_finish);

    m_days = new QListWidget(detailPane());
    m_days->setObjectName(QStringLiteral("clbWorkDays"));
    for (const QString& d : Physicians::dayNames()) {
        auto* item = new QListWidgetItem(d, m_days);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    m_days->setMaximumHeight(m_days->sizeHintForRow(0) * 7 + 6);
    form->addRow(QStringLiteral("Work Days"), m_days);
    connect(m_days, &QListWidget::itemChanged, this, [this] {
        if (m_showingDays)
            return;
        QStringList ticked;
        for (int i = 0; i < m_days->count(); ++i)
            if (m_days->item(i)->checkState() == Qt::Checked)
                ticked << m_days->item(i)->text();
        editor()->setValue(QStringLiteral("WorkDays"), ticked.join(QLatin1Char(',')));
    });
    connect(ed, &RecordEditor::shown, this, &TfrmPhysicians::showDays);
    // The list showed its first physician while it was being opened, before the line above.
    showDays();

    auto* changedBy = new QLineEdit(detailPane());
    changedBy->setObjectName(QStringLiteral("edtChangeUser"));
    auto* changeDate = new QLineEdit(detailPane());
    changeDate->setObjectName(QStringLiteral("edtChangeDate"));
    for (QLineEdit* e : {changedBy, changeDate})
        e->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QStringLiteral("Changed By"), changedBy);
    form->addRow(QStringLiteral("Date"), changeDate);
    ed->bindAudit(changedBy, changeDate);
    outer->addStretch(1);
}

void TfrmPhysicians::showDays() {
    m_showingDays = true;
    const QStringList stored =
        editor()->text(QStringLiteral("WorkDays")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < m_days->count(); ++i)
        m_days->item(i)->setCheckState(stored.contains(m_days->item(i)->text(), Qt::CaseInsensitive)
                                           ? Qt::Checked
                                           : Qt::Unchecked);
    m_showingDays = false;
}

void TfrmPhysicians::NewRecordDefaults(Row& row) {
    row.set(QStringLiteral("WorkStart"), QStringLiteral("8:00AM"));
    row.set(QStringLiteral("WorkFinish"), QStringLiteral("5:00PM"));
    row.set(QStringLiteral("WorkDays"), QStringLiteral("Monday,Tuesday,Wednesday,Thursday,Friday"));
}

QWidget* TfrmPhysicians::firstDetailBox() const {
    return m_name;
}

void TfrmPhysicians::FloatingShown(QObject*) {
    focusListOrFind();
}

namespace {

const FloatingLists::Registrar floatingRegistration(
    {FloatingLists::Kind::Physicians, QStringLiteral("TfrmPhysicians"),
     [](QWidget* main, QObject* opener) -> TfrmBase* {
         auto* w = new TfrmPhysicians(main);
         const Workspace* m = Workspace::current();
         w->showFloatingList(main, opener, m ? m->floatingPurpose() : QStringLiteral("Physicians"));
         return w;
     }});

} // namespace
} // namespace z6
