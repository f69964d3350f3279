/*
 * Names backup files by the local Dhaka time they were taken, recognises those names, and picks
 * the oldest ones to delete beyond a retention count.
 */
#include "operations/backup_names.hpp"

#include <algorithm>
#include <cstdio>

#include "core/dhaka_time.hpp"

namespace vhms::operations {

std::string backup_file_name(std::chrono::system_clock::time_point taken) {
    // kDhakaOffset is added before splitting into date and time, so the stamp shows Dhaka
    // wall-clock time as YYYYMMDD-HHMMSS. For example, 09:00:07 local ends the stamp in -090007.
    const auto local = std::chrono::floor<std::chrono::seconds>(taken) + kDhakaOffset;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss time{local - day};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02ld%02ld%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return std::string(kBackupPrefix) + stamp + std::string(kBackupSuffix);
}

bool is_backup_file_name(std::string_view name) {
    if (!name.starts_with(kBackupPrefix) || !name.ends_with(kBackupSuffix)) return false;
    const std::string_view stamp = name.substr(kBackupPrefix.size(), name.size() - kBackupPrefix.size() - kBackupSuffix.size());
    // The stamp must be exactly 15 characters: eight digits, a dash, then six digits.
    if (stamp.size() != 15 || stamp[8] != '-') return false;
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != 8 && (stamp[i] < '0' || stamp[i] > '9')) return false;
    return true;
}

std::vector<std::string> backups_to_remove(std::vector<std::string> names, std::size_t keep) {
    std::erase_if(names, [](const std::string& n) { return !is_backup_file_name(n); });
    // Fixed-width stamps behind a shared prefix sort in time order, so the front of the sorted
    // list holds the oldest. With five backups and keep 3 the first two are returned, and keep 0
    // returns all of them.
    std::sort(names.begin(), names.end());
    if (names.size() <= keep) return {};
    names.resize(names.size() - keep);
    return names;
}

}  // namespace vhms::operations
