/*
 * Tests the bed and cabin inventory actions: the loader that builds the board, adding, editing,
 * housekeeping status changes, deleting or retiring units, and the permission and organisation
 * boundaries. Each test seeds rows through the fixture, calls the actions, and checks both the
 * returned JSON and the stored rows and audit log. The BedInventory fixture adds two helpers: one
 * fetches the board, and one picks a unit out of a returned list by id.
 */
#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

class BedInventory : public InpatientFixture {
protected:
    // Fetches the board and expects success. When data is absent it returns an empty object, so a
    // failed load is reported once instead of breaking later key lookups.
    Json inventory(const std::string& token = "") {
        const Json r = call("getBedInventoryAction", Json::object(), token);
        EXPECT_EQ(r["success"], true) << r;
        return r.value("data", Json::object());
    }
    // A linear scan by id that returns JSON null when no unit matches. Callers assert is_object
    // before reading any fields from the result.
    static Json unit_in(const Json& list, const std::string& id) {
        for (const auto& u : list)
            if (u["id"] == id) return u;
        return nullptr;
    }
};

// The four beds cover each case the loader resolves: a type taken from the bed-type table, a
// free-text type with its own rate, a bare bed with no ward or rate, and an occupied bed.
TEST_F(BedInventory, LoaderGivesEachBedItsWardTypeRateAndPlaceholders) {
    const std::string ward = add_ward("Male Medicine Ward");
    const std::string deluxe = add_bed_type("Deluxe Bed", "3000");
    const std::string typed = add_bed("MW-101", ward, "1000", deluxe);
    const std::string own_rate = add_bed("MW-102", ward, "800");
    // The bed_type text column is written directly. With no bed-type row behind it, the loader
    // must use this text as the type name and the bed's own rate as the type rate.
    scalar("UPDATE beds SET bed_type = 'Post-Op Bed' WHERE id = $1", db::Params(own_rate));
    const std::string bare = add_bed("MW-103", std::nullopt, std::nullopt);
    // An empty bed_type, no ward and no rate make the loader fall back to the "General Bed" name,
    // a type rate of 500 and the placeholder ward.
    scalar("UPDATE beds SET bed_type = '' WHERE id = $1", db::Params(bare));
    const std::string occupied = add_bed("MW-104", ward);
    const std::string patient = add_patient("Rokeya Begum");
    ASSERT_EQ(admit(patient, {{"bedId", occupied}})["success"], true);

    // The ward object put in for a bed with no ward. Its id "unassigned" also appears as the bed's
    // ward_id.
    const Json placeholder_ward = {{"id", "unassigned"},
                                   {"name", "General Ward"},
                                   {"ward_type", "General Ward"},
                                   {"floor_number", "N/A"},
                                   {"total_beds", 0}};
    // Expected values per bed. For example, the typed bed keeps its own rate of 1000 while its
    // type reports 3000, and the bare bed's own rate stays null while its type rate falls back to
    // 500.
    const struct {
        std::string id;
        Json ward_id, bed_type_id, daily_rate, type_name, type_rate, status;
    } cases[] = {
        {typed, ward, deluxe, 1000.0, "Deluxe Bed", 3000.0, "VACANT"},
        {own_rate, ward, "gen", 800.0, "Post-Op Bed", 800.0, "VACANT"},
        {bare, "unassigned", "gen", nullptr, "General Bed", 500, "VACANT"},
        {occupied, ward, "gen", 1000.0, "General", 1000.0, "OCCUPIED"},
    };
    const Json data = inventory();
    // Exactly four beds, so the loader adds no extra or placeholder units.
    ASSERT_EQ(data["beds"].size(), 4u);
    for (const auto& c : cases) {
        const Json bed = unit_in(data["beds"], c.id);
        ASSERT_TRUE(bed.is_object()) << c.id;
        EXPECT_EQ(bed["ward_id"], c.ward_id) << bed;
        EXPECT_EQ(bed["bed_type_id"], c.bed_type_id) << bed;
        EXPECT_EQ(bed["bed_type"]["id"], c.bed_type_id) << bed;
        EXPECT_EQ(bed["daily_rate"], c.daily_rate) << bed;
        EXPECT_EQ(bed["bed_type"]["name"], c.type_name) << bed;
        EXPECT_EQ(bed["bed_type"]["daily_rate"], c.type_rate) << bed;
        EXPECT_EQ(bed["status"], c.status) << bed;
        EXPECT_EQ(bed["is_active"], true) << bed;
        EXPECT_EQ(bed["organization_id"], org());
        // current_assignment is filled only for the occupied bed and is null for every vacant one.
        EXPECT_EQ(bed["current_assignment"].is_null(), c.status != "OCCUPIED") << bed;
        if (c.ward_id == "unassigned") {
            EXPECT_EQ(bed["ward"], placeholder_ward);
        } else {
            EXPECT_EQ(bed["ward"]["name"], "Male Medicine Ward");
        }
    }
    const Json held = unit_in(data["beds"], occupied)["current_assignment"];
    EXPECT_EQ(held["patient"]["full_name"], "Rokeya Begum");
    EXPECT_EQ(held["patient"]["id"], patient);
    // The assignment's daily charge equals the occupied bed's own rate of 1000.
    EXPECT_EQ(held["daily_charge"], 1000.0);
    // Only the real ward is listed; the placeholder ward attached to the bare bed does not appear
    // among the wards.
    EXPECT_EQ(data["wards"].size(), 1u);
    // MW-101 comes first in the list.
    EXPECT_EQ(data["beds"][0]["bed_number"], "MW-101") << "beds come by number";
}

