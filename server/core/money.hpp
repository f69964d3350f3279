#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vhms {

// Integer paisa; taka with two decimals only at the edges (SQL numeric, JSON, screens).
class Money {
public:
    constexpr Money() = default;
    static constexpr Money from_paisa(std::int64_t paisa) { return Money(paisa); }
    static constexpr Money from_taka(std::int64_t taka) { return Money(taka * 100); }

    // Decimal taka text such as "1250", "-3.5" or "12.345"; digits past the paisa round half-up
    // (away from zero). Empty, malformed or out-of-range text gives nullopt.
    static std::optional<Money> parse(std::string_view text);
    // A JSON number: read through its shortest decimal form, so 0.1 + 0.2 style noise never
    // reaches the paisa.
    static std::optional<Money> from_double(double taka);

    constexpr std::int64_t paisa() const { return paisa_; }
    double to_double() const { return static_cast<double>(paisa_) / 100.0; }
    // "1250.00", "-3.50": the form PostgreSQL numeric(14,2) reads and writes.
    std::string to_string() const;
    Money rounded_to_taka() const;

    constexpr Money operator+(Money o) const { return Money(paisa_ + o.paisa_); }
    constexpr Money operator-(Money o) const { return Money(paisa_ - o.paisa_); }
    constexpr Money operator-() const { return Money(-paisa_); }
    Money& operator+=(Money o) { paisa_ += o.paisa_; return *this; }
    Money& operator-=(Money o) { paisa_ -= o.paisa_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t paisa) : paisa_(paisa) {}
    std::int64_t paisa_ = 0;
};

}  // namespace vhms
