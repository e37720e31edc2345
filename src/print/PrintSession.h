#pragma once

#include "print/HCFAPrintSettings.h"

#include <QString>
#include <memory>

namespace z6::print {

// What the program keeps about printing for the rest of its run: the print settings of the
// last print dialog, the chosen printer's paper source, the alignment-test flag of "Align
// Printer", the title of PDF output and the PDF folder once chosen.
struct PrintSession {
    std::shared_ptr<THCFAPrintSettings> currentSettings;
    int paperSource = -1; // none remembered yet
    bool alignTest = false;
    QString printTitle; // set by the claims list; empty at program start
    QString pdfFolder;  // asked once per run, ends with a separator

    static PrintSession& instance();
};

// A print title made safe as a file name: path separators and characters that file systems
// refuse become "_", and an empty title becomes "Claim".
QString pdfFileNameFromTitle(const QString& title);

} // namespace z6::print
