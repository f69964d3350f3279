/*
 * Builds the host's context from compiled-in data, letting the first desktop.conf that names a
 * backend replace the build-time address and supply the page script that announces it. Throws
 * rather than start without a start page.
 */
#include "app_context.hpp"

#include <stdexcept>

#include "catalogue/embedded.hpp"
#include "desktop_config.hpp"

namespace vhms::host {

AppContext build_context(const std::vector<std::string>& config_files) {
    AppContext context;
    context.catalogue = &catalogue::embedded_catalogue();
    context.backend_url = catalogue::configured_backend_url();
    if (const auto configured = configured_backend(config_files)) {
        context.backend_url = configured->url;
        context.page_script = desktop_page_script(configured->url);
    }
    const std::string_view origin = catalogue::kHostOrigin;
    context.scheme = std::string(origin.substr(0, origin.find(':')));
    context.start_url = std::string(origin) + "/index.html";
    if (!context.catalogue->find("/index.html"))
        throw std::runtime_error("the embedded catalogue has no start page");
    return context;
}

}  // namespace vhms::host
