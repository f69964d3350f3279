#pragma once
#include "core/db/transaction.hpp"
#include "modules/patients/duplicate_grading.hpp"

namespace vhms::patients {

// At most three reads, each by organisation and equality on an indexed column: identity number
// (identification rows, then patient rows) and phone. A failing read contributes nothing and a
// failing check reports no duplicate: screening never blocks a registration by itself failing.
DuplicateResult detect_duplicate_patients(db::Transaction& tx, const DuplicateInput& in);

}  // namespace vhms::patients
