/*
 * Restores a backup archive into the database of the owner connection string, then installs the
 * backup's secret key file. restore_backup goes in a fixed order: unpack into a scratch directory,
 * check the dump with pg_restore --list, compare keys, connect as the owner, refuse if other
 * sessions exist, classify the contents, make a safety backup when forced over records, drop the
 * owner's objects, restore, migrate, and install the key. Every check that can refuse comes before
 * the drop.
 */
#include "operations/restore.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/db/migrations.hpp"
#include "operations/backup.hpp"
#include "operations/backup_archive.hpp"
#include "operations/backup_names.hpp"
#include "operations/child_process.hpp"

namespace vhms::operations {

namespace fs = std::filesystem;

// Three queries, each narrower than the last. No user tables gives empty. Tables without both
// organizations and auth_users count as records, because an unknown schema is treated as data to
// keep. When both exist, a row in either gives records; otherwise the result is no_records.
DatabaseContents database_contents(db::Connection& owner) {
    const db::Result tables = owner.exec(
        "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
        " AND n.nspname NOT LIKE 'pg_toast%'");
    if (tables[0].i64(0) == 0) return DatabaseContents::empty;
    const db::Result known = owner.exec(
        "SELECT to_regclass('public.organizations') IS NOT NULL AND to_regclass('public.auth_users') IS NOT NULL");
    if (!known[0].boolean(0)) return DatabaseContents::records;
    const db::Result rows = owner.exec(
        "SELECT EXISTS (SELECT FROM public.organizations) OR EXISTS (SELECT FROM public.auth_users)");
    return rows[0].boolean(0) ? DatabaseContents::records : DatabaseContents::no_records;
}

namespace {

// Counts sessions on this database other than its own backend. Sessions with no user id, such as
// background workers, are excluded. Any count above zero throws before anything is changed.
void refuse_while_connected(db::Connection& owner) {
    const db::Result others = owner.exec(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"
        // Other roles' sessions show little to the owner, but their user; background workers have none.
        " AND usesysid IS NOT NULL");
    if (others[0].i64(0) > 0)
        throw std::runtime_error(
            "other sessions are connected to the database; stop the service first (systemctl stop vhms-server)");
}

void install_key(const Settings& settings, const std::string& key) {
    const std::string file = settings.secret_key_file();
    // If the current key already equals the backup's, nothing is renamed or written.
    if (const auto current = current_secret_key(settings); current == key) return;
    if (fs::exists(file))
        fs::rename(file, file + ".before-" + backup_file_name(std::chrono::system_clock::now()).substr(kBackupPrefix.size()));
    const std::string partial = file + ".partial";
    {
        // With umask 077 the new file is created readable only by its owner. The old mask is
        // restored right after the open.
        const mode_t old_mask = ::umask(077);
        std::ofstream out(partial, std::ios::trunc);
        ::umask(old_mask);
        out << key << '\n';
        if (!out.flush()) throw std::runtime_error("cannot write the secret key file " + file);
    }
    // Writing to ".partial" and renaming means the key file is replaced in one step and is never
    // seen half-written.
    fs::rename(partial, file);
}

// pg_restore takes the database by name; libpq's own default is the user's name.
std::string database_name(const std::string& conninfo) {
    // Falls back to "user" because libpq does the same. A name containing '=' is rejected because
    // libpq would read such a --dbname as a whole connection string.
    std::string name = conninfo_value(conninfo, "dbname");
    if (name.empty()) name = conninfo_value(conninfo, "user");
    if (name.empty() || name.find('=') != std::string::npos)
        throw std::runtime_error("VHMS_DATABASE_OWNER_URL must name the database (dbname=...)");
    return name;
}

}  // namespace

RestoreOutcome restore_backup(const Settings& settings, const RestoreOptions& options) {
    RestoreOutcome outcome;
    fs::create_directories(settings.backup_dir);
    ScratchDirectory scratch(settings.backup_dir);
    const UnpackedBackup backup = unpack_backup(options.file, scratch);
    // --list only reads the dump's table of contents, so a broken archive is rejected before any
    // connection is made.
    require_success(run_program({settings.pg_bin_dir + "/pg_restore", "--list", backup.dump_file}),
                    "reading the database dump in " + options.file);
    // Compares only when the backup carries a key and a fixed key is configured. Otherwise the
    // restored key file is used as it is.
    if (backup.secret_key_hex && !settings.secret_key_hex.empty() && current_secret_key(settings) != backup.secret_key_hex)
        throw std::runtime_error(
            "the backup was made with another secret key than VHMS_SECRET_KEY; unset VHMS_SECRET_KEY so that the "
            "restored key file is used");

    db::Connection owner(settings.database_owner_url);
    refuse_while_connected(owner);
    const DatabaseContents contents = database_contents(owner);
    if (contents == DatabaseContents::records) {
        if (!options.force)
            throw std::runtime_error(
                "the database already holds records and restore does not overwrite them; restore into an empty "
                "database, or add --force to replace it (its current contents are backed up first)");
        // Made before anything is dropped. The path is returned and quoted if pg_restore fails.
        outcome.safety_backup = create_backup(settings).file;
    }
    // Everything the migrations made belongs to the owner; the restore makes it again.
    if (contents != DatabaseContents::empty) owner.exec_script("DROP OWNED BY CURRENT_USER");

    // Connection details travel in the environment and only the database name is on the command
    // line. --single-transaction with --exit-on-error makes a failed restore roll back entirely.
    const ProgramRun restored = run_program({settings.pg_bin_dir + "/pg_restore", "--single-transaction",
                                             "--exit-on-error", "--no-owner", "--no-password",
                                             "--dbname=" + database_name(settings.database_owner_url), backup.dump_file},
                                            libpq_environment(settings.database_owner_url));
    // When a forced restore fails, the error also names the safety backup that holds the old
    // contents.
    if (restored.exit_code != 0 && outcome.safety_backup)
        throw std::runtime_error("pg_restore failed: " + restored.errors + "\nthe previous contents are in " +
                                 *outcome.safety_backup);
    require_success(restored, "pg_restore");
    // Brings the restored schema up to this binary's migrations. The count is reported in the
    // outcome.
    outcome.migrations_applied = db::apply_migrations(owner, db::embedded_migrations());
    // The key is installed only after the database restore and the migrations have succeeded.
    if (backup.secret_key_hex) {
        install_key(settings, *backup.secret_key_hex);
        outcome.key_restored = true;
    }
    return outcome;
}

}  // namespace vhms::operations
