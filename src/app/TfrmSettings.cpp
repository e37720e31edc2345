/*
 * Shows the settings row as radio groups and writes the choices back on request. Each group is
 * kept in m_groups under its column name, so showRow fills the groups from m_row and save collects
 * their checked ids into one Row. A click on an option only starts the editing state and waits for
 * save, while password and database changes take effect at once. While m_filling is true the click
 * and change handlers do nothing, so code can set widgets without starting an edit. After a switch
 * of database, loadRow runs again because the row then comes from another database.
 */
#include "app/TfrmSettings.h"

#include "app/TdlgServerConnection.h"
#include "app/TfrmMain.h"
#include "app/TfrmSetPassword.h"
#include "data/DataFolder.h"
#include "data/DatabaseSession.h"
#include "data/DateText.h"
#include "data/DbError.h"
#include "data/MainDB.h"
#include "data/PasswordHash.h"
#include "data/ServerAddress.h"
#include "data/SettingsRow.h"
#include "screens/AppHooks.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "x12/ui/X837SettingsGroup.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace z6 {

namespace {
// Column that holds the password hash. Empty text there means that no password is set.
const char* const kPassword = "ProgPassword";
} // namespace

// Builds two columns of groups inside a scroll area. The order at the end matters: the widgets
// must exist before watchWheel looks for them and before loadRow writes to them.
TfrmSettings::TfrmSettings(QWidget* parent) : TfrmBaseSDI(parent) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    // One dialog serves the three password commands; the mode passed to run tells them apart.
    m_passwordDialog = new TfrmSetPassword(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollBox"));
    m_scroll->setWidgetResizable(true);
    auto* page = new QWidget(m_scroll);
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The number in each pair is the value stored in the column, and the text is only its label.
    // Renumbering a choice would change the meaning of rows already saved.
    left->addWidget(
        addOption(page, "TotalChargesType", QStringLiteral("Box # 24 - Total Charges"),
                  {{1, QStringLiteral("Total Charges WITH Multiplied Days or Units")},
                   {2, QStringLiteral("Total Charges WITHOUT Multiplied Days or Units")},
                   {3, QStringLiteral("Manual Charges (No Calculations)")}}));
    left->addWidget(addOption(page, "ShowWindow4",
                              QStringLiteral("Box # 26 - Patient Account No. - Auto Create"),
                              {{1, QStringLiteral("Yes")}, {2, QStringLiteral("No")}}));
    // The numbering differs from group to group: here the values are 0 and 1, while the Yes/No
    // groups above and below use 1 and 2.
    left->addWidget(addOption(page, "ShowWindow5",
                              QStringLiteral("Claims List Double-Click Behavior"),
                              {{0, QStringLiteral("Open Claim for New Copy")},
                               {1, QStringLiteral("Open Claim for Edit")}}));
    left->addWidget(addOption(page, "ShowWindow3", QStringLiteral("Print Zero Dollar Amounts"),
                              {{1, QStringLiteral("Yes")}, {2, QStringLiteral("No")}}));
    left->addWidget(addOption(page, "PrintType", QStringLiteral("Default Print Type"),
                              {{1, QStringLiteral("Print on Red CMS-1500 Form")},
                               {2, QStringLiteral("Print on Blank 8.5 x 11 Paper (Color)")},
                               {3, QStringLiteral("Print on Blank 8.5 x 11 Paper (Black)")}}));
    left->addWidget(addOption(page, "ShowWindow9", QStringLiteral("Scrub Warning before Print"),
                              {{1, QStringLiteral("Yes")}, {2, QStringLiteral("No")}}));

    auto* location = new QGroupBox(QStringLiteral("Database Location"), page);
    location->setObjectName(QStringLiteral("grpDatabaseLocation"));
    auto* locLayout = new QVBoxLayout(location);
    // The location buttons share one parent and no QButtonGroup, so Qt makes them exclusive by
    // itself. They stay out of m_groups because the location is not a column of the row.
    m_local = new QRadioButton(QStringLiteral("Local (On this Computer)"), location);
    m_local->setObjectName(QStringLiteral("rbLocal"));
    m_remote = new QRadioButton(QStringLiteral("Remote (On a Server)"), location);
    m_remote->setObjectName(QStringLiteral("rbRemote"));
    locLayout->addWidget(m_local);
    locLayout->addWidget(m_remote);
    // A database on a PostgreSQL server, for several workstations at once.
    m_server = new QRadioButton(QStringLiteral("Server (PostgreSQL)"), location);
    m_server->setObjectName(QStringLiteral("rbServer"));
    locLayout->addWidget(m_server);
    // clicked also fires when the button is already checked, so a click on Server while connected
    // to a server opens the connection dialog again with the current address.
    connect(m_server, &QRadioButton::clicked, this, [this] {
        if (!m_filling)
            switchToServer();
    });
    // clicked fires for a user's click but not for setChecked, and it comes after the button has
    // changed. A switch that is refused must therefore put the buttons back, which fillLocation
    // does.
    connect(m_local, &QRadioButton::clicked, this, [this] { locationClicked(false); });
    connect(m_remote, &QRadioButton::clicked, this, [this] { locationClicked(true); });
    left->addWidget(location);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Database Path: "), page));
    m_path = new QLabel(page);
    m_path->setObjectName(QStringLiteral("lblDatabasePath"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setWordWrap(true);
    pathRow->addWidget(m_path, 1);
    left->addLayout(pathRow);
    auto* stamp = new QGridLayout;
    stamp->addWidget(new QLabel(QStringLiteral("Changed By"), page), 0, 0);
    m_changedBy = new QLabel(page);
    m_changedBy->setObjectName(QStringLiteral("lblChangedBy"));
    stamp->addWidget(m_changedBy, 0, 1);
    stamp->addWidget(new QLabel(QStringLiteral("Date"), page), 1, 0);
    m_changeDate = new QLabel(page);
    m_changeDate->setObjectName(QStringLiteral("lblChangeDate"));
    stamp->addWidget(m_changeDate, 1, 1);
    stamp->setColumnStretch(1, 1);
    left->addLayout(stamp);
    left->addStretch(1);

    auto* password = new QGroupBox(QStringLiteral("Program Protection Password"), page);
    password->setObjectName(QStringLiteral("grpPassword"));
    auto* pwLayout = new QGridLayout(password);
    pwLayout->addWidget(new QLabel(QStringLiteral("Password"), password), 0, 0);
    m_passwordState = new QLabel(password);
    m_passwordState->setObjectName(QStringLiteral("lblPasswordState"));
    QFont bold = m_passwordState->font();
    bold.setBold(true);
    m_passwordState->setFont(bold);
    pwLayout->addWidget(m_passwordState, 0, 1);
    m_btnSet = new QPushButton(QStringLiteral("Set"), password);
    m_btnChange = new QPushButton(QStringLiteral("Change"), password);
    m_btnDisable = new QPushButton(QStringLiteral("Disable"), password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSet);
    buttons->addWidget(m_btnChange);
    buttons->addWidget(m_btnDisable);
    pwLayout->addLayout(buttons, 1, 0, 1, 2);
    connect(m_btnSet, &QPushButton::clicked, this, [this] { setPassword(); });
    connect(m_btnChange, &QPushButton::clicked, this, [this] { changePassword(); });
    connect(m_btnDisable, &QPushButton::clicked, this, [this] { disablePassword(); });
    right->addWidget(password);
    // The stored values run the other way from what one might expect: 0 is On and 1 is Off. The
    // box is kept in a member so that fillLocation can hide it.
    m_backupBox = addOption(page, "ShowWindow1", QStringLiteral("Automatic Data Backup"),
                            {{0, QStringLiteral("On")}, {1, QStringLiteral("Off")}});
    right->addWidget(m_backupBox);
    right->addWidget(addOption(page, "ICDDecimalPrint",
                               QStringLiteral("Print the decimal point in ICD Codes"),
                               {{1, QStringLiteral("Yes")}, {0, QStringLiteral("No")}}));
    right->addWidget(addOption(
        page, "FormType", QStringLiteral("Default Form Type"),
        {{1, QStringLiteral("CMS 1500 - 08/05")}, {2, QStringLiteral("CMS 1500 - 02/12")}}));
    // This group holds several values of its own and is not in m_groups. It gets the whole row in
    // showRow and adds its values to the row being saved through store.
    m_electronic = new x12::X837SettingsGroup(page);
    connect(m_electronic, &x12::X837SettingsGroup::changed, this, [this] { optionChanged(); });
    right->addWidget(m_electronic);
    right->addStretch(1);

    m_scroll->setWidget(page);
    setCentralWidget(m_scroll);
    // Reaches only widgets that exist now, so a control added to the page after this call would
    // keep its own wheel handling.
    watchWheel(m_scroll);

    setHandler(Act::EditCommit, [this] { save(); });
    setHandler(Act::EditCancel, [this] { cancelWithQuestion(); });
    loadRow();
}

// Makes one exclusive group of radio buttons for a column and registers it in m_groups, which is
// all that showRow and save need to handle it. The box owns the layout, the buttons and the button
// group; m_groups only points at them.
QGroupBox* TfrmSettings::addOption(QWidget* parent, const char* column, const QString& caption,
                                   const std::vector<std::pair<int, QString>>& choices) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QStringLiteral("grp") + QLatin1String(column));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const auto& [value, text] : choices) {
        auto* b = new QRadioButton(text, box);
        // The stored value doubles as the button id, so checkedId gives the value to save
        // directly. A choice must not use -1, which Qt returns when nothing is checked.
        group->addButton(b, value);
        layout->addWidget(b);
    }
    m_groups.insert(QLatin1String(column), group);
    connect(group, &QButtonGroup::idClicked, this, [this] { optionChanged(); });
    return box;
}

