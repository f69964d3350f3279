/*
 * Exposes prescription creation and listing as registry actions. Creation checks the arguments
 * against the current Dhaka day, stores them through the prescription store, audits only
 * first-time writes and answers with the full reloaded record. Listing bounds the limit and
 * filters by patient when one is given.
 */
#include "core/args.hpp"
#include "core/dhaka_time.hpp"
#include "modules/outpatient/outpatient_actions.hpp"
#include "modules/outpatient/prescription_store.hpp"

namespace vhms::outpatient {
namespace {

constexpr std::int64_t kMaxListed = 100;

Json one_prescription(ActionContext& ctx, const std::string& id) {
    const Json found = load_prescriptions(ctx.tx, ctx.org_id(), {.prescription_id = id, .limit = 1});
    // The row was written or found in this same transaction, so an empty result is reported as a
    // failed creation.
    if (found.empty()) throw ActionError("Failed to create prescription");
    return found[0];
}

Json create(ActionContext& ctx, const Json& a) {
    const PrescriptionInput input = read_prescription_input(a, dhaka_day(std::chrono::system_clock::now()));
    const StoredPrescription stored = create_prescription(ctx.tx, ctx.org_id(), ctx.user_id(), input);
    // A replayed request id wrote nothing, so it gets no second audit entry, yet the answer still
    // carries the earlier prescription.
    if (!stored.replayed)
        ctx.audit({.module = "PATIENT", .action = "CREATE", .entity_type = "prescription", .entity_id = stored.id,
                   .new_values = {{"diagnosis", input.diagnosis},
                                  {"patientId", input.patient_id},
                                  {"doctorId", input.doctor_id},
                                  {"itemCount", input.items.size()}}});
    return action_ok({{"prescription", one_prescription(ctx, stored.id)}});
}

Json list(ActionContext& ctx, const Json& a) {
    PrescriptionQuery query;
    // Defaults to 20 and is bounded by 1 and kMaxListed.
    query.limit = args::integer_or(a, "limit", 20, 1, kMaxListed);
    if (auto patient = args::text(a, "patientId"); patient && !patient->empty()) {
        // A blank patient id lists across all patients. A malformed one returns an empty list
        // instead of reaching the uuid cast in the query.
        if (!args::is_uuid(*patient)) return action_ok({{"prescriptions", Json::array()}});
        query.patient_id = std::move(patient);
    }
    return action_ok({{"prescriptions", load_prescriptions(ctx.tx, ctx.org_id(), query)}});
}

}  // namespace

void register_prescription_actions(ActionRegistry& registry) {
    // {patientId, doctorId, diagnosis, items[{medicineName, dosagePattern, duration, genericName?,
    //  mealInstruction?, specialNotes?}], visitId?, chiefComplaints?, clinicalFindings?,
    //  investigationAdvice?, generalAdvice?, followupDate?, requestId?} -> {prescription}
    registry.add("createPrescriptionAction",
                 {.permission = "prescriptions.create", .fallback = "Prescription action failed"}, create);
    // {limit = 20 (max 100), patientId?} -> {prescriptions}, newest first
    registry.add("getPrescriptionsAction",
                 {.permission = "prescriptions.view", .fallback = "Failed to load prescriptions"}, list);
}

}  // namespace vhms::outpatient
