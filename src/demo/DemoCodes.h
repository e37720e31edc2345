#pragma once

namespace z6::DemoPractice {

struct CodeText {
    const char* code;
    const char* text;
};
struct ProcedureText {
    const char* code;
    const char* text;
    const char* amount;
};

extern const CodeText kIcd10[];
extern const int kIcd10Count;
extern const CodeText kIcd9[];
extern const int kIcd9Count;
extern const ProcedureText kProcedures[];
extern const int kProcedureCount;

} // namespace z6::DemoPractice
