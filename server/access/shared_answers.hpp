#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vhms {

// Public answers that every lobby board and widget asks for again and again: one copy per
// action, kept until the data behind it changes (a database notice on the action's topic), the
// Dhaka business day turns, or it has grown old regardless. While nobody listens for the
// notices (at start, or with the listening connection lost) nothing is kept, and every request
// is answered afresh.
class SharedAnswers {
public:
    explicit SharedAnswers(std::chrono::seconds max_age = std::chrono::seconds(30)) : max_age_(max_age) {}

    void add(std::string action, std::string topic);
    bool shares(std::string_view action) const;

    // The kept answer's JSON text while it is good.
    std::shared_ptr<const std::string> find(std::string_view action) const;
    // Taken before the answer is worked out; store() keeps it only if nothing it was built from
    // changed in between (the change's notice may arrive before the answer is done).
    std::optional<std::uint64_t> version(std::string_view action) const;
    void store(std::string_view action, std::uint64_t version, std::string answer);

    void changed(std::string_view topic);
    void set_live(bool live);

private:
    struct Answer {
        std::string topic;
        std::shared_ptr<const std::string> text;
        std::uint64_t version = 0;
        std::chrono::sys_days day{};
        std::chrono::steady_clock::time_point at{};
    };

    std::chrono::seconds max_age_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer, std::less<>> answers_;
    std::map<std::string, std::uint64_t, std::less<>> topic_versions_;
    bool live_ = false;
};

}  // namespace vhms
