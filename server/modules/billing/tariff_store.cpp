/*
 * Stores hospital service tariffs for one organisation. save_hospital_service_tariff_atomic routes
 * on the presence of an id. An update locks and snapshots the row for the caller's audit. A create
 * first honours a repeated request id, then inserts with the given code or with drawn codes until
 * one is free. Code clashes are caught by a pre-check or an ON CONFLICT insert, and an update also
 * catches the unique-index error from a racing write. The loaders share one column list, so a list
 * and a single tariff have the same shape.
 */
#include "modules/billing/tariff_store.hpp"

#include <cstdint>
#include <cstring>

#include "core/action_error.hpp"
#include "core/crypto.hpp"
#include "core/db/json_rows.hpp"
#include "core/db/submission_lock.hpp"

namespace vhms::billing {
namespace {

// The number of attempts at a free drawn code before the user is asked to type one.
constexpr int kCodeDraws = 20;

// Ends with a space so a WHERE clause can be appended directly.
constexpr std::string_view kTariffColumns =
    "SELECT id, organization_id, service_code, service_name, category, price, unit, description, is_active, "
    " created_at, updated_at FROM hospital_service_tariffs ";

std::string code_taken(std::string_view code) {
    return "Service code \"" + std::string(code) + "\" is already used by another tariff. Enter a different code.";
}

std::optional<std::string> earlier_submission(db::Transaction& tx, std::string_view org, const TariffInput& in) {
    // The submission lock comes before the lookup, so two sends of the same request run one after
    // the other and the second sees the first one's row.
    db::lock_submission(tx, "hospital_service_tariff", org, *in.request_id);
    auto r = tx.exec("SELECT id, service_name FROM hospital_service_tariffs WHERE organization_id = $1 AND request_id = $2::uuid",
                     org, *in.request_id);
    if (r.empty()) return std::nullopt;
    // The same request id with a different service name is a different tariff, not a replay.
    if (r[0].str(1) != in.service_name) throw ActionError("This request was already used for another tariff.");
    return r[0].str(0);
}

// The new row's id, or nullopt when the code is taken; ON CONFLICT keeps the transaction usable.
std::optional<std::string> insert_tariff(db::Transaction& tx, std::string_view org, const TariffInput& in,
                                         const std::string& code) {
    auto r = tx.exec(
        "INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category, price, unit, "
        " description, is_active, request_id) VALUES ($1, $2, $3, $4, $5::numeric, $6, $7, $8, $9::uuid) "
        "ON CONFLICT (organization_id, service_code) DO NOTHING RETURNING id",
        org, code, in.service_name, in.category, in.price, in.unit, in.description, in.is_active, in.request_id);
    return r.empty() ? std::nullopt : std::optional<std::string>(r[0].str(0));
}

SavedTariff create_tariff(db::Transaction& tx, std::string_view org, const TariffInput& in, const DrawCodeNumber& draw) {
    if (in.request_id)
        if (auto earlier = earlier_submission(tx, org, in)) return {*earlier, nullptr, false};
    if (!in.service_code.empty()) {
        const auto id = insert_tariff(tx, org, in, in.service_code);
        if (!id) throw ActionError(code_taken(in.service_code));
        return {*id, nullptr, true};
    }
    // Each draw that collides inserts nothing and leaves the transaction usable, so the loop
    // simply tries the next number.
    for (int i = 0; i < kCodeDraws; ++i)
        if (const auto id = insert_tariff(tx, org, in, tariff_service_code(in.category, draw())))
            return {*id, nullptr, true};
    throw ActionError("No free service code could be drawn for this category. Enter a service code.");
}

SavedTariff update_tariff(db::Transaction& tx, std::string_view org, const TariffInput& in) {
    auto current = tx.exec(std::string(kTariffColumns) + "WHERE id = $1 AND organization_id = $2 FOR UPDATE", *in.id, org);
    if (current.empty()) throw ActionError(std::string(kTariffNotFound));
    Json before = db::row_json(current, 0);
    const std::string code = in.service_code.empty() ? before["service_code"].get<std::string>() : in.service_code;
    // Only other rows are checked (id <> own id), so saving a tariff with its own code passes.
    if (!tx.exec("SELECT 1 FROM hospital_service_tariffs WHERE organization_id = $1 AND service_code = $2 AND id <> $3",
                 org, code, *in.id)
             .empty())
        throw ActionError(code_taken(code));
    try {
        tx.exec(
            "UPDATE hospital_service_tariffs SET service_code = $3, service_name = $4, category = $5, price = $6::numeric, "
            " unit = $7, description = $8, is_active = $9, updated_at = now() WHERE id = $1 AND organization_id = $2",
            *in.id, org, code, in.service_name, in.category, in.price, in.unit, in.description, in.is_active);
    } catch (const db::DbError& e) {
        // Another desk took the code between the check and the update.
        if (e.sqlstate() == "23505") throw ActionError(code_taken(code));
        throw;
    }
    return {*in.id, std::move(before), false};
}

}  // namespace

int random_code_number() {
    const std::string bytes = crypto::random_bytes(sizeof(std::uint32_t));
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data(), sizeof v);
    // Four random bytes are read as an unsigned number, reduced into 0..8999 and shifted up: v =
    // 12345 gives 3345, then 4345.
    return 1000 + static_cast<int>(v % 9000);
}

SavedTariff save_hospital_service_tariff_atomic(db::Transaction& tx, std::string_view org, const TariffInput& in,
                                                const DrawCodeNumber& draw) {
    return in.id ? update_tariff(tx, org, in) : create_tariff(tx, org, in, draw);
}

Json load_tariffs(db::Transaction& tx, std::string_view org, const TariffFilter& filter) {
    // A null category or is_active makes its condition true, so each filter applies only when
    // given; id breaks ties in the order.
    return db::rows_json(tx.exec(std::string(kTariffColumns) +
                                     "WHERE organization_id = $1 AND ($2::text IS NULL OR category = $2) "
                                     "AND ($3::boolean IS NULL OR is_active = $3) ORDER BY category, service_name, id",
                                 org, filter.category, filter.is_active));
}

Json load_tariff(db::Transaction& tx, std::string_view org, const std::string& id) {
    return db::row_json(tx.exec(std::string(kTariffColumns) + "WHERE id = $1 AND organization_id = $2", id, org), 0);
}

}  // namespace vhms::billing
