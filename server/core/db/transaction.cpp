#include "core/db/transaction.hpp"

namespace vhms::db {

Transaction::Transaction(Connection& conn, std::string_view org_id, std::string_view user_id)
    : conn_(conn), settings_(org_id, user_id) {}

Transaction::~Transaction() {
    if (done_ || !begun_ || !conn_.ok()) return;
    try {
        conn_.exec_script("ROLLBACK");
    } catch (const DbError&) {
    }
}

Result Transaction::exec(std::string_view sql, const Params& params) {
    if (begun_) return conn_.exec(sql, params);
    begun_ = true;
    static const Params none;
    static constexpr std::string_view kSettings =
        "SELECT set_config('vhms.org_id', $1, true), set_config('vhms.user_id', $2, true)";
    try {
        if (guard_sql_.empty()) return conn_.exec_after({{"BEGIN", none}, {kSettings, settings_}}, sql, params);
        return conn_.exec_after({{"BEGIN", none}, {kSettings, settings_}, {guard_sql_, guard_params_}}, sql, params);
    } catch (const DbError& e) {
        begin_failure_ = e.sqlstate().empty() ? "?" : e.sqlstate();
        throw;
    }
}

void Transaction::guard(std::string_view sql, Params params) {
    guard_sql_ = sql;
    guard_params_ = std::move(params);
}

void Transaction::commit() {
    if (begun_) conn_.exec("COMMIT");
    done_ = true;
}

}  // namespace vhms::db
