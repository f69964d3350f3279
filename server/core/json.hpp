#pragma once
#include <nlohmann/json.hpp>

namespace vhms {
using Json = nlohmann::json;
}
