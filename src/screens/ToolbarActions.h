#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

namespace z6 {

// The fixed action set that every screen owns. The number is the action's bit in the set a
// screen passes to choose its visible actions.
enum class Act : int {
    FileNew = 0,
    FileOpen = 1,
    FileClose = 2,
    FileSave = 3,
    FilePrint = 4,
    FileExit = 5,
    EditCut = 6,
    EditCopy = 7,
    EditPaste = 8,
    EditDelete = 9,
    EditDuplicate = 10,
    EditReactivate = 11,
    EditEdit = 12,
    EditCommit = 13,
    EditCancel = 14,
    ViewRefresh = 15,
    ViewNotes = 16,
    EditSaveNew = 17,
    ViewExpandAll = 19,
    ViewCollapseAll = 20,
    FileImportCodes = 22,
    FileSecondaryClaim = 23,
    FileImport = 24,
    MiscScheduler = 25,
    FileScrub = 26,
};

using ActionBits = quint32;

constexpr ActionBits actBit(Act a) {
    return ActionBits(1) << int(a);
}
template <typename... A> constexpr ActionBits actBits(A... acts) {
    return (actBit(acts) | ...);
}

struct ActionInfo {
    Act act;
    const char* objectName; // actFileNew ...
    const char* caption;
    const char* hint;
    QKeySequence shortcut;
    const char* icon; // resource name under :/ui/icons/
};

namespace ToolbarActions {

// Every action of the set, in bit order.
const std::vector<ActionInfo>& all();
const ActionInfo& info(Act a);

// Toolbar layout, left to right, one list per group; a separator follows each group that has a
// visible action.
const std::vector<std::vector<Act>>& toolbarGroups();

// Caption of the Paste button (the menu entry keeps "Paste").
QString pasteButtonCaption();

// The set of a plain toolbar screen: New, Open, Exit, Cut, Copy, Paste, Delete, Archive, Edit,
// Commit, Cancel, the two tree actions and Scheduler.
ActionBits plainSet();
// The set of list-and-detail screens and the settings screen: New, Exit, Cut, Copy, Paste,
// Delete, Export, Save and Cancel.
ActionBits listSet();

} // namespace ToolbarActions
} // namespace z6