void TfrmSettings::SetToolbarActions() {
    applyToolbarActions(ToolbarActions::listSet());
    setActionCaption(Act::EditEdit, QStringLiteral("Export"));
    setActionCaption(Act::EditCommit, QStringLiteral("Save"));
    SetBtnState();
}

// Installs the filter on the widget and on its descendants at every depth, since the wheel event
// goes first to the widget under the mouse.
void TfrmSettings::watchWheel(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // A notch scrolls the box by the delta over ten, wherever the mouse is.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // One usual notch is 120, so the bar moves by 12. Turning the wheel up gives a positive
        // delta and lowers the value, and the bar keeps the result within its range.
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(bar->value() - wheel->angleDelta().y() / 10);
        // Returning true stops the event here, so neither the control under the mouse nor the
        // scroll area handles the same turn a second time.
        return true;
    }
    return TfrmBaseSDI::eventFilter(watched, event);
}

// Reads the row from the database now in use and shows it, which drops choices not yet saved and
// ends the editing state.
void TfrmSettings::loadRow() {
    MainDB& db = MainDB::instance();
    const SettingsRow settings(db);
    auto row = settings.read();
    // A table without a row gets one with the defaults, and the second read fetches what was
    // really stored.
    if (!row) {
        settings.insertWithScreenDefaults();
        row = settings.read();
    }
    // If there is still no row, an empty one is shown: lookups then fall back to their defaults
    // and the groups show no choice.
    m_row = row ? *row : Row();
    showRow();
    if (isEditing())
        EditStateChanged(false);
}

