#pragma once

#include "data/Row.h"

#include <QDate>
#include <QVariantMap>

namespace z6::test {

// A claim that passes every scrub rule of both editions.
inline Row cleanClaim() {
    Row r{
        {"chk_1", 1},
        {"edt_1a", "123456789A"},
        {"edt_2", "DOE, JOHN Q"},
        {"edtD_3", QDate(1970, 5, 17)},
        {"chk_3", 1},
        {"edt_5", "12 MAIN ST"},
        {"edt_5_CITY", "SPRINGFIELD"},
        {"edt_st_1", "IL"},
        {"edt_5_ZIP", "62701"},
        {"chk_6", 1},
        {"edt_12_1", "SIGNATURE ON FILE"},
        {"edtD_12_2", QDate(2024, 1, 2)},
        {"edt_13", "SIGNATURE ON FILE"},
        {"edt_21_icd_ind", "0"},
        {"edt_21_1", "J20.9"},
        {"edtD_24a_1", QDate(2024, 3, 1)},
        {"edtD_24a_TO1", QDate(2024, 3, 1)},
        {"edt_24b_1", "11"},
        {"edt_24d_1", "99213"},
        {"edt_24e_1", "A"},
        {"edt_24f_1", "150.00"},
        {"edt_24g_1", "1"},
        {"edt_rendprov_npi_1", "1234567893"},
        {"edt_25", "123456789"},
        {"chk_25", 2},
        {"edt_26", "ACC100"},
        {"chk_27", 1},
        {"edt_28", "150.00"},
        {"edt_31_1", "ANN SMITH MD"},
        {"edt_32_1", "SPRINGFIELD CLINIC"},
        {"edt_32_2", "1 CLINIC WAY"},
        {"edt_32_3", "SPRINGFIELD"},
        {"edt_32_5", "IL"},
        {"edt_32_6", "62702"},
        {"edt_32_a", "1234567893"},
        {"edt_33_1", "SPRINGFIELD CLINIC"},
        {"edt_33_2", "1 CLINIC WAY"},
        {"edt_33_city", "SPRINGFIELD"},
        {"edt_33_state", "IL"},
        {"edt_33_zip", "62702"},
        {"edt_33_4", "2175550100"},
        {"edt_33_a", "1234567893"},
        {"ServiceDate", QDate(2024, 3, 1)},
    };
    return r;
}

// The clean claim with some columns replaced (an invalid QVariant empties a column).
inline Row changed(Row r, const QVariantMap& changes) {
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        r.set(it.key(), it.value());
    return r;
}

} // namespace z6::test
