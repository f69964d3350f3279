#pragma once
#include <functional>
#include <string_view>

#include "core/db/transaction.hpp"

namespace vhms::patients {

// Runs `work` so that a failing statement inside it does not abort the whole transaction:
// false (and the failure logged under `what`) when it threw.
bool tolerate_failure(db::Transaction& tx, std::string_view what, const std::function<void()>& work);

}  // namespace vhms::patients
