#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/db/pg.hpp"
#include "core/json.hpp"
#include "core/settings.hpp"

namespace vhms {
class Service;
namespace http {
class Server;
}
}  // namespace vhms

namespace vhms::test {

// Runs every call at once, each on its own thread (two desks racing), and returns the answers in order.
inline std::vector<Json> together(const std::vector<std::function<Json()>>& calls) {
    std::vector<Json> answers(calls.size());
    std::vector<std::thread> desks;
    for (std::size_t i = 0; i < calls.size(); ++i) desks.emplace_back([&, i] { answers[i] = calls[i](); });
    for (auto& t : desks) t.join();
    return answers;
}

// A database of its own, cloned from the migrated template that ./vhms test prepares, or empty
// (no schema at all) for tests of what fills one.
class TestDatabase {
public:
    enum class Start { migrated, empty };
    explicit TestDatabase(Start start = Start::migrated);
    ~TestDatabase();
    std::string url(const std::string& role) const;  // "vhms_app" or "vhms_owner"
    db::Connection owner() const { return db::Connection(url("vhms_owner")); }

private:
    std::string admin_url_;
    std::string name_;
};

struct HttpResult {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Json json() const { return Json::parse(body); }
    std::string header(std::string_view name) const;
};

// One blocking HTTP/1.1 request to 127.0.0.1:port, sent from `source` (another loopback address
// such as 127.0.0.2 stands for another workstation) when given.
HttpResult http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body = "",
                        const std::vector<std::pair<std::string, std::string>>& headers = {},
                        const std::string& source = "");

// The real service, on a free loopback port, over its own database.
class TestService {
public:
    // `adjust` changes the settings before the service starts (smaller limits, shorter timeouts).
    explicit TestService(const std::function<void(Settings&)>& adjust = {});
    ~TestService();
    TestDatabase& database() { return db_; }
    Service& service() { return *service_; }
    const Settings& settings() const { return settings_; }
    unsigned short port() const { return port_; }

    HttpResult post(const std::string& target, const Json& body, const std::string& token = "") const;
    // A JSON body sent to /api/v1/actions/<name> with the bearer token.
    Json action(const std::string& name, const Json& args, const std::string& token) const;
    Json public_action(const std::string& name, const Json& args) const;

    // A staff account with a role in the hospital organisation, signed in; returns the access token.
    std::string staff_token(const std::string& role, const std::string& email = "");
    std::string create_staff(const std::string& role, const std::string& email, const std::string& password,
                             const std::string& organization_id = "");
    Json sign_in(const std::string& email, const std::string& password) const;  // the token response
    // How the service's own process stands: resident memory, open descriptors.
    static long resident_kib();
    static long open_descriptors();

    static constexpr const char* kPassword = "Correct-Horse-42";

private:
    TestDatabase db_;
    std::string state_dir_;
    Settings settings_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<http::Server> server_;
    std::thread thread_;
    unsigned short port_ = 0;
    int accounts_ = 0;
};

// Skips the calling test when ./vhms test has not provided a database.
bool database_available();

}  // namespace vhms::test
