#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/action_error.hpp"
#include "core/db/transaction.hpp"
#include "core/money.hpp"
#include "modules/inpatient/unit_rows.hpp"

// The only code that takes or gives back a bed or cabin, and the only code that opens or closes
// a bed assignment or sets a unit OCCUPIED. Every function works inside the caller's
// transaction (it never commits), locks the units it touches and checks every id against the
// caller's organisation. A refusal throws ClaimRefused before anything is written; its text is
// a token:
//   BED_NOT_FOUND, CABIN_NOT_FOUND          no such unit in the organisation
//   BED_NOT_VACANT, CABIN_NOT_VACANT        retired, not VACANT, or held (a lost race included)
//   PATIENT_NOT_FOUND, VISIT_NOT_FOUND      not the organisation's (a visit: not the patient's)
//   PATIENT_ALREADY_ASSIGNED                the patient already holds a unit
//   NO_ACTIVE_ASSIGNMENT                    nobody to release from the unit
//   ASSIGNMENT_MISMATCH                     the given assignment is not the unit's ACTIVE one
//   SAME_UNIT                               a move onto the unit the patient is in
//   INVALID_UNIT_STATUS, UNIT_RETIRED, UNIT_OCCUPIED   refused operational states
namespace vhms::inpatient {

class ClaimRefused : public ActionError {
public:
    using ActionError::ActionError;
};

struct Caller {
    std::string organization_id;
    std::string user_id;
};

struct ClaimRequest {
    UnitRef unit;
    std::string patient_id;
    std::optional<std::string> visit_id;
    std::optional<Money> daily_charge;  // unset or zero: the unit's displayed rate
    std::optional<std::string> notes;
    std::optional<std::string> request_id;
};

struct Claim {
    std::string assignment_id;
    Money daily_charge;
    std::string unit_number;
    std::optional<std::string> ward_id;
};

// Puts the patient into a VACANT, active unit that holds nobody: a new ACTIVE assignment, the
// unit OCCUPIED.
Claim claim(db::Transaction& tx, const Caller& caller, const ClaimRequest& request);

enum class Closing { Vacated, Transferred };
enum class UnitAfter { Cleaning, Vacant };

struct ReleaseRequest {
    UnitRef unit;
    std::optional<std::string> assignment_id;  // when given, it must be the unit's ACTIVE one
    Closing closing = Closing::Vacated;
    UnitAfter unit_after = UnitAfter::Cleaning;  // VACANT only where no housekeeping is due
    std::optional<std::string> notes;            // replaces the assignment's notes when given
};

// The assignment closed, so that callers can close their own records with it.
struct Release {
    std::string assignment_id, patient_id;
    std::optional<std::string> visit_id;
    std::string unit_number;
    std::optional<std::string> ward_id;
};

Release release(db::Transaction& tx, const Caller& caller, const ReleaseRequest& request);

struct MoveRequest {
    UnitRef from, to;
    std::optional<Money> daily_charge;  // unset or zero: the destination's displayed rate
    std::optional<std::string> request_id;
};

struct Move {
    Release closed;  // TRANSFERRED, its unit CLEANING
    Claim opened;    // same patient and visit
};

// Both units are locked in id order, so two moves between the same units never deadlock.
Move move(db::Transaction& tx, const Caller& caller, const MoveRequest& request);

// Housekeeping and the edit dialog: VACANT, CLEANING or MAINTENANCE. A unit holding an ACTIVE
// assignment is never VACANT (asked for, it returns to OCCUPIED) nor MAINTENANCE; a retired
// unit changes no state. Returns the state stored.
std::string set_operational_status(db::Transaction& tx, const Caller& caller, const UnitRef& unit,
                                   std::string_view status);

}  // namespace vhms::inpatient
