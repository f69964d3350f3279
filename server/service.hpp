#pragma once
#include <memory>
#include <optional>

#include "access/action_registry.hpp"
#include "core/http/router.hpp"
#include "core/settings.hpp"

namespace vhms {

// Everything one running service holds: the database pool, the session cache, the action
// registry with every module's actions, the authentication endpoints and the route table.
class Service {
public:
    explicit Service(const Settings& settings);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    http::Response handle(const http::Request& req) const;
    // What can be answered on the network thread (see http::Server::AtOnce).
    std::optional<http::Response> handle_at_once(const http::Request& req) const;
    ActionRegistry& actions();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vhms
