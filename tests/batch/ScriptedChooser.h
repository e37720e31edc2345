#pragma once

#include "batch/EchFileChooser.h"

#include <QStringList>

// Answers the batch's questions from a script and records what was asked.
class ScriptedChooser : public z6::EchFileChooser {
public:
    QString file;                         // returned by chooseFile (empty: cancel)
    Existing existing = Existing::Cancel; // returned by askExisting
    int fileAsks = 0;
    QStringList existingAsks;
    QString lastPathSeen;

    QString chooseFile(const QString& lastPath) override {
        ++fileAsks;
        lastPathSeen = lastPath;
        return file;
    }
    Existing askExisting(const QString& path) override {
        existingAsks << path;
        return existing;
    }
};
