/*
 * Reads a catalogue key's file from the fixture site in binary, dropping the key's leading slash,
 * and throws when it cannot be opened.
 */
#include "fixture.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vhms::test {

std::string read_fixture(const std::string& key) {
    std::ifstream in(fixture_dir() / std::filesystem::u8path(key.substr(1)), std::ios::binary);
    if (!in) throw std::runtime_error("no fixture file " + key);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vhms::test
