/*
 * Scores how alike two patient names are, from 0 to 1. name_key lowercases ASCII letters and keeps
 * only a to z and 0 to 9. name_similarity then compares the two keys' sets of distinct adjacent
 * character pairs using the Dice coefficient.
 */
#include "modules/patients/name_similarity.hpp"

#include <algorithm>
#include <vector>

namespace vhms::patients {
namespace {
// Each adjacent pair of characters is taken once; sorting them also lets set_intersection work.
// For example, "anna" gives an, nn, na.
std::vector<std::string> distinct_pairs(const std::string& key) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) pairs.push_back(key.substr(i, 2));
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}
}  // namespace

std::string name_key(std::string_view name) {
    std::string key;
    for (const char c : name) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) key += lower;
    }
    return key;
}

double name_similarity(std::string_view a, std::string_view b) {
    const std::string ka = name_key(a);
    const std::string kb = name_key(b);
    // Equal keys score 1, including two empty ones; for example, "Md. Rahim" and "md rahim" both
    // become "mdrahim".
    if (ka == kb) return 1.0;
    // A key shorter than 2 characters has no pairs, so two unequal keys like that score 0.
    if (ka.size() < 2 || kb.size() < 2) return 0.0;
    const auto pa = distinct_pairs(ka);
    const auto pb = distinct_pairs(kb);
    std::vector<std::string> shared;
    std::set_intersection(pa.begin(), pa.end(), pb.begin(), pb.end(), std::back_inserter(shared));
    // For example, "rahim" has the pairs ra, ah, hi, im and "rahima" has those plus ma; 4 pairs
    // are shared, so the score is 2·4/(4+5), about 0.889.
    return 2.0 * static_cast<double>(shared.size()) / static_cast<double>(pa.size() + pb.size());
}

}  // namespace vhms::patients
