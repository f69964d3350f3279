/*
 * Tests the operator's backup, restore and status commands against real databases. SetUp seeds a
 * source service with demo data and a super admin whose TOTP second factor is verified. Each test
 * then backs the source up into a temporary directory and restores it into a fresh TestDatabase
 * target. Results are checked by comparing per-table row counts, the restored key file, and API
 * answers from a RunningService started over the target. Other tests cover restores that must be
 * refused, rotation of old backup files, and read_status on a reachable and an unreachable
 * database. Every test skips when no test database is available.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "auth/totp.hpp"
#include "core/http/server.hpp"
#include "demo/seed_demo.hpp"
#include "operations/backup.hpp"
#include "operations/child_process.hpp"
#include "operations/restore.hpp"
#include "operations/status.hpp"
#include "core/db/migrations.hpp"
#include "service.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

namespace fs = std::filesystem;
using operations::DatabaseContents;

// The super admin created in SetUp; after a restore the same address and password must still sign
// in on the target.
constexpr const char* kAdmin = "admin@backup.example";

// The rows of every table, as the owner sees them (past row-level security).
// The connection closes at once: a restore refuses a database anyone else is connected to.
std::map<std::string, std::int64_t> row_counts(const TestDatabase& db) {
    auto owner = db.owner();
    // One statement counts every public base table. format builds a count query for each table
    // name, query_to_xml runs it, and xpath pulls the single count out of the XML, so no separate
    // query is issued per table.
    const db::Result rows = owner.exec(
        "SELECT table_name::text, (xpath('/row/c/text()', query_to_xml(format('SELECT count(*) AS c FROM public.%I',"
        " table_name), false, true, '')))[1]::text::bigint FROM information_schema.tables"
        " WHERE table_schema = 'public' AND table_type = 'BASE TABLE'");
    std::map<std::string, std::int64_t> out;
    // Column 0 is the table name and column 1 its count. Keyed by name, two maps compare equal
    // only when both databases have the same tables with the same counts.
    for (int i = 0; i < rows.size(); ++i) out[rows[i].str(0)] = rows[i].i64(1);
    return out;
}

// Integer division, so every instant within one step yields the same counter and the same TOTP
// code.
std::int64_t totp_step() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() /
           auth::totp::kStepSeconds;
}

// The service over a database it does not create, as the installed service runs.
class RunningService {
public:
    // Port 0 lets the server take any free port; post and health ask server_->port() for the one
    // it got.
    explicit RunningService(Settings settings) : settings_(std::move(settings)) {
        settings_.port = 0;
        service_ = std::make_unique<Service>(settings_);
        // The handler forwards each request to service_, so service_ must exist before the server
        // can receive its first request.
        server_ = std::make_unique<http::Server>(settings_, [this](const http::Request& r) { return service_->handle(r); });
        // The server runs on its own thread so the test can send requests to it from the main
        // thread.
        thread_ = std::thread([this] { server_->run(); });
    }
    // stop comes before join so that run can return; otherwise join would wait on a thread that
    // never ends.
    ~RunningService() {
        server_->stop();
        thread_.join();
    }
    // Returns the parsed body whatever the HTTP status, so callers inspect fields such as "id" or
    // "aal" instead. An empty token sends no Authorization header.
    Json post(const std::string& target, const Json& body, const std::string& token = "") const {
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
        if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
        return http_request(server_->port(), "POST", target, body.dump(), headers).json();
    }
    // Only the status code is returned; a 200 also makes the service open a pooled database
    // connection.
    int health() const { return http_request(server_->port(), "GET", "/healthz").status; }

private:
    // Kept for the object's whole life because the service and the server are both built from it.
    Settings settings_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
};

class BackupRestore : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves dir_ empty, which TearDown checks before removing anything.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a string literal.
        char dir[] = "/tmp/vhms-backup-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(dir));
        dir_ = dir;
        source_ = std::make_unique<TestService>();
        auto owner = source_->database().owner();
        // Seeded as the owner so the demo rows are written regardless of row-level security.
        seed_demo(owner);
        source_->create_staff("super_admin", kAdmin, TestService::kPassword);
        // Run last, so the backup taken by each test contains a verified factor whose secret is
        // encrypted with the source key.
        enrol_second_factor();
    }
    void TearDown() override {
        source_.reset();
        std::error_code ignored;
        // The error code swallows removal failures so that cleanup never fails a test.
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    void enrol_second_factor() {
        // This token is used before any second factor is proven; tests reuse it later as the
        // source's session.
        token_ = source_->sign_in(kAdmin, TestService::kPassword)["access_token"];
        const HttpResult factor = source_->post("/auth/v1/factors", {{"factor_type", "totp"}}, token_);
        factor_id_ = factor.json()["id"];
        // The secret is kept decoded so that codes can still be computed against the restored
        // installation. Dereferencing assumes the decode succeeded.
        totp_secret_ = *auth::totp::base32_decode(factor.json()["totp"]["secret"].get<std::string>());
        const std::string base = "/auth/v1/factors/" + factor_id_;
        const Json challenge = source_->post(base + "/challenge", Json::object(), token_).json();
        const HttpResult verified = source_->post(
            base + "/verify", {{"challenge_id", challenge["id"]}, {"code", auth::totp::code_at(totp_secret_, totp_step())}},
            token_);
        ASSERT_EQ(verified.status, 200) << verified.body;
    }

    // The source's settings as the operator's commands see them; its key is fixed in the settings.
    Settings source_settings() const {
        Settings s = source_->settings();
        // A private backup directory under the temporary directory, whose mode the first test
        // checks.
        s.backup_dir = dir_ + "/source-backups";
        return s;
    }
    // A target installation: its own state directory, its key in a key file like the package's.
    Settings target_settings(const TestDatabase& db) const {
        Settings s = source_->settings();
        // The app and owner roles of the target database, replacing the source's connection URLs.
        s.database_url = db.url("vhms_app");
        s.database_owner_url = db.url("vhms_owner");
        s.state_dir = dir_ + "/target";
        // With the inline key cleared, the target can only get its key from the key file the
        // restore writes. The first test compares that file with the source key.
        s.secret_key_hex.clear();
        s.backup_dir = dir_ + "/target-backups";
        s.mail_dir = s.state_dir + "/mail";
        // Creates the target's own state directory for the restore to write into.
        fs::create_directories(s.state_dir);
        return s;
    }
    std::string backup() const { return operations::create_backup(source_settings()).file; }
    std::map<std::string, std::int64_t> source_rows() const { return row_counts(source_->database()); }
    static DatabaseContents contents(const TestDatabase& db) {
        auto owner = db.owner();
        return operations::database_contents(owner);
    }
    Json patients(const RunningService& svc, const std::string& token) const {
        // Lists up to 500 patients in one request so the restored and original answers can be
        // compared as whole JSON arrays.
        return svc.post("/api/v1/actions/getPatientsAction", {{"limit", 500}}, token)["data"];
    }

    std::string dir_;
    std::unique_ptr<TestService> source_;
    std::string token_, factor_id_, totp_secret_;
};

TEST_F(BackupRestore, ARestoredDatabaseServesTheSameRecordsAndTheSameSecondFactor) {
    const std::string file = backup();
    const auto before = source_rows();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The backup file must be readable by its owner alone, and its directory (checked next) must
    // be 0700.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a backup holds the secret key";
    ASSERT_EQ(::stat((dir_ + "/source-backups").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    TestDatabase target(TestDatabase::Start::empty);
    const Settings settings = target_settings(target);
    // The second field is false, so nothing is forced. The empty target needs no force, and so no
    // safety backup is taken (checked below).
    const auto outcome = operations::restore_backup(settings, {file, false});
    EXPECT_TRUE(outcome.key_restored);
    EXPECT_FALSE(outcome.safety_backup);
    // The backup was taken at the same schema, so no migration has to run after loading it.
    EXPECT_EQ(outcome.migrations_applied, 0);
    EXPECT_EQ(row_counts(target), before);
    EXPECT_EQ(target.owner().exec("SELECT count(*) FROM auth_factors WHERE status = 'verified'")[0].i64(0), 1);
    std::ifstream key_file(settings.secret_key_file());
    std::string key;
    key_file >> key;
    // The key file holds the source's hex key as one whitespace-free token, so a single extraction
    // reads it whole.
    EXPECT_EQ(key, source_->settings().secret_key_hex);

    // The restored installation decrypts the same authenticator secret with the restored key file.
    RunningService restored(settings);
    const std::string aal1 = restored.post("/auth/v1/token?grant_type=password",
                                           {{"email", kAdmin}, {"password", TestService::kPassword}})["access_token"];
    const std::string base = "/auth/v1/factors/" + factor_id_;
    const Json challenge = restored.post(base + "/challenge", Json::object(), aal1);
    ASSERT_TRUE(challenge.contains("id")) << challenge;
    const Json verified = restored.post(
        base + "/verify", {{"challenge_id", challenge["id"]}, {"code", auth::totp::code_at(totp_secret_, totp_step() + 1)}},
        aal1);
    // Reaching aal2 shows the target decrypted the stored authenticator secret with the restored
    // key.
    ASSERT_EQ(verified.value("aal", ""), "aal2") << verified;

    // The original service runs beside the restored one so both can answer the same listing.
    RunningService original(source_->settings());
    const Json listed = patients(restored, aal1);
    ASSERT_GT(listed.size(), 0u);
    EXPECT_EQ(listed, patients(original, token_));
}

TEST_F(BackupRestore, RestoreRefusesADatabaseWithRecordsOrInUseAndChangesNothing) {
    const std::string file = backup();
    TestDatabase target(TestDatabase::Start::empty);
    const Settings settings = target_settings(target);
    // The first restore into the empty target succeeds; the insert below then gives the target
    // records of its own.
    operations::restore_backup(settings, {file, false});
    target.owner().exec("INSERT INTO organizations (name) VALUES ('Entered after the restore')");
    const auto edited = row_counts(target);

    try {
        // Without force, a target holding records must be refused.
        operations::restore_backup(settings, {file, false});
        FAIL() << "a database with records was overwritten";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("already holds records"), std::string::npos) << e.what();
    }
    {
        RunningService running(settings);
        ASSERT_EQ(running.health(), 200);  // its pool now holds a connection
        try {
            // Force does not override the refusal while another session is connected.
            operations::restore_backup(settings, {file, true});
            FAIL() << "a database in use was replaced";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("stop the service first"), std::string::npos) << e.what();
        }
    }
    // Neither refused attempt changed the target; its counts still include the row inserted after
    // the first restore.
    EXPECT_EQ(row_counts(target), edited);

    // Told to, it keeps what it replaces.
    const auto forced = operations::restore_backup(settings, {file, true});
    ASSERT_TRUE(forced.safety_backup);
    EXPECT_TRUE(fs::exists(*forced.safety_backup));
    EXPECT_EQ(row_counts(target), source_rows());
}

TEST_F(BackupRestore, ANewInstallationWithoutRecordsIsReplacedWithoutForce) {
    const std::string file = backup();
    // Default start: the migrated schema without data, which contents reports as no_records rather
    // than empty.
    TestDatabase migrated;  // what the package's set-up leaves: the schema, no organisation
    EXPECT_EQ(contents(migrated), DatabaseContents::no_records);
    const auto outcome = operations::restore_backup(target_settings(migrated), {file, false});
    // No records means nothing to keep, so no safety backup is taken even without force.
    EXPECT_FALSE(outcome.safety_backup);
    EXPECT_EQ(row_counts(migrated), source_rows());
}

TEST_F(BackupRestore, WhatIsNotABackupIsRefusedBeforeTheDatabaseIsTouched) {
    const std::string foreign = dir_ + "/foreign";
    fs::create_directories(foreign);
    // foreign.tar holds a dump plus an unexpected run.sh; bad-dump.tar holds only a dump whose
    // content is not a dump; garbage.tar is not a tar archive; missing.tar does not exist.
    std::ofstream(foreign + "/vhms.dump") << "not a dump";
    std::ofstream(foreign + "/run.sh") << "echo";
    std::ofstream(dir_ + "/garbage.tar") << "garbage";
    operations::require_success(operations::run_program({"tar", "-cf", dir_ + "/foreign.tar", "-C", foreign, "vhms.dump", "run.sh"}), "tar");
    operations::require_success(operations::run_program({"tar", "-cf", dir_ + "/bad-dump.tar", "-C", foreign, "vhms.dump"}), "tar");

    TestDatabase target(TestDatabase::Start::empty);
    const Settings settings = target_settings(target);
    for (const std::string& file : {dir_ + "/foreign.tar", dir_ + "/bad-dump.tar", dir_ + "/garbage.tar", dir_ + "/missing.tar"}) {
        // Force is set, so each refusal comes from checking the file, not from the state of the
        // target.
        EXPECT_THROW(operations::restore_backup(settings, {file, true}), std::runtime_error) << file;
        // The target must still be empty after each failure: the file is rejected before any data
        // is loaded.
        EXPECT_EQ(contents(target), DatabaseContents::empty) << file;
    }
    // No key file may be written from a rejected archive.
    EXPECT_FALSE(fs::exists(settings.secret_key_file()));
}

TEST_F(BackupRestore, BackupKeepsTheNewestFilesAndAFailedOneLeavesNothing) {
    Settings settings = source_settings();
    fs::create_directories(settings.backup_dir);
    // Three dated backups and one file outside the backup naming pattern.
    for (const char* old : {"vhms-backup-20200101-020000.tar", "vhms-backup-20200102-020000.tar",
                            "vhms-backup-20200103-020000.tar", "keep-me.txt"})
        std::ofstream(settings.backup_dir + "/" + old) << "old";
    // With two kept, the new backup and the newest dated one (20200103) stay; the two oldest go,
    // and keep-me.txt is never touched.
    settings.backup_keep = 2;
    const auto outcome = operations::create_backup(settings);
    // Removed files are reported oldest first.
    EXPECT_EQ(outcome.removed, (std::vector<std::string>{"vhms-backup-20200101-020000.tar", "vhms-backup-20200102-020000.tar"}));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(settings.backup_dir)) left.push_back(e.path().filename().string());
    // directory_iterator yields entries in no set order, so the listing is sorted before
    // comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep-me.txt", "vhms-backup-20200103-020000.tar",
                                              fs::path(outcome.file).filename().string()}));

    // With no PostgreSQL tools at this path the dump cannot run, so the next backup fails.
    settings.pg_bin_dir = "/nonexistent";
    // Leaves keep-me.txt and the 20200103 backup, the two entries counted at the end.
    fs::remove(outcome.file);
    EXPECT_THROW(operations::create_backup(settings), std::runtime_error);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(settings.backup_dir)) ++entries;
    // Two entries remain: the failed backup wrote no partial file and rotated nothing away.
    EXPECT_EQ(entries, 2u) << "a failed backup left files behind or removed old ones";
}

TEST(OperatorStatus, SeesEveryMigrationAndTheServicesConnections) {
    if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
    TestService svc;
    ASSERT_EQ(http_request(svc.port(), "GET", "/healthz").status, 200);  // the pool now holds a connection
    Settings settings = svc.settings();
    // A directory that does not exist, so status finds no previous backup.
    settings.backup_dir = settings.state_dir + "/no-backups-yet";
    const auto status = operations::read_status(settings);
    EXPECT_TRUE(operations::healthy(status)) << operations::format_status(status);
    // Every embedded migration counts as applied on the test database.
    EXPECT_EQ(status.migrations.applied, db::embedded_migrations().size());
    EXPECT_GE(status.connections, 1);
    EXPECT_FALSE(status.last_backup);

    // Points the owner connection at port 1, where no database server is expected to listen.
    settings.database_owner_url += " port=1";
    const auto unreachable = operations::read_status(settings);
    EXPECT_FALSE(operations::healthy(unreachable));
    // An unreachable database reports every embedded migration as pending.
    EXPECT_EQ(unreachable.migrations.pending.size(), db::embedded_migrations().size());
}

}  // namespace
}  // namespace vhms::test
