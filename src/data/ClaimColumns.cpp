#include "data/ClaimColumns.h"

#include "data/CaseInsensitive.h"

namespace z6::ClaimColumns {

namespace {

using K = Kind;

std::vector<Column> buildBase() {
    std::vector<Column> c;
    auto add = [&c](const char* n, Kind k, int w = 0) {
        c.push_back({QString::fromLatin1(n), k, w});
    };
    auto text = [&](const char* n, int w) { add(n, K::Text, w); };

    add("ID_Claim", K::Text, 38);
    add("IsActive", K::Flag, 1);
    add("isPaid", K::Flag, 1);
    text("Status", 10);
    text("Ledger_Status", 20);
    text("Ledger_Status_Desc", 100);
    text("ID_Claim_Primary", 38);
    text("ID_Claim_Secondary", 38);
    add("ServiceDate", K::Date);
    text("CreateUser", 255);
    add("CreateDate", K::Timestamp);
    text("ChangeUser", 255);
    add("ChangeDate", K::Timestamp);
    text("edt_notes", 0);
    add("use4DigitSvcYear", K::Flag, 1);
    text("PayorID", 8);
    text("ID_Patient", 38);
    text("ID_Insurance", 38);
    text("ID_Facility", 38);
    text("ID_Provider", 38);
    text("ID_RefProvider", 38);

    // Carrier block and boxes 1 to 13.
    text("edt_Title_1", 41);
    text("edt_Title_2", 41);
    text("edt_Title_2a", 41);
    text("edt_Title_City", 40);
    text("edt_Title_State", 2);
    text("edt_Title_Zip", 12);
    add("chk_1", K::Code);
    text("edt_1a", 29);
    text("edt_2", 28);
    add("edtD_3", K::Date);
    add("chk_3", K::Code);
    text("edt_4", 29);
    text("edt_5", 28);
    text("edt_5_CITY", 24);
    text("edt_st_1", 2);
    text("edt_5_ZIP", 12);
    text("edt_5_PHONE", 10);
    add("chk_6", K::Code);
    text("edt_7", 29);
    text("edt_7_CITY", 23);
    text("edt_st_2", 2);
    text("edt_7_ZIP", 12);
    text("edt_7_PHONE", 10);
    add("chk_8_1", K::Code);
    add("chk_8_2_1", K::Code);
    add("chk_8_2", K::Code);
    text("edt_9", 28);
    text("edt_9a", 28);
    add("edtD_9b", K::Date);
    add("chk_9", K::Code);
    text("edt_9c", 28);
    text("edt_9d", 28);
    add("chk_10_1", K::Code);
    add("chk_10_2", K::Code);
    text("edt_st_3", 2);
    add("chk_10_3", K::Code);
    text("edt_10d", 19);
    text("edt_11", 29);
    add("edtD_11a", K::Date);
    add("chk_11a", K::Code);
    text("edt_11b", 29);
    text("edt_11b_qualifier", 2);
    text("edt_11b_OtherClaimID", 28);
    text("edt_11c", 29);
    add("chk_11d", K::Code);
    text("edt_12_1", 60);
    add("edtD_12_2", K::Date);
    text("edt_13", 60);

    // Boxes 14 to 23.
    add("edtD_14", K::Date);
    text("edt_14_qualifier", 3);
    add("edtD_15", K::Date);
    text("edt_15_qualifier", 3);
    add("edtD_16_1", K::Date);
    add("edtD_16_2", K::Date);
    text("edt_17_qualifier", 2);
    text("edt_17", 26);
    text("edt_17a_1", 2);
    text("edt_17a", 17);
    text("edt_17b", 10);
    add("edtD_18_1", K::Date);
    add("edtD_18_2", K::Date);
    text("edt_19_1", 35);
    text("edt_19", 48);
    add("chk_20", K::Code);
    add("edt_20", K::Amount, 12);
    text("edt_21_icd_ind", 1);
    for (const char* n : {"edt_21_1", "edt_21_2", "edt_21_3", "edt_21_4", "edt_21_e", "edt_21_f",
                          "edt_21_g", "edt_21_h", "edt_21_i", "edt_21_j", "edt_21_k", "edt_21_l"})
        text(n, 8);
    text("edt_22_1", 11);
    text("edt_22_2", 18);
    text("edt_23", 29);

    // Box 24, six service lines.
    struct LineCol {
        const char* prefix;
        Kind kind;
        int width;
    };
    const LineCol lineCols[] = {
        {"edtD_24a_", K::Date, 0},
        {"edtD_24a_TO", K::Date, 0},
        {"edt_24b_", K::Text, 2},
        {"edt_24i_", K::Text, 2},
        {"edt_24d_", K::Text, 6},
        {"edt_mod_1_", K::Text, 2},
        {"edt_mod_2_", K::Text, 2},
        {"edt_mod_3_", K::Text, 2},
        {"edt_mod_4_", K::Text, 2},
        {"edt_24e_", K::Text, 4},
        {"edt_24f_", K::Amount, 12},
        {"edt_24g_", K::Text, 5},
        {"edt_24h_", K::Text, 1},
        {"edt_idqualifier_", K::Text, 3},
        {"edt_rendprov_nonnpi_", K::Text, 13},
        {"edt_rendprov_npi_", K::Text, 10},
        {"edt_additional_", K::Text, 61},
    };
    for (int n = 1; n <= ServiceLines; ++n) {
        for (const auto& lc : lineCols)
            c.push_back({line(QString::fromLatin1(lc.prefix), n), lc.kind, lc.width});
    }

    // Boxes 25 to 33.
    text("edt_25", 15);
    add("chk_25", K::Code);
    text("edt_26", 14);
    add("chk_27", K::Code);
    add("edt_28", K::Amount, 12);
    add("edt_29", K::Amount, 12);
    add("edt_30", K::Amount, 12);
    text("edt_31_1", 40);
    text("edt_31_2", 40);
    add("edD_31_3", K::Date);
    text("edt_32_1", 40);
    text("edt_32_2", 32);
    text("edt_32_3", 30);
    text("edt_32_5", 2);
    text("edt_32_6", 12);
    text("edt_32_a", 10);
    text("edt_32_4", 14);
    text("edt_33_1", 40);
    text("edt_33_2", 40);
    text("edt_33_city", 30);
    text("edt_33_state", 2);
    text("edt_33_zip", 12);
    text("edt_33_4", 10);
    text("edt_33_a", 10);
    text("edt_33_5", 17);
    text("edt_provider_po_street", 28);
    text("edt_provider_po_city", 16);
    text("edt_provider_po_state", 2);
    text("edt_provider_po_zip", 10);
    return c;
}

std::vector<Column> buildAll() {
    std::vector<Column> c = buildBase();
    for (int n = 1; n <= ServiceLines; ++n)
        c.push_back({line(QStringLiteral("edt_24_epsdt_"), n), K::Text, 2});
    c.push_back({QStringLiteral("edt_9b"), K::Text, 64});
    return c;
}

const CaseInsensitiveMap<int>& index() {
    static const CaseInsensitiveMap<int> idx = [] {
        CaseInsensitiveMap<int> h;
        const auto& cols = all();
        for (int i = 0; i < int(cols.size()); ++i)
            h.emplace(cols[i].name, i);
        return h;
    }();
    return idx;
}

} // namespace

QString line(const QString& prefix, int lineNo) {
    return prefix + QString::number(lineNo);
}

const std::vector<Column>& baseSchema() {
    static const std::vector<Column> cols = buildBase();
    return cols;
}

const std::vector<Column>& all() {
    static const std::vector<Column> cols = buildAll();
    return cols;
}

QStringList addedByUpgrades() {
    QStringList l;
    for (int n = 1; n <= ServiceLines; ++n)
        l << line(QStringLiteral("edt_24_epsdt_"), n);
    l << QStringLiteral("edt_9b");
    return l;
}

int indexOf(const QString& column) {
    auto it = index().find(column);
    return it == index().end() ? -1 : it->second;
}

const std::shared_ptr<Row::Header>& header() {
    static const std::shared_ptr<Row::Header> h = [] {
        QStringList names;
        for (const auto& c : all())
            names << c.name;
        return Row::makeHeader(names);
    }();
    return h;
}

Kind kindOf(const QString& column) {
    auto it = index().find(column);
    return it == index().end() ? Kind::Text : all()[it->second].kind;
}

QString canonical(const QString& column) {
    auto it = index().find(column);
    return it == index().end() ? QString() : all()[it->second].name;
}

} // namespace z6::ClaimColumns
