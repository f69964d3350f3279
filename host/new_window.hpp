#pragma once
#include <string_view>

namespace vhms::host {

// Where a page's request for a new window goes ("Public Website", links that open a new tab,
// window.open): pages of the private origin open in a second window of the application (no
// browser could load them), web, mail and telephone addresses in the system's own programs;
// anything else (file:, data:, javascript:, ...) nowhere.
enum class NewWindow { app_window, system_browser, refused };

NewWindow new_window_for(std::string_view uri, std::string_view app_origin);

}  // namespace vhms::host
