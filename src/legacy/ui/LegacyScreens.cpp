// The legacy restore's screens take their places in the "Data Restore" command.
#include "backup/ui/BackupCommands.h"
#include "backup/ui/BackupPrompts.h"
#include "legacy/ui/TfrmMainDBConv.h"
#include "legacy/ui/TfrmRestore42.h"

namespace z6::legacy {
namespace {

const bool linked = [] {
    backup::BackupPrompts::legacyQuestion() = &TfrmRestore42::ask;
    backup::BackupCommands::legacyFinished() = &TfrmMainDBConv::showResult;
    return true;
}();

} // namespace
} // namespace z6::legacy
