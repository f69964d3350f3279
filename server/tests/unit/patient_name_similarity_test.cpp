#include <gtest/gtest.h>

#include "modules/patients/name_similarity.hpp"

namespace vhms::patients {
namespace {

TEST(PatientNameSimilarity, FollowsTheDiceCoefficientOverDistinctPairs) {
    struct Case {
        const char* a;
        const char* b;
        double want;
    } cases[] = {
        {"Md. Rahim Uddin", "MD RAHIM UDDIN", 1.0},  // identical once normalised
        {"রহিম উদ্দিন", "করিম", 1.0},                 // Bengali-only names both normalise to empty
        {"Karim", "Rahim", 0.25},                    // {ka ar ri im} vs {ra ah hi im}: 2*1/8
        {"A", "Ab", 0.0},                            // one side shorter than two characters
        {"", "Rahim", 0.0},
        {"aaaa", "aa", 1.0},                         // keys differ, but both are the one pair {aa}
        {"Rahima", "Rahim", 2.0 * 4 / 9},            // {ra ah hi im ma} vs {ra ah hi im}
        {"Nusrat Jahan", "Nusrat Jahan ", 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(name_similarity(c.a, c.b), c.want, 1e-9) << c.a << " / " << c.b;
}

TEST(PatientNameSimilarity, IsSymmetric) {
    for (const auto& [a, b] : {std::pair{"Abdul Karim", "Abdul Kareem"}, std::pair{"Sadia", "Saadia Islam"}})
        EXPECT_DOUBLE_EQ(name_similarity(a, b), name_similarity(b, a));
}

TEST(PatientNameSimilarity, KeyKeepsOnlyLatinLettersAndDigits) {
    EXPECT_EQ(name_key("Md. Rahim-Uddin (2)"), "mdrahimuddin2");
    EXPECT_EQ(name_key("ফাতেমা Begum"), "begum");
}

}  // namespace
}  // namespace vhms::patients
