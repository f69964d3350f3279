#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/settings.hpp"

namespace vhms::operations {

struct MigrationState {
    std::size_t applied = 0;            // of the migrations this binary carries
    std::vector<std::string> pending;   // carried but not applied
    std::vector<std::string> unknown;   // applied but not carried: the database is newer than this binary
};

MigrationState migration_state(const std::vector<std::string>& carried, const std::vector<std::string>& applied);

struct ServiceStatus {
    std::string version;
    bool database_reachable = false;
    std::string database_error;
    std::string database_version;
    MigrationState migrations;
    std::size_t migrations_carried = 0;
    long long connections = 0;  // the runtime role's sessions on the database: the service's pool in use
    std::size_t pool_size = 0;
    std::optional<std::string> last_backup;
    std::string last_backup_detail;  // size and age
};

ServiceStatus read_status(const Settings& settings);

// The operator's report, one "name: value" line each.
std::string format_status(const ServiceStatus& status);

// Healthy: the database answers and its schema is exactly this binary's.
bool healthy(const ServiceStatus& status);

}  // namespace vhms::operations