void TfrmSettings::showRow() {
    m_filling = true;
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        // A missing value becomes -1, which no button uses as its id, so it takes the same path as
        // an unknown number. A FormType of 7, for example, finds no button and leaves both choices
        // blank.
        const int v = m_row.integer(it.key(), -1);
        if (QAbstractButton* b = it.value()->button(v)) {
            b->setChecked(true);
        } else {
            // A value no choice stands for shows no choice.
            it.value()->setExclusive(false);
            // An exclusive group refuses to uncheck its checked button, so exclusivity is off for
            // this loop and back on afterwards. Otherwise the choice of the row shown before would
            // stay visible.
            for (QAbstractButton* other : it.value()->buttons())
                other->setChecked(false);
            it.value()->setExclusive(true);
        }
    }
    m_changedBy->setText(m_row.text(QStringLiteral("ChangeUser")));
    const QDateTime when = m_row.timestamp(QStringLiteral("ChangeDate"));
    // A stamp that cannot be read as a date is shown as its raw text, so it does not vanish from
    // the screen.
    m_changeDate->setText(when.isValid() ? DateText::toAuditDisplay(when)
                                         : m_row.text(QStringLiteral("ChangeDate")));
    m_electronic->showRow(m_row);
    m_filling = false;
    fillPassword();
    fillLocation();
}

