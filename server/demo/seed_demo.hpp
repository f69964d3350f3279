#pragma once
#include "core/db/pg.hpp"

namespace vhms {

// The demo organisation and the demo records each module contributes; repeatable without
// duplicating anything. Creates no sign-in accounts: those come from create-user.
void seed_demo(db::Connection& owner);

}  // namespace vhms
