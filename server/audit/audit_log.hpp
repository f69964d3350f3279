#pragma once
#include <string>

#include "core/db/transaction.hpp"
#include "core/json.hpp"

namespace vhms {

struct AuditRecord {
    std::string module;       // "PATIENT", "BILLING", ...
    std::string action;       // "CREATE", "UPDATE", "DELETE", "VOID", "VERIFY"
    std::string entity_type;
    std::string entity_id;
    Json old_values = nullptr;
    Json new_values = nullptr;
};

struct AuditOrigin {
    std::string organization_id;
    std::string user_id;
    std::string ip_address;
    std::string user_agent;
};

// Written inside the action's own transaction, so the change and its record commit together or
// not at all. A refused insert throws "Audit log persistence failed: " + the database's message,
// from the statement or the COMMIT the record travels with.
void record_audit_log(db::Transaction& tx, const AuditOrigin& origin, const AuditRecord& record);

}  // namespace vhms
