#pragma once
#include <optional>
#include <string>

#include "core/db/pg.hpp"
#include "core/settings.hpp"

namespace vhms::operations {

// What the target database holds before a restore.
enum class DatabaseContents {
    empty,       // no tables at all
    no_records,  // the schema of a new installation, without any organisation or account
    records,     // anything more: a restore would destroy it
};

DatabaseContents database_contents(db::Connection& owner);

struct RestoreOptions {
    std::string file;
    bool force = false;  // replace a database that holds records (after backing it up)
};

struct RestoreOutcome {
    int migrations_applied = 0;             // the backup's schema brought up to this version
    std::optional<std::string> safety_backup;  // what the database held before a forced restore
    bool key_restored = false;
};

// Restores a backup into the configured database and puts its secret key in place of the key
// file. Refuses, changing nothing, a database that holds records (unless forced), a database the
// service is still connected to, and a backup whose key differs from a fixed VHMS_SECRET_KEY.
RestoreOutcome restore_backup(const Settings& settings, const RestoreOptions& options);

}  // namespace vhms::operations
