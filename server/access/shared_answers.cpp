/*
 * Keeps one serialized answer per registered action and drops it through per-topic version
 * counters. A caller takes version() before computing, and store() keeps the text only if that
 * topic's counter has not moved since. changed() and set_live() bump the counters, discarding kept
 * answers and any computation still in flight. find() also rejects an answer from an earlier Dhaka
 * day or one older than max_age_.
 */
#include "access/shared_answers.hpp"

#include "core/dhaka_time.hpp"

namespace vhms {

void SharedAnswers::add(std::string action, std::string topic) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing topic's counter alone. Re-adding an action resets its kept
    // answer to empty.
    topic_versions_.try_emplace(topic, 0);
    answers_[std::move(action)] = Answer{std::move(topic)};
}

bool SharedAnswers::shares(std::string_view action) const {
    std::lock_guard lock(mutex_);
    return answers_.contains(action);
}

std::shared_ptr<const std::string> SharedAnswers::find(std::string_view action) const {
    const auto today = dhaka_day(std::chrono::system_clock::now());
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    const auto it = answers_.find(action);
    if (!live_ || it == answers_.end() || !it->second.text) return nullptr;
    const Answer& a = it->second;
    // The topic lookup cannot miss, because add() creates the topic entry of every action.
    if (a.version != topic_versions_.find(a.topic)->second || a.day != today || now - a.at > max_age_) return nullptr;
    return a.text;
}

std::optional<std::uint64_t> SharedAnswers::version(std::string_view action) const {
    std::lock_guard lock(mutex_);
    const auto it = answers_.find(action);
    if (!live_ || it == answers_.end()) return std::nullopt;
    return topic_versions_.find(it->second.topic)->second;
}

void SharedAnswers::store(std::string_view action, std::uint64_t version, std::string answer) {
    auto text = std::make_shared<const std::string>(std::move(answer));
    const auto today = dhaka_day(std::chrono::system_clock::now());
    std::lock_guard lock(mutex_);
    const auto it = answers_.find(action);
    // Example: version() returns 4, then a notice bumps the topic to 5 before store(). The answer
    // is dropped and the next request computes it again.
    if (!live_ || it == answers_.end() || version != topic_versions_.find(it->second.topic)->second) return;
    it->second.text = std::move(text);
    it->second.version = version;
    it->second.day = today;
    it->second.at = std::chrono::steady_clock::now();
}

void SharedAnswers::changed(std::string_view topic) {
    std::lock_guard lock(mutex_);
    if (const auto it = topic_versions_.find(topic); it != topic_versions_.end()) ++it->second;
}

void SharedAnswers::set_live(bool live) {
    std::lock_guard lock(mutex_);
    live_ = live;
    // Whatever was worked out before this moment may have missed a notice.
    for (auto& [topic, version] : topic_versions_) ++version;
}

}  // namespace vhms
