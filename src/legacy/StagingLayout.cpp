#include "legacy/StagingLayout.h"

#include "data/DbError.h"

namespace z6::legacy::StagingLayout {

namespace {

using T = Type;

struct Builder {
    Table t;
    explicit Builder(const char* name, const char* key) {
        t.name = QString::fromLatin1(name);
        t.columns.push_back({QString::fromLatin1(key), T::Key});
    }
    Builder& add(const char* name, Type type = T::Text) {
        t.columns.push_back({QString::fromLatin1(name), type});
        return *this;
    }
    Builder& texts(std::initializer_list<const char*> names) {
        for (const char* n : names)
            add(n);
        return *this;
    }
    Builder& audit() { return add("ChangeUser").add("ChangeDate", T::Stamp); }
};

QString lineName(const char* prefix, int n, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

Table claimMaster() {
    Builder b("PatientsTable", "ID_Patient");
    b.texts({"edt_Title_1",   "edt_Title_2",  "edt_Title_2a", "edt_Title_City", "edt_Title_State",
             "edt_Title_Zip", "edt_1a",       "edt_2",        "edt_4",          "edt_5",
             "edt_5_CITY",    "edt_st_1",     "edt_5_ZIP",    "edt_5_PHONE",    "edt_7",
             "edt_7_CITY",    "edt_st_2",     "edt_7_ZIP",    "edt_7_PHONE",    "edt_9",
             "edt_9a",        "edt_9c",       "edt_9d",       "edt_st_3",       "edt_10d",
             "edt_11",        "edt_11b",      "edt_11c",      "edt_12_1",       "edt_13",
             "edt_17",        "edt_17a",      "edt_19",       "edt_20",         "edt_21_1",
             "edt_21_2",      "edt_21_3",     "edt_21_4",     "edt_22_1",       "edt_22_2",
             "edt_23",        "edt_25",       "edt_26",       "edt_28",         "edt_29",
             "edt_30",        "edt_31_1",     "edt_31_2",     "edt_32_1",       "edt_32_2",
             "edt_32_3",      "edt_32_5",     "edt_32_6",     "edt_33_1",       "edt_33_2",
             "edt_33_city",   "edt_33_state", "edt_33_zip",   "edt_33_4",       "Status",
             "edt_notes"});
    b.audit();
    // Came with 4.0 (the identifiers of the 08/05 form).
    b.texts({"edt_17a_1", "edt_17b", "edt_32_a", "edt_32_4", "edt_33_a", "edt_33_5", "PayorID"});
    // Came with 4.2.
    b.add("ServiceDate", T::Date)
        .add("CreateDate", T::Stamp)
        .add("isActive")
        .add("use4DigitSvcYear");
    return b.t;
}

Table claimDates() {
    Builder b("Patient_Date", "ID_Patient");
    for (const char* c : {"edtD_3", "edtD_9b", "edtD_11a", "edtD_12_2", "edtD_14", "edtD_15",
                          "edtD_16_1", "edtD_16_2", "edtD_18_1", "edtD_18_2", "edD_31_3"})
        b.add(c, T::Date);
    for (int n = 1; n <= 6; ++n)
        b.t.columns.push_back({lineName("edtD_24a_", n), T::Date});
    for (int n = 1; n <= 6; ++n)
        b.t.columns.push_back({lineName("edtD_24a_TO", n), T::Date});
    return b.t;
}

Table claimChecks() {
    Builder b("Patient_Check", "ID_Patient");
    for (const char* c :
         {"chk_1", "chk_3", "chk_6", "chk_8_1", "chk_8_2", "chk_8_2_1", "chk_9", "chk_10_1",
          "chk_10_2", "chk_10_3", "chk_11a", "chk_11d", "chk_20", "chk_25", "chk_27"})
        b.add(c, T::Number);
    return b.t;
}

Table serviceLines() {
    Builder b("Patient_Gr_24", "ID_Patient");
    for (int n = 1; n <= 6; ++n)
        for (const char* prefix :
             {"edt_24b_", "edt_24d_", "edt_24e_", "edt_24f_", "edt_24g_", "edt_24h_"}) {
            b.t.columns.push_back({lineName(prefix, n), T::Text});
            if (QLatin1String(prefix) == QLatin1String("edt_24d_"))
                b.t.columns.push_back({modifierRun(n), T::Text});
        }
    // Came with 4.0: the rendering provider's identifiers of each line (6 x 4 columns).
    for (int n = 1; n <= 6; ++n)
        for (const char* prefix :
             {"edt_24i_", "edt_idqualifier_", "edt_rendprov_nonnpi_", "edt_rendprov_npi_"})
            b.t.columns.push_back({lineName(prefix, n), T::Text});
    return b.t;
}

Table patients() {
    Builder b("Patient", "ID_Patient");
    b.texts({"Pt_ID", "Pt_Name", "Pt_Street", "Pt_City", "Pt_State", "Pt_ZipCode", "Pt_Phone"});
    b.add("Pt_DOB", T::Date);
    for (const char* c : {"Pt_Sex", "Pt_Relation", "Pt_StatusMar", "Pt_StatusEmp", "Pt_StatusEdu",
                          "Pt_CondEmp", "Pt_CondAuto"})
        b.add(c, T::Number);
    b.add("Pt_CondAutoState").add("Pt_CondOther", T::Number).add("Pt_LocalUse");
    b.texts({"In_Program", "In_IDNumber", "In_Name", "In_Street", "In_City", "In_State",
             "In_ZipCode", "In_Phone"});
    b.add("In_DOB", T::Date).add("In_Sex", T::Number);
    b.texts({"In_PolicyNum", "In_EmpName", "In_PlanName"});
    b.add("In_AnotherPlan", T::Number)
        .add("Ot_Name")
        .add("Ot_DOB", T::Date)
        .add("Ot_Sex", T::Number);
    b.texts({"Ot_PolicyNum", "Ot_EmpName", "Ot_PlanName"});
    b.audit();
    b.add("Pt_Notes");
    return b.t;
}

Table settings() {
    Builder b("Setting", "ID_Setting");
    for (const char* c : {"FormType", "TotalChargesType", "PrintType", "ShowWindow1", "ShowWindow3",
                          "ShowWindow4", "ShowWindow5", "BalanceDueType", "AssignmentType"})
        b.add(c, T::Number);
    b.texts({"Name_33", "Street_33", "City_33", "State_33", "Zip_33", "Phone_33", "NPINumber_33",
             "NonNPIID_33", "TaxID"});
    b.add("TaxIDType", T::Number).add("POS_24B").add("SignatureOnFile");
    b.audit();
    return b.t;
}

std::vector<Table> build() {
    std::vector<Table> all;
    all.push_back(claimMaster());
    all.push_back(claimChecks());
    all.push_back(claimDates());
    all.push_back(serviceLines());
    all.push_back(patients());
    all.push_back(
        Builder("Facility", "ID_Facility")
            .texts({"Name", "Street", "City", "State", "Zip", "Phone", "NPINumber", "ID_Number"})
            .audit()
            .t);
    all.push_back(
        Builder("Insurance", "ID_Insurance")
            .texts({"Name", "Street", "Street2", "City", "State", "Zip", "Phone", "PayorID"})
            .audit()
            .t);
    all.push_back(
        Builder("Provider", "ID_Provider")
            .texts({"Name", "Street", "City", "State", "Zip", "Phone", "NPINumber", "PIN", "TaxID"})
            .add("TaxIDType", T::Number)
            .audit()
            .t);
    all.push_back(Builder("RefProvider", "ID_RefProvider")
                      .texts({"Name", "Street", "City", "State", "Zip", "Phone", "NPINumber",
                              "NonNPICode", "ID_Number"})
                      .audit()
                      .t);
    all.push_back(Builder("Diagnosis", "ID_Diagnosis").texts({"Code", "Description"}).audit().t);
    all.push_back(Builder("ProcedureCode", "ID_ProcedureCode")
                      .texts({"Code", "Description", "Amount"})
                      .audit()
                      .t);
    all.push_back(settings());
    all.push_back(Builder("RenProvider", "ID_RenProvider")
                      .texts({"Name", "NPINumber", "NonNPICode", "NonNPIID"})
                      .audit()
                      .t);
    all.push_back(Builder("PlanProgram", "ID_PlanProgram").texts({"Name", "Misc"}).audit().t);
    return all;
}

} // namespace

QStringList Table::names() const {
    QStringList l;
    for (const Column& c : columns)
        l << c.name;
    return l;
}

int Table::indexOf(const QString& column) const {
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool versionFromStamp(const QString& stamp, Version& out) {
    if (stamp == QLatin1String("3.03"))
        out = Version::V303;
    else if (stamp == QLatin1String("4.0_20061001"))
        out = Version::V40;
    else if (stamp == QLatin1String("4.2_20070401"))
        out = Version::V42a;
    else if (stamp == QLatin1String("4.2_20080620"))
        out = Version::V42b;
    else
        return false;
    return true;
}

const std::vector<Table>& tables() {
    static const std::vector<Table> all = build();
    return all;
}

const Table& table(const QString& name) {
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw Error(QStringLiteral("The staging database has no table %1.").arg(name));
}

QStringList recordTables() {
    return {QStringLiteral("Patient"),       QStringLiteral("Facility"),
            QStringLiteral("Insurance"),     QStringLiteral("Provider"),
            QStringLiteral("RefProvider"),   QStringLiteral("Diagnosis"),
            QStringLiteral("ProcedureCode"), QStringLiteral("RenProvider"),
            QStringLiteral("PlanProgram")};
}

int masterColumnsMissing(Version v) {
    switch (v) {
    case Version::V303:
        return 11;
    case Version::V40:
        return 4;
    default:
        return 0;
    }
}

int serviceLineColumnsMissing(Version v) {
    return v == Version::V303 ? 24 : 0;
}

QString modifierRun(int line) {
    return lineName("edt_24d_", line, "_1");
}

} // namespace z6::legacy::StagingLayout
