/*
 * Command-line entry point: main picks a command from argv[1], or "serve" when none is given. It
 * reads Settings from the environment only once the command is known, so help and unknown commands
 * work without a database URL. Every exception, including a settings error, is printed as
 * "vhms-server: message" and exits with 1; an unknown command prints the usage to standard error
 * and exits with 2. All commands except serve's request handling connect with the owner URL.
 */
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "auth/accounts.hpp"
#include "auth/password.hpp"
#include "core/db/migrations.hpp"
#include "core/hospital_profile.hpp"
#include "core/http/server.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"
#include "demo/seed_demo.hpp"
#include "modules/diagnostics/diagnostics_module.hpp"
#include "operations/backup.hpp"
#include "operations/restore.hpp"
#include "operations/status.hpp"
#include "service.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: vhms-server [serve]      start the service (applies pending migrations first)\n"
    "       vhms-server migrate      apply pending migrations and exit\n"
    "       vhms-server create-user --email ADDRESS --role ROLE [--name NAME] [--org ORGANIZATION_ID]\n"
    "                                create a staff account; the password is read from standard input,\n"
    "                                or generated and printed once when standard input is a terminal;\n"
    "                                the account must change it at first sign-in\n"
    "       vhms-server seed-demo    load the demo organisation and its demo records (safe to repeat)\n"
    "       vhms-server backup       dump the database and the secret key into a new file in the backup\n"
    "                                directory (VHMS_BACKUP_DIR), keeping the newest VHMS_BACKUP_KEEP files\n"
    "       vhms-server restore FILE [--force]\n"
    "                                restore a backup into an empty database (the service stopped);\n"
    "                                --force replaces one that holds records, backing it up first\n"
    "       vhms-server status       version, database, migrations, connections and the last backup\n"
    "settings come from the environment: VHMS_DATABASE_URL, VHMS_DATABASE_OWNER_URL, VHMS_PORT, ...\n";

// Always returns 0 when it returns at all; a connection or migration failure throws to main
// instead. The official diagnostics catalogue is installed on every run, after the migrations.
int migrate(const vhms::Settings& settings) {
    vhms::db::Connection owner(settings.database_owner_url);
    const int applied = vhms::db::apply_migrations(owner, vhms::db::embedded_migrations());
    vhms::diagnostics::install_official_catalog(owner);
    vhms::log::info("db.migrations_done", {{"applied", std::to_string(applied)}});
    return 0;
}

int serve(const vhms::Settings& settings) {
    // Migrations run before the Service is built, so it starts on the current schema. Any failure
    // stops start-up before anything listens.
    migrate(settings);
    vhms::Service service(settings);
    // Both handlers capture service by reference; service is declared before server, so it
    // outlives the server's threads.
    vhms::http::Server server(
        settings, [&service](const vhms::http::Request& req) { return service.handle(req); },
        [&service](const vhms::http::Request& req) { return service.handle_at_once(req); });
    // Logs the port the server reports rather than the configured one.
    vhms::log::info("http.listening", {{"address", settings.bind_address}, {"port", std::to_string(server.port())}});
    server.run();
    return 0;
}

// Reads "--key value" pairs from argv[first] onward: "--email a --role doctor" gives {email: a,
// role: doctor}. A repeated key keeps its last value, and a key missing its value throws.
std::map<std::string, std::string> options(int argc, char** argv, int first) {
    std::map<std::string, std::string> out;
    for (int i = first; i < argc; ++i) {
        const std::string key = argv[i];
        if (!key.starts_with("--") || i + 1 >= argc) throw std::runtime_error("expected --option value pairs, got " + key);
        out[key.substr(2)] = argv[++i];
    }
    return out;
}

