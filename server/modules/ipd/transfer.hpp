#pragma once
#include <optional>
#include <string>

#include "access/action.hpp"

namespace vhms::ipd {

struct TransferInput {
    std::string visit_id, patient_id, to_bed_id, reason;
    std::optional<std::string> from_bed_id, request_id;
};

// One transaction: the visit locked (ACTIVE, the organisation's and the patient's), the
// destination bed checked VACANT, the move through the bed-claim module (the source left
// CLEANING) or, for a visit holding nothing yet, its first claim; the `patient_transfers` row
// and the audit record. Returns the transfer id; a retried submission returns the first one's.
std::string transfer_patient(ActionContext& ctx, const TransferInput& in);

}  // namespace vhms::ipd
