/*
 * Registers the accounting page's actions by running the ledger registration and then the period
 * registration.
 */
#include "modules/finance/finance_module.hpp"

#include "modules/finance/finance_actions.hpp"

namespace vhms::finance {

void register_finance_actions(ActionRegistry& registry) {
    register_ledger_actions(registry);
    register_period_actions(registry);
}

}  // namespace vhms::finance