void TfrmSettings::optionChanged() {
    // Option buttons do not send idClicked for setChecked, but the electronic claims group reports
    // through its own signal, and this check ignores what it sends while showRow fills it.
    if (m_filling)
        return;
    // Only the first change starts the editing state; later ones find it already on.
    if (!isEditing())
        EditStateChanged(true);
}

QButtonGroup* TfrmSettings::optionGroup(const QString& column) const {
    return m_groups.value(column);
}

// Returns -1 both for a column without a group and for a group with no choice checked.
int TfrmSettings::shownValue(const QString& column) const {
    const QButtonGroup* g = m_groups.value(column);
    return g ? g->checkedId() : -1;
}

void TfrmSettings::chooseValue(const QString& column, int value) {
    // click() sends the same signals as the mouse, so optionChanged runs as well. An unknown
    // column or value does nothing.
    if (QButtonGroup* g = m_groups.value(column))
        if (QAbstractButton* b = g->button(value))
            b->click();
}

// Gathers the values on the screen into a new Row, stores it and reads it back. An error from the
// database leaves the function before the reload, so the choices stay on the screen.
void TfrmSettings::save() {
    MainDB& db = MainDB::instance();
    // Taken before loadRow replaces m_row, because the comparison at the end needs the form type
    // from before the save.
    const int oldForm = m_row.integer(QStringLiteral("FormType"), 2);
    Row values;
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it)
        if (it.value()->checkedId() != -1)
            values.set(it.key(), it.value()->checkedId());
    // The password has no group, so it is copied from m_row. storePassword relies on this: it puts
    // the new value in m_row and then calls save.
    values.set(QLatin1String(kPassword), m_row.text(QLatin1String(kPassword)));
    m_electronic->store(values);
    SettingsRow(db).set(values); // stamps ChangeUser and ChangeDate
    // If FormType shows no choice it is absent from values; the old value then stands in and no
    // change is reported.
    const int newForm = values.integer(QStringLiteral("FormType"), oldForm);
    loadRow();
    EditStateChanged(false);
    // The hook runs after the row is stored and reloaded, so a listener that reads the settings
    // finds the new value. Going from 1 to 2 calls it with 2; saving 2 over 2 does not call it.
    if (newForm != oldForm)
        if (auto& f = AppHooks::instance().formTypeChanged)
            f(newForm);
}

// Choices live only in the widgets until save, so reading the row again is enough to undo them.
void TfrmSettings::DiscardEdits() {
    loadRow();
    EditStateChanged(false);
}

// --- password -----------------------------------------------------------------------------

QString TfrmSettings::passwordState() const {
    return m_passwordState->text();
}

// Set is offered only without a password, Change and Disable only with one. The hash itself is
// never shown.
void TfrmSettings::fillPassword() {
    const bool set = !m_row.text(QLatin1String(kPassword)).isEmpty();
    m_passwordState->setText(set ? QStringLiteral("Set") : QStringLiteral("Not Set"));
    m_btnSet->setEnabled(!set);
    m_btnChange->setEnabled(set);
    m_btnDisable->setEnabled(set);
}

