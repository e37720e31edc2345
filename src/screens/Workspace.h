#pragma once

#include "data/DatabaseSession.h"

#include <QString>
#include <memory>

class QMenu;

namespace z6 {

// What the screens need of the main window that hosts them: values shared by the whole run.
// The main window implements it and registers itself; screens ask Workspace::current() and
// cope with none (a screen shown on its own in a test, or from the command-line tool).
class Workspace {
public:
    virtual ~Workspace();

    // The registered workspace, nullptr when there is none.
    static Workspace* current();

    // The purpose a floating list was opened for ("ScrubList", "Physicians", ...).
    virtual QString floatingPurpose() const = 0;
    // "Include Inactive" of the patient list, kept for the whole run.
    virtual bool includeInactive() const = 0;
    virtual void setIncludeInactive(bool on) = 0;
    // Appends the floating record lists (Patient, Facility, ..., Procedure) to a context menu,
    // after a separator when the menu has items already.
    virtual void addRecordListsToMenu(QMenu* menu) = 0;
    // The state of the database in use: code lists, database version, template used last.
    // Replaced whole when another database is connected; DatabaseSession::stateReplaced
    // announces each new one. Never null.
    virtual std::shared_ptr<const DatabaseState> databaseState() const = 0;

protected:
    // The implementing window registers itself once built and unregisters when it goes.
    static void setCurrent(Workspace* workspace);
};

} // namespace z6
