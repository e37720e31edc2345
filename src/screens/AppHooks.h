#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace z6 {

// Entry points of parts of the program that the main window starts but does not own. Each
// part sets its own when it is linked in; an unset entry leaves the matching command disabled.
struct AppHooks {
    // Automatic backup at exit (local database, "Automatic Data Backup" on).
    std::function<void(QWidget* mainWindow)> automaticBackup;
    // File -> "Data Backup" / "Data Restore".
    std::function<void(QWidget* mainWindow)> dataBackup;
    std::function<void(QWidget* mainWindow)> dataRestore;
    // Re-reads the claims list after the settings screen connected another database.
    std::function<void()> reloadClaimsList;
    // The settings screen saved another FormType (the claims list shows Balance Due for 1).
    std::function<void(int formType)> formTypeChanged;
    // The administrator's 837P import (after the administrator password was given).
    std::function<void(QWidget* mainWindow)> import837;

    // The scrub findings list opens the claim of a finding in a review window of the claim
    // screen, with the focus on the finding's box.
    std::function<void(QWidget* parent, const QString& claimKey, const QString& findingCode)>
        openScrubReview;

    static AppHooks& instance();
};

} // namespace z6
