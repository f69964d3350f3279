#include "modules/patients/encounters.hpp"

namespace vhms::patients {

std::optional<std::string> close_consultation_visit(ActionContext& ctx, std::string_view patient_id,
                                                    std::string_view day) {
    const auto r = ctx.tx.exec(
        "UPDATE patient_visits SET status = 'DISCHARGED', discharged_at = now() "
        "WHERE id = consultation_visit_id($1, $2::uuid, $3::date) RETURNING id, visit_number",
        ctx.org_id(), patient_id, day);
    if (r.empty()) return std::nullopt;
    ctx.audit({"APPOINTMENT", "UPDATE", "visit", r[0].str(0), {{"status", "ACTIVE"}},
               {{"status", "DISCHARGED"}, {"visit_number", r[0].str(1)}}});
    return r[0].str(0);
}

}  // namespace vhms::patients