int create_user(const vhms::Settings& settings, int argc, char** argv) {
    auto opts = options(argc, argv, 2);
    vhms::auth::NewAccount account;
    // operator[] yields "" when --email is absent; the empty address is passed on to
    // create_account.
    account.email = opts["email"];
    // ASCII lower-casing, so the same address typed in different case maps to one account.
    for (auto& c : account.email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    account.role = opts["role"];
    account.full_name = opts.contains("name") ? opts["name"] : account.email;
    account.organization_id = opts.contains("org") ? opts["org"] : vhms::hospital_organization_id();
    const bool interactive = isatty(STDIN_FILENO);
    if (interactive) {
        // Generated only at a terminal, and printed once at the end. Otherwise the first line of
        // standard input is the password, and an empty input gives an empty one.
        account.password = vhms::auth::generate_temporary_password();
    } else {
        std::getline(std::cin, account.password);
    }
    vhms::db::Connection owner(settings.database_owner_url);
    // The organisation is ensured before the account that belongs to it is created.
    vhms::auth::ensure_organization(owner, account.organization_id,
                                    vhms::hospital_profile().at("name").get<std::string>());
    const std::string id = vhms::auth::create_account(owner, account);
    std::printf("created %s (%s) with role %s\n", account.email.c_str(), id.c_str(), account.role.c_str());
    if (interactive)
        std::printf("temporary password (shown once; it must be changed at first sign-in): %s\n",
                    account.password.c_str());
    return 0;
}

int seed_demo(const vhms::Settings& settings) {
    vhms::db::Connection owner(settings.database_owner_url);
    vhms::seed_demo(owner);
    return 0;
}

int backup(const vhms::Settings& settings) {
    const auto outcome = vhms::operations::create_backup(settings);
    std::printf("backup written: %s (%ju bytes)\n", outcome.file.c_str(), outcome.bytes);
    for (const auto& old : outcome.removed) std::printf("removed old backup: %s\n", old.c_str());
    return 0;
}

int restore(const vhms::Settings& settings, int argc, char** argv) {
    vhms::operations::RestoreOptions options;
    // Takes the first argument not starting with "--" as the file and "--force" anywhere; a second
    // file name or any other option throws: "restore a.dump --force" works.
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--force")
            options.force = true;
        else if (options.file.empty() && !arg.starts_with("--"))
            options.file = arg;
        else
            throw std::runtime_error("usage: vhms-server restore FILE [--force]");
    }
    if (options.file.empty()) throw std::runtime_error("usage: vhms-server restore FILE [--force]");
    const auto outcome = vhms::operations::restore_backup(settings, options);
    if (outcome.safety_backup) std::printf("the replaced contents were backed up to %s\n", outcome.safety_backup->c_str());
    std::printf("restored %s; %d newer migration(s) applied; %s\n", options.file.c_str(), outcome.migrations_applied,
                outcome.key_restored ? "secret key restored" : "the backup carried no secret key");
    return 0;
}

int status(const vhms::Settings& settings) {
    const auto report = vhms::operations::read_status(settings);
    std::fputs(vhms::operations::format_status(report).c_str(), stdout);
    // The exit code carries the health verdict, 0 healthy and 1 not, for scripts and checks.
    return vhms::operations::healthy(report) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A string_view over argv or a literal stays valid for the whole run.
    const std::string_view command = argc > 1 ? argv[1] : "serve";
    try {
        if (command == "help" || command == "--help") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        using Command = int (*)(const vhms::Settings&, int, char**);
        // Captureless lambdas convert to the Command pointer type, adapting the commands that take
        // only Settings to the shared signature.
        static const std::map<std::string_view, Command> commands = {
            {"serve", [](const vhms::Settings& s, int, char**) { return serve(s); }},
            {"migrate", [](const vhms::Settings& s, int, char**) { return migrate(s); }},
            {"create-user", create_user},
            {"seed-demo", [](const vhms::Settings& s, int, char**) { return seed_demo(s); }},
            {"backup", [](const vhms::Settings& s, int, char**) { return backup(s); }},
            {"restore", restore},
            {"status", [](const vhms::Settings& s, int, char**) { return status(s); }},
        };
        const auto found = commands.find(command);
        if (found == commands.end()) {
            std::fputs(kUsage.data(), stderr);
            return 2;
        }
        // Settings are built here, inside the try, so a bad environment variable is reported as an
        // error message rather than ending the process uncaught.
        return found->second(vhms::Settings::from_environment(), argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhms-server: %s\n", e.what());
        return 1;
    }
}
