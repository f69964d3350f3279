/*
 * Registers the diagnostics actions and patient-record sections. Also holds two setup routines:
 * installing the official price catalogue for every organisation, and seeding the demo hospital.
 */
#include "modules/diagnostics/diagnostics_module.hpp"

#include "core/db/transaction.hpp"
#include "core/hospital_profile.hpp"
#include "modules/diagnostics/diagnostics_actions.hpp"
#include "modules/diagnostics/lab_demo.hpp"
#include "modules/diagnostics/official_catalog.hpp"

namespace vhms::diagnostics {

void register_diagnostics_actions(ActionRegistry& registry) {
    register_catalog_read_actions(registry);
    register_test_write_actions(registry);
    register_order_actions(registry);
    register_result_actions(registry);
    register_patient_sections();
}

void install_official_catalog(db::Connection& owner) {
    db::Transaction tx(owner);
    // A single-row upsert keyed on singleton. The WHERE skips the update when the body is
    // unchanged, so reinstalling the same source leaves updated_at alone.
    tx.exec("INSERT INTO official_price_catalogue (singleton, body) VALUES (true, $1::jsonb) "
            "ON CONFLICT (singleton) DO UPDATE SET body = EXCLUDED.body, updated_at = now() "
            "WHERE official_price_catalogue.body IS DISTINCT FROM EXCLUDED.body",
            official_price_catalogue_source());
    // Seeds every organisation inside the same transaction as the catalogue write; nothing is kept
    // unless both steps reach commit.
    tx.exec("SELECT seed_official_diagnostic_catalog(id) FROM organizations");
    tx.commit();
}

void seed_diagnostics_demo(db::Connection& owner) {
    // Seeds only the demo hospital's organisation, run directly on the owner connection before the
    // lab demo.
    owner.exec("SELECT seed_official_diagnostic_catalog($1)", db::Params(hospital_organization_id()));
    seed_lab_demo(owner);
}

}  // namespace vhms::diagnostics
