#include "app_context.hpp"

#include <stdexcept>

#include "catalogue/embedded.hpp"

namespace vhms::host {

AppContext build_context() {
    AppContext context;
    context.catalogue = &catalogue::embedded_catalogue();
    context.serve = catalogue::embedded_serve_options();
    const std::string_view origin = catalogue::kHostOrigin;
    context.scheme = std::string(origin.substr(0, origin.find(':')));
    context.start_url = std::string(origin) + "/index.html";
    if (!context.catalogue->find("/index.html"))
        throw std::runtime_error("the embedded catalogue has no start page");
    return context;
}

}  // namespace vhms::host
