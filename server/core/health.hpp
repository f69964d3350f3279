#pragma once
#include "core/db/pool.hpp"
#include "core/http/message.hpp"

namespace vhms {

// GET /healthz: 200 when the service can reach its database, 503 otherwise.
http::Response health(db::Pool& pool);

}  // namespace vhms
