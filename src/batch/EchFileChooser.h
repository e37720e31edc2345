#pragma once

#include <QString>

namespace z6 {

// How a batching asks for its file: the window program shows its dialogs, the command-line
// tool answers from its options, tests answer from a script.
class EchFileChooser {
public:
    enum class Existing { Append, Overwrite, Cancel };

    virtual ~EchFileChooser() = default;
    // The file to write the batch to; empty when the user cancels. lastPath is the batch file
    // last used (empty at first), to start the choice from.
    virtual QString chooseFile(const QString& lastPath) = 0;
    // The chosen file exists: append to it, overwrite it, or cancel.
    virtual Existing askExisting(const QString& path) = 0;
};

} // namespace z6
