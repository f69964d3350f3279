/*
 * Builds the running service. One Parts object owns the database pool, session builder, action
 * registry, authentication API, router, desktop downloads, client files and change listener. The
 * constructor registers every module's actions, then the routes, then starts the listener. handle
 * passes each request to the router. handle_at_once answers only a shared public answer or a
 * stored client file for a request that would reach the router's fallback.
 */
#include "service.hpp"

#include "access/api_routes.hpp"
#include "access/role_actions.hpp"
#include "audit/audit_actions.hpp"
#include "auth/auth_actions.hpp"
#include "auth/auth_api.hpp"
#include "client_files.hpp"
#include "desktop_downloads.hpp"
#include "core/db/listener.hpp"
#include "core/health.hpp"
#include "core/hospital_profile.hpp"
#include "modules/billing/billing_module.hpp"
#include "modules/critical_care/critical_care_module.hpp"
#include "modules/emergency/emergency_module.hpp"
#include "modules/theatre/theatre_module.hpp"
#include "modules/diagnostics/diagnostics_module.hpp"
#include "modules/finance/finance_module.hpp"
#include "modules/inpatient/inpatient_module.hpp"
#include "modules/ipd/ipd_module.hpp"
#include "modules/outpatient/outpatient_module.hpp"
#include "modules/patients/patients_module.hpp"
#include "modules/public/public_module.hpp"
#include "modules/referrals/referrals_module.hpp"

namespace vhms {
namespace {
// Set on each connection as it opens, so a runaway statement or a row held by a stuck desk ends
// in a clear failure instead of tying up a worker and every request queued behind it.
std::string runtime_session_setup(const Settings& s) {
    // The counts are sent as bare numbers, which PostgreSQL reads as milliseconds. An idle
    // transaction is ended after 60000 ms, one minute.
    return "SET statement_timeout = " + std::to_string(s.statement_timeout.count()) +
           "; SET lock_timeout = " + std::to_string(s.lock_timeout.count()) +
           "; SET idle_in_transaction_session_timeout = 60000";
}

// Where the database announces changes that shared answers depend on (see the migrations'
// notify triggers): payload "<topic>:<organisation id>".
constexpr std::string_view kChangesChannel = "vhms_changes";
}  // namespace

// Members are built in declaration order and destroyed in reverse. So the pool and sessions exist
// before the registry and the authentication API that take them, and the listener is destroyed
// first.
struct Service::Parts {
    db::Pool pool;
    SessionBuilder sessions;
    ActionRegistry actions;
    auth::AuthApi auth;
    http::Router router;
    DesktopDownloads downloads;
    ClientFiles client_files;
    // Last: it calls into the registry until it stops.
    std::unique_ptr<db::Listener> changes;

    explicit Parts(const Settings& s)
        : pool(s.database_url, s.workers, runtime_session_setup(s)),
          actions(pool, sessions, hospital_organization_id()),
          auth(s, pool, sessions),
          downloads(std::filesystem::path(s.state_dir) / "downloads" / "desktop") {}

    void listen_for_changes(const std::string& database_url) {
        // Both callbacks capture `this`, so they rely on Parts outliving the listener. Each notice
        // payload goes to the registry's data_changed, and each change of connection state goes to
        // notices_live.
        changes = std::make_unique<db::Listener>(
            database_url, std::vector<std::string>{std::string(kChangesChannel)},
            [this](std::string_view, std::string_view notice) { actions.data_changed(notice); },
            [this](bool live) { actions.notices_live(live); });
    }
};

// All actions are registered before add_action_routes runs, and the listener starts only after
// everything is in place.
Service::Service(const Settings& settings) : parts_(std::make_unique<Parts>(settings)) {
    auto& p = *parts_;
    auth::register_auth_actions(p.actions);
    register_audit_actions(p.actions);
    register_role_actions(p.actions);
    patients::register_patients_actions(p.actions);
    outpatient::register_outpatient_actions(p.actions);
    // The configured limit is narrowed to int for the public actions.
    public_site::register_public_actions(p.actions, static_cast<int>(settings.public_reads_per_address));
    diagnostics::register_diagnostics_actions(p.actions);
    billing::register_billing_actions(p.actions);
    finance::register_finance_actions(p.actions);
    inpatient::register_inpatient_actions(p.actions);
    ipd::register_ipd_actions(p.actions);
    referrals::register_referral_actions(p.actions);
    critical_care::register_critical_care_actions(p.actions);
    emergency::register_emergency_actions(p.actions);
    theatre::register_theatre_actions(p.actions);

    p.router.exact("GET", "/healthz", [&p](const http::Request&) { return health(p.pool); });
    p.auth.add_routes(p.router);
    p.router.exact("GET", "/downloads/desktop/latest.json", [&p](const http::Request&) { return p.downloads.manifest(); });
    p.router.prefix("GET", "/downloads/desktop/", [&p](const http::Request& req) {
        // Strips the prefix, so "/downloads/desktop/setup.exe" becomes "setup.exe" for the
        // downloads store.
        const std::string_view rest = std::string_view(req.path).substr(std::string_view("/downloads/desktop/").size());
        // The download page itself ("/downloads/desktop/") is the client's.
        return rest.empty() ? p.client_files.serve(req) : p.downloads.file(rest);
    });
    add_action_routes(p.router, p.actions);
    // Anything no other route matches goes to the client files.
    p.router.fallback([&p](const http::Request& req) { return p.client_files.serve(req); });
    p.listen_for_changes(settings.database_url);
}

// Defined here, where Parts is a complete type, so unique_ptr can destroy it.
Service::~Service() = default;

http::Response Service::handle(const http::Request& req) const { return parts_->router(req); }

std::optional<http::Response> Service::handle_at_once(const http::Request& req) const {
    // A shared public answer wins. Otherwise only a request bound for the fallback is answered
    // here from stored client files, and nullopt hands every other request to handle.
    if (auto board = shared_public_answer(req, parts_->actions)) return board;
    if (!parts_->router.falls_back(req)) return std::nullopt;
    return parts_->client_files.serve_stored(req);
}

ActionRegistry& Service::actions() { return parts_->actions; }

}  // namespace vhms
