#include <gtest/gtest.h>

#include "modules/inpatient/inventory_view.hpp"
#include "modules/inpatient/unit_rules.hpp"

namespace vhms::inpatient {
namespace {

TEST(InpatientRules, BoardReadsEveryUnknownStateAsVacant) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"OCCUPIED", "OCCUPIED"}, {"occupied", "OCCUPIED"}, {"Cleaning", "CLEANING"}, {"MAINTENANCE", "MAINTENANCE"},
        {"VACANT", "VACANT"},     {"AVAILABLE", "VACANT"},  {"", "VACANT"},           {"RESERVED", "VACANT"},
    };
    for (const auto& c : cases) EXPECT_EQ(board_status(c.stored), c.shown) << c.stored;
}

TEST(InpatientRules, ClaimTokensReadAsTheDesksTextsAndOtherTextsStand) {
    EXPECT_EQ(claim_refusal_text("CABIN_NOT_VACANT"),
              "Selected cabin is not vacant or has been assigned concurrently.");
    EXPECT_EQ(claim_refusal_text("Some backend message"), "Some backend message");
}

// The loader's views, from rows as read: a bed whose ward or type row is missing gets its
// placeholder, an assignment is found by bed and by cabin.
TEST(InpatientRules, InventoryViewsFillPlaceholdersAndAttachAssignments) {
    InventoryRows rows;
    rows.wards = Json::array({{{"id", "w1"}, {"name", "ICU"}, {"ward_type", "ICU"}}});
    rows.bed_types = Json::array({{{"id", "t1"}, {"name", "ICU Bed"}, {"daily_rate", 5000.0}}});
    rows.beds = Json::array({
        {{"id", "b1"}, {"ward_id", "w1"}, {"bed_type_id", "t1"}, {"daily_rate", 100.0}, {"status", "OCCUPIED"}},
        {{"id", "b2"},
         {"ward_id", "gone"},
         {"bed_type_id", nullptr},
         {"bed_type", "Pediatric Bed"},
         {"daily_rate", nullptr},
         {"status", nullptr},
         {"is_active", false}},
    });
    rows.cabins = Json::array({{{"id", "c1"}, {"status", "VACANT"}}, {{"id", "c2"}, {"status", "MAINTENANCE"}}});
    rows.assignments = Json::array({{{"id", "a1"}, {"bed_id", "b1"}, {"cabin_id", nullptr}},
                                    {{"id", "a2"}, {"bed_id", nullptr}, {"cabin_id", "c2"}}});
    const Json inventory = build_inventory(rows, "org-1");
    const Json& typed = inventory["beds"][0];
    EXPECT_EQ(typed["bed_type"]["daily_rate"], 5000.0);
    EXPECT_EQ(typed["ward"]["name"], "ICU");
    EXPECT_EQ(typed["current_assignment"]["id"], "a1");
    EXPECT_EQ(typed["organization_id"], "org-1");
    const Json& bare = inventory["beds"][1];
    EXPECT_EQ(bare["ward"], Json({{"id", "gone"},
                                  {"name", "General Ward"},
                                  {"ward_type", "General Ward"},
                                  {"floor_number", "N/A"},
                                  {"total_beds", 0}}));
    EXPECT_EQ(bare["bed_type"], Json({{"id", "gen"}, {"name", "Pediatric Bed"}, {"daily_rate", 500}}));
    EXPECT_EQ(bare["status"], "VACANT");
    EXPECT_EQ(bare["is_active"], false);
    EXPECT_FALSE(bare.contains("current_assignment"));
    EXPECT_FALSE(inventory["cabins"][0].contains("current_assignment"));
    EXPECT_EQ(inventory["cabins"][1]["current_assignment"]["id"], "a2");
    EXPECT_EQ(inventory["cabins"][1]["status"], "MAINTENANCE") << "a cabin comes as stored";
}

}  // namespace
}  // namespace vhms::inpatient
