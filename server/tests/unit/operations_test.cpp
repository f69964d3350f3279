/*
 * Checks the operations helpers. These are backup file naming and retention, secret key text,
 * conversion of a connection string into libpq environment variables, running child programs from
 * an argument vector, and a service status summary built from migration state. Each helper is
 * called directly. Only the ChildProcess test starts real processes (sh and test).
 */
#include <gtest/gtest.h>

#include <chrono>

#include "operations/backup_archive.hpp"
#include "operations/backup_names.hpp"
#include "operations/child_process.hpp"
#include "operations/status.hpp"

namespace vhms::operations {
namespace {

using namespace std::chrono;

// The name has the form vhms-backup-YYYYMMDD-HHMMSS.tar in Dhaka time, and milliseconds are
// dropped. Fields are zero-padded and run from most to least significant, so string order matches
// time order. The comparison with a time forty days later checks this.
TEST(BackupNames, CarryTheDhakaTimeAndSortOldestFirst) {
    // 20:15:07 UTC is 02:15:07 the next morning in Dhaka.
    const auto taken = sys_days{year{2026} / 1 / 4} + hours{20} + minutes{15} + seconds{7} + milliseconds{900};
    EXPECT_EQ(backup_file_name(taken), "vhms-backup-20260105-021507.tar");
    EXPECT_LT(backup_file_name(taken), backup_file_name(taken + hours{24 * 40}));
    EXPECT_TRUE(is_backup_file_name(backup_file_name(taken)));
}

// A .partial suffix, a seven-digit date, an underscore separator, a letter among the digits, a
// missing timestamp or an unrelated name each fail the check.
TEST(BackupNames, RecogniseOnlyTheirOwnForm) {
    for (const char* name : {"vhms-backup-20260105-021507.tar.partial", "vhms-backup-2026015-021507.tar",
                             "vhms-backup-20260105_021507.tar", "vhms-backup-2026010a-021507.tar", ".vhms-work-abc123",
                             "notes.txt", "vhms-backup-.tar"})
        EXPECT_FALSE(is_backup_file_name(name)) << name;
}

// Only three of the five names are finished backups. The readme and the .partial file are never
// counted or removed. Keeping 5 or 3 removes nothing. Keeping 2 removes the oldest, and keeping 1
// removes the two oldest, listed oldest first whatever the input order.
TEST(BackupRetention, RemovesOnlyTheOldestBackupsBeyondTheCount) {
    const std::vector<std::string> names = {"vhms-backup-20260103-020000.tar", "readme.txt",
                                            "vhms-backup-20260101-020000.tar", "vhms-backup-20260104-020000.tar.partial",
                                            "vhms-backup-20260102-020000.tar"};
    struct Case {
        std::size_t keep;
        std::vector<std::string> removed;
    };
    for (const Case& c : {Case{5, {}}, Case{3, {}},
                          Case{2, {"vhms-backup-20260101-020000.tar"}},
                          Case{1, {"vhms-backup-20260101-020000.tar", "vhms-backup-20260102-020000.tar"}}})
        EXPECT_EQ(backups_to_remove(names, c.keep), c.removed) << "keep " << c.keep;
}

// A key is exactly 64 hex digits. A trailing newline is allowed and uppercase folds to lowercase.
// 63 or 65 characters, a non-hex letter, empty text or an inner space yields an empty result.
TEST(SecretKeyText, AcceptsTheKeyFileFormAndNothingElse) {
    const std::string key(64, 'a');
    EXPECT_EQ(parse_secret_key(key + "\n"), key);
    EXPECT_EQ(parse_secret_key(std::string(64, 'B')), std::string(64, 'b'));
    for (const std::string& bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'g'), std::string(),
                                   key.substr(0, 32) + " " + key.substr(33)})
        EXPECT_FALSE(parse_secret_key(bad)) << bad;
}

// Each conninfo keyword becomes its PG* variable, and a quoted value loses its quotes. The result
// holds exactly these five pairs and nothing for settings that were not given.
TEST(LibpqEnvironment, CarriesEveryConnectionSettingAndNothingUnset) {
    const Environment env = libpq_environment("host=/run/pg port=5433 dbname=vhms user=vhms_owner password='a b'");
    const Environment expected = {{"PGHOST", "/run/pg"}, {"PGPORT", "5433"}, {"PGDATABASE", "vhms"},
                                  {"PGUSER", "vhms_owner"}, {"PGPASSWORD", "a b"}};
    for (const auto& pair : expected) EXPECT_NE(std::find(env.begin(), env.end(), pair), env.end()) << pair.first;
    EXPECT_EQ(env.size(), expected.size());
    // The URI gives host, port, user and database but no password, so four variables come back.
    EXPECT_EQ(libpq_environment("postgresql://vhms_app@127.0.0.1:5432/vhms").size(), 4u);
    EXPECT_EQ(conninfo_value("host=x dbname=vhms", "dbname"), "vhms");
    EXPECT_EQ(conninfo_value("host=x", "dbname"), "");
    // An unterminated quote throws std::runtime_error rather than returning a partial environment.
    EXPECT_THROW(libpq_environment("host='unterminated"), std::runtime_error);
}

// run_program reports the exit code and the child's error output, here without its trailing
// newline. Extra environment pairs reach the child. require_success turns a non-zero exit into
// std::runtime_error.
TEST(ChildProcess, ReportsExitCodesAndErrorsWithoutAShell) {
    const ProgramRun ok = run_program({"sh", "-c", "exit 0"});
    EXPECT_EQ(ok.exit_code, 0);
    const ProgramRun failed = run_program({"sh", "-c", "echo \"$VHMS_PROBE\" >&2; exit 3"}, {{"VHMS_PROBE", "went wrong"}});
    EXPECT_EQ(failed.exit_code, 3);
    EXPECT_EQ(failed.errors, "went wrong");
    EXPECT_THROW(require_success(failed, "probe"), std::runtime_error);
    // An argument is one argument, whatever characters it holds.
    EXPECT_EQ(run_program({"test", "a; exit 0", "=", "a"}).exit_code, 1);
    // A program that cannot be started reports exit code -1 instead of throwing.
    EXPECT_EQ(run_program({"/nonexistent/program"}).exit_code, -1);
}

TEST(MigrationState, SeparatesAppliedPendingAndUnknown) {
    // The first list is the migration files and the second the names recorded as applied. Applied
    // counts the names found in both, pending lists the files not yet applied in file order, and
    // unknown lists recorded names with no file.
    const MigrationState s = migration_state({"0001_a.sql", "0002_b.sql", "0003_c.sql"}, {"0001_a.sql", "0009_z.sql"});
    EXPECT_EQ(s.applied, 1u);
    EXPECT_EQ(s.pending, (std::vector<std::string>{"0002_b.sql", "0003_c.sql"}));
    EXPECT_EQ(s.unknown, (std::vector<std::string>{"0009_z.sql"}));

    ServiceStatus status;
    status.database_reachable = true;
    status.migrations = migration_state({"0001_a.sql"}, {"0001_a.sql"});
    EXPECT_TRUE(healthy(status));
    // healthy turns false once the state has pending and unknown migrations, even with the
    // database reachable. format_status then lists the pending names separated by commas.
    status.migrations = s;
    EXPECT_FALSE(healthy(status));
    EXPECT_NE(format_status(status).find("pending: 0002_b.sql, 0003_c.sql"), std::string::npos);
    status.database_reachable = false;
    status.database_error = "connection refused";
    EXPECT_NE(format_status(status).find("database: unreachable (connection refused)"), std::string::npos);
}

}  // namespace
}  // namespace vhms::operations
