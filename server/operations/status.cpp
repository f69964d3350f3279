/*
 * Collects and formats the operator's status report: the build version, whether the database
 * answers and its version, the applied migrations against those this binary carries, the runtime
 * role's sessions, and the newest backup file with its size and age. read_status fills one
 * ServiceStatus by reading the database and then the backup directory. Database errors are caught
 * and written into the status instead of being thrown. format_status and healthy only read the
 * filled struct.
 */
#include "operations/status.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/db/migrations.hpp"
#include "operations/backup_names.hpp"
#include "operations/child_process.hpp"

#ifndef VHMS_VERSION
// A build that does not define VHMS_VERSION reports "unknown".
#define VHMS_VERSION "unknown"
#endif

namespace vhms::operations {

namespace fs = std::filesystem;

// Compares names as sets, in two passes. For example, carried {a, b, c} and applied {a, c, d} give
// applied 2, pending [b] and unknown [d].
MigrationState migration_state(const std::vector<std::string>& carried, const std::vector<std::string>& applied) {
    MigrationState state;
    for (const auto& name : carried) {
        if (std::find(applied.begin(), applied.end(), name) != applied.end())
            ++state.applied;
        else
            state.pending.push_back(name);
    }
    for (const auto& name : applied)
        if (std::find(carried.begin(), carried.end(), name) == carried.end()) state.unknown.push_back(name);
    return state;
}

namespace {

void read_database(const Settings& settings, ServiceStatus& status) {
    std::vector<std::string> carried;
    for (const auto& m : db::embedded_migrations()) carried.emplace_back(m.name);
    // Set before connecting, so the "of N" total is known even when the database is unreachable.
    status.migrations_carried = carried.size();
    try {
        db::Connection owner(settings.database_owner_url);
        status.database_reachable = true;
        status.database_version = owner.exec("SHOW server_version")[0].str(0);
        std::vector<std::string> applied;
        // to_regclass is null when schema_migrations does not exist. Then `applied` stays empty
        // and every carried migration is pending.
        if (!owner.exec("SELECT to_regclass('public.schema_migrations')")[0].is_null(0)) {
            const db::Result rows = owner.exec("SELECT name FROM schema_migrations ORDER BY name");
            for (int i = 0; i < rows.size(); ++i) applied.push_back(rows[i].str(0));
        }
        status.migrations = migration_state(carried, applied);
        // Counts the sessions of the user named in the runtime URL, not the owner URL. If that URL
        // names no user, the match is against "" and the count is 0.
        status.connections = owner.exec(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND usename = $1",
            db::Params(conninfo_value(settings.database_url, "user")))[0].i64(0);
    } catch (const db::DbError& e) {
        status.database_reachable = false;
        status.database_error = e.what();
        // Lists every carried migration as pending, so healthy() is false while the database
        // cannot be read.
        status.migrations.pending = carried;
    }
}

// Divides by 1024 until the value is below 1024 or the unit reaches TB. Bytes are shown without
// decimals, for example 512 gives "512 B" and 1536 gives "1.5 KB".
std::string human_size(std::uintmax_t bytes) {
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

void read_last_backup(const Settings& settings, ServiceStatus& status) {
    std::error_code ec;
    std::optional<std::string> newest;
    // The error code turns a missing directory into an empty loop. Backup names sort by time, so
    // the greatest name is the newest.
    for (const auto& entry : fs::directory_iterator(settings.backup_dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (is_backup_file_name(name) && (!newest || name > *newest)) newest = name;
    }
    if (!newest) return;
    const std::string file = settings.backup_dir + "/" + *newest;
    status.last_backup = file;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(file, ec);
    // Whole hours, truncated. An age of 59 minutes is reported as "less than an hour old".
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(age).count();
    status.last_backup_detail = human_size(fs::file_size(file, ec)) + ", " +
                                (hours < 1 ? std::string("less than an hour old") : std::to_string(hours) + " h old");
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    // The separator is added only after the first name, giving "a, b, c".
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

ServiceStatus read_status(const Settings& settings) {
    ServiceStatus status;
    status.version = VHMS_VERSION;
    status.pool_size = settings.workers;
    read_database(settings, status);
    read_last_backup(settings, status);
    return status;
}

bool healthy(const ServiceStatus& status) {
    // Healthy needs the applied and carried migrations to match exactly. Pending migrations and
    // ones from a newer binary both count against it.
    return status.database_reachable && status.migrations.pending.empty() && status.migrations.unknown.empty();
}

std::string format_status(const ServiceStatus& s) {
    std::string out = "version: " + s.version + "\n";
    // An unreachable database leaves out the migrations and connections lines. The backup line is
    // always printed.
    if (!s.database_reachable) {
        out += "database: unreachable (" + s.database_error + ")\n";
    } else {
        out += "database: reachable (PostgreSQL " + s.database_version + ")\n";
        out += "migrations: " + std::to_string(s.migrations.applied) + " of " + std::to_string(s.migrations_carried) +
               " applied";
        if (!s.migrations.pending.empty()) out += "; pending: " + joined(s.migrations.pending);
        if (!s.migrations.unknown.empty())
            out += "; unknown to this version (the database is newer): " + joined(s.migrations.unknown);
        out += "\nconnections: " + std::to_string(s.connections) + " of " + std::to_string(s.pool_size) + " in the pool\n";
    }
    out += "last backup: " + (s.last_backup ? *s.last_backup + " (" + s.last_backup_detail + ")" : std::string("none")) +
           "\n";
    return out;
}

}  // namespace vhms::operations
