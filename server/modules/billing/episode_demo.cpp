/*
 * Seeds the demo inpatient's open episode with up to two lab orders and a manual nursing charge,
 * all in one transaction.
 */
#include "core/hospital_profile.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/episode_charges.hpp"
#include "modules/diagnostics/order_store.hpp"

namespace vhms::billing {

// The IPD demo's inpatient still in bed FW-204 gets a lab order and an extra service beside the
// bed stay, so the episode panel has something of each kind to settle. Once only.
void seed_episode_demo(db::Connection& owner) {
    // This is the demo inpatient's fixed patient id.
    constexpr const char* kInpatient = "d0000000-0000-4000-8000-000000000005";
    const std::string& org = hospital_organization_id();
    db::Transaction tx(owner, org);
    // The NOT EXISTS on service charges is what keeps seeding to one run: once the nursing charge
    // below is committed, this query finds nothing and the function returns. It also returns when
    // the patient has no ACTIVE bed assignment in an OPEN episode.
    const auto stay = tx.exec(
        "SELECT e.id, v.id FROM bed_assignments a JOIN patient_visits v ON v.id = a.visit_id "
        "JOIN patient_care_episodes e ON e.id = v.episode_id "
        "WHERE a.organization_id = $1 AND a.patient_id = $2::uuid AND a.status = 'ACTIVE' AND e.status = 'OPEN' "
        " AND NOT EXISTS (SELECT 1 FROM episode_service_charges c WHERE c.episode_id = e.id)",
        org, kInpatient);
    if (stay.empty()) return;
    const std::string episode = stay[0].str(0), visit = stay[0].str(1);

    // At most two active tests with a positive price are taken, ordered by test_code so every run
    // picks the same ones.
    const auto tests = tx.exec(
        "SELECT id FROM diagnostic_tests WHERE organization_id = $1 AND is_active AND price > 0 "
        "ORDER BY test_code LIMIT 2",
        org);
    diagnostics::NewOrderInput order{.patient_id = kInpatient, .visit_id = visit,
                                     .clinical_notes = std::string("Ward round investigations")};
    for (int i = 0; i < tests.size(); ++i) order.test_ids.push_back(tests[i].str(0));
    // The order is created only when some test qualified, and with an empty user id.
    if (!order.test_ids.empty()) diagnostics::create_diagnostic_order_atomic(tx, org, "", order);

    // 200 hundredths is a quantity of 2, so at 500 taka each the line totals 1000 taka.
    add_episode_service_charge_atomic(tx, org, "", episode, kInpatient,
                                      {.category = "NURSING",
                                       .item_name = "Nursing Care & Vitals Monitoring",
                                       .quantity_hundredths = 200,
                                       .unit_price = Money::from_taka(500),
                                       .notes = std::string("Two days of ward nursing")});
    tx.commit();
}

}  // namespace vhms::billing
