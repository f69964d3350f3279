/*
 * Wraps libpq. Connection runs each statement prepared once and cached by SQL text in prepared_,
 * can send a batch in one pipelined round trip, and sets broken_ after failures that leave the
 * session uncertain so reusable() turns false. Result owns a PGresult and frees it; Row only reads
 * cells from one. Every failure becomes a DbError with its SQLSTATE and, for a batch, the failing
 * statement's index.
 */
#include "core/db/pg.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>

namespace vhms::db {
namespace {
// Uses the server's primary message if there is one, else the connection's message without its
// trailing newline, else a fixed text.
std::string primary_message(const PGresult* res, PGconn* conn) {
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary) return primary;
    std::string msg = PQerrorMessage(conn);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    return msg.empty() ? "Database request failed" : msg;
}

std::string_view sqlstate_of(const PGresult* res) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return state ? std::string_view(state) : std::string_view();
}

[[noreturn]] void throw_for(PGresult* res, PGconn* conn, std::optional<std::size_t> statement = std::nullopt) {
    std::string message = primary_message(res, conn);
    std::string sqlstate(sqlstate_of(res));
    // The result is cleared before throwing, so every failure path frees it; res may be null.
    PQclear(res);
    throw DbError(message, sqlstate, statement);
}

// Failures after which the session's state is unknown: the connection goes, not back to the pool.
bool unrecoverable(std::string_view state) {
    // An empty state means no server error at all; classes 08, 57P and XX, and the two named
    // codes, also leave the session unknown.
    return state.empty() || state.starts_with("08") || state.starts_with("57P") || state.starts_with("XX") ||
           state == "42P05" || state == "26000";
}

bool succeeded(const PGresult* res) {
    const auto status = PQresultStatus(res);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}
}  // namespace

bool is_retryable(const DbError& e) {
    return e.sqlstate() == "40001" || e.sqlstate() == "40P01" || e.sqlstate() == "0A000";
}

bool is_timeout(const DbError& e) { return e.sqlstate() == "57014" || e.sqlstate() == "55P03"; }

std::string bytea_hex(std::string_view raw) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\\x";
    // Each byte becomes two lowercase hex digits, high nibble first: bytes 10 and 255 give
    // "\x0aff".
    for (unsigned char c : raw) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

bool Row::is_null(int col) const { return PQgetisnull(res_, row_, col) != 0; }

std::optional<std::string_view> Row::get(int col) const {
    if (is_null(col)) return std::nullopt;
    return std::string_view(PQgetvalue(res_, row_, col), static_cast<std::size_t>(PQgetlength(res_, row_, col)));
}

std::string Row::str(int col) const { return std::string(get(col).value_or("")); }

// NULL reads as 0, as does text strtoll cannot parse.
std::int64_t Row::i64(int col) const { return is_null(col) ? 0 : std::strtoll(PQgetvalue(res_, row_, col), nullptr, 10); }

// NULL reads as false; otherwise only text starting with 't' is true.
bool Row::boolean(int col) const { return !is_null(col) && PQgetvalue(res_, row_, col)[0] == 't'; }

int Row::column(std::string_view name) const {
    const int col = PQfnumber(res_, std::string(name).c_str());
    // PQfnumber gives -1 for a name not in the result.
    if (col < 0) throw DbError("Unknown result column " + std::string(name), "");
    return col;
}

Result& Result::operator=(Result&& o) noexcept {
    // Guards self-move, which would otherwise clear the result it then keeps.
    if (this != &o) {
        PQclear(res_);
        res_ = o.res_;
        o.res_ = nullptr;
    }
    return *this;
}

Result::~Result() { PQclear(res_); }

int Result::size() const { return res_ ? PQntuples(res_) : 0; }

std::int64_t Result::affected_rows() const {
    const char* n = res_ ? PQcmdTuples(res_) : "";
    // PQcmdTuples is empty for commands with no row count, giving 0.
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}

Connection::Connection(std::string conninfo, std::string setup_sql)
    : conn_(PQconnectdb(conninfo.c_str())), setup_sql_(std::move(setup_sql)), last_used_(std::chrono::steady_clock::now()) {
    // The handle is finished and nulled here, since the destructor does not run when a constructor
    // throws.
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string msg = primary_message(nullptr, conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError("Database connection failed: " + msg, "");
    }
    // Server notices ("relation already exists, skipping") are not errors; keep them off stderr.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    try {
        set_up();
    } catch (...) {
        // A failing setup script closes the connection before the error propagates.
        PQfinish(conn_);
        throw;
    }
}

Connection::~Connection() { PQfinish(conn_); }

bool Connection::ok() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

// PQTRANS_IDLE rules out an open, failed or still active transaction.
bool Connection::reusable() const { return ok() && !broken_ && PQtransactionStatus(conn_) == PQTRANS_IDLE; }

void Connection::set_up() {
    if (!setup_sql_.empty()) exec_script(setup_sql_);
}

