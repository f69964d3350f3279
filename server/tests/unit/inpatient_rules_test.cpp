/*
 * Checks that a known claim refusal token maps to the desk's message while any other text passes
 * through unchanged.
 */
#include <gtest/gtest.h>

#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {

TEST(InpatientRules, ClaimTokensReadAsTheDesksTextsAndOtherTextsStand) {
    EXPECT_EQ(claim_refusal_text("CABIN_NOT_VACANT"),
              "Selected cabin is not vacant or has been assigned concurrently.");
    EXPECT_EQ(claim_refusal_text("Some backend message"), "Some backend message");
}

}  // namespace
}  // namespace vhms::inpatient
