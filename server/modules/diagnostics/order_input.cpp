/*
 * Turns the JSON arguments of the order actions into typed inputs, refusing bad ones before the
 * store is called. Text fields go through args::trimmed_text with per-field length limits. Ids
 * that will be cast to uuid are checked with args::is_uuid. Each refusal throws ActionError with
 * the text the page shows.
 */
#include "modules/diagnostics/order_input.hpp"

#include <algorithm>

#include "core/action_error.hpp"
#include "core/args.hpp"

namespace vhms::diagnostics {
namespace {
constexpr std::size_t kMaxIdChars = 64;
constexpr std::size_t kMaxNotesChars = 2000;
constexpr std::size_t kMaxQueryChars = 100;
constexpr std::size_t kMaxBarcodeChars = 48;
constexpr std::size_t kMaxSpecimenChars = 40;
constexpr std::int64_t kDefaultLimit = 500;
constexpr std::int64_t kMaxLimit = 2000;

// The statuses a list query may filter on; any other status text is refused by read_order_query.
constexpr std::string_view kStatuses[] = {"ORDERED", "PAID", "SAMPLE_COLLECTED", "PROCESSING", "VERIFIED", "DELIVERED"};

// A missing or null testIds yields an empty list, which read_new_order then refuses. The 60-entry
// limit counts raw entries before repeats are removed. Empty strings are dropped and repeats keep
// their first position, so ["a", "", "a", "b"] becomes ["a", "b"].
std::vector<std::string> read_test_ids(const Json& args) {
    const auto it = args.find("testIds");
    if (it == args.end() || it->is_null()) return {};
    if (!it->is_array()) throw ActionError("Invalid argument testIds: expected a list of test ids");
    if (it->size() > kMaxTestsPerOrder)
        throw ActionError("At most " + std::to_string(kMaxTestsPerOrder) + " tests can be ordered at once.");
    std::vector<std::string> ids;
    for (const Json& id : *it) {
        if (!id.is_string() || id.get_ref<const std::string&>().size() > kMaxIdChars)
            throw ActionError("Invalid argument testIds: expected a list of test ids");
        const std::string& s = id.get_ref<const std::string&>();
        if (!s.empty() && std::find(ids.begin(), ids.end(), s) == ids.end()) ids.push_back(s);
    }
    return ids;
}

// Printable Latin characters only: the label prints the barcode as Code 128 bars, and a hand
// scanner must read back exactly what was typed.
void check_barcode(const std::string& barcode) {
    // The bounds exclude space, control characters, DEL and every byte from 0x80 up, whether char
    // is signed or not; an empty barcode passes.
    const bool printable = std::all_of(barcode.begin(), barcode.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    if (!printable || barcode.size() > kMaxBarcodeChars)
        throw ActionError("A sample barcode holds up to " + std::to_string(kMaxBarcodeChars) +
                          " Latin letters, digits and signs, without spaces.");
}
}  // namespace

bool is_order_status(std::string_view status) {
    return std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses);
}

NewOrderInput read_new_order(const Json& args) {
    NewOrderInput in;
    auto patient = args::trimmed_text(args, "patientId", "Patient ID", kMaxIdChars);
    in.test_ids = read_test_ids(args);
    // A missing patient and an empty test list get the same message.
    if (!patient || in.test_ids.empty()) throw ActionError(std::string(kOrderRequired));
    in.patient_id = std::move(*patient);
    in.referred_by_doctor_id = args::trimmed_text(args, "referredByDoctorId", "Referring doctor", kMaxIdChars);
    in.visit_id = args::trimmed_text(args, "visitId", "Visit", kMaxIdChars);
    in.clinical_notes = args::trimmed_text(args, "clinicalNotes", "Clinical notes", kMaxNotesChars);
    in.request_id = args::request_id(args);
    return in;
}

OrderQuery read_order_query(const Json& args) {
    OrderQuery q;
    q.patient_id = args::trimmed_text(args, "patientId", "Patient ID", kMaxIdChars);
    // Checked here so a malformed id is refused before it reaches a uuid cast in a query.
    if (q.patient_id && !args::is_uuid(*q.patient_id)) throw ActionError("Invalid argument patientId: expected a patient id");
    q.status = args::trimmed_text(args, "status", "Status", 40);
    if (q.status && !is_order_status(*q.status)) throw ActionError("Unknown order status: " + *q.status);
    q.query = args::trimmed_text(args, "query", "Search text", kMaxQueryChars);
    // The default is 500 and the allowed range is 1 to 2000.
    q.limit = args::integer_or(args, "limit", kDefaultLimit, 1, kMaxLimit);
    return q;
}

std::string read_order_id(const Json& args) {
    auto id = args::trimmed_text(args, "orderId", "Order ID", kMaxIdChars);
    // A missing or malformed id gets the same message as an order that does not exist.
    if (!id || !args::is_uuid(*id)) throw ActionError(std::string(kOrderNotFound));
    return *id;
}

SampleInput read_sample_input(const Json& args) {
    SampleInput in;
    in.order_id = read_order_id(args);
    // The looser bound leaves the 48-character rule to check_barcode, whose message states the
    // limit and the allowed characters.
    in.barcode = args::trimmed_text(args, "barcode", "Sample barcode", kMaxBarcodeChars * 4);
    if (in.barcode) check_barcode(*in.barcode);
    in.specimen_type = args::trimmed_text(args, "specimenType", "Specimen", kMaxSpecimenChars);
    return in;
}

}  // namespace vhms::diagnostics
