#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vhms::db {

// The database's notifications (NOTIFY) on a connection of their own: a thread waits on its
// socket and hands every notice to `on_notice`. `on_live(true)` comes once the channels are
// listened to; `on_live(false)` when the connection is lost, since notices may then be missed
// until it stands again (and says so with another `on_live(true)`). Both run on that thread.
class Listener {
public:
    using Notice = std::function<void(std::string_view channel, std::string_view payload)>;

    Listener(std::string conninfo, std::vector<std::string> channels, Notice on_notice,
             std::function<void(bool live)> on_live);
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();  // stops and joins the thread

private:
    void run();
    bool listen_until_lost();
    bool pause(int milliseconds);  // false when stopping

    std::string conninfo_;
    std::vector<std::string> channels_;
    Notice on_notice_;
    std::function<void(bool)> on_live_;
    int wake_fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vhms::db
