#include "core/db/transaction.hpp"

namespace vhms::db {

Transaction::Transaction(Connection& conn, std::string_view org_id, std::string_view user_id) : conn_(conn) {
    conn_.exec("BEGIN");
    try {
        conn_.exec("SELECT set_config('vhms.org_id', $1, true), set_config('vhms.user_id', $2, true)",
                   Params(org_id, user_id));
    } catch (...) {
        conn_.exec_script("ROLLBACK");
        throw;
    }
}

Transaction::~Transaction() {
    if (done_ || !conn_.ok()) return;
    try {
        conn_.exec_script("ROLLBACK");
    } catch (const DbError&) {
    }
}

void Transaction::commit() {
    conn_.exec("COMMIT");
    done_ = true;
}

}  // namespace vhms::db
