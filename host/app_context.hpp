#pragma once
#include <string>
#include <string_view>

#include "catalogue/serve.hpp"

// Everything the host needs to run, fixed at build time and assembled once on the start-up thread.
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
    catalogue::ServeOptions serve;
    std::string scheme;     // of the private origin, "vhms"
    std::string start_url;  // "vhms://app/index.html"
};

// Throws std::runtime_error when the compiled-in catalogue cannot serve the start page.
AppContext build_context();

}  // namespace vhms::host
