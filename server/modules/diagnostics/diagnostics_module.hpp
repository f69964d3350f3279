#pragma once
#include "access/action_registry.hpp"
#include "core/db/pg.hpp"

namespace vhms::diagnostics {

// The diagnostic test catalogue (the order list, the fee schedule and its changes) and the
// laboratory's orders, samples and report hand-over.
void register_diagnostics_actions(ActionRegistry& registry);

// Puts this build's built-in price list into the database, which seeds it into every new
// organisation, and gives every existing organisation the official categories and tests it
// lacks. Runs after the migrations; repeatable, and never touches a row an organisation has.
void install_official_catalog(db::Connection& owner);

// The hospital's official catalogue, demo orders in every state and the laboratory role's
// grants; repeatable.
void seed_diagnostics_demo(db::Connection& owner);

}  // namespace vhms::diagnostics
