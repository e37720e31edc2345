/*
 * Holds the fixed tables behind the screens' actions: what each action looks like, how toolbar
 * buttons are grouped, and two ready-made visible sets. The Act value ties them together: it finds
 * the entry in the list, names the button in a group and gives the bit in a set. The tables are
 * built on first use and never change afterwards, so the references handed out stay valid until
 * the program ends.
 */
#include "screens/ToolbarActions.h"

#include <QCoreApplication>

namespace z6::ToolbarActions {

// An empty {} in the shortcut place means the action has no key. Captions can differ from the Act
// name: EditDuplicate reads "Archive", EditReactivate "Restore" and FileImport "Admin".
const std::vector<ActionInfo>& all() {
    static const std::vector<ActionInfo> list = {
        {Act::FileNew, "actFileNew", "New", "New", QKeySequence(Qt::CTRL | Qt::Key_N), "new"},
        {Act::FileOpen, "actFileOpen", "Open", "Open", QKeySequence(Qt::CTRL | Qt::Key_O), "open"},
        {Act::FileClose, "actFileClose", "Close Batch", "Close Batch", {}, "closebatch"},
        {Act::FileSave, "actFileSave", "Save", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), "save"},
        {Act::FilePrint, "actFilePrint", "Print", "Print", QKeySequence(Qt::CTRL | Qt::Key_P),
         "print"},
        {Act::FileExit, "actFileExit", "E&xit", "Exit", {}, "exit"},
        {Act::EditCut, "actEditCut", "Cut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {Act::EditCopy, "actEditCopy", "Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {Act::EditPaste, "actEditPaste", "Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V),
         "paste"},
        {Act::EditDelete, "actEditDelete", "Delete", "Delete",
         QKeySequence(Qt::CTRL | Qt::Key_Delete), "delete"},
        {Act::EditDuplicate, "actEditDuplicate", "Archive", "Archive",
         QKeySequence(Qt::CTRL | Qt::Key_T), "archive"},
        {Act::EditReactivate, "actEditReactivate", "Restore", "Restore",
         QKeySequence(Qt::CTRL | Qt::Key_R), "restore"},
        {Act::EditEdit, "actEditEdit", "Edit", "Edit", QKeySequence(Qt::CTRL | Qt::Key_E), "edit"},
        {Act::EditCommit, "actEditCommit", "Commit", "Commit",
         QKeySequence(Qt::CTRL | Qt::Key_Return), "commit"},
        {Act::EditCancel, "actEditCancel", "Cancel", "Cancel", {}, "cancel"},
        {Act::ViewRefresh, "actViewRefresh", "Refresh", "Refresh", QKeySequence(Qt::Key_F5),
         "refresh"},
        {Act::ViewNotes, "actViewNotes", "Notes", "Notes", {}, "notes"},
        {Act::EditSaveNew, "actEditSaveNew", "Save New", "Save New", {}, "savenew"},
        {Act::ViewExpandAll, "actViewExpandAll", "Tree - Expand All", "Tree - Expand All",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), "expand"},
        {Act::ViewCollapseAll, "actViewCollapseAll", "Tree - Collapse All", "Tree - Collapse All",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), "collapse"},
        {Act::FileImportCodes,
         "actFileImportCodes",
         "Import Codes",
         "Import Codes",
         {},
         "importcodes"},
        {Act::FileSecondaryClaim, "actFileSecondaryClaim", "Sec. Claim", "Sec. Claim",
         QKeySequence(Qt::CTRL | Qt::Key_L), "secclaim"},
        {Act::FileImport, "actFileImport", "Admin", "Admin", {}, "admin"},
        {Act::MiscScheduler, "ActMiscScheduler", "Scheduler", "Scheduler", {}, "scheduler"},
        {Act::FileScrub, "actFileScrub", "Scrub", "Scrub Minimum Requirement", {}, "scrub"},
    };
    return list;
}

// Searches by value because an action's number is not its place in the list: 18 and 21 are unused,
// so ViewExpandAll has number 19 but stands at index 18.
const ActionInfo& info(Act a) {
    for (const ActionInfo& i : all())
        if (i.act == a)
            return i;
    // Reaching this point is undefined behaviour, so a new Act value needs its entry in all()
    // before anything asks for it.
    Q_UNREACHABLE();
}

// The order here is independent of the bit numbers. FileExit and the two tree actions are in no
// group, so a set that includes them adds no button through this layout.
const std::vector<std::vector<Act>>& toolbarGroups() {
    // The administrator command stands just before Scheduler; no action set shows it.
    static const std::vector<std::vector<Act>> groups = {
        {Act::FileNew, Act::FileOpen, Act::FileSecondaryClaim},
        {Act::FileSave, Act::FileClose, Act::FileScrub, Act::FilePrint},
        {Act::EditCut, Act::EditCopy, Act::EditPaste},
        {Act::EditDelete, Act::EditDuplicate, Act::EditReactivate, Act::EditEdit},
        {Act::EditSaveNew, Act::EditCommit, Act::EditCancel},
        {Act::ViewRefresh, Act::ViewNotes},
        {Act::FileImportCodes},
        {Act::FileImport, Act::MiscScheduler},
    };
    return groups;
}

// The spaces on both sides are part of the caption and make the button wider than the word alone.
QString pasteButtonCaption() {
    return QStringLiteral("  Paste  ");
}

// Each action contributes one bit: New, Open and Exit alone would give 1 + 2 + 32 = 35. Adding an
// action here makes it visible, but it still needs a handler to be enabled.
ActionBits plainSet() {
    return actBits(Act::FileNew, Act::FileOpen, Act::FileExit, Act::EditCut, Act::EditCopy,
                   Act::EditPaste, Act::EditDelete, Act::EditDuplicate, Act::EditEdit,
                   Act::EditCommit, Act::EditCancel, Act::ViewExpandAll, Act::ViewCollapseAll,
                   Act::MiscScheduler);
}

// The plain set without Open, Archive, the two tree actions and Scheduler.
ActionBits listSet() {
    return actBits(Act::FileNew, Act::FileExit, Act::EditCut, Act::EditCopy, Act::EditPaste,
                   Act::EditDelete, Act::EditEdit, Act::EditCommit, Act::EditCancel);
}

} // namespace z6::ToolbarActions
