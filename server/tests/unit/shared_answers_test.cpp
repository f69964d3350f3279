/*
 * Tests SharedAnswers, a cache of answers keyed by action. Each action belongs to a topic (add).
 * version() gives a token before the answer is computed, and store() keeps the answer only if
 * nothing behind that token changed in the meantime. changed(topic) drops that topic's answers.
 * set_live(false) drops everything and makes older tokens stale. The constructor takes how long an
 * answer may live.
 */
#include <gtest/gtest.h>

#include <thread>

#include "access/shared_answers.hpp"

namespace {

using vhms::SharedAnswers;

// Shows "(none)" when find has no answer, so a test can compare a missing answer with one string.
std::string text_of(const SharedAnswers& answers, std::string_view action) {
    const auto text = answers.find(action);
    return text ? *text : "(none)";
}

// Each case: what happens between taking the version and storing the answer, and whether the
// answer is then kept.
TEST(SharedAnswers, KeepsAnAnswerOnlyWhileNothingBehindItChanged) {
    const struct {
        const char* name;
        void (*between)(SharedAnswers&);
        bool kept;
    } cases[] = {
        {"nothing", [](SharedAnswers&) {}, true},
        {"its topic changed", [](SharedAnswers& a) { a.changed("queue"); }, false},
        {"another topic changed", [](SharedAnswers& a) { a.changed("triage"); }, true},
        {"an unknown topic changed", [](SharedAnswers& a) { a.changed("beds"); }, true},
        {"the listener was lost", [](SharedAnswers& a) { a.set_live(false); }, false},
        {"the listener was lost and is back", [](SharedAnswers& a) { a.set_live(false); a.set_live(true); }, false},
    };
    for (const auto& c : cases) {
        SharedAnswers answers;
        answers.add("queueAction", "queue");
        answers.add("triageAction", "triage");
        answers.set_live(true);
        const auto version = answers.version("queueAction");
        ASSERT_TRUE(version.has_value());
        c.between(answers);
        answers.store("queueAction", *version, "Q");
        EXPECT_EQ(text_of(answers, "queueAction"), c.kept ? "Q" : "(none)") << c.name;
    }
}

TEST(SharedAnswers, AStoredAnswerGoesWithItsTopicsNextChange) {
    SharedAnswers answers;
    answers.add("queueAction", "queue");
    answers.add("triageAction", "triage");
    // version() gives nothing until the object is live, and nothing for an action that was never
    // added.
    EXPECT_FALSE(answers.version("queueAction").has_value());  // nobody listens yet: nothing kept
    answers.set_live(true);
    EXPECT_FALSE(answers.version("doctorsAction").has_value());
    EXPECT_TRUE(answers.shares("queueAction"));
    EXPECT_FALSE(answers.shares("doctorsAction"));

    answers.store("queueAction", *answers.version("queueAction"), "Q");
    answers.store("triageAction", *answers.version("triageAction"), "T");
    answers.changed("triage");
    EXPECT_EQ(text_of(answers, "queueAction"), "Q");
    EXPECT_EQ(text_of(answers, "triageAction"), "(none)");
    answers.set_live(false);
    // Losing the listener drops even the queue answer, which no topic change had touched.
    EXPECT_EQ(text_of(answers, "queueAction"), "(none)");
}

TEST(SharedAnswers, AnAnswerGrowsOldRegardless) {
    // With a lifetime of zero seconds, a stored answer has expired after a 5 ms sleep, whatever
    // happened to its topic.
    SharedAnswers answers(std::chrono::seconds(0));
    answers.add("queueAction", "queue");
    answers.set_live(true);
    answers.store("queueAction", *answers.version("queueAction"), "Q");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(text_of(answers, "queueAction"), "(none)");
}

}  // namespace
