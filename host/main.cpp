// vhms-desktop: the desktop window of VHMS. No arguments; the address of the hospital's service
// comes from desktop.conf (the user's, else /etc/vhms/), else from the build.
#include <cstdio>
#include <exception>
#include <optional>

#include "app_context.hpp"
#include "desktop_config.hpp"
#include "startup_thread.hpp"
#include "window.hpp"

namespace {

// 8 MiB (8 << 20 bytes) of stack for building the application context.
constexpr std::size_t kStartupStack = 8u << 20;

}  // namespace

int main() {
    std::optional<vhms::host::AppContext> context;
    std::exception_ptr failure;
    // The lambda is noexcept, as run_on_new_thread requires of its job, so any exception from
    // building the context is caught inside and carried out as an exception_ptr.
    const bool ran = vhms::host::run_on_new_thread(kStartupStack, [&]() noexcept {
        try {
            context.emplace(vhms::host::build_context(vhms::host::desktop_config_files()));
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (!ran) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        return 1;
    }
    // The exception is rethrown here only to print its message; anything not derived from
    // std::exception gets a generic line instead.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vhms-desktop: %s\n", e.what());
        } catch (...) {
            std::fputs("vhms-desktop: the application context could not be built\n", stderr);
        }
        return 1;
    }

    // Reached only once the context exists; a non-empty string returned by the window is an error
    // and makes the exit status 1.
    if (const std::string error = vhms::host::run_main_window(*context); !error.empty()) {
        std::fprintf(stderr, "error while running Velmora Hospital Desktop Client: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