// Takes the hash to store, or an empty string to remove the password.
void TfrmSettings::storePassword(const QString& value) {
    // The row is posted with the new value (and any other pending change).
    m_row.set(QLatin1String(kPassword), value);
    try {
        save();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        // m_row still holds the value that could not be stored. Reading the row again replaces it,
        // so that a later save does not write it and the label shows the stored state.
        loadRow();
    }
}

// The dialog is given the stored hash and returns the typed password, or nothing. Nothing or an
// empty text changes nothing; otherwise only the hash of the text reaches the row.
void TfrmSettings::setPassword() {
    const auto result =
        m_passwordDialog->run(TfrmSetPassword::Mode::Set, m_row.text(QLatin1String(kPassword)));
    if (result && !result->isEmpty())
        storePassword(PasswordHash::hash(*result));
}

void TfrmSettings::changePassword() {
    const auto result =
        m_passwordDialog->run(TfrmSetPassword::Mode::Change, m_row.text(QLatin1String(kPassword)));
    if (result && !result->isEmpty())
        storePassword(PasswordHash::hash(*result));
}

// Here any result counts as consent, even an empty one, since its text is not used. The empty
// string that is stored makes fillPassword show "Not Set".
void TfrmSettings::disablePassword() {
    const auto result =
        m_passwordDialog->run(TfrmSetPassword::Mode::Disable, m_row.text(QLatin1String(kPassword)));
    if (result)
        storePassword(QString());
}

// --- database location --------------------------------------------------------------------

bool TfrmSettings::isRemoteShown() const {
    // False for a PostgreSQL server as well, which has its own button. This reads the button and
    // not DBPath.cfg, so the two can differ between a click and the next fillLocation.
    return m_remote->isChecked();
}

bool TfrmSettings::isServerShown() const {
    return m_server->isChecked();
}

QString TfrmSettings::databasePathText() const {
    return m_path->text();
}

// Sets the buttons and the path from DBPath.cfg, not from the last click. The switch functions
// also call it to take back a click that was cancelled or failed.
void TfrmSettings::fillLocation() {
    // The earlier value is put back at the end, so a call made while another fill is running does
    // not end that one early.
    const bool filling = m_filling;
    m_filling = true;
    QString remote;
    try {
        remote = DataFolder::remoteDatabasePath();
    } catch (const Error& e) {
        remote = QStringLiteral("?");
        m_path->setToolTip(e.message());
    }
    // The presence of DBPath.cfg alone decides between local and not local; its content then tells
    // a server from a database file.
    const bool isRemote = QFileInfo::exists(DataFolder::dbPathCfg());
    const bool isServer = isRemote && MainDB::isServerPath(remote);
    // Exactly one of these three conditions is true. Checking that button unchecks the others, as
    // Qt ignores an attempt to uncheck the checked one directly.
    m_remote->setChecked(isRemote && !isServer);
    m_server->setChecked(isServer);
    m_local->setChecked(!isRemote);
    QString shown = isRemote ? remote : QStringLiteral("Local");
    if (isServer) {
        // If the address cannot be parsed, the text from the file stays as the path and the reason
        // goes into the tooltip.
        try {
            shown = ServerAddress::parse(remote).display();
        } catch (const Error& e) {
            m_path->setToolTip(e.message());
        }
    }
    m_path->setText(shown);
    // The automatic backup only runs on the local database.
    m_backupBox->setVisible(!isRemote);
    m_filling = filling;
}

// Ignores a click on the location already in use. On a server both wasRemote and wasLocal are
// false, so either button starts a switch.
void TfrmSettings::locationClicked(bool remote) {
    if (m_filling)
        return;
    // A server connection is kept in DBPath.cfg too, but is neither of these two.
    bool onServer = false;
    try {
        // When the file cannot be read, onServer stays false, and an existing DBPath.cfg counts as
        // a remote file.
        onServer = MainDB::isServerPath(DataFolder::remoteDatabasePath());
    } catch (const Error&) {
    }
    const bool wasRemote = QFileInfo::exists(DataFolder::dbPathCfg()) && !onServer;
    const bool wasLocal = !QFileInfo::exists(DataFolder::dbPathCfg());
    if ((remote && wasRemote) || (!remote && wasLocal))
        return;
    if (remote)
        switchToRemote();
    else
        switchToLocal();
}

