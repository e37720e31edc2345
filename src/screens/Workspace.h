#pragma once

#include "data/DatabaseSession.h"
#include "screens/ModuleRegistry.h"

#include <QString>
#include <QStringList>
#include <memory>

class QMenu;
class QObject;

namespace z6 {

class EchBatch;
class TfrmBase;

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

    // --- what the claim screens share with the main window ------------------------------------
    // The claim-to-open value: "0" a new claim, a key to edit, "~" and a key for a new copy.
    virtual QString claimToOpen() const { return QStringLiteral("0"); }
    virtual void setClaimToOpen(const QString&) {}
    // The module docked now (-1 when none).
    virtual int currentModule() const { return -1; }
    // In-memory code lists: "ICD9", "ICD10" or "Procs".
    virtual QStringList codeList(const QString&) const { return {}; }
    // Opens a floating list; the opener gets the chosen row (pick mode).
    virtual TfrmBase* openFloatingList(FloatingLists::Kind, QObject*) { return nullptr; }
    // The template last applied to a new claim (written to the settings row at exit).
    virtual QString defaultTemplateKey() const { return {}; }
    virtual void setDefaultTemplateKey(const QString&) {}
    // A claim screen saved a claim: the claims list is read again and selects it.
    virtual void claimSaved(const QString&) {}
    // The claim batch file kept open between claims (nullptr when there is none).
    virtual EchBatch* echBatch() const { return nullptr; }
    // Zoom of the claim form, kept in AppSettings.ini; only used at 96 pixels per inch.
    virtual int pixelsPerInch() const { return 96; }
    virtual int sizingFactor() const { return 0; }
    virtual void setSizingFactor(int) {}
    virtual bool sizingEnabled() const { return true; }
    virtual void setSizingEnabled(bool) {}

    // --- what the scheduler shares with the main window ----------------------------------------
    // Sets the purpose the next floating list is opened for ("Physicians", "Show As", ...).
    virtual void setFloatingPurpose(const QString&) {}
    // Puts a docked screen's menus in place of the main window's own (an empty list gives the
    // window its own menus back). False when the window cannot.
    virtual bool setScreenMenus(const QList<QMenu*>&) { return false; }

    // --- what a restore needs -----------------------------------------------------------------
    // Closes the docked screen and the floating lists before a restore changes the rows under
    // them (each may ask about its edits); false when one stayed open.
    virtual bool closeScreensForRestore() { return true; }
    // A restore changed the data: lists and code lists are read again and the home screen
    // shows.
    virtual void dataRestored() {}

    // --- the claims list -----------------------------------------------------------------------
    // The claim the claims list selects: the row focused when it closed, the claim saved last,
    // the row an action started from.
    virtual QString rememberedClaim() const { return {}; }
    virtual void setRememberedClaim(const QString&) {}
    // "Include Inactive Claims", kept for the whole run.
    virtual bool includeInactiveClaims() const { return false; }
    virtual void setIncludeInactiveClaims(bool) {}
    // Opens the claim screen of the current edition on a stored claim.
    enum class ClaimOpening { Edit, NewCopy, MakeSecondary };
    virtual void openClaim(const QString&, ClaimOpening) {}

protected:
    // The implementing window registers itself once built and unregisters when it goes.
    static void setCurrent(Workspace* workspace);
};

} // namespace z6
