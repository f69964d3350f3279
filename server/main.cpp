#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "core/db/migrations.hpp"
#include "core/db/pool.hpp"
#include "core/health.hpp"
#include "core/http/router.hpp"
#include "core/http/server.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: vhms-server [serve]   start the service (applies pending migrations first)\n"
    "       vhms-server migrate   apply pending migrations and exit\n"
    "settings come from the environment: VHMS_DATABASE_URL, VHMS_DATABASE_OWNER_URL, VHMS_PORT, ...\n";

int migrate(const vhms::Settings& settings) {
    vhms::db::Connection owner(settings.database_owner_url);
    const int applied = vhms::db::apply_migrations(owner, vhms::db::embedded_migrations());
    vhms::log::info("db.migrations_done", {{"applied", std::to_string(applied)}});
    return 0;
}

int serve(const vhms::Settings& settings) {
    migrate(settings);
    vhms::db::Pool pool(settings.database_url, settings.workers);
    vhms::http::Router router;
    router.exact("GET", "/healthz", [&pool](const vhms::http::Request&) { return vhms::health(pool); });
    vhms::http::Server server(settings, std::ref(router));
    vhms::log::info("http.listening", {{"address", settings.bind_address}, {"port", std::to_string(server.port())}});
    server.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "serve";
    try {
        if (command == "serve") return serve(vhms::Settings::from_environment());
        if (command == "migrate") return migrate(vhms::Settings::from_environment());
        std::fputs(kUsage.data(), command == "help" || command == "--help" ? stdout : stderr);
        return command == "help" || command == "--help" ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vhms-server: %s\n", e.what());
        return 1;
    }
}
