/*
 * Registers the invoice actions: list, create, edit, void and delete. Each handler reads its Json
 * arguments through the args helpers and applies any role or setting checks of its own. It then
 * calls one atomic billing operation, writes an audit record and answers with action_ok or
 * action_fail. Creation runs the longest path, in this order: fill in missing demographics,
 * validate the patient, build the draft, check patient and visit, then issue inside a savepoint. A
 * failed issue is rolled back, recorded and committed.
 */
#include <algorithm>

#include "access/permissions.hpp"
#include "core/args.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "modules/billing/billing_actions.hpp"
#include "modules/billing/cashier_authorization.hpp"
#include "modules/billing/invoice_lifecycle.hpp"
#include "modules/billing/invoice_reads.hpp"
#include "modules/billing/invoice_writer.hpp"
#include "modules/finance/system_accounts.hpp"
#include "modules/patients/patient_store.hpp"

namespace vhms::billing {
namespace {

// Upper bound passed to args::integer_or for the list limit.
constexpr std::int64_t kMaxListed = 200;
// Length cap for free-text arguments such as reasons, notes and the typed address.
constexpr std::size_t kMaxNote = 500;

bool has_role(const ActionContext& ctx, std::string_view role) {
    // Exact, case-sensitive match against the session's role names.
    return std::find(ctx.session.roles.begin(), ctx.session.roles.end(), role) != ctx.session.roles.end();
}

// Trimmed text of at most `max` characters; empty when absent.
std::string bounded(const Json& a, std::string_view name, std::size_t max) {
    // Measured after trimming. Text that is too long is refused, not truncated. For example, a
    // 501-character discountReason throws "discountReason is too long (at most 500 characters)."
    // The message uses the argument's name.
    std::string value = text::trim(args::text_or(a, name, ""));
    if (value.size() > max)
        throw ActionError(std::string(name) + " is too long (at most " + std::to_string(max) + " characters).");
    return value;
}

std::optional<std::string> optional_text(std::string value) {
    // Blank text becomes absent, so an empty optional field is stored as nothing rather than "".
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

std::optional<std::string> uuid_argument(const Json& a, std::string_view name, std::string_view refusal) {
    auto value = optional_text(text::trim(args::text_or(a, name, "")));
    // A blank argument is simply absent. Only a non-blank value that is not a UUID is refused,
    // with the caller's text.
    if (value && !args::is_uuid(*value)) throw ActionError(std::string(refusal));
    return value;
}

const Json& items_of(const Json& a) {
    // Static so that the returned reference stays valid. Returning a reference to a local empty
    // array would dangle. A missing "items" key and an explicit null both read as no items.
    static const Json none = Json::array();
    const auto it = a.find("items");
    return it == a.end() || it->is_null() ? none : *it;
}

// The patient's record, refused in the order the counter fixes it: record, name, code, phone,
// address, age.
Json billable_patient(ActionContext& ctx, const std::string& patient_id) {
    // An id that is not a UUID skips the query with an empty result, so it gets the same "not
    // found" refusal as a deleted record or one from another organisation.
    const auto r = args::is_uuid(patient_id)
                       ? ctx.tx.exec("SELECT id, patient_code, full_name, phone, gender, address, age, dob, blood_group "
                                     "FROM patients WHERE organization_id = $1 AND id = $2::uuid AND NOT is_deleted",
                                     ctx.org_id(), patient_id)
                       : db::Result();
    if (r.empty()) throw ActionError("Patient record not found.");
    const db::Row p = r[0];
    // Name and address must each be at least 2 characters after trimming; code and phone need only
    // be non-blank.
    if (text::trim(p.str("full_name")).size() < 2) throw ActionError("Patient name is mandatory for billing.");
    if (text::trim(p.str("patient_code")).empty()) throw ActionError("Patient UHID is mandatory for billing.");
    if (text::trim(p.str("phone")).empty()) throw ActionError("Patient contact number is mandatory for billing.");
    if (text::trim(p.str("address")).size() < 2)
        throw ActionError(
            "Patient address is mandatory for hospital billing. Please save address in patient details.");
    // Either an age or a date of birth satisfies the check.
    if (p.is_null(p.column("age")) && p.is_null(p.column("dob")))
        throw ActionError("Patient age is mandatory for hospital billing. Please specify patient age.");
    // The date of birth is checked but not returned. Gender and age are null in the Json when the
    // record lacks them.
    return {{"id", p.str("id")},           {"patient_code", p.str("patient_code")}, {"full_name", p.str("full_name")},
            {"phone", p.str("phone")},     {"gender", p.get("gender") ? Json(p.str("gender")) : Json(nullptr)},
            {"address", p.str("address")}, {"age", p.get("age") ? Json(p.i64(p.column("age"))) : Json(nullptr)},
            {"blood_group", p.str("blood_group")}};
}

// A cashier may bill a record that lacks an address or an age by giving them (no patient-edit
// permission needed): written only where the record has none, in this transaction, audited.
void fill_missing_demographics(ActionContext& ctx, const Json& a, const std::string& patient_id) {
    auto address = args::trimmed_text(a, "patientAddress", "The patient's address", kMaxNote);
    // An address under 2 characters is dropped instead of written, because billable_patient would
    // refuse it anyway.
    if (address && address->size() < 2) address.reset();
    const auto age = args::integer(a, "patientAge");
    // The range 0 to 125 is inclusive. It is checked before the patient id, so a bad age is
    // refused even when the id is malformed.
    if (age && (*age < 0 || *age > 125)) throw ActionError("The patient's age must be between 0 and 125 years.");
    if ((!address && !age) || !args::is_uuid(patient_id)) return;
    // Returns the names of the fields actually written, and only those are audited. For example, a
    // record with an age but no address, given both values, yields {"address"}, so the audit holds
    // the address alone. If nothing was written, no audit row is added.
    const auto written = patients::fill_missing_demographics(ctx.tx, ctx.org_id(), patient_id, address, age);
    if (written.empty()) return;
    Json values = Json::object();
    // Each written field is either "address" or the age. Any other name takes the age value.
    for (const auto& field : written) values[field] = field == "address" ? Json(*address) : Json(*age);
    ctx.audit({.module = "PATIENT", .action = "UPDATE", .entity_type = "patient", .entity_id = patient_id,
               .new_values = values});
}

InvoiceDraft invoice_draft(ActionContext& ctx, const Json& a, const std::string& patient_id) {
    InvoiceDraft d{.patient_id = patient_id,
                   .visit_id = uuid_argument(a, "visitId", "The visit was not found for this patient."),
                   .lines = parse_invoice_lines(items_of(a)),
                   .discount = money_argument(a, "discountAmount", "The discount"),
                   .discount_reason = optional_text(bounded(a, "discountReason", kMaxNote)),
                   .initial_payment = money_argument(a, "initialPaymentAmount", "The initial payment"),
                   .payment_method = bounded(a, "paymentMethod", 40),
                   .gateway_transaction_id = optional_text(bounded(a, "gatewayTransactionId", 120)),
                   .cashier_id = ctx.user_id(),
                   .notes = "Initial payment at invoice creation",
                   .request_id = args::request_id(a)};
    // A blank method defaults to CASH. The method, given or defaulted, must have a finance
    // settlement account or the draft is refused.
    if (d.payment_method.empty()) d.payment_method = "CASH";
    if (!finance::settlement_account_for(d.payment_method))
        throw ActionError("Unknown payment method: " + d.payment_method);
    // noReferral stores the kNoReferral marker in place of an agent id and ignores any
    // referralAgentId given.
    if (args::boolean(a, "noReferral").value_or(false)) d.referral_agent_id = std::string(kNoReferral);
    else d.referral_agent_id = uuid_argument(a, "referralAgentId", "The referral agent was not found.");
    d.referral_commission_rate = args::number(a, "referralCommissionRate");
    return d;
}

// The issue is rolled back to before the procedure; only the record of the failure is kept.
Json issue_failed(ActionContext& ctx, const std::string& message, const std::string& patient_id) {
    // Undoes only the work done since the savepoint. The demographics written earlier in this
    // request, and their audit, stay. The failure audit is then committed with them, so it
    // survives the failure response.
    ctx.tx.exec("ROLLBACK TO SAVEPOINT invoice_issue");
    log::error("[Billing & GL Posting Error] Atomic invoice creation and GL posting failed:", {{"error", message}});
    ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "invoice_gl_failure",
               .entity_id = ctx.user_id(),
               .new_values = {{"error", message}, {"glErr", message}, {"patientId", patient_id}}});
    ctx.tx.commit();
    // An error with empty text falls back to the generic message.
    return action_fail(message.empty() ? "Atomic invoice creation and GL posting failed." : message);
}

Json create_invoice(ActionContext& ctx, const Json& a) {
    // Refused before anything is written, so an empty bill leaves no demographic changes and no
    // failure record.
    if (items_of(a).empty()) return action_fail("Invoice must contain at least one line item.");
    const std::string patient_id = text::trim(args::text_or(a, "patientId", ""));
    // Runs before billable_patient so that an address or age given on this request satisfies its
    // checks. In the other order, a record with no address would be refused even though the
    // cashier supplied one.
    fill_missing_demographics(ctx, a, patient_id);
    const Json patient = billable_patient(ctx, patient_id);
    const InvoiceDraft draft = invoice_draft(ctx, a, patient_id);

    // Another organisation's ids are refused before the attempt, so they leave no failure record.
    check_patient_and_visit(ctx.tx, ctx.org_id(), draft);
    IssuedInvoice issued;
    ctx.tx.exec("SAVEPOINT invoice_issue");
    try {
        issued = create_invoice_and_post_gl_atomic(ctx.tx, ctx.org_id(), draft);
        ctx.tx.exec("RELEASE SAVEPOINT invoice_issue");
    } catch (const db::DbError& e) {
        if (e.sqlstate() == "40001" || e.sqlstate() == "40P01") throw;  // the registry runs it again
        // Any other database error, and any billing refusal, becomes a recorded failure answer
        // instead of a thrown error.
        return issue_failed(ctx, e.what(), patient_id);
    } catch (const ActionError& e) {
        return issue_failed(ctx, e.what(), patient_id);
    }

    // The invoice is reloaded after issue, and the patient Json validated above is attached to it.
    Json invoice = load_invoice(ctx.tx, ctx.org_id(), issued.invoice_id);
    invoice["patient"] = patient;
    const Json entry_id = issued.journal_entry_id ? Json(*issued.journal_entry_id) : Json(nullptr);
    const Json entry_number = issued.journal_entry_number ? Json(*issued.journal_entry_number) : Json(nullptr);
    // A replayed requestId returns the earlier invoice without a second creation audit.
    if (!issued.replayed)
        ctx.audit({.module = "BILLING", .action = "CREATE", .entity_type = "invoice", .entity_id = issued.invoice_id,
                   .new_values = {{"invoiceNumber", issued.invoice_number},
                                  {"grandTotal", issued.grand_total.to_double()},
                                  {"paidAmount", issued.paid.to_double()},
                                  {"status", issued.status},
                                  {"journalEntryId", entry_id},
                                  {"journalEntryNumber", entry_number}}});
    return action_ok({{"invoice", invoice},
                      {"invoice_id", issued.invoice_id},
                      {"invoice_number", issued.invoice_number},
                      {"subtotal", issued.subtotal.to_double()},
                      {"grand_total", issued.grand_total.to_double()},
                      {"paid_amount", issued.paid.to_double()},
                      {"due_amount", issued.due.to_double()},
                      {"status", issued.status},
                      {"journal_entry_id", entry_id},
                      {"journal_entry_number", entry_number}});
}

Json get_invoices(ActionContext& ctx, const Json& a) {
    // The limit defaults to 50, with 1 and kMaxListed as its bounds. A patientId that is not a
    // UUID is refused as an unknown patient.
    InvoiceFilter filter{.limit = args::integer_or(a, "limit", 50, 1, kMaxListed),
                         .patient_id = uuid_argument(a, "patientId", "Patient record not found.")};
    const std::string status = text::trim(args::text_or(a, "status", ""));
    static constexpr std::string_view kStatuses[] = {"UNPAID", "PARTIAL", "PAID", "VOID"};
    // An empty status or "ALL" means no status filter. Any other value must be one of the four
    // listed, exactly as written.
    if (!status.empty() && status != "ALL") {
        if (std::find(std::begin(kStatuses), std::end(kStatuses), status) == std::end(kStatuses))
            return action_fail("Unknown invoice status: " + status);
        filter.status = status;
    }
    return action_ok({{"invoices", load_invoices(ctx.tx, ctx.org_id(), filter)}});
}

Json edit_invoice(ActionContext& ctx, const Json& a) {
    // The action is registered without a permission, so these two checks are its only gate. The
    // caller needs a bill-editor role or the organisation's cashier-edit setting, and then
    // billing.create or billing.manage.
    if (!is_bill_editor_role(ctx.session.roles) && !cashier_can_edit_bills(ctx.tx, ctx.org_id()))
        return action_fail(
            "403 Forbidden: Cashier bill editing is not permitted. Please request authorization from Super Admin.");
    if (!ctx.has_permission("billing.create") && !ctx.has_permission("billing.manage"))
        return action_fail(PermissionDenied("billing.create").what());
    if (items_of(a).empty()) return action_fail("Invoice must contain at least one item.");
    // A blank reason becomes the default edit reason below. The notes are not passed to the edit;
    // only the audit stores them.
    std::string reason = bounded(a, "discountReason", kMaxNote);
    const std::string notes = bounded(a, "notes", kMaxNote);
    const InvoiceEdit edit{.invoice_id = text::trim(args::text_or(a, "invoiceId", "")),
                           .user_id = ctx.user_id(),
                           .lines = parse_invoice_lines(items_of(a)),
                           .discount = money_argument(a, "discountAmount", "The discount"),
                           .discount_reason = reason.empty() ? "Bill edited by authorized staff" : reason,
                           .tax = money_argument(a, "taxAmount", "The tax")};
    const EditedInvoice edited = update_invoice_atomic(ctx.tx, ctx.org_id(), edit);
    ctx.audit({.module = "BILLING", .action = "UPDATE", .entity_type = "invoice", .entity_id = edit.invoice_id,
               .new_values = {{"itemCount", edit.lines.size()},
                              {"discountAmount", edit.discount.to_double()},
                              {"notes", notes}}});
    return action_ok({{"success", true},
                      {"subtotal", edited.subtotal.to_double()},
                      {"grandTotal", edited.grand_total.to_double()},
                      {"dueAmount", edited.due.to_double()},
                      {"status", edited.status}});
}

Json void_invoice(ActionContext& ctx, const Json& a) {
    const std::string typed = args::text_or(a, "reason", "");
    const std::string reason = bounded(a, "reason", kMaxNote);
    // Counted after trimming. For example, "  ok  " trims to "ok", which has 2 characters and is
    // refused.
    if (reason.size() < 5)
        return action_fail(
            "Void reason is required for supervisory audit and must be at least 5 characters long.");
    const std::string invoice_id = text::trim(args::text_or(a, "invoiceId", ""));
    void_invoice_and_reverse_gl_atomic(ctx.tx, ctx.org_id(), invoice_id, reason, ctx.user_id());
    ctx.audit({.module = "BILLING", .action = "VOID", .entity_type = "invoice", .entity_id = invoice_id,
               .new_values = {{"status", "VOID"}, {"voidReason", typed}}});
    return action_ok({{"success", true}});
}

Json delete_invoice(ActionContext& ctx, const Json& a) {
    // Registered without a permission, so the super_admin role is the only gate. A blank reason is
    // replaced by a default text.
    if (!has_role(ctx, "super_admin"))
        return action_fail("403 Forbidden: Only Super Admin can delete bills from the hospital system.");
    std::string reason = bounded(a, "reason", kMaxNote);
    if (reason.empty()) reason = "Purged by Super Admin";
    const std::string invoice_id = text::trim(args::text_or(a, "invoiceId", ""));
    // The returned mode and message are echoed to the caller and stored in the audit with the
    // invoice number.
    const DeletedInvoice deleted =
        delete_invoice_super_admin_atomic(ctx.tx, ctx.org_id(), invoice_id, ctx.user_id(), reason);
    ctx.audit({.module = "BILLING", .action = "DELETE", .entity_type = "invoice", .entity_id = invoice_id,
               .new_values = {{"reason", reason}, {"mode", deleted.mode}, {"invoiceNumber", deleted.invoice_number}}});
    return action_ok({{"success", true}, {"mode", deleted.mode}, {"message", deleted.message}});
}

}  // namespace

