/*
 * Support for integration tests. Each TestDatabase is cloned from a template through the admin
 * connection string and dropped when destroyed, and connection strings for its roles are built
 * from the admin one. TestService starts a Service behind an http::Server on a free port in a
 * temporary state directory, running on its own thread, and tears both down in reverse order.
 * Helpers post JSON actions, create staff accounts, sign them in, and read the process's memory
 * and open descriptors from /proc.
 */
#include "support/test_env.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "core/http/server.hpp"
#include "service.hpp"

namespace vhms::test {
namespace {
// An unset variable reads as an empty string, so callers only test for emptiness.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Swaps the dbname of a key=value connection string.
std::string with_database(const std::string& conninfo, const std::string& db, const std::string& user) {
    // Every dbname= and user= part is dropped, along with empty parts left by repeated spaces, and
    // the new pair is appended. For example, "host=h dbname=postgres user=admin" with t_1 and
    // vhms_app gives "host=h dbname=t_1 user=vhms_app".
    std::string out;
    std::size_t start = 0;
    while (start < conninfo.size()) {
        std::size_t end = conninfo.find(' ', start);
        if (end == std::string::npos) end = conninfo.size();
        const std::string part = conninfo.substr(start, end - start);
        if (!part.starts_with("dbname=") && !part.starts_with("user=") && !part.empty()) out += part + " ";
        start = end + 1;
    }
    return out + "dbname=" + db + " user=" + user;
}

// The pid separates concurrent test processes, the counter separates databases within one process,
// and the random part adds more spread. The result holds only digits and underscores.
std::string unique_suffix() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
}
}  // namespace

bool database_available() { return !env("VHMS_TEST_ADMIN_URL").empty(); }

TestDatabase::TestDatabase(Start start) : admin_url_(env("VHMS_TEST_ADMIN_URL")), name_("t_" + unique_suffix()) {
    if (admin_url_.empty()) throw std::runtime_error("VHMS_TEST_ADMIN_URL is not set; run the tests with ./vhms test");
    db::Connection admin(admin_url_);
    // Start::empty clones template0, PostgreSQL's untouched template. Otherwise the clone comes
    // from VHMS_TEST_TEMPLATE when set, else vhms_template.
    const std::string tmpl = start == Start::empty                 ? "template0"
                             : env("VHMS_TEST_TEMPLATE").empty() ? "vhms_template"
                                                                 : env("VHMS_TEST_TEMPLATE");
    // Identifiers cannot be parameters; both names are ours (fixed prefix, digits).
    admin.exec_script("CREATE DATABASE " + name_ + " TEMPLATE " + tmpl + " OWNER vhms_owner");
}

// WITH (FORCE) ends sessions still connected so the drop is not blocked. Errors are swallowed so
// the destructor never throws.
TestDatabase::~TestDatabase() {
    try {
        db::Connection admin(admin_url_);
        admin.exec_script("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
}

std::string TestDatabase::url(const std::string& role) const { return with_database(admin_url_, name_, role); }

// Header names compare case-insensitively and the first match wins. An absent header gives an
// empty string.
std::string HttpResult::header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return v;
    }
    return {};
}

TestService::TestService(const std::function<void(Settings&)>& adjust) {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char dir[] = "/tmp/vhms-test-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("cannot create a temporary directory");
    state_dir_ = dir;
    // Port 0 lets the server pick a free port. The real one is read back after the server is built
    // and written into the settings.
    settings_.port = 0;
    // Requests run as the vhms_app runtime role, and the owner string is used for owner work.
    settings_.database_url = db_.url("vhms_app");
    settings_.database_owner_url = db_.url("vhms_owner");
    settings_.allowed_origins = {"vhms://app"};
    settings_.workers = 8;
    settings_.state_dir = state_dir_;
    settings_.mail_dir = state_dir_ + "/mail";
    settings_.public_url = "http://127.0.0.1:8080";
    settings_.secret_key_hex = "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0";
    // adjust runs after every default, so a test can override any of them.
    if (adjust) adjust(settings_);
    {
        // The hospital organisation must exist before the Service starts. The owner connection
        // closes at the end of this scope.
        auto owner = db_.owner();
        auth::ensure_organization(owner, hospital_organization_id(), "Velmora Hospital and Diagnostic Center");
    }
    service_ = std::make_unique<Service>(settings_);
    server_ = std::make_unique<http::Server>(
        settings_, [this](const http::Request& req) { return service_->handle(req); },
        [this](const http::Request& req) { return service_->handle_at_once(req); });
    port_ = server_->port();
    settings_.port = port_;
    thread_ = std::thread([this] { server_->run(); });
}

// The server is stopped and its thread joined before server and service are destroyed, since the
// thread uses both. Removal uses the error_code overload, so a failed cleanup does not throw.
TestService::~TestService() {
    server_->stop();
    thread_.join();
    server_.reset();
    service_.reset();
    std::error_code ec;
    std::filesystem::remove_all(state_dir_, ec);
}

HttpResult TestService::post(const std::string& target, const Json& body, const std::string& token) const {
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
    // The bearer header is sent only when a token is given, so an empty token posts anonymously.
    if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
    return http_request(port_, "POST", target, body.dump(), headers);
}

Json TestService::action(const std::string& name, const Json& args, const std::string& token) const {
    return post("/api/v1/actions/" + name, args, token).json();
}

Json TestService::public_action(const std::string& name, const Json& args) const {
    return post("/api/v1/public/" + name, args).json();
}

// An empty organisation means the hospital. The organisation is ensured before the account is
// created in it.
std::string TestService::create_staff(const std::string& role, const std::string& email, const std::string& password,
                                      const std::string& organization_id) {
    auto owner = db_.owner();
    auth::NewAccount account{email, role, organization_id.empty() ? hospital_organization_id() : organization_id,
                             role + " user", password};
    auth::ensure_organization(owner, account.organization_id, "Test organisation");
    const std::string id = auth::create_account(owner, account);
    // Tests act as settled staff unless they say otherwise.
    owner.exec("UPDATE profiles SET must_change_password = false WHERE id = $1", db::Params(id));
    return id;
}

Json TestService::sign_in(const std::string& email, const std::string& password) const {
    return post("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}}).json();
}

// Returns VmRSS in kB. stol skips the spaces after "VmRSS:" and stops at " kB". If the line is
// missing, the result is 0.
long TestService::resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// Counts entries of /proc/self/fd. The count includes the descriptor the directory iterator itself
// holds open.
long TestService::open_descriptors() {
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

std::string TestService::staff_token(const std::string& role, const std::string& email) {
    // Without an email, a fresh address such as role plus counter at test.example is built. This
    // keeps repeated calls for one role from colliding.
    const std::string address = email.empty() ? role + std::to_string(++accounts_) + "@test.example" : email;
    create_staff(role, address, kPassword);
    const Json tokens = sign_in(address, kPassword);
    // A response without an access token is thrown with its full text, so a failed sign-in shows
    // why.
    if (!tokens.contains("access_token")) throw std::runtime_error("sign-in failed: " + tokens.dump());
    return tokens["access_token"].get<std::string>();
}

}  // namespace vhms::test
