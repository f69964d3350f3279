/*
 * Reads typed values out of a JSON object of action arguments. A missing or null member is treated
 * as not given, and a value of the wrong kind throws ActionError with a message naming the
 * argument. The _or variants use their fallback only when the value is absent. amount and
 * trimmed_text add checks on top of this, and contains_pattern prepares user text for a LIKE
 * search.
 */
#include "core/args.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/action_error.hpp"
#include "core/text.hpp"

namespace vhms::args {
namespace {
const Json* find(const Json& args, std::string_view name) {
    const auto it = args.find(name);
    return it == args.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void refuse(std::string_view name, std::string_view kind) {
    throw ActionError("Invalid argument " + std::string(name) + ": expected " + std::string(kind));
}
}  // namespace

std::optional<std::string> text(const Json& args, std::string_view name) {
    const Json* v = find(args, name);
    if (!v) return std::nullopt;
    if (!v->is_string()) refuse(name, "text");
    return v->get<std::string>();
}

std::string text_or(const Json& args, std::string_view name, std::string fallback) {
    return text(args, name).value_or(std::move(fallback));
}

std::optional<std::int64_t> integer(const Json& args, std::string_view name) {
    const Json* v = find(args, name);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    // A float counts only when it is finite, whole and under 9e15 in magnitude, within the range
    // where a double holds every integer exactly: 3.0 gives 3, and 2.5 is refused.
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<std::int64_t>(d);
    }
    refuse(name, "a whole number");
}

std::int64_t integer_or(const Json& args, std::string_view name, std::int64_t fallback, std::int64_t min,
                        std::int64_t max) {
    const auto v = integer(args, name).value_or(fallback);
    // The fallback is clamped as well. A value of the wrong type still throws from integer rather
    // than falling back.
    return v < min ? min : (v > max ? max : v);
}

std::optional<bool> boolean(const Json& args, std::string_view name) {
    const Json* v = find(args, name);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) refuse(name, "true or false");
    return v->get<bool>();
}

std::optional<double> number(const Json& args, std::string_view name) {
    const Json* v = find(args, name);
    if (!v) return std::nullopt;
    if (!v->is_number()) refuse(name, "a number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) refuse(name, "a number");
    return d;
}

std::optional<std::string> trimmed_text(const Json& args, std::string_view name, std::string_view label,
                                        std::size_t max_chars) {
    const auto raw = text(args, name);
    if (!raw) return std::nullopt;
    std::string t = text::trim(*raw);
    // Text that is blank after trimming reads as not given, the same as an absent argument.
    if (t.empty()) return std::nullopt;
    if (t.find('\0') != std::string::npos)
        throw ActionError(std::string(label) + " contains characters that cannot be stored.");
    if (text::utf8_length(t) > max_chars)
        throw ActionError(std::string(label) + " is too long (at most " + std::to_string(max_chars) + " characters).");
    return t;
}

std::optional<Money> amount(const Json& args, std::string_view name) {
    const Json* v = find(args, name);
    if (!v) return std::nullopt;
    std::string text;
    if (v->is_number()) {
        const double d = v->get<double>();
        char buf[64];
        // The shortest form that reads back as the same number: 0.1 stays "0.1".
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        if (!std::isfinite(d) || ec != std::errc()) refuse(name, "an amount in taka");
        text.assign(buf, end);
    } else if (v->is_string()) {
        text = v->get<std::string>();
    } else {
        refuse(name, "an amount in taka");
    }
    const auto point = text.find('.');
    // digits_only requires non-empty text made of digits and dots with no second dot, so a sign,
    // an exponent or "1.2.3" is refused. A third decimal is refused as well: "12.345" fails, while
    // "12.34" reaches Money::parse.
    const bool digits_only = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                             text.find('.', point == std::string::npos ? 0 : point + 1) == std::string::npos;
    const auto money = digits_only ? Money::parse(text) : std::nullopt;
    if (!money || (point != std::string::npos && text.size() - point - 1 > 2))
        refuse(name, "an amount in taka, not negative, with at most two decimals");
    return money;
}

bool is_uuid(std::string_view s) {
    // Checks only the 8-4-4-4-12 layout of hex digits, in either case.
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

std::optional<std::string> request_id(const Json& args) {
    // The 36-character limit makes an over-long id fail with the length message before the uuid
    // check runs.
    auto id = trimmed_text(args, "requestId", "Request id", 36);
    if (id && !is_uuid(*id)) throw ActionError("Invalid argument requestId: expected a request id");
    return id;
}

std::string contains_pattern(std::string_view text) {
    std::string out = "%";
    for (char c : text) {
        // Each %, _ and backslash gets a backslash in front, and the whole text is wrapped in %,
        // so "50%_" becomes "%50\%\_%".
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

}  // namespace vhms::args
