/*
 * Takes a backup: pg_dump writes the database into a scratch directory, the current secret key is
 * added, and both are packed into a tar file under a time-stamped name. Old backups are then
 * trimmed to the retention count. The archive is written under a .partial name and renamed only
 * once packed, so a finished name appears only for a complete file.
 */
#include "operations/backup.hpp"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "operations/backup_archive.hpp"
#include "operations/backup_names.hpp"
#include "operations/child_process.hpp"

namespace vhms::operations {

namespace fs = std::filesystem;

// The setting wins over the file. A bad setting or a damaged file throws rather than backing up a
// key that could not decrypt anything, while a missing file gives nullopt.
std::optional<std::string> current_secret_key(const Settings& settings) {
    if (!settings.secret_key_hex.empty()) {
        auto key = parse_secret_key(settings.secret_key_hex);
        if (!key) throw std::runtime_error("VHMS_SECRET_KEY is not a key of 64 hex digits");
        return key;
    }
    std::ifstream in(settings.secret_key_file());
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto key = parse_secret_key(text.str());
    if (!key) throw std::runtime_error("the secret key file " + settings.secret_key_file() + " is damaged");
    return key;
}

BackupOutcome create_backup(const Settings& settings) {
    const std::string& dir = settings.backup_dir;
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0700);  // the backups hold every record and the secret key
    const std::string name = backup_file_name(std::chrono::system_clock::now());
    BackupOutcome outcome{dir + "/" + name, 0, {}};
    // Names are stamped to the second, so two backups within one second collide here.
    if (fs::exists(outcome.file)) throw std::runtime_error(outcome.file + " already exists; try again in a second");

    {
        // The scratch directory lives inside the backup directory. It is removed, with the dump
        // and the key copy, when this block ends, whether or not packing succeeded.
        ScratchDirectory scratch(dir);
        // pg_dump reads one snapshot, so the dump is consistent while the service keeps working.
        require_success(run_program({settings.pg_bin_dir + "/pg_dump", "--format=custom", "--no-password",
                                     "--file=" + scratch.file(kDumpMember)},
                                    libpq_environment(settings.database_owner_url)),
                        "pg_dump");
        if (const auto key = current_secret_key(settings)) {
            std::ofstream out(scratch.file(kKeyMember));
            out << *key << '\n';
            if (!out.flush()) throw std::runtime_error("cannot write the secret key into the backup");
        }
        // On any failure the partial file is removed and the error is passed on, so old backups
        // below are never trimmed after a failed run.
        const std::string partial = outcome.file + ".partial";
        try {
            pack_backup(scratch, partial);
            fs::rename(partial, outcome.file);
        } catch (...) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw;
        }
    }
    outcome.bytes = fs::file_size(outcome.file);

    // backups_to_remove ignores names that are not backup names, so other files in the directory
    // are left alone.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    for (const auto& old : backups_to_remove(names, settings.backup_keep)) {
        fs::remove(dir + "/" + old);
        outcome.removed.push_back(old);
    }
    return outcome;
}

}  // namespace vhms::operations
