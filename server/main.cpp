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
    "settings come from the environment: VHMS_DATABASE_URL, VHMS_DATABASE_OWNER_URL, VHMS_PORT, ...\n";

int migrate(const vhms::Settings& settings) {
    vhms::db::Connection owner(settings.database_owner_url);
    const int applied = vhms::db::apply_migrations(owner, vhms::db::embedded_migrations());
    vhms::log::info("db.migrations_done", {{"applied", std::to_string(applied)}});
    return 0;
}

int serve(const vhms::Settings& settings) {
    migrate(settings);
    vhms::Service service(settings);
    vhms::http::Server server(settings, [&service](const vhms::http::Request& req) { return service.handle(req); });
    vhms::log::info("http.listening", {{"address", settings.bind_address}, {"port", std::to_string(server.port())}});
    server.run();
    return 0;
}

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
    account.email = opts["email"];
    for (auto& c : account.email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    account.role = opts["role"];
    account.full_name = opts.contains("name") ? opts["name"] : account.email;
    account.organization_id = opts.contains("org") ? opts["org"] : vhms::hospital_organization_id();
    const bool interactive = isatty(STDIN_FILENO);
    if (interactive) {
        account.password = vhms::auth::generate_temporary_password();
    } else {
        std::getline(std::cin, account.password);
    }
    vhms::db::Connection owner(settings.database_owner_url);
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

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "serve";
    try {
        if (command == "help" || command == "--help") {
            std::fputs(kUsage.data(), stdout);
            return 0;
        }
        if (command != "serve" && command != "migrate" && command != "create-user" && command != "seed-demo") {
            std::fputs(kUsage.data(), stderr);
            return 2;
        }
        const auto settings = vhms::Settings::from_environment();
        if (command == "serve") return serve(settings);
        if (command == "migrate") return migrate(settings);
        if (command == "create-user") return create_user(settings, argc, argv);
        return seed_demo(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhms-server: %s\n", e.what());
        return 1;
    }
}