TEST_F(BedInventory, CabinsComeAsStoredWithTheirAssignment) {
    const std::string vacant = add_cabin("CAB-502", "2500");
    const std::string held = add_cabin("CAB-501", "4500");
    // The held cabin is added second, yet it is the first entry on the board checked below.
    ASSERT_EQ(admit(add_patient("Shirin Akter"), {{"cabinId", held}})["success"], true);
    const Json cabins = inventory()["cabins"];
    ASSERT_EQ(cabins.size(), 2u);
    EXPECT_EQ(cabins[0]["cabin_number"], "CAB-501");
    EXPECT_EQ(cabins[0]["status"], "OCCUPIED");
    EXPECT_EQ(cabins[0]["current_assignment"]["patient"]["full_name"], "Shirin Akter");
    // The daily charge equals the rate the cabin was added with, 4500.
    EXPECT_EQ(cabins[0]["current_assignment"]["daily_charge"], 4500.0);
    EXPECT_EQ(cabins[1]["id"], vacant);
    EXPECT_TRUE(cabins[1]["current_assignment"].is_null());
    // The vacant cabin carries the same default floor that addCabinAction fills in below.
    EXPECT_EQ(cabins[1]["floor_number"], "5th Floor");
}

TEST_F(BedInventory, AddingUnitsKeepsTheDefaultsAndRefusesBadInput) {
    const std::string ward = add_ward("Female Ward");
    // The number is sent with surrounding spaces and stored trimmed; the rate 650.5 has one
    // decimal.
    Json r = call("addBedAction", {{"bed_number", "  FW-205 "}, {"ward_id", ward}, {"daily_rate", 650.5}});
    ASSERT_EQ(r["success"], true) << r;
    const Json& bed = r["data"]["bed"];
    EXPECT_EQ(bed["bed_number"], "FW-205");
    // A bed added without a type gets the bt-custom id, with the name General and the bed's own
    // rate.
    EXPECT_EQ(bed["bed_type_id"], "bt-custom");
    EXPECT_EQ(bed["bed_type"], Json({{"id", "bt-custom"}, {"name", "General"}, {"daily_rate", 650.5}}));
    // The stored rate is read back as text with two decimals, so 650.5 comes back as "650.50".
    EXPECT_EQ(scalar("SELECT status || ' ' || daily_rate || ' ' || bed_type FROM beds WHERE id = $1",
                     db::Params(bed["id"].get<std::string>())),
              "VACANT 650.50 General");

    r = call("addCabinAction", {{"cabin_number", "CAB-505"}, {"daily_rate", 2500}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["cabin"]["cabin_type"], "AC_DELUXE");
    EXPECT_EQ(r["data"]["cabin"]["floor_number"], "5th Floor");
    EXPECT_EQ(r["data"]["cabin"]["amenities"], "AC, TV, Attached Bath");
    EXPECT_EQ(r["data"]["cabin"]["status"], "VACANT");
    // Each successful add writes one CREATE audit row, so the two adds above give 2.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD' AND action = 'CREATE' "
                    "AND entity_type IN ('bed', 'cabin')"),
              2);

    // A ward owned by another organisation, which must be reported as not found rather than
    // revealed.
    const std::string foreign_ward = add_ward("Their Ward", "GENERAL", kOtherOrg);
    const struct {
        const char* action;
        Json args;
        std::string error;
    } refused[] = {
        {"addBedAction", {{"bed_number", "   "}}, "Bed number is required."},
        {"addBedAction",
         {{"bed_number", "FW-205"}},
         "Bed FW-205 already exists in the inventory. Choose another number."},
        {"addBedAction", {{"bed_number", "FW-206"}, {"ward_id", foreign_ward}}, "Selected ward not found."},
        {"addBedAction", {{"bed_number", "FW-206"}, {"ward_id", "general"}}, "Selected ward not found."},
        {"addBedAction",
         {{"bed_number", "FW-206"}, {"daily_rate", 10.555}},
         "Invalid argument daily_rate: expected an amount in taka, not negative, with at most two decimals"},
        {"addBedAction",
         {{"bed_number", "FW-206"}, {"daily_rate", -1}},
         "Invalid argument daily_rate: expected an amount in taka, not negative, with at most two decimals"},
        {"addBedAction",
         {{"bed_number", std::string(41, 'B')}},
         "Bed number is too long (at most 40 characters)."},
        {"addCabinAction", {{"cabin_number", ""}}, "Cabin number is required."},
        {"addCabinAction",
         {{"cabin_number", "CAB-505"}},
         "Cabin CAB-505 already exists in the inventory. Choose another number."},
        {"addCabinAction",
         {{"cabin_number", "CAB-506"}, {"cabin_type", "PENTHOUSE"}},
         "Invalid cabin type: choose AC_DELUXE, VIP_SUITE or NON_AC_STANDARD."},
    };
    // Each refusal is matched by its exact message text.
    for (const auto& c : refused) EXPECT_EQ(call(c.action, c.args)["error"], c.error) << c.args;
    // Only the two successful adds left rows; none of the refused calls wrote anything.
    EXPECT_EQ(count("SELECT count(*) FROM beds") + count("SELECT count(*) FROM cabins"), 2);
}