// Binds each action name to its handler, permission and fallback message. Edit and delete carry no
// registry permission because their handlers apply their own role checks.
void register_invoice_actions(ActionRegistry& registry) {
    // {limit = 50 (max 200), patientId?, status? (ALL)} -> {invoices}, newest first
    registry.add("getInvoicesAction", {.permission = "billing.view", .fallback = "Failed to load invoices"},
                 get_invoices);
    // {patientId, visitId?, items[{category, itemName, unitPrice, quantity, referenceId?}], discountAmount?,
    //  discountReason?, initialPaymentAmount?, paymentMethod?, gatewayTransactionId?, referralAgentId?,
    //  referralCommissionRate?, noReferral?, patientAddress?, patientAge?, requestId?} -> {invoice, invoice_number, ..., journal_entry_id}
    registry.add("createInvoiceAction",
                 {.permission = "billing.create", .fallback = "Failed to generate invoice"},
                 create_invoice);
    // {invoiceId, items, discountAmount, discountReason, taxAmount, notes} -> {subtotal, grandTotal, dueAmount}
    registry.add("editInvoiceAction", {.fallback = "Failed to update invoice"}, edit_invoice);
    // {invoiceId, reason} -> {success}
    registry.add("voidInvoiceAction", {.permission = "billing.manage", .fallback = "Failed to void invoice"},
                 void_invoice);
    // {invoiceId, reason} -> {success, mode, message}; super administrators only
    registry.add("deleteInvoiceAction", {.fallback = "Failed to delete invoice"}, delete_invoice);
}

}  // namespace vhms::billing
