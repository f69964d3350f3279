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
    return conn_.exec_after(
        {{"BEGIN", none},
         {"SELECT set_config('vhms.org_id', $1, true), set_config('vhms.user_id', $2, true)", settings_}},
        sql, params);
}

void Transaction::commit() {
    if (begun_) conn_.exec("COMMIT");
    done_ = true;
}

}  // namespace vhms::db
