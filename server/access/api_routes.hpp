#pragma once
#include <optional>

#include "access/action_registry.hpp"
#include "core/http/router.hpp"

namespace vhms {

// POST /api/v1/actions/<name> (staff) and /api/v1/public/<name> (anonymous): a JSON object of
// named arguments in, an action result out. 400 malformed JSON, 404 unknown action.
void add_action_routes(http::Router& router, ActionRegistry& registry);

// The shared copy of a board's public read, when one is good: no database, no worker needed.
std::optional<http::Response> shared_public_answer(const http::Request& req, const ActionRegistry& registry);

}  // namespace vhms
