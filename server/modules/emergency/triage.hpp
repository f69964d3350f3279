#pragma once
#include <optional>
#include <string>
#include <string_view>

// The emergency desk's pure rules: no database, unit-tested.
namespace vhms::emergency {

struct Triage {
    std::string triage_priority;  // "RED", "YELLOW", "GREEN"
    std::string priority;         // the visit's: "CRITICAL", "URGENT", "NORMAL"
};

// The triage a desk sent, case-folded and trimmed; nullopt for anything else.
std::optional<Triage> triage_of(std::string_view sent);

// The outcomes the casualty desk records itself; the admissions record theirs.
bool is_desk_disposition(std::string_view disposition);

}  // namespace vhms::emergency
