/*
 * Checks new_window_for, which sorts a requested window address into staying in the application,
 * going to the system browser or being refused, judged against the application origin passed as
 * its second argument.
 */
#include <gtest/gtest.h>

#include "new_window.hpp"

namespace vhms::host {
namespace {

TEST(NewWindow, PrivatePagesStayInTheApplicationAndTheWebGoesToTheBrowser) {
    const struct {
        const char* uri;
        NewWindow expected;
    } cases[] = {
        {"vhms://app/", NewWindow::app_window},
        {"vhms://app", NewWindow::app_window},
        {"vhms://app/about?x=1", NewWindow::app_window},
        {"vhms://app#top", NewWindow::app_window},
        {"vhms://application/", NewWindow::refused},
        {"vhms://app.elsewhere/", NewWindow::refused},
        {"https://velmora-hospital.example/", NewWindow::system_browser},
        {"HTTP://127.0.0.1:8080/downloads/desktop", NewWindow::system_browser},
        {"mailto:info@velmora-hospital.example", NewWindow::system_browser},
        {"tel:01700000000", NewWindow::system_browser},
        {"https:no-host", NewWindow::refused},
        {"file:///etc/passwd", NewWindow::refused},
        {"javascript:alert(1)", NewWindow::refused},
        {"data:text/html,hi", NewWindow::refused},
        {"about:blank", NewWindow::refused},
        {"", NewWindow::refused},
    };
    // The host must equal the application's exactly, so an extended host is refused, and web, mail
    // and phone links go out only when well formed.
    for (const auto& c : cases) EXPECT_EQ(new_window_for(c.uri, "vhms://app"), c.expected) << c.uri;
}

}  // namespace
}  // namespace vhms::host
