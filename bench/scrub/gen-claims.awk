# Writes N claims as a JSON array for "zentrix6-cli claim import": mostly complete claims,
# about a third with a few boxes left empty, so the scrubber finds something now and then.
# usage: awk -v n=10000 -f gen-claims.awk
function pick(list,   a, k) { k = split(list, a, "|"); return a[int(rand() * k) + 1] }
function gap(p) { return rand() < p }
function s(name, value) { return "\"" name "\":\"" value "\"" }
function d(m, day, y) { return sprintf("%02d/%02d/%04d", m, day, y) }
BEGIN {
    srand(1500);
    printf "[\n";
    for (i = 1; i <= n; i++) {
        sparse = gap(0.33) ? 0.08 : 0;
        m = int(rand() * 12) + 1; day = int(rand() * 28) + 1;
        name = pick("SMITH|JONES|GARCIA|MILLER|DAVIS|LOPEZ|WILSON|O'NEIL|TAYLOR|MOORE") ", " \
               pick("ANNA|JOHN|MARIA|PAUL|LINDA|JAMES|SUSAN|MARK")
        f = "{" s("edt_2", gap(sparse) ? "" : name)
        f = f "," "\"chk_1\":" (gap(sparse) ? 0 : 5) "," s("edt_1a", gap(sparse) ? "123-45-6789" : sprintf("W%09d", i))
        f = f "," s("edtD_3", gap(sparse) ? "" : d(int(rand() * 12) + 1, day, 1940 + int(rand() * 60)))
        f = f "," "\"chk_3\":" (gap(sparse) ? 0 : 1 + int(rand() * 2))
        f = f "," s("edt_5", gap(sparse) ? "" : (100 + i) " MAIN ST") "," s("edt_5_CITY", "SPRINGFIELD")
        f = f "," s("edt_st_1", "IL") "," s("edt_5_ZIP", gap(sparse) ? "" : "62701")
        f = f "," "\"chk_6\":1," s("edt_12_1", "SIGNATURE ON FILE") "," s("edtD_12_2", d(1, 2, 2024))
        f = f "," s("edt_13", gap(sparse) ? "" : "SIGNATURE ON FILE")
        if (rand() < 0.4)
            f = f "," s("edt_17", "REFERRER, AMY") "," s("edt_17b", gap(sparse) ? "" : "1234567893") \
                  "," s("edt_17_qualifier", gap(sparse) ? "" : "DN")
        f = f "," s("edt_21_icd_ind", gap(sparse) ? "" : "0") "," s("edt_21_1", "J20.9") "," s("edt_21_2", "R05")
        lines = 1 + int(rand() * 3);
        for (l = 1; l <= lines; l++) {
            f = f "," s("edtD_24a_" l, d(m, day, 2024)) "," s("edtD_24a_TO" l, gap(sparse) ? "" : d(m, day, 2024))
            f = f "," s("edt_24b_" l, "11") "," s("edt_24d_" l, pick("99213|99214|97110|90837"))
            f = f "," s("edt_24e_" l, gap(sparse) ? "A1" : pick("A|AB|B")) "," s("edt_24f_" l, "75.00")
            f = f "," s("edt_24g_" l, gap(sparse) ? "" : "1") "," s("edt_rendprov_npi_" l, "1234567893")
        }
        f = f "," s("ServiceDate", d(m, day, 2024))
        f = f "," s("edt_25", "371234567") "," "\"chk_25\":2," s("edt_26", "ACC" i) "," "\"chk_27\":1"
        f = f "," s("edt_28", gap(sparse) ? "" : sprintf("%d.00", 75 * lines))
        f = f "," s("edt_31_1", "ANN SMITH MD")
        f = f "," s("edt_32_1", "SPRINGFIELD CLINIC") "," s("edt_32_2", "1 CLINIC WAY") "," s("edt_32_3", "SPRINGFIELD")
        f = f "," s("edt_32_5", "IL") "," s("edt_32_6", "62702") "," s("edt_32_a", gap(sparse) ? "" : "1234567893")
        f = f "," s("edt_33_1", "SPRINGFIELD CLINIC") "," s("edt_33_2", "1 CLINIC WAY") "," s("edt_33_city", "SPRINGFIELD")
        f = f "," s("edt_33_state", "IL") "," s("edt_33_zip", "62702") "," s("edt_33_4", gap(sparse) ? "" : "2175550100")
        f = f "," s("edt_33_a", "1234567893") "}"
        printf "%s%s\n", f, (i < n ? "," : "");
    }
    printf "]\n";
}
