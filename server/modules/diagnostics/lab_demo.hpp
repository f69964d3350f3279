#pragma once
#include "core/db/pg.hpp"

namespace vhms::diagnostics {

// The demo hospital's laboratory: orders of the demo patients in the states a shift sees (one
// with its results entered, awaiting verification), made
// through the same store the actions use, and the laboratory role's grants to order tests
// and to find the patients it orders for. Repeatable without duplicates.
void seed_lab_demo(db::Connection& owner);

}  // namespace vhms::diagnostics
