/*
 * Sorts an address asking for a new window into three outcomes. An address starting with the
 * application's origin opens in an application window only when nothing, '/', '?' or '#' follows
 * the origin. Otherwise the scheme before the first ':' is lower-cased, and only http, https,
 * mailto and tel go to the system. Anything else is refused.
 */
#include "new_window.hpp"

#include <array>
#include <cctype>
#include <string>

namespace vhms::host {

NewWindow new_window_for(std::string_view uri, std::string_view app_origin) {
    if (uri.starts_with(app_origin)) {
        const std::string_view rest = uri.substr(app_origin.size());
        if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return NewWindow::app_window;
        return NewWindow::refused;  // "vhms://app.evil/..." is not our origin
    }
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos) return NewWindow::refused;
    std::string scheme(uri.substr(0, colon));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::array<std::string_view, 4> kExternal = {"http", "https", "mailto", "tel"};
    for (const auto external : kExternal) {
        if (scheme != external) continue;
        // A web address needs its host; "https:evil" is not one.
        if ((scheme == "http" || scheme == "https") && !uri.substr(colon + 1).starts_with("//")) return NewWindow::refused;
        return NewWindow::system_browser;
    }
    return NewWindow::refused;
}

}  // namespace vhms::host
