#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How backup files are named and which ones the retention count removes. Names carry the Dhaka
// time of the backup, so they sort oldest to newest and say when they were taken.
namespace vhms::operations {

inline constexpr std::string_view kBackupPrefix = "vhms-backup-";
inline constexpr std::string_view kBackupSuffix = ".tar";

// "vhms-backup-20260105-021500.tar" for 02:15:00 on 5 January 2026, Asia/Dhaka.
std::string backup_file_name(std::chrono::system_clock::time_point taken);

// Whether `name` is exactly such a name (a directory may hold other files too).
bool is_backup_file_name(std::string_view name);

// The backup names of `names` beyond the newest `keep`, oldest first; other names are left alone.
std::vector<std::string> backups_to_remove(std::vector<std::string> names, std::size_t keep);

}  // namespace vhms::operations
