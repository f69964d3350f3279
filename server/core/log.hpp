#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace vhms::log {

// One JSON object per line on standard error. Callers never pass bodies, tokens or passwords.
using Field = std::pair<std::string_view, std::string>;
void info(std::string_view event, std::initializer_list<Field> fields = {});
void warn(std::string_view event, std::initializer_list<Field> fields = {});
void error(std::string_view event, std::initializer_list<Field> fields = {});

}  // namespace vhms::log
