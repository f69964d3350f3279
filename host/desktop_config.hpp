#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a workstation's window finds the hospital's service, read at start from desktop.conf:
// lines "backend_url = https://vhms.hospital.example", '#' comments and blank lines. Platform-free.
namespace vhms::host {

// "scheme://host[:port]" of an http or https address naming only a host (a final "/" allowed),
// lower-cased; nullopt for anything else (paths, queries, user names, bad hosts or ports), so
// nothing unexpected reaches the page policy or the pages.
std::optional<std::string> valid_backend_url(std::string_view url);

struct ConfiguredBackend {
    std::string url;
    std::string file;  // where it was read
};

// The address the first file naming one gives; nullopt when none does. Files that do not exist
// are skipped. Throws std::runtime_error naming the file and line for an unknown setting, a line
// that is not "name = value" or an address valid_backend_url refuses.
std::optional<ConfiguredBackend> configured_backend(const std::vector<std::string>& files);

// The user's file ($XDG_CONFIG_HOME or ~/.config, then vhms/desktop.conf), then /etc/vhms/desktop.conf.
std::vector<std::string> desktop_config_files();

// Runs in each page before its own scripts: tells the web client the configured address.
std::string desktop_page_script(std::string_view backend_url);

}  // namespace vhms::host