// Returns false after showing the error, so callers only need to restore the buttons.
bool TfrmSettings::connectTo(const QString& path) {
    try {
        // The same open-and-prepare path as the start-up; the database in use stays when the
        // other one cannot be used.
        DatabaseSession::instance().open(path, false, true);
        return true;
    } catch (const Error& e) {
        Prompts::error(this, e.message());
        return false;
    }
}

void TfrmSettings::switchToRemote() {
    if (Prompts::current().ask(
            this, windowTitle(),
            QStringLiteral("Are you sure to disconnect from the Local Database ?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        fillLocation();
        return;
    }
    const QString path = Prompts::current().openFileName(
        this, QStringLiteral("Remote Database"), DataFolder::path(),
        QStringLiteral("TarselClaim CMS1500 Database (formsdb.abs)"));
    // A cancelled file dialog gives an empty path, so connectTo is not tried. DBPath.cfg is
    // untouched up to here and still names the earlier location.
    if (path.isEmpty() || !connectTo(path)) {
        fillLocation();
        return;
    }
    Prompts::info(this, QStringLiteral("You are now connected to ") + path + QStringLiteral("."));
    try {
        // Written only after the connection worked, and before loadRow, whose fillLocation reads
        // this file to set the buttons.
        DataFolder::writeRemoteDatabasePath(path);
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
    loadRow();
    // The backup entries of the main window depend on the location too; without a main window
    // there is nothing to update.
    if (TfrmMain* main = TfrmMain::instance())
        main->updateBackupEntries();
}

void TfrmSettings::switchToServer() {
    ServerAddress shown;
    // The dialog starts with the current server address if there is one. When the file cannot be
    // read or parsed, it starts with a default ServerAddress.
    try {
        const QString current = DataFolder::remoteDatabasePath();
        if (MainDB::isServerPath(current))
            shown = ServerAddress::parse(current);
    } catch (const Error&) {
    }
    const std::optional<ServerAddress> address = TdlgServerConnection::ask(this, shown);
    // toText is the form used for connecting and for DBPath.cfg, while display is the form for the
    // user. No question is asked first, as cancelling the dialog already leaves things as they
    // are.
    if (!address || !connectTo(address->toText())) {
        fillLocation();
        return;
    }
    Prompts::info(this, QStringLiteral("You are now connected to ") + address->display() +
                            QStringLiteral("."));
    try {
        // Kept where a remote file's path is kept; it holds no password.
        DataFolder::writeRemoteDatabasePath(address->toText());
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
    loadRow();
    if (TfrmMain* main = TfrmMain::instance())
        main->updateBackupEntries();
}

void TfrmSettings::switchToLocal() {
    if (Prompts::current().ask(
            this, windowTitle(), QStringLiteral("Are you sure to return to the Local Database?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        fillLocation();
        return;
    }
    if (!connectTo(DataFolder::defaultDatabasePath())) {
        fillLocation();
        return;
    }
    Prompts::info(this, QStringLiteral("You are now connected to Local Database."));
    try {
        // Removing the file is what marks the database as local, so it must be gone before loadRow
        // looks for it.
        DataFolder::removeRemoteDatabasePath();
    } catch (const Error& e) {
        Prompts::error(this, e.message());
    }
    loadRow();
    if (TfrmMain* main = TfrmMain::instance())
        main->updateBackupEntries();
}

namespace {
// Registers the screen as module 9 when this object is initialised, so no code here calls it. The
// function builds a new screen on each call, with the given widget as its parent.
const ModuleRegistry::Registrar
    settingsModule({9,
                    ModuleRegistry::Edition::Any,
                    [](QWidget* main) -> TfrmBaseSDI* { return new TfrmSettings(main); },
                    false,
                    {}});
} // namespace

} // namespace z6
