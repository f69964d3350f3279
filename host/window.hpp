#pragma once
#include <string>

#include "app_context.hpp"

// The one main window and its web view. Each platform has its own implementation
// (linux/webkit_window.cpp); nothing else in the host touches the toolkit.
namespace vhms::host {

// Creates the window, loads the start page and runs the event loop until the window closes.
// Returns "" when the run ended normally, otherwise why it could not start or ended in error.
std::string run_main_window(const AppContext& context);

}  // namespace vhms::host
