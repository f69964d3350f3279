#pragma once
#include "core/http/message.hpp"

namespace vhms {

// The web client compiled into the service, answered exactly as the desktop host answers its
// window (same resolution, content types and page policy), so any browser on the hospital
// network can use the system.
http::Response serve_client_file(const http::Request& req);

}  // namespace vhms
