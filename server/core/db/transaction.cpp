/*
 * Runs one unit of work on one connection and puts everything that must come first in front of the
 * next statement, so it all goes out in a single round trip through exec_after. On the first call
 * that is BEGIN, the row-level settings and the optional guard, followed by any deferred
 * statements. The state is the begun_ flag, the deferred queue and done_. commit sends COMMIT only
 * when something was begun or deferred, and the destructor rolls back any transaction that was
 * begun but not committed.
 */
#include "core/db/transaction.hpp"

namespace vhms::db {
namespace {
const Params kNone;
// The third argument true makes both settings local to the transaction, so they end at COMMIT or
// ROLLBACK and do not carry over to the next user of the connection.
constexpr std::string_view kSettings =
    "SELECT set_config('vhms.org_id', $1, true), set_config('vhms.user_id', $2, true)";
}  // namespace

Transaction::Transaction(Connection& conn, std::string_view org_id, std::string_view user_id)
    : conn_(conn), settings_(org_id, user_id) {}

Transaction::~Transaction() {
    // There is nothing to undo after commit, before anything was sent, or on a broken connection.
    // A failing ROLLBACK is swallowed because a destructor must not throw.
    if (done_ || !begun_ || !conn_.ok()) return;
    try {
        conn_.exec_script("ROLLBACK");
    } catch (const DbError&) {
    }
}

// `sql` with whatever must go before it (BEGIN, the settings and the guard the first time, the
// deferred statements), in one round trip.
Result Transaction::exec(std::string_view sql, const Params& params) {
    if (begun_ && deferred_.empty()) return conn_.exec(sql, params);
    const bool first = !begun_;
    begun_ = true;
    // The deferred statements are taken out before sending, so whether this round trip succeeds or
    // fails they are never sent again.
    const std::vector<Deferred> pending = std::move(deferred_);
    deferred_.clear();
    std::vector<Statement> before;
    before.reserve(3 + pending.size());
    if (first) {
        before.push_back({"BEGIN", kNone});
        before.push_back({kSettings, settings_});
        if (!guard_sql_.empty()) before.push_back({guard_sql_, guard_params_});
    }
    // This is the index of the first deferred statement in `before`. For example, on the first
    // call with a guard and two deferred statements, opening is 3, and an error reported at
    // statement 4 goes to pending[1].
    const std::size_t opening = before.size();
    for (const auto& d : pending) before.push_back({d.sql, d.params});
    try {
        return conn_.exec_after(before, sql, params);
    } catch (const DbError& e) {
        // Only the first round trip records begin_failure_; a failure with no SQLSTATE is stored
        // as "?" so the field is never left empty after a failure.
        if (first) begin_failure_ = e.sqlstate().empty() ? "?" : e.sqlstate();
        if (const auto k = e.statement(); k && *k >= opening && *k < before.size()) pending[*k - opening].on_failure(e);
        throw;
    }
}

void Transaction::defer(std::string_view sql, Params params, std::function<void(const DbError&)> on_failure) {
    deferred_.push_back({std::string(sql), std::move(params), std::move(on_failure)});
}

void Transaction::guard(std::string_view sql, Params params) {
    guard_sql_ = sql;
    guard_params_ = std::move(params);
}

void Transaction::commit() {
    // A transaction that sent nothing and deferred nothing is marked done without any round trip.
    if (begun_ || !deferred_.empty()) exec("COMMIT", kNone);
    done_ = true;
}

}  // namespace vhms::db
