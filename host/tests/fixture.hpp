#pragma once
#include <filesystem>
#include <string>

#include "catalogue/catalogue.hpp"

// The catalogue the build packs from fixtures/site, compiled into the tests like the real one.
namespace vhms::catalogue {
const Catalogue& fixture_catalogue();
}

namespace vhms::test {

inline std::filesystem::path fixture_dir() { return VHMS_FIXTURE_SITE; }

std::string read_fixture(const std::string& key);  // key as in the catalogue, "/login.html"

}  // namespace vhms::test