TEST_F(BedInventory, EditingNeverChangesAnOccupiedUnitsState) {
    const std::string ward = add_ward("Male Ward");
    const std::string other_ward = add_ward("Surgery Ward");
    const std::string occupied = add_bed("MW-110", ward);
    const std::string free = add_bed("MW-111", ward);
    const std::string cabin = add_cabin("CAB-510");
    ASSERT_EQ(admit(add_patient("Delwar Hossain"), {{"bedId", occupied}})["success"], true);
    ASSERT_EQ(admit(add_patient("Hasina Khatun"), {{"cabinId", cabin}})["success"], true);

    // The status field is ignored on an occupied bed while the other fields apply: rate, number
    // and ward change, but the bed stays OCCUPIED with its assignment.
    Json r = call("updateBedAction", {{"bedId", occupied},
                                      {"daily_rate", 1500},
                                      {"status", "VACANT"},
                                      {"ward_id", other_ward},
                                      {"bed_number", " MW-110A "}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["bed"]["status"], "OCCUPIED");
    EXPECT_EQ(r["data"]["bed"]["daily_rate"], 1500.0);
    EXPECT_EQ(r["data"]["bed"]["bed_number"], "MW-110A");
    EXPECT_EQ(r["data"]["bed"]["ward_id"], other_ward);
    EXPECT_EQ(active_assignments("bed_id", occupied), 1);
    // Likewise, MAINTENANCE is not applied to the occupied cabin, while its type change is.
    r = call("updateCabinAction", {{"cabinId", cabin}, {"status", "MAINTENANCE"}, {"cabin_type", "VIP_SUITE"}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["cabin"]["status"], "OCCUPIED");
    EXPECT_EQ(r["data"]["cabin"]["cabin_type"], "VIP_SUITE");

    // A blank bed_number is treated as "no change" rather than as a refusal.
    r = call("updateBedAction", {{"bedId", free}, {"status", "CLEANING"}, {"bed_number", ""}});
    ASSERT_EQ(r["success"], true) << r;
    EXPECT_EQ(r["data"]["bed"]["status"], "CLEANING");
    EXPECT_EQ(r["data"]["bed"]["bed_number"], "MW-111") << "a blank number is left as it was";
    // The newest UPDATE audit row records only the field that changed, so the ignored blank number
    // is absent from it.
    EXPECT_EQ(scalar("SELECT new_values::text FROM audit_logs WHERE entity_id = $1 AND action = 'UPDATE' "
                     "ORDER BY created_at DESC LIMIT 1",
                     db::Params(free)),
              R"({"status": "CLEANING"})");

    const struct {
        const char* action;
        Json args;
        std::string error;
    } refused[] = {
        {"updateBedAction",
         {{"bedId", free}, {"status", "OCCUPIED"}},
         "Invalid status: choose VACANT, CLEANING or MAINTENANCE (a unit becomes OCCUPIED only by admitting a patient)."},
        {"updateBedAction",
         {{"bedId", free}, {"bed_number", "MW-110A"}},
         "Bed MW-110A already exists in the inventory. Choose another number."},
        {"updateBedAction",
         {{"bedId", occupied}, {"is_active", false}},
         "Cannot retire an actively occupied bed. Please vacate or discharge the patient first."},
        {"updateBedAction",
         {{"bedId", free}, {"ward_id", add_ward("Theirs", "GENERAL", kOtherOrg)}},
         "Selected ward not found."},
        {"updateBedAction", {{"bedId", "nope"}, {"daily_rate", 10}}, "Bed not found."},
        {"updateCabinAction",
         {{"cabinId", cabin}, {"cabin_type", "SHED"}},
         "Invalid cabin type: choose AC_DELUXE, VIP_SUITE or NON_AC_STANDARD."},
    };
    for (const auto& c : refused) EXPECT_EQ(call(c.action, c.args)["error"], c.error) << c.args;
    // The refused edits left both beds in the states set earlier.
    EXPECT_EQ(status_of("beds", free), "CLEANING");
    EXPECT_EQ(status_of("beds", occupied), "OCCUPIED");
}

TEST_F(BedInventory, DeleteRefusesAnOccupiedUnitRetiresAReferencedOneAndRemovesTheRest) {
    const std::string occupied_bed = add_bed("GW-1");
    const std::string occupied_cabin = add_cabin("CAB-1");
    const std::string used_bed = add_bed("GW-2");
    const std::string used_cabin = add_cabin("CAB-2");
    const std::string new_bed = add_bed("GW-3");
    const std::string new_cabin = add_cabin("CAB-3");
    ASSERT_EQ(admit(add_patient("Patient One"), {{"bedId", occupied_bed}})["success"], true);
    ASSERT_EQ(admit(add_patient("Patient Two"), {{"cabinId", occupied_cabin}})["success"], true);
    // Each used unit gets a patient admitted and then vacated, so it has assignment history but no
    // one in it.
    for (const Json& unit : {Json{{"bedId", used_bed}}, Json{{"cabinId", used_cabin}}}) {
        ASSERT_EQ(admit(add_patient("Former Patient"), unit)["success"], true);
        ASSERT_EQ(call("vacateBedAction", unit)["success"], true);
    }

    // An empty error means the delete must succeed. An empty status_after means the row must be
    // gone, and that is what status_of is compared against.
    const struct {
        const char* action;
        const char* table;
        std::string id;
        std::string error;  // empty: done
        const char* status_after;
        bool active_after;
        bool retired;
    } cases[] = {
        {"deleteBedAction", "beds", occupied_bed,
         "Cannot delete an actively occupied bed. Please vacate or discharge the patient first.", "OCCUPIED", true,
         false},
        {"deleteCabinAction", "cabins", occupied_cabin,
         "Cannot delete an actively occupied cabin. Please vacate or discharge the patient first.", "OCCUPIED", true,
         false},
        {"deleteBedAction", "beds", used_bed, "", "MAINTENANCE", false, true},
        {"deleteCabinAction", "cabins", used_cabin, "", "MAINTENANCE", false, true},
        {"deleteBedAction", "beds", new_bed, "", "", false, false},
        {"deleteCabinAction", "cabins", new_cabin, "", "", false, false},
    };
    for (const auto& c : cases) {
        // The id key is chosen from the table: bedId for beds and cabinId for cabins.
        const Json r = call(c.action, {{c.table == std::string("beds") ? "bedId" : "cabinId", c.id}});
        if (!c.error.empty()) {
            EXPECT_EQ(r["error"], c.error) << c.id;
        } else {
            ASSERT_EQ(r["success"], true) << r;
            EXPECT_EQ(r["data"]["retired"], c.retired) << c.id;
        }
        EXPECT_EQ(status_of(c.table, c.id), c.status_after) << c.id;
        // is_active is checked only when a row should remain. PostgreSQL prints booleans as t or
        // f.
        if (*c.status_after) {
            EXPECT_EQ(scalar(std::string("SELECT is_active FROM ") + c.table + " WHERE id = $1", db::Params(c.id)),
                      c.active_after ? "t" : "f")
                << c.id;
        }
    }
    // The four successful deletes each log one flagged DELETE row; the two refusals log none.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'DELETE' AND module = 'IPD' "
                    "AND new_values->>'deleted_or_deactivated' = 'true'"),
              4);

    // A retired unit stays on the board, out of use, and never comes back through housekeeping.
    const Json bed = unit_in(inventory()["beds"], used_bed);
    EXPECT_EQ(bed["status"], "MAINTENANCE");
    EXPECT_EQ(bed["is_active"], false);
    EXPECT_EQ(call("updateBedStatusAction", {{"bedId", used_bed}, {"status", "VACANT"}})["error"],
              "This unit has been retired from the inventory and cannot change state.");
    EXPECT_EQ(call("updateCabinStatusAction", {{"cabinId", used_cabin}, {"status", "VACANT"}})["error"],
              "This unit has been retired from the inventory and cannot change state.");
    // The retired bed is not VACANT, so an admission gets the usual not-vacant refusal.
    EXPECT_EQ(admit(add_patient("Late Patient"), {{"bedId", used_bed}})["error"],
              "Selected bed is not vacant or has been assigned concurrently.");
    // Its number is free for a new bed, and then no longer free to bring the old one back.
    EXPECT_EQ(call("addBedAction", {{"bed_number", "GW-2"}})["success"], true);
    // Reactivating under the old number clashes with the new GW-2, so it must be brought back
    // under a new number.
    EXPECT_EQ(call("updateBedAction", {{"bedId", used_bed}, {"is_active", true}})["error"],
              "Bed GW-2 already exists in the inventory. Choose another number.");
    const Json back = call("updateBedAction", {{"bedId", used_bed}, {"is_active", true}, {"bed_number", "GW-2B"}});
    ASSERT_EQ(back["success"], true) << back;
    // A reactivated unit stays in MAINTENANCE until someone marks it otherwise.
    EXPECT_EQ(back["data"]["bed"]["status"], "MAINTENANCE") << "back in use, still to be checked";
}

