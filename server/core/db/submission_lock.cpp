/*
 * Holds, until the transaction ends, an advisory lock keyed by a hash of "kind:org:request_id".
 */
#include "core/db/submission_lock.hpp"

#include <string>

namespace vhms::db {

void lock_submission(Transaction& tx, std::string_view kind, std::string_view org, std::string_view request_id) {
    tx.exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
            std::string(kind) + ":" + std::string(org) + ":" + std::string(request_id));
}

}  // namespace vhms::db
