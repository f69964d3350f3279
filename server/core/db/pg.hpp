#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/money.hpp"

struct pg_conn;
struct pg_result;

namespace vhms::db {

// A database failure with its SQLSTATE ("23505" unique violation, "42501" insufficient
// privilege, "" when the connection itself failed).
class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, std::string sqlstate, std::optional<std::size_t> statement = std::nullopt)
        : std::runtime_error(message), sqlstate_(std::move(sqlstate)), statement_(statement) {}
    const std::string& sqlstate() const { return sqlstate_; }
    // Which statement of a batch sent in one round trip failed, counted from 0; none when the
    // failure was the connection's own.
    std::optional<std::size_t> statement() const { return statement_; }

private:
    std::string sqlstate_;
    std::optional<std::size_t> statement_;
};

// The whole unit of work may simply run again: two desks raced for the same rows (serialization
// failure, deadlock), or a statement prepared before a schema change met the new schema.
bool is_retryable(const DbError& e);
// statement_timeout or lock_timeout ended the statement.
bool is_timeout(const DbError& e);

using Param = std::optional<std::string>;

inline Param to_param(std::nullopt_t) { return std::nullopt; }
inline Param to_param(std::string s) { return s; }
inline Param to_param(std::string_view s) { return std::string(s); }
inline Param to_param(const char* s) { return std::string(s); }
inline Param to_param(bool b) { return b ? "true" : "false"; }
inline Param to_param(Money m) { return m.to_string(); }
template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
Param to_param(T v) { return std::to_string(v); }
inline Param to_param(double v) { return std::to_string(v); }
// A bytea value as the hex text PostgreSQL reads ('\x0a1b...').
std::string bytea_hex(std::string_view raw);

template <class T>
Param to_param(const std::optional<T>& v) { return v ? to_param(*v) : std::nullopt; }

// Every statement takes its values through here, never spliced into the SQL text.
struct Params {
    std::vector<Param> values;
    Params() = default;
    template <class... A>
    explicit Params(A&&... a) { (values.push_back(to_param(std::forward<A>(a))), ...); }
};

class Result;

class Row {
public:
    Row(const pg_result* res, int row) : res_(res), row_(row) {}
    bool is_null(int col) const;
    std::optional<std::string_view> get(int col) const;
    std::string str(int col) const;  // "" for NULL
    std::int64_t i64(int col) const;
    bool boolean(int col) const;
    int column(std::string_view name) const;  // throws on an unknown column
    std::optional<std::string_view> get(std::string_view name) const { return get(column(name)); }
    std::string str(std::string_view name) const { return str(column(name)); }

private:
    const pg_result* res_;
    int row_;
};

class Result {
public:
    explicit Result(pg_result* res = nullptr) : res_(res) {}
    Result(Result&& o) noexcept : res_(o.res_) { o.res_ = nullptr; }
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result();

    int size() const;
    bool empty() const { return size() == 0; }
    Row operator[](int row) const { return Row(res_, row); }
    std::int64_t affected_rows() const;
    const pg_result* raw() const { return res_; }

private:
    pg_result* res_;
};

// A statement and its values, for a batch sent in one round trip.
struct Statement {
    std::string_view sql;
    const Params& params;
};

class Connection {
public:
    // `setup_sql` runs after every (re)connection: the session's own settings, such as timeouts.
    explicit Connection(std::string conninfo, std::string setup_sql = {});
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Prepared on first use on this connection and reused afterwards.
    Result exec(std::string_view sql, const Params& params = {});
    // `sql` after the statements of `before` (whose results are not kept: BEGIN, settings), all
    // sent in one round trip. The first failure is thrown, with its place in the batch; the
    // statements after it did not run.
    Result exec_after(std::span<const Statement> before, std::string_view sql, const Params& params);
    // Simple-protocol text with several statements (migrations, scripts); no parameters.
    void exec_script(std::string_view sql);
    bool ok() const;
    // Safe to hand to the next request: connected, outside any transaction, and never left in a
    // state this class cannot see into (a failed ROLLBACK, a lost prepared statement, ...).
    bool reusable() const;
    // Re-establishes a connection the server dropped; false when the server is still away.
    bool reset();
    std::chrono::steady_clock::time_point last_used() const { return last_used_; }

private:
    void forget_prepared();
    void set_up();
    [[noreturn]] void fail(pg_result* res, std::optional<std::size_t> statement = std::nullopt);
    std::string next_statement_name();
    std::unordered_map<std::string, std::string>::iterator prepared(std::string_view sql, bool in_pipeline);
    pg_conn* conn_;
    std::string setup_sql_;
    std::unordered_map<std::string, std::string> prepared_;
    // Names are never reused: a statement dropped from the map may still exist on the server.
    std::uint64_t next_statement_ = 0;
    bool broken_ = false;
    std::chrono::steady_clock::time_point last_used_;
};

}  // namespace vhms::db
