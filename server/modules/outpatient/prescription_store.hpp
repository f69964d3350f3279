#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "modules/outpatient/prescription_rules.hpp"

namespace vhms::outpatient {

struct StoredPrescription {
    std::string id;
    bool replayed = false;  // the request had already been stored; nothing new was written
};

// Header and medicines inside the caller's transaction, so neither is ever stored without the
// other. A request id already used in the organisation returns that prescription instead of a
// second one. Refusals throw ActionError.
StoredPrescription create_prescription(db::Transaction& tx, std::string_view organization_id,
                                       std::string_view user_id, const PrescriptionInput& input);

struct PrescriptionQuery {
    std::optional<std::string> prescription_id;
    std::optional<std::string> patient_id;
    std::int64_t limit = 20;
};

// Screen records, newest first: the row with `items` (in entered order), `patient` and `doctor`.
Json load_prescriptions(db::Transaction& tx, std::string_view organization_id, const PrescriptionQuery& query);

}  // namespace vhms::outpatient
