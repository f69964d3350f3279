/*
 * Turns the unified intake dialog's JSON arguments into an IntakeInput and checks it before any
 * database work. parse_intake_input reads each field under its camelCase name and, for most
 * fields, a snake_case alternative, trimming text and treating blank text as absent. Missing
 * service sections read as empty objects, so their fields come out absent or false.
 * intake_validation_error then applies the desk's ordered checks, fills in the encounter time and,
 * for a new patient, ends with patient_fields_error, which editing can also call on its own. A
 * wrongly typed object throws ActionError while parsing, whereas validation returns its first
 * message instead of throwing.
 */
#include "modules/patients/intake_input.hpp"

#include "core/action_error.hpp"
#include "core/args.hpp"
#include "core/bd_phone.hpp"
#include "core/dhaka_time.hpp"

namespace vhms::patients {
namespace {
// A missing or null section yields a shared static empty object, so callers can read any field
// from it and get absent. The returned reference points either into parent or at that static,
// never at a temporary. A non-object value, such as a string or an array, is refused with its
// argument name.
const Json& object_or_empty(const Json& parent, std::string_view name) {
    static const Json empty = Json::object();
    const auto it = parent.find(name);
    if (it == parent.end() || it->is_null()) return empty;
    if (!it->is_object()) throw ActionError("Invalid argument " + std::string(name) + ": expected an object");
    return *it;
}

// The first of the names that is present, trimmed; empty text reads as absent.
std::optional<std::string> text_of(const Json& obj, std::initializer_list<std::string_view> names) {
    // Names are tried in order, and a blank value under an earlier name falls through to the next.
    // For example, {"fullName":"  ","full_name":"Rahim"} gives "Rahim".
    for (const auto name : names) {
        if (const auto v = args::text(obj, name)) {
            std::string t = trim(*v);
            if (!t.empty()) return t;
        }
    }
    return std::nullopt;
}

// An absent flag reads as false, so a section without "enabled" stays switched off.
bool flag(const Json& obj, std::string_view name) { return args::boolean(obj, name).value_or(false); }

// The first name holding a number wins. If none does, the result is 0, so an absent concession
// counts as no concession.
double amount_of(const Json& obj, std::initializer_list<std::string_view> names) {
    for (const auto name : names)
        if (const auto v = args::number(obj, name)) return *v;
    return 0;
}
}  // namespace

IntakeInput parse_intake_input(const Json& a) {
    IntakeInput in;
    in.request_id = args::request_id(a);
    in.existing_patient_id = text_of(a, {"existingPatientId"});
    in.encounter_at_text = text_of(a, {"encounterAt"});
    in.referral_agent_id = text_of(a, {"referralAgentId"});
    in.discount_amount = amount_of(a, {"admissionDiscountAmount"});
    // Both spellings are accepted for the percentage; "admissionDiscountPercentage" takes
    // precedence when both are sent.
    in.discount_percentage = amount_of(a, {"admissionDiscountPercentage", "admissionDiscountPercent"});
    in.discount_reason = text_of(a, {"admissionDiscountReason"});
    in.bypass_duplicate_warning = flag(a, "bypassDuplicateWarning");

    const auto p_it = a.find("patient");
    // If "patient" is absent or null, given stays false. intake_validation_error refuses that only
    // for a new registration, not when existingPatientId is sent.
    if (p_it != a.end() && !p_it->is_null()) {
        if (!p_it->is_object()) throw ActionError("Invalid argument patient: expected an object");
        const Json& p = *p_it;
        auto& out = in.patient;
        // given is set even if every field turns out blank, so an empty object passes the "data
        // required" check and is refused on the name instead.
        out.given = true;
        // Name and phone default to "" rather than absent, so the length and phone checks always
        // have text to test.
        out.full_name = text_of(p, {"fullName", "full_name"}).value_or("");
        out.phone = text_of(p, {"phone"}).value_or("");
        out.alternate_phone = text_of(p, {"alternatePhone", "alternate_phone"});
        out.email = text_of(p, {"email"});
        out.gender = text_of(p, {"gender"});
        out.dob = text_of(p, {"dob"});
        out.blood_group = text_of(p, {"bloodGroup", "blood_group"});
        out.marital_status = text_of(p, {"maritalStatus", "marital_status"});
        out.occupation = text_of(p, {"occupation"});
        out.nid = text_of(p, {"nid", "nid_or_birth_cert"});
        out.address = text_of(p, {"address"});
        out.guardian_name = text_of(p, {"guardianName", "guardian_name"});
        out.emergency_name = text_of(p, {"emergencyName", "emergency_name"});
        out.emergency_phone = text_of(p, {"emergencyPhone", "emergency_phone"});
        out.emergency_relation = text_of(p, {"emergencyRelation", "emergency_relation"});
        // Age is not trimmed text but an integer; its 0 to 150 range is checked in
        // patient_fields_error.
        out.age = args::integer(p, "age");
    }

    // Without "services", every section below reads from the empty object, so OPD, IPD, critical
    // care and OT are all disabled.
    const Json& services = object_or_empty(a, "services");
    const Json& opd = object_or_empty(services, "opd");
    in.opd.enabled = flag(opd, "enabled");
    in.opd.department_id = text_of(opd, {"departmentId", "department_id"});
    in.opd.doctor_id = text_of(opd, {"doctorId", "doctor_id"});
    in.opd.chief_complaint = text_of(opd, {"chiefComplaint", "chief_complaint"});
    // Priority defaults to NORMAL. A sent value is checked by is_visit_priority during validation.
    in.opd.priority = text_of(opd, {"priority"}).value_or("NORMAL");

    const Json& ipd = object_or_empty(services, "ipd");
    in.ipd.enabled = flag(ipd, "enabled");
    in.ipd.department_id = text_of(ipd, {"departmentId", "department_id"});
    in.ipd.doctor_id = text_of(ipd, {"doctorId", "doctor_id"});
    in.ipd.bed_id = text_of(ipd, {"bedId", "bed_id"});
    in.ipd.cabin_id = text_of(ipd, {"cabinId", "cabin_id"});
    in.ipd.provisional_diagnosis = text_of(ipd, {"provisionalDiagnosis", "provisional_diagnosis"});
    in.ipd.referral_agent_id = text_of(ipd, {"referralAgentId", "referral_agent_id"});

    const Json& cc = object_or_empty(services, "criticalCare");
    in.critical_care.enabled = flag(cc, "enabled");
    in.critical_care.unit_id = text_of(cc, {"unitId", "unit_id"});
    in.critical_care.bed_number = text_of(cc, {"bedNumber", "bed_number"});
    in.critical_care.doctor_id = text_of(cc, {"doctorId", "doctor_id"});
    in.critical_care.initial_diagnosis = text_of(cc, {"initialDiagnosis", "initial_diagnosis"});
    // Either spelling set to true turns the ventilator requirement on.
    in.critical_care.ventilator_required =
        flag(cc, "ventilatorRequired") || flag(cc, "ventilator_required");

    const Json& ot = object_or_empty(services, "ot");
    in.ot.enabled = flag(ot, "enabled");
    in.ot.room_id = text_of(ot, {"roomId", "room_id", "ot_room_id"});
    in.ot.surgeon_id = text_of(ot, {"surgeonId", "surgeon_id", "lead_surgeon_id"});
    in.ot.procedure_name = text_of(ot, {"procedureName", "procedure_name"});
    in.ot.scheduled_start = text_of(ot, {"scheduledStart", "scheduled_start"});
    // Anesthesia type defaults to GENERAL; book_intake_ot upper-cases whatever value is used.
    in.ot.anesthesia_type = text_of(ot, {"anesthesiaType", "anesthesia_type"}).value_or("GENERAL");
    // The first spelling holding a number wins, and the break keeps "ot_charge" from overriding
    // "estimatedCharge". If neither is present, the charge stays unset and ot_initial_charge
    // prices it at 6000.
    for (const auto name : {"estimatedCharge", "ot_charge"})
        if (const auto v = args::number(ot, name)) {
            in.ot.estimated_charge = *v;
            break;
        }
    return in;
}

std::optional<std::string> patient_fields_error(const NewPatientInput& p) {
    // Checks run in this order and only the first failure is reported; each one applies only to a
    // field that was sent.
    if (p.nid && !is_valid_nid(*p.nid))
        return "NID / জন্ম নিবন্ধন নম্বরটি সঠিক নয় (১০, ১৩ বা ১৭ ডিজিটের সংখ্যা হতে হবে; ঐচ্ছিক ক্ষেত্র — না থাকলে ফাঁকা "
               "রাখুন)।";
    if (p.gender && !is_gender(*p.gender)) return "Invalid gender: expected MALE, FEMALE or OTHER.";
    if (p.blood_group && !is_blood_group(*p.blood_group))
        return "Invalid blood group: expected UNKNOWN, A+, A-, B+, B-, AB+, AB-, O+ or O-.";
    if (p.marital_status && !is_marital_status(*p.marital_status))
        return "Invalid marital status: expected SINGLE, MARRIED, DIVORCED or WIDOWED.";
    // The birth date must parse and lie from 1 January 1880 through today's date in Dhaka. Today
    // itself is accepted, and tomorrow is refused.
    if (p.dob) {
        const auto day = parse_date(*p.dob);
        if (!day || *day > dhaka_day(std::chrono::system_clock::now()) ||
            *day < std::chrono::sys_days(std::chrono::year(1880) / 1 / 1))
            return "Invalid date of birth: expected a past date as YYYY-MM-DD.";
    }
    // Age is inclusive at both ends: 0 and 150 pass, while -1 and 151 are refused.
    if (p.age && (*p.age < 0 || *p.age > 150)) return "Invalid age: expected 0 to 150 years.";
    // The e-mail check is loose: it only requires an '@' and no space character.
    if (p.email && (p.email->find('@') == std::string::npos || p.email->find(' ') != std::string::npos))
        return "Invalid e-mail address.";
    return std::nullopt;
}

std::optional<std::string> intake_validation_error(const IntakeInput& in, TimePoint now, TimePoint& encounter_at) {
    // An enabled IPD section needs exactly one of bed or cabin: with neither it gets this message,
    // and with both it gets the next one.
    if (in.ipd.enabled && !in.ipd.bed_id && !in.ipd.cabin_id) return "IPD admission requires an available bed or cabin.";
    if (in.ipd.enabled && in.ipd.bed_id && in.ipd.cabin_id)
        return "বেড অথবা কেবিনের যেকোনো একটি নির্বাচন করুন, উভয়টি নয় (Select either IPD bed OR cabin, not both).";
    if (in.critical_care.enabled && (!in.critical_care.unit_id || !in.critical_care.bed_number))
        return "Critical Care admission requires a unit and bed.";
    // This exclusivity test comes after each section's own completeness check, so an incomplete
    // section reports its own gap first.
    if (in.ipd.enabled && in.critical_care.enabled)
        return "A patient holds one bed at a time: admit to the IPD bed or cabin or to Critical Care, not both "
               "(আইপিডি অথবা ক্রিটিক্যাল কেয়ার, যেকোনো একটি).";
    // The output is set before any parsing, so it holds now when no encounter text was sent. A
    // sent text replaces it only if it parses.
    encounter_at = now;
    if (in.encounter_at_text) {
        const auto parsed = parse_iso_timestamp(*in.encounter_at_text);
        if (!parsed) return "Invalid admission/encounter date and time.";
        encounter_at = *parsed;
    }
    // The OT start is checked only when OT is enabled and a start was sent; an absent start later
    // falls back to the encounter time.
    if (in.ot.enabled && in.ot.scheduled_start && !parse_iso_timestamp(*in.ot.scheduled_start))
        return "Invalid OT scheduled start date and time.";
    // Only negative charges are refused; a charge of zero is allowed.
    if (in.ot.enabled && in.ot.estimated_charge && *in.ot.estimated_charge < 0)
        return "The OT charge cannot be negative.";
    // The concession checks are delegated, with percentage checked before amount.
    if (auto e = discount_percentage_error(in.discount_percentage)) return e;
    if (auto e = discount_amount_error(in.discount_amount)) return e;
    if (!is_visit_priority(in.opd.priority)) return "Invalid OPD priority: expected NORMAL, URGENT or CRITICAL.";
    // For an existing patient every demographic check is skipped, even if patient data was sent as
    // well.
    if (in.existing_patient_id) return std::nullopt;

    const auto& p = in.patient;
    if (!p.given) return "Patient demographic data is required for a new registration.";
    // The name must be at least 2 long as utf8_length measures it, so "" and a single letter are
    // refused.
    if (utf8_length(p.full_name) < 2) return "Patient full name is required.";
    // The phone is normalised before validation, so any form that normalize_bd_phone maps to a
    // valid number is accepted.
    if (!is_valid_normalized_bd_phone(normalize_bd_phone(p.phone)))
        return "A valid 11-digit Bangladeshi mobile number is required.";
    // The remaining optional fields go through the checks shared with patient editing.
    return patient_fields_error(p);
}

}  // namespace vhms::patients