bool Connection::reset() {
    // A reset session has none of the server-side prepared statements, so the cache is emptied;
    // broken_ is cleared for the new session.
    forget_prepared();
    broken_ = false;
    PQreset(conn_);
    if (!ok()) return false;
    try {
        set_up();
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void Connection::forget_prepared() { prepared_.clear(); }

void Connection::fail(PGresult* res, std::optional<std::size_t> statement) {
    if (unrecoverable(sqlstate_of(res))) broken_ = true;
    throw_for(res, conn_, statement);
}

namespace {
std::vector<const char*> values_of(const Params& params) {
    std::vector<const char*> values;
    values.reserve(params.values.size());
    for (const auto& p : params.values) values.push_back(p ? p->c_str() : nullptr);
    return values;
}
}  // namespace

// Names run s0, s1, s2, ...
std::string Connection::next_statement_name() { return "s" + std::to_string(next_statement_++); }

// In a pipeline the statement is only sent for preparing: it is remembered once its result is in.
std::unordered_map<std::string, std::string>::iterator Connection::prepared(std::string_view sql, bool in_pipeline) {
    auto it = prepared_.find(std::string(sql));
    // In a pipeline an unknown statement returns end(), and the caller prepares it inside the
    // batch.
    if (it != prepared_.end() || in_pipeline) return it;
    std::string name = next_statement_name();
    PGresult* prep = PQprepare(conn_, name.c_str(), std::string(sql).c_str(), 0, nullptr);
    if (!succeeded(prep)) fail(prep);
    PQclear(prep);
    // Cached only after the server accepted the PREPARE.
    return prepared_.emplace(std::string(sql), std::move(name)).first;
}

Result Connection::exec(std::string_view sql, const Params& params) {
    last_used_ = std::chrono::steady_clock::now();
    auto it = prepared(sql, false);
    const auto values = values_of(params);
    PGresult* res = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(),
                                   nullptr, nullptr, 0);
    if (!succeeded(res)) {
        // A statement prepared before a schema change is prepared afresh on its next use.
        if (sqlstate_of(res) == "0A000") prepared_.erase(it);
        fail(res);
    }
    return Result(res);
}

Result Connection::exec_after(std::span<const Statement> before, std::string_view sql, const Params& params) {
    last_used_ = std::chrono::steady_clock::now();
    // Fails before anything is sent, leaving the connection as it was.
    if (PQenterPipelineMode(conn_) != 1) throw_for(nullptr, conn_);

    // Every statement goes prepared; one not yet prepared on this connection is prepared in the
    // same round trip and remembered once its result is in.
    struct Step {
        std::string_view sql;
        const Params& params;
        std::string name;
        bool preparing;
        bool prepared_ok = false;
    };
    std::vector<Step> steps;
    steps.reserve(before.size() + 1);
    for (const auto& s : before) steps.push_back({s.sql, s.params, {}, false});
    steps.push_back({sql, params, {}, false});
    // Stays true only while every send succeeds; once false, the && skips the remaining sends.
    bool sent = true;
    // Whose each result is, in order: a step, and whether it is that step's PREPARE.
    std::vector<std::pair<std::size_t, bool>> results;
    // Two statements in before, the second not yet prepared, give results (0,exec), (1,prepare),
    // (1,exec), (2,exec).
    for (std::size_t k = 0; k < steps.size(); ++k) {
        auto& step = steps[k];
        const auto it = prepared(step.sql, true);
        step.preparing = it == prepared_.end();
        step.name = step.preparing ? next_statement_name() : it->second;
        if (step.preparing) {
            sent = sent && PQsendPrepare(conn_, step.name.c_str(), std::string(step.sql).c_str(), 0, nullptr) == 1;
            results.emplace_back(k, true);
        }
        const auto values = values_of(step.params);
        sent = sent && PQsendQueryPrepared(conn_, step.name.c_str(), static_cast<int>(values.size()), values.data(),
                                           nullptr, nullptr, 0) == 1;
        results.emplace_back(k, false);
    }
    sent = sent && PQpipelineSync(conn_) == 1;

    // Every result in order, each followed by a null; then the sync point. Beyond the first
    // failure the server skips the rest (PGRES_PIPELINE_ABORTED).
    PGresult* failure = nullptr;
    PGresult* last = nullptr;
    std::optional<std::size_t> failed_step;
    for (std::size_t i = 0; sent && i < results.size(); ++i) {
        const auto [k, is_prepare] = results[i];
        PGresult* res = PQgetResult(conn_);
        if (!res) {
            sent = false;
            break;
        }
        // Only the first real failure is kept; later PGRES_PIPELINE_ABORTED results are cleared
        // and not counted.
        if (!succeeded(res) && !failure && PQresultStatus(res) != PGRES_PIPELINE_ABORTED) {
            failure = res;
            failed_step = k;
        } else if (i + 1 == results.size() && succeeded(res)) {
            last = res;
        } else {
            if (is_prepare && succeeded(res)) steps[k].prepared_ok = true;
            PQclear(res);
        }
        while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    }
    if (sent) {
        // After the last command comes the sync point; anything else leaves the protocol state
        // unknown.
        PGresult* sync = PQgetResult(conn_);
        sent = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    for (const auto& s : steps)
        if (s.prepared_ok) prepared_.emplace(std::string(s.sql), s.name);
    // If the exchange broke off, the connection is closed and nulled: ok() and reusable() then
    // read false, and the error comes from the failed result or the connection's message.
    if (!sent || PQexitPipelineMode(conn_) != 1) {
        PQclear(last);
        // A connection in a state nothing here can vouch for is closed, never reused.
        broken_ = true;
        try {
            throw_for(failure, conn_, failed_step);
        } catch (const DbError&) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }
    if (failure) {
        PQclear(last);
        // A statement prepared before a schema change is prepared afresh on its next use.
        if (!steps[*failed_step].preparing && sqlstate_of(failure) == "0A000")
            prepared_.erase(std::string(steps[*failed_step].sql));
        fail(failure, failed_step);
    }
    // The returned Result now owns the final statement's result.
    return Result(last);
}

void Connection::exec_script(std::string_view sql) {
    last_used_ = std::chrono::steady_clock::now();
    // PQexec runs all the statements of the text and returns the last one's result.
    PGresult* res = PQexec(conn_, std::string(sql).c_str());
    if (!succeeded(res)) fail(res);
    PQclear(res);
}

}  // namespace vhms::db