TEST_F(BedInventory, OperationalStatesFollowTheLifecycle) {
    const std::string bed = add_bed("HK-1");
    const std::string cabin = add_cabin("HK-C1");
    // The rows run in order against the same bed and cabin, so each row starts from the state the
    // previous row left. occupy_first admits a fresh patient just before that row's call.
    const struct {
        std::string action, id_name, id;
        bool occupy_first;
        std::string status;
        std::string result;  // the stored state, or the refusal
        bool done;
    } cases[] = {
        {"updateBedStatusAction", "bedId", bed, false, "CLEANING", "CLEANING", true},
        {"updateBedStatusAction", "bedId", bed, false, "VACANT", "VACANT", true},
        {"updateBedStatusAction", "bedId", bed, false, "MAINTENANCE", "MAINTENANCE", true},
        {"updateBedStatusAction", "bedId", bed, false, "VACANT", "VACANT", true},
        {"updateBedStatusAction", "bedId", bed, false, "OCCUPIED",
         "Invalid status: choose VACANT, CLEANING or MAINTENANCE (a unit becomes OCCUPIED only by admitting a patient).",
         false},
        {"updateBedStatusAction", "bedId", bed, false, "",
         "Invalid status: choose VACANT, CLEANING or MAINTENANCE (a unit becomes OCCUPIED only by admitting a patient).",
         false},
        // Cleaning marked while the patient is still in: the assignment stays open, and
        // "Mark as VACANT" then returns the unit to OCCUPIED.
        {"updateBedStatusAction", "bedId", bed, true, "CLEANING", "CLEANING", true},
        {"updateBedStatusAction", "bedId", bed, false, "VACANT", "OCCUPIED", true},
        {"updateBedStatusAction", "bedId", bed, false, "MAINTENANCE",
         "A patient is admitted to this unit: vacate or transfer the patient before sending it for maintenance.",
         false},
        {"updateCabinStatusAction", "cabinId", cabin, true, "CLEANING", "CLEANING", true},
        {"updateCabinStatusAction", "cabinId", cabin, false, "VACANT", "OCCUPIED", true},
        {"updateCabinStatusAction", "cabinId", add_cabin("X-1", "1", kOtherOrg), false, "VACANT", "Cabin not found.",
         false},
        {"updateBedStatusAction", "bedId", "0000", false, "VACANT", "Bed not found.", false},
    };
    for (const auto& c : cases) {
        if (c.occupy_first) {
            ASSERT_EQ(admit(add_patient("Inpatient"), {{c.id_name, c.id}})["success"], true);
        }
        const Json r = call(c.action, {{c.id_name, c.id}, {"status", c.status}});
        if (c.done) {
            ASSERT_EQ(r["success"], true) << c.status << r;
            // The resulting state is checked both in the answer and in the stored row.
            EXPECT_EQ(r["data"]["status"], c.result);
            EXPECT_EQ(status_of(c.id_name == "bedId" ? "beds" : "cabins", c.id), c.result);
        } else {
            EXPECT_EQ(r["error"], c.result) << c.status;
        }
    }
    // The patient admitted mid-table still holds the bed at the end.
    EXPECT_EQ(active_assignments("bed_id", bed), 1);
    // Only successful changes are audited. For example, four plain bed changes, two bed changes
    // with a patient in, and two cabin changes give 8.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD' AND action = 'UPDATE' "
                    "AND entity_type IN ('bed', 'cabin')"),
              8);
}

