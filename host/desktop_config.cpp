/*
 * Reads the workstation's backend address from desktop.conf files and turns it into a page script.
 * desktop_config_files lists the candidate paths, putting the user file before the system file.
 * configured_backend reads them in that order and validates each backend_url through
 * valid_backend_url, which reuses the policy parser. desktop_page_script embeds the result as a
 * frozen global for the pages.
 */
#include "desktop_config.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "catalogue/serve.hpp"

namespace vhms::host {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<std::string> valid_backend_url(std::string_view url) {
    if (!url.empty() && url.back() == '/') url.remove_suffix(1);
    const bool secure = starts_with_ci(url, "https://");
    if (!secure && !starts_with_ci(url, "http://")) return std::nullopt;
    const std::string_view rest = url.substr(secure ? 8 : 7);
    // The policy's own parser checks host and port; it drops any path, so a shorter answer means
    // the address carried one.
    const std::string as_http = "http://" + std::string(rest);
    const std::string origin = catalogue::backend_origin(as_http);
    if (origin.empty() || origin.size() != as_http.size()) return std::nullopt;
    return (secure ? "https://" : "http://") + origin.substr(7);
}

std::optional<ConfiguredBackend> configured_backend(const std::vector<std::string>& files) {
    for (const auto& file : files) {
        std::ifstream in(file);
        // Missing or unreadable files are skipped, and a readable file with no setting also passes
        // on to the next one.
        if (!in) continue;
        std::optional<ConfiguredBackend> found;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string_view text = trimmed(line);
            if (text.empty() || text.front() == '#') continue;
            const auto where = file + ":" + std::to_string(number) + ": ";
            const std::size_t eq = text.find('=');
            if (eq == std::string_view::npos) throw std::runtime_error(where + "expected 'backend_url = https://...'");
            const std::string_view name = trimmed(text.substr(0, eq));
            if (name != "backend_url") throw std::runtime_error(where + "unknown setting '" + std::string(name) + "'");
            const auto url = valid_backend_url(trimmed(text.substr(eq + 1)));
            if (!url)
                throw std::runtime_error(where +
                                         "backend_url must be an http:// or https:// address of a host, such as "
                                         "https://vhms.hospital.example");
            // A later backend_url line in the same file replaces an earlier one, but any bad line
            // throws, even after a valid one.
            found = ConfiguredBackend{*url, file};
        }
        if (found) return found;
    }
    return std::nullopt;
}

std::vector<std::string> desktop_config_files() {
    std::vector<std::string> files;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME/.config is used, and with
    // neither only the system file remains.
    if (xdg && *xdg == '/')
        files.push_back(std::string(xdg) + "/vhms/desktop.conf");
    else if (home && *home)
        files.push_back(std::string(home) + "/.config/vhms/desktop.conf");
    files.emplace_back("/etc/vhms/desktop.conf");
    return files;
}

std::string desktop_page_script(std::string_view backend_url) {
    std::string quoted = "\"";
    for (const char c : backend_url) {
        if (c == '"' || c == '\\' || c == '<' || static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return "globalThis.vhmsDesktop = Object.freeze({ backendUrl: " + quoted + " });";
}

}  // namespace vhms::host
