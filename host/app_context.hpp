#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/serve.hpp"

// Everything the host needs to run, assembled once on the start-up thread: fixed at build time
// except the backend address, which a workstation's desktop.conf may set.
namespace vhms::host {

struct Identity {
    std::string_view product_name = "Velmora Hospital";
    std::string_view version = VHMS_VERSION;
    std::string_view identifier = "com.velmorahospital.app";
    std::string_view company = "VELMORA HOSPITAL AND DIAGNOSTIC";
    std::string_view description = "Velmora Hospital & Diagnostic Complex - Desktop HMS Client";
    std::string_view authors = "Velmora Hospital Engineering Team";
    std::string_view package_name = "velmora-hospital-desktop";
};

struct WindowSettings {
    std::string_view label = "main";
    std::string_view title = "VELMORA HOSPITAL AND DIAGNOSTIC";  // fixed; page titles do not replace it
    int width = 1280;  // logical pixels, the inner size
    int height = 800;
    bool centred = true;
    bool resizable = true;
    bool zoom_hot_keys = false;
};

struct AppContext {
    Identity identity;
    WindowSettings window;
    const catalogue::Catalogue* catalogue = nullptr;
    std::string scheme;     // of the private origin, "vhms"
    std::string start_url;  // "vhms://app/index.html"
    std::string backend_url;  // where the pages find the service
    std::string page_script;  // run in every page first; empty when the build-time address applies

    catalogue::ServeOptions serve() const { return {catalogue::kPagePolicy, catalogue::kHostOrigin, backend_url}; }
};

// The build-time settings with the backend address of the first desktop.conf of `config_files`
// that names one. Throws std::runtime_error when the compiled-in catalogue cannot serve the start
// page or a configuration file is invalid.
AppContext build_context(const std::vector<std::string>& config_files);

}  // namespace vhms::host
