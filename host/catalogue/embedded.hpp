#pragma once
#include <string_view>

#include "catalogue/serve.hpp"

// The web client build compiled into this program: link vhms_catalogue_data.
namespace vhms::catalogue {

const Catalogue& embedded_catalogue();

// The service address the client was built against (VHMS_BACKEND_URL when CMake ran).
std::string_view configured_backend_url();

// How the desktop host answers its web view.
inline ServeOptions embedded_serve_options() { return {kPagePolicy, kHostOrigin, configured_backend_url()}; }

}  // namespace vhms::catalogue
