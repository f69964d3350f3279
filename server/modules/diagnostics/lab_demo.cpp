#include "modules/diagnostics/lab_demo.hpp"

#include <string>
#include <vector>

#include "core/db/transaction.hpp"
#include "core/hospital_profile.hpp"
#include "modules/diagnostics/order_store.hpp"
#include "modules/diagnostics/sample_store.hpp"

namespace vhms::diagnostics {
namespace {

enum class Stage { ordered, collected };

struct DemoOrder {
    const char* request_id;  // fixed: a second run finds the order and leaves it
    const char* patient_id;
    std::vector<std::string> test_codes;
    const char* clinical_notes;
    Stage stage;
};

const std::vector<DemoOrder>& demo_orders() {
    static const std::vector<DemoOrder> orders = {
        {"e1a00000-0000-4000-8000-000000000001", "d0000000-0000-4000-8000-000000000001", {"HEMA_CBC_ESR", "BIO_FBS"},
         "Fever with chills for 5 days", Stage::ordered},
        {"e1a00000-0000-4000-8000-000000000002", "d0000000-0000-4000-8000-000000000002", {"BIO_LIPID_PROFILE"},
         "Routine checkup, family history of heart disease", Stage::collected},
        {"e1a00000-0000-4000-8000-000000000003", "d0000000-0000-4000-8000-000000000006", {"CP_URINE_RME", "XRAY_CHEST_PA"},
         "Burning micturition, persistent cough", Stage::collected},
    };
    return orders;
}

std::vector<std::string> test_ids(db::Transaction& tx, const std::string& org, const std::vector<std::string>& codes) {
    std::vector<std::string> ids;
    for (const auto& code : codes) {
        auto r = tx.exec("SELECT id FROM diagnostic_tests WHERE organization_id = $1 AND test_code = $2", org, code);
        if (!r.empty()) ids.push_back(r[0].str(0));
    }
    return ids;
}

void grant_lab_role(db::Connection& owner, const std::string& org) {
    for (const char* key : {"lab.manage", "patients.view"})
        owner.exec("INSERT INTO role_permissions (organization_id, role_id, permission_key) "
                   "SELECT $1, id, $2 FROM roles WHERE name = 'lab_technologist' ON CONFLICT DO NOTHING",
                   db::Params(org, key));
}

}  // namespace

void seed_lab_demo(db::Connection& owner) {
    const std::string& org = hospital_organization_id();
    grant_lab_role(owner, org);
    db::Transaction tx(owner, org);
    for (const DemoOrder& d : demo_orders()) {
        if (!tx.exec("SELECT 1 FROM diagnostic_orders WHERE organization_id = $1 AND request_id = $2::uuid", org,
                     d.request_id)
                 .empty() ||
            tx.exec("SELECT 1 FROM patients WHERE id = $1::uuid", d.patient_id).empty())
            continue;
        NewOrderInput in{.patient_id = d.patient_id,
                         .test_ids = test_ids(tx, org, d.test_codes),
                         .clinical_notes = d.clinical_notes,
                         .request_id = d.request_id};
        if (in.test_ids.empty()) continue;
        const CreatedOrder order = create_diagnostic_order_atomic(tx, org, "", in);
        if (d.stage == Stage::collected) collect_sample(tx, org, "", {.order_id = order.order_id});
    }
    tx.commit();
}

}  // namespace vhms::diagnostics
