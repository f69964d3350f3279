/*
 * Exercises the inpatient actions under concurrency. Each test fires several requests at once
 * through the fixture's together helper, then checks the stored rows as well as the answers. The
 * rule being checked is that a bed or cabin never holds more than one active assignment, and that
 * a losing request fails with its exact refusal text and leaves no partial rows behind. Rounds
 * repeat with fresh or reset units so that different interleavings can occur, and every assertion
 * is one that holds whichever request wins.
 */
#include "integration/inpatient_support.hpp"

namespace vhms::test {
namespace {

using BedRaces = InpatientFixture;

TEST_F(BedRaces, TenDesksAdmittingIntoOneBedSeatOnePatient) {
    // One bed and ten patients: each lambda captures its own patient by value, because the loop's
    // local string is gone by the time the calls run.
    const std::string bed = add_bed("RACE-1");
    std::vector<std::function<Json()>> calls;
    for (int i = 0; i < 10; ++i) {
        const std::string patient = add_patient("Racer " + std::to_string(i));
        calls.emplace_back([this, patient, bed] { return admit(patient, {{"bedId", bed}}); });
    }
    // The answers are indexed in the same order as the calls, which the later tests rely on when
    // they read answers[0] and answers[1].
    const auto answers = together(calls);
    // Exactly one of the ten admissions wins, however the threads are scheduled.
    EXPECT_EQ(successes(answers), 1);
    for (const auto& a : answers)
        if (a["success"] != true) {
            // Every loser gets the specific concurrency refusal rather than some other failure.
            EXPECT_EQ(a["error"], "Selected bed is not vacant or has been assigned concurrently.");
        }
    EXPECT_EQ(active_assignments("bed_id", bed), 1);
    // This counts every assignment row, not only active ones, so a losing admission cannot have
    // written a row at all.
    EXPECT_EQ(count("SELECT count(*) FROM bed_assignments"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM patient_visits"), 1) << "the losers' visits rolled back with them";
    EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
}

TEST_F(BedRaces, AnAdmissionRacingTheDeleteOfItsBedNeverLeavesAPatientInAMissingBed) {
    // Eight rounds, each with a fresh bed and patient, give the admit-versus-delete race chances
    // to land in either order.
    for (int round = 0; round < 8; ++round) {
        const std::string bed = add_bed("DEL-" + std::to_string(round));
        const std::string patient = add_patient("Delete Racer " + std::to_string(round));
        const auto answers = together({[&] {
                                           return admit(patient, {{"bedId", bed}});
                                       },
                                       [&] {
                                           return call("deleteBedAction", {{"bedId", bed}});
                                       }});
        const bool admitted = answers[0]["success"] == true, deleted = answers[1]["success"] == true;
        // Exactly one side wins. Either the bed is kept and occupied, or it is gone and the
        // admission reports it missing.
        EXPECT_NE(admitted, deleted) << answers[0] << answers[1];
        if (admitted) {
            EXPECT_EQ(answers[1]["error"],
                      "Cannot delete an actively occupied bed. Please vacate or discharge the patient first.");
            EXPECT_EQ(status_of("beds", bed), "OCCUPIED");
        } else {
            // A losing admission here reports the bed as not found rather than as taken, because
            // the delete finished first.
            EXPECT_EQ(answers[0]["error"], "Bed not found.");
            EXPECT_EQ(count("SELECT count(*) FROM beds WHERE id = $1", db::Params(bed)), 0);
        }
        // The patient has one assignment row when admitted and none otherwise, so a failed
        // admission leaves no row pointing at the deleted bed.
        EXPECT_EQ(count("SELECT count(*) FROM bed_assignments WHERE patient_id = $1", db::Params(patient)),
                  admitted ? 1 : 0);
    }
}

TEST_F(BedRaces, TwoTransfersIntoOneDestinationMoveOnePatient) {
    for (int round = 0; round < 5; ++round) {
        const std::string suffix = std::to_string(round);
        // Each round uses two fresh source beds and one fresh destination cabin, so earlier rounds
        // cannot affect it.
        const std::string first = add_bed("TA-" + suffix), second = add_bed("TB-" + suffix);
        const std::string destination = add_cabin("TC-" + suffix);
        // These are assertions because the race means nothing unless both patients are seated
        // before the transfers start.
        ASSERT_EQ(admit(add_patient("First " + suffix), {{"bedId", first}})["success"], true);
        ASSERT_EQ(admit(add_patient("Second " + suffix), {{"bedId", second}})["success"], true);
        const auto answers = together({
            [&] {
                return call("transferBedAction", {{"sourceBedId", first}, {"destinationCabinId", destination}});
            },
            [&] {
                return call("transferBedAction", {{"sourceBedId", second}, {"destinationCabinId", destination}});
            },
        });
        // An assertion, so the first_moved indexing below only runs when exactly one transfer
        // succeeded.
        ASSERT_EQ(successes(answers), 1) << answers[0] << answers[1];
        const bool first_moved = answers[0]["success"] == true;
        EXPECT_EQ(answers[first_moved ? 1 : 0]["error"],
                  "Selected cabin is not vacant or has been assigned concurrently.");
        EXPECT_EQ(active_assignments("cabin_id", destination), 1);
        // A transfer sends the vacated source bed to CLEANING, not straight to VACANT.
        EXPECT_EQ(status_of("beds", first_moved ? first : second), "CLEANING");
        EXPECT_EQ(status_of("beds", first_moved ? second : first), "OCCUPIED");
        // The losing transfer leaves its patient's assignment on the original bed untouched.
        EXPECT_EQ(active_assignments("bed_id", first_moved ? second : first), 1) << "the loser stays where it was";
        // Only one transfer record reaches the destination cabin, so the loser wrote none.
        EXPECT_EQ(count("SELECT count(*) FROM patient_transfers WHERE to_cabin_id = $1", db::Params(destination)), 1);
    }
}

// Housekeeping marks a unit ready while a patient is still in it, as another desk admits into
// it and a third discharges the patient: whatever the order, one patient at most.
TEST_F(BedRaces, HousekeepingDischargeAndAdmissionNeverSeatTwoPatients) {
    // One bed is reused across all rounds, so each round starts from whatever state the previous
    // round left.
    const std::string bed = add_bed("HK-RACE");
    for (int round = 0; round < 8; ++round) {
        const std::string first = add_patient("Stay " + std::to_string(round));
        const std::string second = add_patient("Next " + std::to_string(round));
        // Marking VACANT while a patient is still assigned turns the bed back to OCCUPIED, as the
        // lifecycle test shows. So after this reset an earlier patient may still be in the bed.
        if (status_of("beds", bed) != "VACANT") {
            ASSERT_EQ(call("updateBedStatusAction", {{"bedId", bed}, {"status", "VACANT"}})["success"], true);
        }
        // A new patient is admitted only when nobody holds the bed, so the seated patient may be
        // from an earlier round rather than first.
        if (active_assignments("bed_id", bed) == 0) {
            ASSERT_EQ(admit(first, {{"bedId", bed}})["success"], true);
        }
        // CLEANING with the patient still in is exactly the state where a housekeeping VACANT
        // might wrongly free the bed for the next admission.
        ASSERT_EQ(call("updateBedStatusAction", {{"bedId", bed}, {"status", "CLEANING"}})["success"], true);
        // Five calls race: two housekeeping VACANT marks, two admissions of the same second
        // patient, and a discharge in odd rounds.
        const auto answers = together({
            [&] {
                return call("updateBedStatusAction", {{"bedId", bed}, {"status", "VACANT"}});
            },
            [&] {
                return admit(second, {{"bedId", bed}});
            },
            [&] {
                // Even rounds put a fixed failed answer in this slot, so answers[2] keeps its
                // position and reads as "no discharge happened".
                return round % 2 ? call("vacateBedAction", {{"bedId", bed}}) : Json{{"success", false}};
            },
            [&] {
                return call("updateBedStatusAction", {{"bedId", bed}, {"status", "VACANT"}});
            },
            [&] {
                return admit(second, {{"bedId", bed}});
            },
        });
        const long active = active_assignments("bed_id", bed);
        const std::string status = status_of("beds", bed);
        // These hold for every order: at most one active assignment, none while the bed is VACANT,
        // and an open assignment only while it is OCCUPIED or CLEANING.
        EXPECT_LE(active, 1) << "round " << round;
        if (status == "VACANT") {
            EXPECT_EQ(active, 0) << "round " << round;
        }
        if (active == 1) {
            EXPECT_TRUE(status == "OCCUPIED" || status == "CLEANING") << status;
        }
        // The patient still in was never joined by the next one.
        if (answers[2]["success"] != true) {
            // This check runs in every even round, since the placeholder answer there is never a
            // success.
            EXPECT_EQ(answers[1]["success"], false) << answers[1];
            EXPECT_EQ(answers[4]["success"], false) << answers[4];
        }
    }
}

}  // namespace
}  // namespace vhms::test
