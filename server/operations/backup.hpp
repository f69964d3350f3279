#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.hpp"

namespace vhms::operations {

struct BackupOutcome {
    std::string file;
    std::uintmax_t bytes = 0;
    std::vector<std::string> removed;  // older backups beyond the retention count
};

// One consistent dump of the database with the secret key, as a new file in the backup
// directory; then the oldest backups beyond settings.backup_keep are removed. A failed backup
// leaves no file behind and removes nothing.
BackupOutcome create_backup(const Settings& settings);

// The key the service encrypts second-factor secrets with: VHMS_SECRET_KEY, else the key file;
// nullopt when neither exists yet (the service has never started, so nothing is encrypted).
std::optional<std::string> current_secret_key(const Settings& settings);

}  // namespace vhms::operations
