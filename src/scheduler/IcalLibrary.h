#pragma once

// The calendar library (libical), opened at its first use: only the scheduler's recurring
// appointments and the calendar exchange need it, and every library loaded with the program
// costs each start its mapping and symbol binding.
#include "data/DynamicLibrary.h"

#include <libical/ical.h>

// clang-format off
#define Z6_ICAL_FUNCTIONS(X) \
    X(icalcomponent_add_component) \
    X(icalcomponent_add_property) \
    X(icalcomponent_as_ical_string_r) \
    X(icalcomponent_free) \
    X(icalcomponent_get_description) \
    X(icalcomponent_get_first_component) \
    X(icalcomponent_get_first_property) \
    X(icalcomponent_get_location) \
    X(icalcomponent_get_next_component) \
    X(icalcomponent_get_next_property) \
    X(icalcomponent_get_summary) \
    X(icalcomponent_get_timezone) \
    X(icalcomponent_get_uid) \
    X(icalcomponent_isa) \
    X(icalcomponent_kind_to_string) \
    X(icalcomponent_new) \
    X(icalcomponent_new_clone) \
    X(icalcomponent_remove_component) \
    X(icalcomponent_remove_property) \
    X(icaldurationtype_as_int) \
    X(icaldurationtype_from_int) \
    X(icaldurationtype_is_bad_duration) \
    X(icalerrno_return) \
    X(icalerror_clear_errno) \
    X(icalmemory_free_buffer) \
    X(icalparameter_get_related) \
    X(icalparameter_get_tzid) \
    X(icalparameter_new_tzid) \
    X(icalparser_parse_string) \
    X(icalproperty_add_parameter) \
    X(icalproperty_free) \
    X(icalproperty_get_categories) \
    X(icalproperty_get_dtend) \
    X(icalproperty_get_dtstart) \
    X(icalproperty_get_duration) \
    X(icalproperty_get_exdate) \
    X(icalproperty_get_first_parameter) \
    X(icalproperty_get_prodid) \
    X(icalproperty_get_recurrenceid) \
    X(icalproperty_get_resources) \
    X(icalproperty_get_rrule) \
    X(icalproperty_get_trigger) \
    X(icalproperty_get_tzid) \
    X(icalproperty_get_value_as_string) \
    X(icalproperty_get_x_name) \
    X(icalproperty_get_xlicerror) \
    X(icalproperty_new) \
    X(icalproperty_new_action) \
    X(icalproperty_new_categories) \
    X(icalproperty_new_description) \
    X(icalproperty_new_dtstamp) \
    X(icalproperty_new_prodid) \
    X(icalproperty_new_resources) \
    X(icalproperty_new_rrule) \
    X(icalproperty_new_transp) \
    X(icalproperty_new_trigger) \
    X(icalproperty_new_tzid) \
    X(icalproperty_new_uid) \
    X(icalproperty_new_version) \
    X(icalproperty_new_x) \
    X(icalproperty_set_dtend) \
    X(icalproperty_set_dtstart) \
    X(icalproperty_set_exdate) \
    X(icalproperty_set_recurrenceid) \
    X(icalproperty_set_value) \
    X(icalproperty_set_x_name) \
    X(icalrecur_iterator_free) \
    X(icalrecur_iterator_new) \
    X(icalrecur_iterator_next) \
    X(icalrecurrencetype_as_string_r) \
    X(icalrecurrencetype_day_day_of_week) \
    X(icalrecurrencetype_from_string) \
    X(icalrestriction_check) \
    X(icaltime_as_timet_with_zone) \
    X(icaltime_convert_to_zone) \
    X(icaltime_from_timet_with_zone) \
    X(icaltime_is_null_time) \
    X(icaltime_is_utc) \
    X(icaltime_is_valid_time) \
    X(icaltime_null_time) \
    X(icaltimezone_get_builtin_timezone) \
    X(icaltimezone_get_component) \
    X(icaltimezone_get_utc_timezone) \
    X(icalvalue_new_text)
// clang-format on

namespace z6 {

Z6_LIBRARY_API(IcalApi, Z6_ICAL_FUNCTIONS)

// The library's functions; opens it at the first call (throws Error when it is missing).
const IcalApi& ical();

} // namespace z6
