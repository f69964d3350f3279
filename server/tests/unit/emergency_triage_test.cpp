/*
 * Checks that triage colours are trimmed and matched in any case onto visit priorities, and that
 * an unknown or empty colour gives an empty result.
 */
#include <gtest/gtest.h>

#include "modules/emergency/triage.hpp"

namespace vhms::emergency {
namespace {

TEST(EmergencyTriage, ColoursMapToVisitPrioritiesWhateverTheirCaseAndOthersAreRefused) {
    EXPECT_EQ(triage_of(" red ")->priority, "CRITICAL");
    EXPECT_EQ(triage_of("Yellow")->priority, "URGENT");
    EXPECT_EQ(triage_of("GREEN")->priority, "NORMAL");
    EXPECT_EQ(triage_of("red")->triage_priority, "RED");
    EXPECT_FALSE(triage_of("BLUE"));
    EXPECT_FALSE(triage_of(""));
}

}  // namespace
}  // namespace vhms::emergency
