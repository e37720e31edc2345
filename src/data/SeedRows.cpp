/*
 * Fills the Code, State and PlaceOfService tables of a new database with the rows that ship with
 * the program. The rows stand in three constant arrays, and insertAll walks them in turn and
 * writes each through a bound INSERT. Two things are not in the arrays but worked out while
 * writing: the position of a code within its list, and the key of each place of service.
 * Schema::createTables calls insertAll once the tables and indexes exist, inside its caller's
 * transaction. Editing an array therefore changes what new databases receive and leaves existing
 * ones as they are.
 */
#include "data/SeedRows.h"

#include "data/Keys.h"

namespace z6::SeedRows {

namespace {

// One choice of a pick list, as it goes into the Code table. There is no member for CODEORDER:
// insertAll derives it from the sequence of the rows, so the order of kCodes is data and moving a
// row changes the stored order.
struct CodeRow {
    // Goes into CodeName and groups the rows. Rows with the same text must stand next to each
    // other in kCodes, since insertAll compares each one with the row just before it and with
    // nothing else. The comparison respects case, so "Sex" and "SEX" would count as two lists.
    const char* list;
    // The number need not start at 1 and is not the position in the list: STATUS_EMPLOYMENT holds
    // only 2 and 3, which are stored with CODEORDER 1 and 2.
    int valueInt;
    // The text form of the same choice. For SEX it is a letter, so Male is 1 and "M"; in the other
    // lists it repeats the number, so Spouse is 2 and "2". The column is VARCHAR(10), which a new
    // value has to fit.
    const char* valueAlpha;
    const char* desc;
};

// Each code equals the number of the matching check box of its CMS-1500 box.
const CodeRow kCodes[] = {
    {"SEX", 1, "M", "Male"},
    {"SEX", 2, "F", "Female"},
    {"RELATIONSHIP", 1, "1", "Self"},
    {"RELATIONSHIP", 2, "2", "Spouse"},
    {"RELATIONSHIP", 3, "3", "Child"},
    {"RELATIONSHIP", 4, "4", "Other"},
    {"STATUS_MARITAL", 1, "1", "Single"},
    {"STATUS_MARITAL", 2, "2", "Married"},
    {"STATUS_MARITAL", 3, "3", "Other"},
    {"STATUS_EMPLOYMENT", 2, "2", "Full-Time Student"},
    {"STATUS_EMPLOYMENT", 3, "3", "Part-Time Student"},
    {"INSURANCE_PROGRAM", 1, "1", "Medicare"},
    {"INSURANCE_PROGRAM", 2, "2", "Medicaid"},
    {"INSURANCE_PROGRAM", 3, "3", "TRICARE CHAMPUS"},
    {"INSURANCE_PROGRAM", 4, "4", "CHAMPVA"},
    {"INSURANCE_PROGRAM", 5, "5", "Group Health Plan"},
    {"INSURANCE_PROGRAM", 6, "6", "FECA Blk Lung"},
    {"INSURANCE_PROGRAM", 7, "7", "Other"},
    {"TAX_ID_TYPE", 1, "1", "SSN"},
    {"TAX_ID_TYPE", 2, "2", "EIN"},
};

// The 59 postal abbreviations that ship: the fifty states, DC, the territories AS, GU, MP, PR and
// VI, and the associated states FM, MH and PW. They are kept in alphabetical order, which makes a
// gap or a repeat easy to see. State has no unique index, so a code entered twice here would be
// stored twice, and it has no order column, so a query that needs sorted states must ask for it.
const char* const kStates[] = {
    "AK", "AL", "AR", "AS", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "FM", "GA", "GU", "HI",
    "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MH", "MI", "MN", "MO", "MP",
    "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR",
    "PW", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY",
};

// One place of service. Only the code, name and description are fixed here; the ID of the row is
// made by insertAll at the time of writing.
struct PosRow {
    // Text and not a number, because the leading zero is part of the code: "01" kept as an integer
    // would come back as 1 and no longer match.
    const char* code;
    // Stored in a VARCHAR(100) column. The server enforces that length and would refuse a longer
    // name, while SQLite would accept it, so a name that is too long can go unnoticed in a test on
    // a local file.
    const char* name;
    const char* description;
};

// Rows stand in ascending order of code, but the codes have gaps, so a position in the array says
// nothing about the code: 01 to 27 fill indexes 0 to 26, and index 27 already holds "31". Look a
// place up by its code. Each description is built from adjacent literals, which need their own
// space at the join, as in "sold, " followed by "dispensed".
const PosRow kPlaces[] = {
    {"01", "Pharmacy",
     "A facility or location where drugs and other medically related items and services are sold, "
     "dispensed, or otherwise provided directly to patients."},
    {"02", "Telehealth Provided Other than in Patient's Home",
     "The location where health services are provided through telecommunication technology when "
     "the patient is not located in their home."},
    {"03", "School", "A facility whose primary purpose is education."},
    {"04", "Homeless Shelter",
     "A facility or location whose primary purpose is to provide temporary housing to homeless "
     "individuals."},
    {"05", "Indian Health Service Free-standing Facility",
     "A facility operated by the Indian Health Service that provides diagnostic, therapeutic and "
     "rehabilitation services to American Indians and Alaska Natives who do not require "
     "hospitalization."},
    {"06", "Indian Health Service Provider-based Facility",
     "A facility operated by the Indian Health Service that provides services rendered by, or "
     "under the supervision of, physicians to American Indians and Alaska Natives admitted as "
     "inpatients or outpatients."},
    {"07", "Tribal 638 Free-standing Facility",
     "A facility operated by a federally recognized tribe under a 638 agreement that provides "
     "services to tribal members who do not require hospitalization."},
    {"08", "Tribal 638 Provider-based Facility",
     "A facility operated by a federally recognized tribe under a 638 agreement that provides "
     "services to tribal members admitted as inpatients or outpatients."},
    {"09", "Prison/Correctional Facility",
     "A prison, jail, reformatory, work farm, detention center or other similar facility "
     "maintained by a government authority."},
    {"10", "Telehealth Provided in Patient's Home",
     "The location where health services are provided through telecommunication technology when "
     "the patient is located in their home."},
    {"11", "Office",
     "Location, other than a hospital, skilled nursing facility, military treatment facility, "
     "community health center, public health clinic or intermediate care facility, where the "
     "health professional routinely provides health examinations, diagnosis and treatment on an "
     "ambulatory basis."},
    {"12", "Home",
     "Location, other than a hospital or other facility, where the patient receives care in a "
     "private residence."},
    {"13", "Assisted Living Facility",
     "Congregate residential facility with self-contained living units providing assessment of "
     "each resident's needs and on-site support 24 hours a day, 7 days a week."},
    {"14", "Group Home",
     "A residence, with shared living areas, where clients receive supervision and other services "
     "such as social and behavioral services, custodial services and minimal services."},
    {"15", "Mobile Unit",
     "A facility or unit that moves from place to place equipped to provide preventive, screening, "
     "diagnostic and treatment services."},
    {"16", "Temporary Lodging",
     "A short-term accommodation such as a hotel, campground, hostel, cruise ship or resort where "
     "the patient receives care."},
    {"17", "Walk-in Retail Health Clinic",
     "A walk-in health clinic, other than an office, urgent care facility, pharmacy or independent "
     "clinic, located within a retail operation."},
    {"18", "Place of Employment-Worksite",
     "A location, not described by any other code, owned or operated by a public or private entity "
     "where the patient is employed."},
    {"19", "Off Campus-Outpatient Hospital",
     "A portion of an off-campus hospital provider-based department which provides diagnostic, "
     "therapeutic and rehabilitation services to sick or injured persons who do not require "
     "hospitalization."},
    {"20", "Urgent Care Facility",
     "Location, distinct from a hospital emergency room, an office or a clinic, whose purpose is "
     "to diagnose and treat illness or injury for unscheduled, ambulatory patients seeking "
     "immediate medical attention."},
    {"21", "Inpatient Hospital",
     "A facility, other than psychiatric, which primarily provides diagnostic, therapeutic and "
     "rehabilitation services by, or under, the supervision of physicians to patients admitted for "
     "a variety of medical conditions."},
    {"22", "On Campus-Outpatient Hospital",
     "A portion of a hospital's main campus which provides diagnostic, therapeutic and "
     "rehabilitation services to sick or injured persons who do not require hospitalization."},
    {"23", "Emergency Room - Hospital",
     "A portion of a hospital where emergency diagnosis and treatment of illness or injury is "
     "provided."},
    {"24", "Ambulatory Surgical Center",
     "A freestanding facility, other than a physician's office, where surgical and diagnostic "
     "services are provided on an ambulatory basis."},
    {"25", "Birthing Center",
     "A facility, other than a hospital's maternity facilities or a physician's office, which "
     "provides a setting for labor, delivery and immediate post-partum care as well as immediate "
     "care of newborn infants."},
    {"26", "Military Treatment Facility",
     "A medical facility operated by one or more of the Uniformed Services."},
    {"27", "Outreach Site/Street",
     "A non-permanent location on the street or found environment, not described by any other "
     "code, where health professionals provide care to individuals experiencing homelessness."},
    {"31", "Skilled Nursing Facility",
     "A facility which primarily provides inpatient skilled nursing care and related services to "
     "patients who require medical, nursing or rehabilitative services but does not provide the "
     "level of care available in a hospital."},
    {"32", "Nursing Facility",
     "A facility which primarily provides to residents skilled nursing care and related services "
     "for the rehabilitation of injured, disabled or sick persons, or health-related care above "
     "the level of custodial care."},
    {"33", "Custodial Care Facility",
     "A facility which provides room, board and other personal assistance services, generally on a "
     "long-term basis, and which does not include a medical component."},
    {"34", "Hospice",
     "A facility, other than a patient's home, in which palliative and supportive care for "
     "terminally ill patients and their families are provided."},
    {"41", "Ambulance - Land",
     "A land vehicle specifically designed, equipped and staffed for lifesaving and transporting "
     "the sick or injured."},
    {"42", "Ambulance - Air or Water",
     "An air or water vehicle specifically designed, equipped and staffed for lifesaving and "
     "transporting the sick or injured."},
    {"49", "Independent Clinic",
     "A location, not part of a hospital and not described by any other code, that is organized "
     "and operated to provide preventive, diagnostic, therapeutic, rehabilitative or palliative "
     "services to outpatients only."},
    {"50", "Federally Qualified Health Center",
     "A facility located in a medically underserved area that provides Medicare beneficiaries "
     "preventive primary medical care under the general direction of a physician."},
    {"51", "Inpatient Psychiatric Facility",
     "A facility that provides inpatient psychiatric services for the diagnosis and treatment of "
     "mental illness on a 24-hour basis, by or under the supervision of a physician."},
    {"52", "Psychiatric Facility-Partial Hospitalization",
     "A facility for the diagnosis and treatment of mental illness that provides a planned "
     "therapeutic program for patients who do not require full time hospitalization, but who need "
     "broader programs than are possible from outpatient visits."},
    {"53", "Community Mental Health Center",
     "A facility that provides outpatient services, day treatment, screening and consultation for "
     "the mentally ill residents of its area."},
    {"54", "Intermediate Care Facility/Individuals with Intellectual Disabilities",
     "A facility which primarily provides health-related care and services above the level of "
     "custodial care to individuals but does not provide the level of care or treatment available "
     "in a hospital or SNF."},
    {"55", "Residential Substance Abuse Treatment Facility",
     "A facility which provides treatment for substance (alcohol and drug) abuse to live-in "
     "residents who do not require acute medical care."},
    {"56", "Psychiatric Residential Treatment Center",
     "A facility or distinct part of a facility for psychiatric care which provides a total "
     "24-hour therapeutically planned and professionally staffed group living and learning "
     "environment."},
    {"57", "Non-residential Substance Abuse Treatment Facility",
     "A location which provides treatment for substance (alcohol and drug) abuse on an ambulatory "
     "basis."},
    {"58", "Non-residential Opioid Treatment Facility",
     "A location that provides treatment for opioid use disorder on an ambulatory basis."},
    {"60", "Mass Immunization Center",
     "A location where providers administer pneumococcal pneumonia and influenza virus "
     "vaccinations and submit these services as electronic media claims, paper claims or using the "
     "roster billing method."},
    {"61", "Comprehensive Inpatient Rehabilitation Facility",
     "A facility that provides comprehensive rehabilitation services under the supervision of a "
     "physician to inpatients with physical disabilities."},
    {"62", "Comprehensive Outpatient Rehabilitation Facility",
     "A facility that provides comprehensive rehabilitation services under the supervision of a "
     "physician to outpatients with physical disabilities."},
    {"65", "End-Stage Renal Disease Treatment Facility",
     "A facility other than a hospital, which provides dialysis treatment, maintenance and/or "
     "training to patients or caregivers on an ambulatory or home-care basis."},
    {"66", "Programs of All-Inclusive Care for the Elderly (PACE) Center",
     "A facility or location providing comprehensive medical and social services as part of the "
     "PACE program."},
    {"71", "Public Health Clinic",
     "A facility maintained by either State or local health departments that provides ambulatory "
     "primary medical care under the general direction of a physician."},
    {"72", "Rural Health Clinic",
     "A certified facility which is located in a rural medically underserved area that provides "
     "ambulatory primary medical care under the general direction of a physician."},
    {"81", "Independent Laboratory",
     "A laboratory certified to perform diagnostic and/or clinical tests independent of an "
     "institution or a physician's office."},
    {"99", "Other Place of Service", "Other place of service not identified above."},
};

} // namespace

// Must run once, on empty tables. Nothing here looks for rows that are already present, and no
// unique index would stop a second run: Code and State have none, and the places would come in
// again under new IDs. It also relies on the caller's transaction. The arrays make 131 separate
// inserts, 20 codes, 59 states and 52 places, and without a surrounding transaction SQLite would
// commit each one by itself.
void insertAll(MainDB& db) {
    int order = 0;
    // Starts out null, which differs from the first list name, so the first row begins a list like
    // any other.
    QString lastList;
    for (const CodeRow& c : kCodes) {
        const QString list = QLatin1String(c.list);
        // Counts up within a list and starts again at 1 when the name changes. SEX gives 1, 2,
        // then RELATIONSHIP gives 1, 2, 3, 4, and STATUS_MARITAL starts at 1 again. The comparison
        // needs the previous name, so lastList may be updated only after this line; done earlier,
        // the names would always match and the count would run on through all 20 rows.
        order = list == lastList ? order + 1 : 1;
        lastList = list;
        // QLatin1String reads one byte as one character, so the array texts have to stay plain
        // ASCII; an accented letter or a curly quote saved as UTF-8 would arrive as several wrong
        // characters.
        db.exec(
            QStringLiteral("INSERT INTO Code (CodeName, CodeValueInt, CodeValueAlpha, CodeDesc, "
                           "CODEORDER) VALUES (:n, :i, :a, :d, :o)"),
            {{QStringLiteral(":n"), list},
             {QStringLiteral(":i"), c.valueInt},
             {QStringLiteral(":a"), QLatin1String(c.valueAlpha)},
             {QStringLiteral(":d"), QLatin1String(c.desc)},
             {QStringLiteral(":o"), order}});
    }
    for (const char* s : kStates)
        db.exec(QStringLiteral("INSERT INTO State (StateAbbr) VALUES (:s)"),
                {{QStringLiteral(":s"), QLatin1String(s)}});
    // Values are bound and not pasted into the SQL, so the apostrophe in "Patient's Home" needs no
    // doubling. newKey() is called anew for each row, as the unique index on ID demands. Because
    // that key is made at run time, Code and not ID is what identifies a shipped place from one
    // database to the next. ChangeUser and ChangeDate are left out of the statement and stay null
    // for shipped rows.
    for (const PosRow& p : kPlaces)
        db.exec(QStringLiteral("INSERT INTO PlaceOfService (ID, Code, Name, Description) "
                               "VALUES (:id, :c, :n, :d)"),
                {{QStringLiteral(":id"), newKey()},
                 {QStringLiteral(":c"), QLatin1String(p.code)},
                 {QStringLiteral(":n"), QLatin1String(p.name)},
                 {QStringLiteral(":d"), QLatin1String(p.description)}});
}

} // namespace z6::SeedRows
