/*
 * Tests authorization over the whole action registry. SetUp re-registers every staff action behind
 * a wrapper that counts handler runs, so each test can check that a refused request never reached
 * its handler. The tests cover requests with no session or a forged one, a session without the
 * permission key, and password-only or temporary-password sessions. They also send record ids of
 * another organisation. For that last case, make_records seeds matching records in two
 * organisations. call_args fills each action's arguments from the id tables, and fingerprint
 * compares all non-auth data before and after every crossed call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "access/action.hpp"
#include "auth/accounts.hpp"
#include "core/dhaka_time.hpp"
#include "core/hospital_profile.hpp"
#include "integration/action_id_arguments.hpp"
#include "service.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// Built from the registry itself, so every action a module registers is covered the day it
// is added.
class AuthorizationMatrix : public ::testing::Test {
protected:
    // Skips without the test database; otherwise each test gets a fresh TestService whose staff
    // handlers are wrapped but keep their registered options, so the authorization a request
    // passes through is unchanged and only handler execution is observed.
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
        auto& registry = svc->service().actions();
        const auto actions = registry.staff_actions();  // a copy: re-registering replaces entries
        // Iterating the copy keeps the loop valid while registry.add replaces each entry in the
        // live registry.
        for (const auto& [name, entry] : actions) {
            runs[name];  // created up front: worker threads only ever look entries up
            // The wrapper captures the name and the original handler by value, so it does not
            // depend on the loop's copy after SetUp returns; a count above zero therefore means a
            // request got through to the real handler.
            registry.add(name, entry.options, [this, name = name, handler = entry.handler](ActionContext& ctx, const Json& a) {
                // The counter is atomic, so concurrent requests can increment it without a lock,
                // and operator[] only finds the key inserted above, never inserts.
                ++runs[name];
                return handler(ctx, a);
            });
        }
    }

    // Owned per test; gtest builds a new fixture for each TEST_F, so every test starts with fresh
    // counters and a new service.
    std::unique_ptr<TestService> svc;
    // Handler runs per staff action name; every key exists from SetUp on and starts at zero.
    std::map<std::string, std::atomic<int>> runs;
};

// Each staff action is called with an empty token and with a made-up one, and must fail both times
// with the unauthorized text from its own options rather than one shared message.
TEST_F(AuthorizationMatrix, EveryStaffActionRefusesARequestWithoutASession) {
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        for (const std::string token : {"", "forged-token"}) {
            const Json r = svc->action(name, Json::object(), token);
            EXPECT_EQ(r["success"], false) << name;
            EXPECT_EQ(r["error"], entry.options.unauthorized) << name;
        }
        // Checked after both calls, so a run under either token fails the test.
        EXPECT_EQ(runs[name], 0) << name << " ran without a session";
    }
}

TEST_F(AuthorizationMatrix, EveryGuardedActionRefusesAUserWithoutItsKey) {
    // "viewer" is not a canonical role: a complete session that holds no permission at all.
    const std::string token = svc->staff_token("viewer");
    // Counts the actions that name a permission, so the final check fails if no action declared
    // one instead of passing with nothing tested.
    int guarded = 0;
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        // An action with an empty permission needs only a session, which this token has, so it may
        // legitimately run and is skipped.
        if (entry.options.permission.empty()) continue;
        ++guarded;
        const Json r = svc->action(name, Json::object(), token);
        // The expected text is built from the key: a permission "x" must give exactly "403
        // Forbidden: Missing required permission [x]".
        EXPECT_EQ(r["error"], "403 Forbidden: Missing required permission [" + entry.options.permission + "]") << name;
        EXPECT_EQ(runs[name], 0) << name << " ran without its permission";
    }
    EXPECT_GT(guarded, 0);
}

TEST_F(AuthorizationMatrix, EveryStaffActionWaitsForTheSecondFactor) {
    // The user gets a verified factor row written straight through the owner connection, so
    // signing in with the password alone yields a token that has not passed the second factor.
    const std::string user = svc->create_staff("super_admin", "secured@test.example", TestService::kPassword);
    svc->database().owner().exec(
        "INSERT INTO auth_factors (user_id, status, secret_sealed) VALUES ($1, 'verified', 'sealed')", db::Params(user));
    const std::string aal1 = svc->sign_in("secured@test.example", TestService::kPassword)["access_token"];
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        // Actions marked partial_session are meant to answer such a session, so only the others
        // are checked.
        if (entry.options.partial_session) continue;
        // A password-only session must be refused exactly as if no session were given, with the
        // action's own unauthorized text.
        EXPECT_EQ(svc->action(name, Json::object(), aal1)["error"], entry.options.unauthorized) << name;
        EXPECT_EQ(runs[name], 0) << name << " ran before the second factor";
    }
}

// Like the second-factor test, but the flag is set in profiles; every non-partial action must
// answer kChangePasswordFirst instead of its unauthorized text, which tells the caller why the
// session is held back.
TEST_F(AuthorizationMatrix, EveryStaffActionWaitsForATemporaryPasswordToBeReplaced) {
    const std::string user = svc->create_staff("super_admin", "temporary@test.example", TestService::kPassword);
    svc->database().owner().exec("UPDATE profiles SET must_change_password = true WHERE id = $1", db::Params(user));
    const std::string temporary = svc->sign_in("temporary@test.example", TestService::kPassword)["access_token"];
    for (const auto& [name, entry] : svc->service().actions().staff_actions()) {
        if (entry.options.partial_session) continue;
        EXPECT_EQ(svc->action(name, Json::object(), temporary)["error"], std::string(kChangePasswordFirst)) << name;
        EXPECT_EQ(runs[name], 0) << name << " ran for a temporary password";
    }
}

// Public actions take no token; each is called with only p_org_id, naming the same organisation as
// kForeignOrg, and must report failure.
TEST_F(AuthorizationMatrix, EveryPublicActionRefusesAForeignOrganisation) {
    const Json foreign = {{"p_org_id", "e0000000-0000-0000-0000-000000000005"}};
    for (const auto& [name, entry] : svc->service().actions().public_actions()) {
        const Json r = svc->public_action(name, foreign);
        EXPECT_EQ(r["success"], false) << name << " answered for another organisation: " << r;
    }
}

// Organisation that make_records seeds as the foreign side in the cross-organisation test.
constexpr const char* kForeignOrg = "e0000000-0000-0000-0000-000000000005";
// Every record of the other organisation carries this in its text: an answer showing any of
// them is caught.
constexpr const char* kForeignMark = "Zzforeign";

// The day after the current Dhaka calendar day, formatted by format_date; it sets the schedule's
// weekday and replaces "$TOMORROW" values in argument rows, so both agree on the same date.
std::string tomorrow() { return format_date(dhaka_day(std::chrono::system_clock::now()) + std::chrono::days(1)); }

// The critical care records of make_records.
void add_critical_care_records(db::Connection& owner, const std::string& org, const std::string& label,
                               std::map<Record, std::string>& r) {
    // Runs one statement and returns the first column of the first row, here always the id from
    // RETURNING.
    const auto one = [&](const std::string& sql, const db::Params& params) { return owner.exec(sql, params)[0].str(0); };
    const auto unit = [&](const std::string& name) {
        return one("INSERT INTO critical_care_units (organization_id, unit_name, unit_type) VALUES ($1, $2, 'ICU') "
                   "RETURNING id",
                   db::Params(org, label + name));
    };
    // Two units; only the first gets beds below, so the spare one is empty.
    r[Record::critical_care_unit] = unit(" ICU");
    r[Record::spare_critical_care_unit] = unit(" Spare ICU");
    // Reads r[critical_care_unit] at call time, so every bed lands in the main unit, which must
    // already be set.
    const auto bed = [&](const char* number, const char* status) {
        return one("INSERT INTO beds (organization_id, bed_number, status, critical_care_unit_id) "
                   "VALUES ($1, $2, $3, $4) RETURNING id",
                   db::Params(org, number, status, r[Record::critical_care_unit]));
    };
    // A vacant bed whose id is not kept; it exists so the unit has a free bed.
    bed("ICU-1", "VACANT");
    const auto patient = [&](const std::string& code) {
        return one("INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) "
                   "VALUES ($1, $2, $3, 'MALE', '01912345678', '01912345678') RETURNING id",
                   db::Params(org, label + code, label + " Critical " + code));
    };
    // A patient in the unit's name range with no admission.
    r[Record::critical_care_patient] = patient("-CC1");
    // Two admissions built the same way, each with its own patient, occupied bed and bed
    // assignment; both reuse r[Record::visit], so make_records must set the visit before calling
    // this function.
    for (const auto& [kind, number] : {std::pair{Record::critical_care_admission, "ICU-2"},
                                       std::pair{Record::discharged_critical_care_admission, "ICU-3"}}) {
        const std::string patient_id = patient(std::string("-") + number);
        const std::string bed_id = bed(number, "OCCUPIED");
        const std::string assignment = one(
            "INSERT INTO bed_assignments (organization_id, patient_id, bed_id, visit_id) VALUES ($1, $2, $3, $4) "
            "RETURNING id",
            db::Params(org, patient_id, bed_id, r[Record::visit]));
        r[kind] = one(
            "INSERT INTO critical_care_admissions (organization_id, patient_id, unit_id, bed_id, bed_number, "
            " bed_assignment_id, visit_id, initial_diagnosis, daily_charge) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 8000) RETURNING id",
            db::Params(org, patient_id, r[Record::critical_care_unit], bed_id, number, assignment, r[Record::visit],
                       label + " diagnosis"));
    }
    // An observation with spo2 85, which the alert below refers to along with the first admission.
    const std::string observation =
        one("INSERT INTO critical_care_observations (organization_id, admission_id, spo2) VALUES ($1, $2, 85) "
            "RETURNING id",
            db::Params(org, r[Record::critical_care_admission]));
    r[Record::critical_care_alert] = one(
        "INSERT INTO critical_care_alerts (organization_id, admission_id, observation_id, level, alert_text) "
        "VALUES ($1, $2, $3, 'CRITICAL', $4) RETURNING id",
        db::Params(org, r[Record::critical_care_admission], observation, label + " hypoxemia"));
}

// One record of each kind in an organisation, named with `label`.
std::map<Record, std::string> make_records(db::Connection& owner, const std::string& org, const std::string& label) {
    // Registers the organisation under label + " Hospital" before any of its rows are inserted.
    auth::ensure_organization(owner, org, label + " Hospital");
    // Same helper as in add_critical_care_records: first column of the first returned row.
    const auto one = [&](const std::string& sql, const db::Params& params) { return owner.exec(sql, params)[0].str(0); };
    std::map<Record, std::string> r;
    // Order matters from here on: each insert reads ids stored in r by the ones above it.
    r[Record::department] = one("INSERT INTO departments (organization_id, name) VALUES ($1, $2) RETURNING id",
                                db::Params(org, label + " Medicine"));
    r[Record::doctor] = one(
        "INSERT INTO doctors (organization_id, department_id, full_name, specialization, bmdc_reg_number, room_number, "
        " opd_fee) VALUES ($1, $2, $3, 'Medicine', 'A-4242', '101', 500) RETURNING id",
        db::Params(org, r[Record::department], "Dr. " + label));
    // The schedule spans 00:00 to 23:59 on tomorrow's weekday, matching any time an action is
    // given for "$TOMORROW".
    r[Record::schedule] = one(
        "INSERT INTO doctor_schedules (organization_id, doctor_id, day_of_week, start_time, end_time, room_number) "
        "VALUES ($1, $2, $3, '00:00', '23:59', $4) RETURNING id",
        db::Params(org, r[Record::doctor], dhaka_weekday(tomorrow()), label + " Room"));
    // Every free-text field carries the label, so records of the foreign organisation all contain
    // kForeignMark.
    r[Record::patient] = one(
        "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone, address, "
        " age) VALUES ($1, $2, $3, 'MALE', '01712345678', '01712345678', 'Mirpur, Dhaka', 40) RETURNING id",
        db::Params(org, label + "-P1", label + " Patient"));
    r[Record::visit] = one(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, doctor_id, department_id, "
        " chief_complaint) VALUES ($1, $2, $3, 'OPD', $4, $5, $6) RETURNING id",
        db::Params(org, r[Record::patient], label + "-V1", r[Record::doctor], r[Record::department], label + " complaint"));
    // Not kept in r; it exists only for the queue entry below.
    const std::string appointment = one(
        "INSERT INTO appointments (organization_id, patient_id, doctor_id, appointment_date, token_number, notes) "
        "VALUES ($1, $2, $3, '2030-01-01', 1, $4) RETURNING id",
        db::Params(org, r[Record::patient], r[Record::doctor], label + " notes"));
    // Category and test codes are the same literals in both organisations; only the names differ
    // by label.
    r[Record::diagnostic_category] = one(
        "INSERT INTO diagnostic_categories (organization_id, category_name, category_code) VALUES ($1, $2, 'ZZCAT') "
        "RETURNING id",
        db::Params(org, label + " Biochemistry"));
    r[Record::diagnostic_test] = one(
        "INSERT INTO diagnostic_tests (organization_id, category_id, test_code, test_name, price) "
        "VALUES ($1, $2, 'ZZ-TEST-1', $3, 450) RETURNING id",
        db::Params(org, r[Record::diagnostic_category], label + " Test"));
    r[Record::service_tariff] = one(
        "INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category, price) "
        "VALUES ($1, 'ZZ-SRV-1', $2, 'PROCEDURE', 250) RETURNING id",
        db::Params(org, label + " Service"));
    // The queue entry points at the appointment above, which is why that appointment is created.
    r[Record::queue_entry] = one(
        "INSERT INTO waiting_queue (organization_id, appointment_id, doctor_id, room_number, token_number) "
        "VALUES ($1, $2, $3, $4, 1) RETURNING id",
        db::Params(org, appointment, r[Record::doctor], label + " Room"));
    // The account that both journal lines below post to, so it must exist first.
    r[Record::ledger_account] = one(
        "INSERT INTO chart_of_accounts (organization_id, account_code, account_name, account_type) "
        "VALUES ($1, 'ZZ-1010', $2, 'ASSET') RETURNING id",
        db::Params(org, label + " Cash"));
    // Its lines go in with it: the ledger refuses an entry that does not balance at commit.
    r[Record::journal_entry] = one(
        "WITH e AS (INSERT INTO journal_entries (organization_id, entry_number, entry_date, description, total_debit, "
        "  total_credit) VALUES ($1, 'JV-ZZ-1', '2025-01-01', $2, 100, 100) RETURNING id), "
        "l AS (INSERT INTO journal_entry_lines (organization_id, journal_entry_id, line_number, account_id, debit, credit) "
        "  SELECT $1, e.id, n, $3::uuid, CASE n WHEN 1 THEN 100 ELSE 0 END, CASE n WHEN 2 THEN 100 ELSE 0 END "
        "  FROM e, generate_series(1, 2) n) "
        "SELECT id FROM e",
        db::Params(org, label + " opening cash", r[Record::ledger_account]));
    // Clear of today, so closing it blocks no posting the matrix makes.
    r[Record::fiscal_period] = one(
        "INSERT INTO fiscal_periods (organization_id, period_name, start_date, end_date) "
        "VALUES ($1, $2, '2020-07-01', '2021-06-30') RETURNING id",
        db::Params(org, label + " FY 2020-2021"));
    // Two orders of the same patient: one with the default status and one already VERIFIED.
    r[Record::diagnostic_order] = one(
        "INSERT INTO diagnostic_orders (organization_id, order_number, patient_id, clinical_notes) "
        "VALUES ($1, 'LAB-ZZ-1', $2, $3) RETURNING id",
        db::Params(org, r[Record::patient], label + " indication"));
    r[Record::verified_diagnostic_order] = one(
        "INSERT INTO diagnostic_orders (organization_id, order_number, patient_id, status) "
        "VALUES ($1, 'LAB-ZZ-2', $2, 'VERIFIED') RETURNING id",
        db::Params(org, r[Record::patient]));
    // Each order gets one line for the diagnostic test at 450.
    for (const Record order : {Record::diagnostic_order, Record::verified_diagnostic_order})
        owner.exec("INSERT INTO diagnostic_order_items (organization_id, order_id, line_number, test_id, price) "
                   "VALUES ($1, $2, 1, $3, 450)",
                   db::Params(org, r[order], r[Record::diagnostic_test]));
    r[Record::ward] =
        one("INSERT INTO wards (organization_id, name) VALUES ($1, $2) RETURNING id", db::Params(org, label + " Ward"));
    // Builds the table and column names into the SQL text; it is only called with the literal
    // names below.
    const auto unit = [&](const char* table, const char* number_column, const std::string& number,
                          const char* status) {
        return one(std::string("INSERT INTO ") + table + " (organization_id, " + number_column +
                       ", status) VALUES ($1, $2, $3) RETURNING id",
                   db::Params(org, label + number, status));
    };
    r[Record::bed] = unit("beds", "bed_number", "-B1", "VACANT");
    // Only the first bed is put in the ward; the other beds and cabins made by unit have no ward.
    owner.exec("UPDATE beds SET ward_id = $1 WHERE id = $2", db::Params(r[Record::ward], r[Record::bed]));
    r[Record::cabin] = unit("cabins", "cabin_number", "-C1", "VACANT");
    r[Record::spare_bed] = unit("beds", "bed_number", "-B2", "VACANT");
    r[Record::spare_cabin] = unit("cabins", "cabin_number", "-C2", "VACANT");
    // The occupied bed pairs with the bed assignment below, giving a current stay.
    r[Record::occupied_bed] = unit("beds", "bed_number", "-B3", "OCCUPIED");
    const std::string inpatient = one(
        "INSERT INTO patients (organization_id, patient_code, full_name, gender, phone, normalized_phone) "
        "VALUES ($1, $2, $3, 'FEMALE', '01812345678', '01812345678') RETURNING id",
        db::Params(org, label + "-P2", label + " Inpatient"));
    r[Record::bed_assignment] = one(
        "INSERT INTO bed_assignments (organization_id, patient_id, bed_id, notes) VALUES ($1, $2, $3, $4) RETURNING id",
        db::Params(org, inpatient, r[Record::occupied_bed], label + " stay"));
    // Patients with only the required fields, named label + code.
    const auto registered = [&](const std::string& code) {
        return one(
            "INSERT INTO patients (organization_id, patient_code, full_name, gender) VALUES ($1, $2, $3, 'MALE') "
            "RETURNING id",
            db::Params(org, label + code, label + " " + code));
    };
    // Beds in the ward with the default status; stay marks a bed OCCUPIED afterwards.
    const auto ward_bed = [&](const std::string& number) {
        return one("INSERT INTO beds (organization_id, ward_id, bed_number) VALUES ($1, $2, $3) RETURNING id",
                   db::Params(org, r[Record::ward], label + number));
    };
    // An ACTIVE IPD stay of the patient in the bed.
    const auto stay = [&](const std::string& patient, const std::string& bed, const std::string& number) {
        // Creates the IPD visit, links patient and bed through a bed assignment, then marks the
        // bed occupied, so the three rows agree.
        const std::string visit = one(
            "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, chief_complaint) "
            "VALUES ($1, $2, $3, 'IPD', $4) RETURNING id",
            db::Params(org, patient, label + number, label + " admission"));
        owner.exec("INSERT INTO bed_assignments (organization_id, visit_id, patient_id, bed_id) VALUES ($1, $2, $3, $4)",
                   db::Params(org, visit, patient, bed));
        owner.exec("UPDATE beds SET status = 'OCCUPIED' WHERE id = $1", db::Params(bed));
        return visit;
    };
    // ipd_patient and ipd_bed stay unlinked; inpatient has an active stay in inpatient_bed.
    r[Record::ipd_patient] = registered("-P3");
    r[Record::ipd_bed] = ward_bed("-B4");
    r[Record::inpatient] = registered("-P4");
    r[Record::inpatient_bed] = ward_bed("-B5");
    r[Record::inpatient_visit] = stay(r[Record::inpatient], r[Record::inpatient_bed], "-IPD1");
    r[Record::transfer_bed] = ward_bed("-B6");
    // A second active stay, kept only by its visit id.
    r[Record::discharge_visit] = stay(registered("-P5"), ward_bed("-B7"), "-IPD2");
    // Two unpaid invoices of 300 for the same patient, identical apart from their numbers.
    for (const auto& [kind, number] :
         {std::pair{Record::invoice, "-INV1"}, std::pair{Record::deletable_invoice, "-INV2"}})
        r[kind] = one(
            "INSERT INTO invoices (organization_id, invoice_number, patient_id, subtotal, grand_total, due_amount, "
            " status) VALUES ($1, $2, $3, 300, 300, 300, 'UNPAID') RETURNING id",
            db::Params(org, label + number, r[Record::patient]));
    const auto episode = [&](const std::string& number) {
        return one("INSERT INTO patient_care_episodes (organization_id, patient_id, episode_number) VALUES ($1, $2, $3) "
                   "RETURNING id",
                   db::Params(org, r[Record::patient], label + number));
    };
    // Each charge is one OXYGEN unit at 1200 in the episode given by `in`.
    const auto episode_charge = [&](Record in, const std::string& name) {
        return one("INSERT INTO episode_service_charges (organization_id, episode_id, patient_id, service_category, "
                   " item_name, quantity, unit_price) VALUES ($1, $2, $3, 'OXYGEN', $4, 1, 1200) RETURNING id",
                   db::Params(org, r[in], r[Record::patient], label + name));
    };
    // The first episode holds two charges; the second has none.
    r[Record::episode] = episode("-EP1");
    r[Record::episode_charge] = episode_charge(Record::episode, " Oxygen");
    r[Record::deletable_episode_charge] = episode_charge(Record::episode, " Dressing");
    r[Record::empty_episode] = episode("-EP2");
    r[Record::waiver_episode] = episode("-EP3");
    // The charge id prefixed with "CHARGE:", the same form as the waiver reference below.
    r[Record::waivable_reference] = "CHARGE:" + episode_charge(Record::waiver_episode, " Nebulization");
    // Its reference is "CHARGE:" plus a random uuid, so it never equals waivable_reference, and
    // the Nebulization charge has no waiver.
    r[Record::episode_waiver] = one(
        "INSERT INTO episode_service_waivers (organization_id, episode_id, patient_id, reference_id, service_category, "
        " item_name, quantity, waived_amount, waiver_reason) "
        "VALUES ($1, $2, $3, 'CHARGE:' || gen_random_uuid(), 'MISC', $4, 1, 250, 'Goodwill') RETURNING id",
        db::Params(org, r[Record::waiver_episode], r[Record::patient], label + " Cannulation"));
    for (const auto& [kind, code] :
         {std::pair{Record::referral_agent, "1"}, std::pair{Record::spare_referral_agent, "2"}})
        // Earned: the three commissions below.
        r[kind] = one("INSERT INTO referral_agents (organization_id, agent_code, full_name, phone, "
                      " total_commission_earned) VALUES ($1, 'REF-9000' || $2, $3, '01700000000', 300) RETURNING id",
                      db::Params(org, code, label + " Partner " + code));
    // Each commission is 10 percent of a 1000 base, so 100, all of it pending; all three go to the
    // first agent.
    for (const auto& [kind, approval] : {std::pair{Record::referral_commission, "PENDING"},
                                         std::pair{Record::rejectable_commission, "PENDING"},
                                         std::pair{Record::approved_commission, "APPROVED"}})
        r[kind] = one(
            "INSERT INTO referral_commissions (organization_id, referral_agent_id, referral_code_snapshot, "
            " referral_name_snapshot, invoice_number, patient_id, billing_subtotal, discount_amount, "
            " commission_base_amount, commission_rate_percent, commission_amount, amount_pending, approval_status) "
            "VALUES ($1, $2, 'REF-90001', $3, $3, $4, 1000, 0, 1000, 10, 100, 100, $5) RETURNING id",
            db::Params(org, r[Record::referral_agent], label + " Referral", r[Record::patient], approval));
    // Needs r[Record::visit], which is set above.
    add_critical_care_records(owner, org, label, r);
    r[Record::emergency_visit] = one(
        "INSERT INTO patient_visits (organization_id, patient_id, visit_number, visit_type, triage_priority, priority, "
        " chief_complaint) VALUES ($1, $2, $3, 'EMERGENCY', 'RED', 'CRITICAL', $4) RETURNING id",
        db::Params(org, r[Record::patient], label + "-ER1", label + " casualty"));
    // One room AVAILABLE and one STERILIZING; the booking uses the available one.
    const auto room = [&](const char* number, const char* status) {
        return one("INSERT INTO ot_rooms (organization_id, room_number, room_name, status) VALUES ($1, $2, $3, $4) "
                   "RETURNING id",
                   db::Params(org, number, label + " Theatre " + number, status));
    };
    r[Record::ot_room] = room("OT-1", "AVAILABLE");
    r[Record::sterilizing_ot_room] = room("OT-2", "STERILIZING");
    // Booked in the first room with this organisation's visit and doctor as lead surgeon.
    r[Record::ot_booking] = one(
        "INSERT INTO ot_bookings (organization_id, visit_id, ot_room_id, procedure_name, lead_surgeon_id, "
        " scheduled_start, scheduled_end) VALUES ($1, $2, $3, $4, $5, '2030-01-01T03:00:00Z', '2030-01-01T05:00:00Z') "
        "RETURNING id",
        db::Params(org, r[Record::visit], r[Record::ot_room], label + " hernia repair", r[Record::doctor]));
    return r;
}

// Everything stored outside the sign-in bookkeeping, as one text: equal before and after a call
// means the call wrote nothing.
std::string fingerprint(db::Connection& owner) {
    // For every public base table except auth_ tables and schema_migrations, query_to_xml runs a
    // generated query that hashes all rows sorted by their text; xpath extracts the hash, and the
    // results are joined as "table:hash" in table-name order. An empty table hashes the empty
    // string, so it still appears.
    return owner
        .exec("SELECT string_agg(table_name || ':' || (xpath('/row/h/text()', query_to_xml(format("
              " 'SELECT md5(coalesce(string_agg(t::text, '','' ORDER BY t::text), '''')) AS h FROM %I t', table_name), "
              " false, true, '')))[1]::text, ';' ORDER BY table_name) "
              "FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE' "
              " AND table_name NOT LIKE 'auth\\_%' AND table_name <> 'schema_migrations'")[0]
        .str(0);
}

// Starts from the row's fixed arguments, replaces top-level values equal to "$TOMORROW" with
// tomorrow(), then writes each record id at its JSON pointer; at() throws if records lacks a kind
// the row names.
Json call_args(const ActionIds& row, const std::map<Record, std::string>& records) {
    Json args = row.args;
    for (auto& [key, value] : args.items())
        if (value == "$TOMORROW") value = tomorrow();
    for (const auto& id : row.ids) args[Json::json_pointer(id.pointer)] = records.at(id.kind);
    return args;
}

// Checks both directions for staff and public actions: every registered action has a row, and
// every row names a registered action.
TEST_F(AuthorizationMatrix, EveryActionHasARowNamingItsIdArguments) {
    const auto& registry = svc->service().actions();
    const auto check = [](const auto& registered, const auto& table, const char* table_name) {
        for (const auto& [name, entry] : registered)
            EXPECT_TRUE(table.contains(name))
                << "action " << name << " has no row in " << table_name
                << " (server/tests/integration/action_id_arguments.hpp): add one naming each argument that carries a "
                   "record id, with the other arguments of a call that succeeds, or an empty row if it takes no id";
        for (const auto& [name, row] : table)
            EXPECT_TRUE(registered.contains(name)) << table_name << " has a row for " << name << ", which is not registered";
    };
    check(registry.staff_actions(), staff_action_ids(), "staff_action_ids()");
    check(registry.public_actions(), public_action_ids(), "public_action_ids()");
}

// Each id argument in turn names the other organisation's record, the rest this one's: the
// action must write nothing and show nothing of that record.
TEST_F(AuthorizationMatrix, EveryActionRefusesAnotherOrganisationsRecordsAndWritesNothing) {
    // Both organisations get the same set of records, named "Own" and kForeignMark.
    auto owner = svc->database().owner();
    const auto own = make_records(owner, hospital_organization_id(), "Own");
    const auto foreign = make_records(owner, kForeignOrg, kForeignMark);
    const std::string token = svc->staff_token("super_admin");
    const auto check = [&](const auto& table, const auto& call) {
        for (const auto& [name, row] : table) {
            // Rows without id arguments have nothing to cross and are skipped.
            if (row.ids.empty()) continue;
            const Json args = call_args(row, own);
            const Json mine = call(name, args);
            // The call with this organisation's records must succeed first, or a refusal of the
            // crossed call would prove nothing; ASSERT ends the whole test there.
            ASSERT_EQ(mine["success"], true) << name << " fails with this organisation's records: " << mine;
            for (const auto& id : row.ids) {
                Json crossed = args;
                // Only one id is swapped at a time, the rest stay this organisation's, so each
                // argument's check is seen on its own.
                crossed[Json::json_pointer(id.pointer)] = foreign.at(id.kind);
                // Taken right before each crossed call, since the successful call above and
                // earlier crossings may write.
                const std::string before = fingerprint(owner);
                const Json answer = call(name, crossed);
                EXPECT_EQ(fingerprint(owner), before) << name << " wrote with another organisation's " << id.pointer;
                // Every text field of a foreign record starts with kForeignMark, so finding it
                // anywhere in the dumped answer means foreign data leaked.
                EXPECT_EQ(answer.dump().find(kForeignMark), std::string::npos)
                    << name << " showed another organisation's record for " << id.pointer << ": " << answer;
            }
        }
    };
    check(staff_action_ids(), [&](const std::string& name, const Json& args) { return svc->action(name, args, token); });
    check(public_action_ids(), [&](const std::string& name, const Json& args) { return svc->public_action(name, args); });
}

}  // namespace
}  // namespace vhms::test