TEST_F(BedInventory, ViewOnlyStaffSeeTheBoardButChangeNothing) {
    const std::string bed = add_bed("V-1");
    const std::string cabin = add_cabin("V-C1");
    const std::string patient = add_patient("Viewer Patient");
    // The desk token can still read the board.
    EXPECT_EQ(inventory(desk)["beds"].size(), 1u);
    // Every change, including admit, vacate and transfer, is refused with this exact permission
    // message.
    const std::string refusal = "403 Forbidden: Missing required permission [ipd.manage]";
    const struct {
        const char* action;
        Json args;
    } changes[] = {
        {"updateBedStatusAction", {{"bedId", bed}, {"status", "CLEANING"}}},
        {"updateCabinStatusAction", {{"cabinId", cabin}, {"status", "CLEANING"}}},
        {"addBedAction", {{"bed_number", "V-2"}}},
        {"addCabinAction", {{"cabin_number", "V-C2"}}},
        {"updateBedAction", {{"bedId", bed}, {"daily_rate", 1}}},
        {"updateCabinAction", {{"cabinId", cabin}, {"daily_rate", 1}}},
        {"deleteBedAction", {{"bedId", bed}}},
        {"deleteCabinAction", {{"cabinId", cabin}}},
        {"admitPatientToBedAction", {{"bedId", bed}, {"patientId", patient}}},
        {"vacateBedAction", {{"bedId", bed}}},
        {"transferBedAction", {{"sourceBedId", bed}, {"destinationCabinId", cabin}}},
    };
    for (const auto& c : changes) EXPECT_EQ(call(c.action, c.args, desk)["error"], refusal) << c.action;
    // No IPD audit rows means none of the refused calls wrote anything.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD'"), 0);
    EXPECT_EQ(status_of("beds", bed), "VACANT");
}

