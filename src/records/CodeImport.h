#pragma once

#include "data/MainDB.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace z6 {

// The three code tables that can be replaced wholesale from a comma-separated file.
enum class CodeKind { Icd9, Icd10, Procedures };

// Replacing a code table from a comma-separated file ("Import Codes"). The whole replacement is
// one transaction: a file that cannot be read or a line that cannot be stored leaves the
// current codes exactly as they were.
namespace CodeImport {

// The table a kind of code lives in: "Diagnosis", "DiagnosisICD10" or "ProcedureCode".
QString tableName(CodeKind kind);
// "icd9", "icd10", "procedures" -> kind; false for anything else.
bool kindFromName(const QString& name, CodeKind* kind);

// Texts of the screens that run the import.
QString fileDialogTitle(); // "Select Diagnosis Code File"
QString fileDialogFilter();
QString warningText(CodeKind kind, const QString& path);
QString progressText(CodeKind kind); // "Loading ICD9 Diagnosis Codes", ...

// Diagnosis lines: fields separated by commas only; a field starting with a double quote runs
// to its closing quote (a doubled quote stands for one) and may hold commas; spaces are kept.
QStringList splitDiagnosisLine(const QString& line);
// Procedure lines: the loose comma-text split (runs of spaces and control characters separate
// fields too) unless that broke a field at a space, in which case the line is cut at every
// comma, quotes and all.
QStringList splitProcedureLine(const QString& line);

// The file's lines (CR, LF or CR LF breaks), decoded as UTF-8, or as Latin-1 when the file is
// not valid UTF-8. Throws Error when the file cannot be read.
QStringList readLines(const QString& path);

// Called after each stored code with the codes stored so far and the number of lines. It may
// throw (Cancelled, when the user stops a run): the import then changes nothing.
using Progress = std::function<void(int stored, int lines)>;

// Deletes every code of the table and stores the codes of the lines, in one transaction.
// Lines with fewer than two fields or an empty second field are skipped. Throws Error (nothing
// changed) when no line holds a code or a value is wider than its column. Returns the number of
// codes stored.
int importLines(MainDB& db, CodeKind kind, const QStringList& lines, const Progress& progress = {});
// readLines + importLines.
int importFile(MainDB& db, CodeKind kind, const QString& path, const Progress& progress = {});

} // namespace CodeImport
} // namespace z6