TEST_F(BedInventory, AnotherOrganisationsUnitsAreNeitherShownNorChanged) {
    const std::string ward = add_ward("Their Ward", "GENERAL", kOtherOrg);
    const std::string bed = add_bed("T-1", ward, "900", std::nullopt, kOtherOrg);
    const std::string cabin = add_cabin("T-C1", "2000", kOtherOrg);
    add_bed("OURS-1");
    const Json data = inventory();
    // Only OURS-1 appears. The other organisation's bed, cabin and ward are all hidden.
    EXPECT_EQ(data["beds"].size(), 1u);
    EXPECT_EQ(data["cabins"].size(), 0u);
    EXPECT_EQ(data["wards"].size(), 0u);
    const struct {
        const char* action;
        Json args;
        const char* error;
    } cases[] = {
        {"updateBedAction", {{"bedId", bed}, {"daily_rate", 1}}, "Bed not found."},
        {"updateCabinAction", {{"cabinId", cabin}, {"daily_rate", 1}}, "Cabin not found."},
        {"deleteBedAction", {{"bedId", bed}}, "Bed not found."},
        {"deleteCabinAction", {{"cabinId", cabin}}, "Cabin not found."},
        {"updateBedStatusAction", {{"bedId", bed}, {"status", "CLEANING"}}, "Bed not found."},
    };
    // Each action reports another organisation's unit as not found.
    for (const auto& c : cases) EXPECT_EQ(call(c.action, c.args)["error"], c.error) << c.action;
    // The foreign bed's status and rate, joined as text, are unchanged.
    EXPECT_EQ(scalar("SELECT status || daily_rate FROM beds WHERE id = $1", db::Params(bed)), "VACANT900.00");
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE module = 'IPD'"), 0);
    // Their own staff see their own board.
    EXPECT_EQ(inventory(token_in(kOtherOrg, "nurse"))["beds"][0]["ward"]["name"], "Their Ward");
}

}  // namespace
}  // namespace vhms::test
