/*
 * Serves HTTP/1.1, plain or TLS, on an io_context run by several threads. The acceptor admits
 * connections under a total cap and a per-address cap, and each admitted connection becomes a
 * Session on its own strand. A Session reads requests with Beast, answers OPTIONS and the at-once
 * handler in place, and queues every other request on the worker pool, whose answer is posted back
 * to the strand to be written. Shared holds the settings, the counts and a weak list of sessions
 * that stopping uses to close idle ones. run() returns once every session is gone or the stop
 * deadline stops the context.
 */
#include "core/http/server.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "core/http/beast_request.hpp"
#include "core/log.hpp"
#include "core/worker_pool.hpp"

namespace vhms::http {
namespace beast = boost::beast;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

namespace {

// This is how long a stop waits for sessions to finish before it stops the io_context outright.
constexpr auto kStopDeadline = std::chrono::seconds(30);
// Out of descriptors, accepting again at once would only spin: wait a moment for some to free.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

const std::string& too_many_connections_answer() {
    // Built once, with Content-Length taken from the actual body size.
    static const std::string answer = [] {
        const std::string body = R"({"success":false,"error":"Too many connections; please try again in a moment."})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
               "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    return answer;
}

bool own_machine(std::string_view address) {
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

// Raises the soft descriptor limit as far as the hard one allows and returns it.
std::size_t raise_descriptor_limit() {
    rlimit limit{};
    // When the limit cannot be read, 1024 descriptors are assumed.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    // An unlimited hard limit is capped at 2^20 = 1048576.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_max;
    if (limit.rlim_cur < wanted) {
        rlimit raised{wanted, limit.rlim_max};
        // If setrlimit fails, the old soft limit is the one returned.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit.rlim_cur = wanted;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Connections the descriptors allow once the database pool, log, mail and the local reserve
// have theirs.
std::size_t connection_cap(const Settings& s) {
    const std::size_t descriptors = raise_descriptor_limit();
    // For example, with 8 workers and a reserve of 16, kept_back is 64 + 16 + 16 = 96. With 1024
    // descriptors, 1024 > 192, so the cap is min(max_connections, 928). With 150 descriptors, the
    // cap is 75.
    const std::size_t kept_back = 64 + 2 * s.workers + s.local_reserve;
    return std::min(s.max_connections, descriptors > kept_back * 2 ? descriptors - kept_back : descriptors / 2);
}

// Each connection runs on its own strand, named by its concrete type: no type-erased executor
// to copy and dispatch through on every operation.
using Strand = asio::strand<asio::io_context::executor_type>;
using TcpStream = beast::basic_stream<tcp, Strand>;
using StrandSocket = tcp::socket::rebind_executor<Strand>::other;

std::string failure_body(std::string_view message) {
    std::string body = R"({"success":false,"error":")";
    body += message;
    body += "\"}";
    return body;
}

// Lets the shared list hold plain and TLS sessions alike, so stopping can reach both kinds.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void stop_if_idle() = 0;
};

// Holds state that the acceptor, every session and the workers touch from several threads. The
// connection counts are guarded by connections_mutex and the session list by sessions_mutex, while
// stopping and queued_bytes are atomics. access_log is written only in the Impl constructor,
// before any thread runs.
struct Shared {
    const Settings& settings;
    Handler handler;
    Server::AtOnce at_once;
    WorkerPool workers;
    std::atomic<bool> stopping{false};
    bool access_log = true;
    std::mutex sessions_mutex;
    // Weak pointers keep the list from holding sessions alive; expired entries are pruned in start
    // and watch_stop.
    std::list<std::weak_ptr<SessionBase>> sessions;
    // Bytes of requests waiting for a worker: a full queue of large bodies must not exhaust memory.
    std::atomic<std::size_t> queued_bytes{0};
    const std::size_t max_connections;
    std::mutex connections_mutex;
    std::size_t connections = 0;
    std::unordered_map<std::string, std::size_t> connections_by_address;

    Shared(const Settings& s, Handler h, Server::AtOnce a)
        : settings(s),
          handler(std::move(h)),
          at_once(std::move(a)),
          workers(s.workers, s.queue_limit),
          max_connections(connection_cap(s)) {}

    bool origin_allowed(std::string_view origin) const {
        // The comparison is exact, so an origin must match an allowed entry byte for byte, scheme
        // and port included.
        return std::find(settings.allowed_origins.begin(), settings.allowed_origins.end(), origin) !=
               settings.allowed_origins.end();
    }

    // Takes a place for a new connection under the caps; false when there is none.
    bool admit(const std::string& address) {
        const bool local = own_machine(address);
        std::lock_guard lock(connections_mutex);
        const auto found = connections_by_address.find(address);
        const std::size_t from_address = found == connections_by_address.end() ? 0 : found->second;
        // For example, with a cap of 900 and a reserve of 16, a remote connection is refused at
        // 900 in total and a loopback one only at 916. A peer whose address could not be read
        // arrives here as "" and is counted as one address.
        if (connections >= max_connections + (local ? settings.local_reserve : 0) ||
            (!local && from_address >= settings.max_connections_per_address))
            return false;
        ++connections;
        ++connections_by_address[address];
        return true;
    }

    void leave(const std::string& address) {
        std::lock_guard lock(connections_mutex);
        // Must follow a successful admit. Erasing an entry at zero stops the map from keeping
        // addresses that have no open connections.
        --connections;
        const auto found = connections_by_address.find(address);
        if (found != connections_by_address.end() && --found->second == 0) connections_by_address.erase(found);
    }

    bool reserve_queue_bytes(std::size_t bytes) {
        // The bytes are added first and taken back on refusal. An accepted reservation never takes
        // the total past the limit, though two racing reservations may both be refused.
        if (queued_bytes.fetch_add(bytes) + bytes <= settings.queue_bytes_limit) return true;
        queued_bytes -= bytes;
        return false;
    }
};

// A connection's place under the caps, given back when the connection ends.
class Admission {
public:
    // Constructed only after admit succeeded for this address.
    Admission(Shared& shared, std::string address) : shared_(shared), address_(std::move(address)) {}
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    // Owned by the session, so the place is given back when the last reference to the session goes
    // away.
    ~Admission() { shared_.leave(address_); }
    const std::string& address() const { return address_; }

private:
    Shared& shared_;
    std::string address_;
};

// Any exception from the handler becomes a logged 500, so a worker task still returns an answer to
// write.
Response call_handler(Shared& shared, const Request& req) {
    try {
        return shared.handler(req);
    } catch (const std::exception& e) {
        log::error("http.handler_failed", {{"path", req.path}, {"error", e.what()}});
    } catch (...) {
        log::error("http.handler_failed", {{"path", req.path}});
    }
    return Response::json(500, failure_body("Internal server error"));
}

// Runs on the io thread. Having no at-once handler, its own nullopt, or a std::exception all send
// the request on to the worker pool.
std::optional<Response> call_at_once(Shared& shared, const Request& req) {
    if (!shared.at_once) return std::nullopt;
    try {
        return shared.at_once(req);
    } catch (const std::exception& e) {
        log::error("http.handler_failed", {{"path", req.path}, {"error", e.what()}});
    }
    return std::nullopt;  // the worker answers it, or reports why it cannot
}

// A single template serves both the plain stream and the TLS stream, choosing at compile time
// whether a handshake comes first.
template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    // remote_ reads admission_, which is declared before it and so is already set.
    Session(Shared& shared, Stream stream, std::unique_ptr<Admission> admission)
        : shared_(shared), stream_(std::move(stream)), admission_(std::move(admission)), remote_(admission_->address()) {}

    void start() {
        if constexpr (std::is_same_v<Stream, TcpStream>) {
            wait_for_request();
        } else {
            // The TLS handshake must finish within the header timeout.
            lowest().expires_after(shared_.settings.header_timeout);
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->close();
                                        self->wait_for_request();
                                    });
        }
    }

    void stop_if_idle() override {
        // Posted to the strand, so idle_ is read on the same strand that changes it.
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->idle_) self->close();
        });
    }

private:
    TcpStream& lowest() { return beast::get_lowest_layer(stream_); }

    // Idle keep-alive connections get the long timeout; once a request has begun, it must
    // arrive whole within the short one.
    void wait_for_request() {
        idle_ = true;
        // Once stopping is set, a connection closes between requests instead of waiting for
        // another one.
        if (shared_.stopping) return close();
        // Bytes already buffered, such as a pipelined request, start the next request without
        // another read.
        if (buffer_.size() > 0) return read_request();
        lowest().expires_after(shared_.settings.idle_timeout);
        // Only the first bytes are read under the idle timeout; read_request then switches to the
        // header timeout for the rest.
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->read_request();
                                });
    }

    void read_request() {
        idle_ = false;
        // A fresh parser for each request, because a Beast parser handles only one message.
        parser_.emplace();
        parser_->body_limit(shared_.settings.max_body_bytes);
        parser_->header_limit(kHeaderLimit);
        // The header timeout covers the whole request, body included.
        lowest().expires_after(shared_.settings.header_timeout);
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->on_read(ec);
                          });
    }

    void on_read(beast::error_code ec) {
        started_ = std::chrono::steady_clock::now();
        // Part of the oversized body is still unread, so the 413 is followed by a drain and a
        // close, never a keep-alive.
        if (ec == bhttp::error::body_limit) {
            keep_alive_ = false;
            unread_input_ = true;
            return write(Response::json(413, failure_body("Request body is too large.")));
        }
        // Other parser errors mean malformed input and get a 400. end_of_stream and
        // partial_message mean the peer went away, so they only close.
        if (ec && ec.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
            ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message) {
            keep_alive_ = false;
            unread_input_ = true;
            return write(Response::json(400, failure_body("Malformed request.")));
        }
        // Network errors and timeouts close without an answer.
        if (ec) return close();

        auto msg = parser_->release();
        keep_alive_ = msg.keep_alive();
        request_ = to_request(std::move(msg), remote_);
        const std::string_view origin = request_.header("origin");
        cors_origin_ = !origin.empty() && shared_.origin_allowed(origin) ? std::string(origin) : std::string();

        // Every OPTIONS request gets a preflight answer, whatever its path, and never reaches a
        // handler.
        if (request_.method == "OPTIONS") return write(preflight());
        if (auto res = call_at_once(shared_, request_)) return write(std::move(*res));

        // A request's queued size counts its body plus its target.
        const std::size_t bytes = request_.body.size() + request_.target.size();
        auto task = [self = this->shared_from_this(), bytes]() {
            // The bytes are released as soon as a worker starts the task, not when it finishes.
            self->shared_.queued_bytes -= bytes;
            // The captured self keeps the session alive. The worker reads request_ while the
            // strand waits, since no new read starts until this answer is written.
            Response res = call_handler(self->shared_, self->request_);
            // The write is posted back to the strand because stream operations must run there.
            asio::post(self->stream_.get_executor(),
                       [self, res = std::move(res)]() mutable { self->write(std::move(res)); });
        };
        if (!shared_.reserve_queue_bytes(bytes)) return write(busy());
        if (!shared_.workers.try_submit(std::move(task))) {
            // When the pool refuses the task, the reserved bytes are given back before the 503.
            shared_.queued_bytes -= bytes;
            write(busy());
        }
    }

    static Response busy() {
        return Response::json(503, failure_body("The server is busy; please try again in a moment."));
    }

    Response preflight() const {
        Response res;
        res.status = 204;
        // A disallowed or absent origin gets a bare 204 with no CORS headers.
        if (!cors_origin_.empty()) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, apikey, x-client-info");
            res.set_header("Access-Control-Max-Age", "600");
        }
        return res;
    }

    // One answer is in flight per connection at a time, so its message lives here until written.
    void write(Response res) {
        // A stored body is sent as a span over the stored bytes, with no copy.
        if (!res.stored_body.empty()) {
            auto& msg = stored_answer_.emplace();
            msg.body() = {res.stored_body.data(), res.stored_body.size()};
            return send(msg, res);
        }
        auto& msg = answer_.emplace();
        msg.body() = std::move(res.body);
        send(msg, res);
    }

    template <class Message>
    void send(Message& msg, const Response& res) {
        msg.version(11);
        msg.result(static_cast<unsigned>(res.status));
        // insert is used rather than set, so repeated header names from the handler are all kept.
        for (auto& [name, value] : res.headers) msg.insert(name, value);
        // A handler that sets its own Allow-Origin keeps it; otherwise the allowed origin is
        // echoed with Vary: Origin.
        if (!cors_origin_.empty() && !res.has_header("Access-Control-Allow-Origin")) {
            msg.set(bhttp::field::access_control_allow_origin, cors_origin_);
            msg.set(bhttp::field::vary, "Origin");
        }
        msg.set(bhttp::field::server, "vhms");
        // While stopping, every answer carries Connection: close.
        msg.keep_alive(keep_alive_ && !shared_.stopping);
        msg.prepare_payload();
        log_access(res.status);
        // Writing the answer is also bounded by the header timeout.
        lowest().expires_after(shared_.settings.header_timeout);
        // msg is captured by reference; it lives in answer_ or stored_answer_ until this handler
        // resets them, which is why keep_alive is read first.
        bhttp::async_write(stream_, msg, [self = this->shared_from_this(), &msg](beast::error_code ec, std::size_t) {
            const bool keep_alive = msg.keep_alive();
            // An idle connection holds no answer (a decompressed bundle is large).
            self->answer_.reset();
            self->stored_answer_.reset();
            // After a 413 or a 400 some input is still unread, so the connection is drained before
            // it closes.
            if (!ec && self->unread_input_) return self->drain_then_close();
            if (ec || !keep_alive) return self->close();
            self->wait_for_request();
        });
    }

    void log_access(int status) const {
        if (!shared_.access_log) return;
        // started_ is set in on_read, so the time covers queuing and handling, not reading the
        // request.
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - started_;
        log::info("http.request", {{"method", request_.method},
                                   {"path", request_.path},
                                   {"status", std::to_string(status)},
                                   {"ms", std::to_string(ms.count())},
                                   {"remote", remote_}});
    }

    // Closing a socket with unread input makes the kernel reset the connection, and the client
    // may lose the answer it has not read yet: stop sending, discard what still arrives for a
    // moment, then close.
    void drain_then_close() {
        beast::error_code ec;
        // Half-closing first lets the peer see the end of the answer while its remaining input is
        // still accepted.
        lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
        // Discarding goes on for at most 2 s; when the timer expires the read fails, which closes
        // the connection.
        lowest().expires_after(std::chrono::seconds(2));
        discard();
    }

    void discard() {
        lowest().async_read_some(asio::buffer(discard_),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (ec) return self->close();
                                     self->discard();
                                 });
    }

    void close() {
        beast::error_code ec;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        lowest().close();
    }

    Shared& shared_;
    Stream stream_;
    std::unique_ptr<Admission> admission_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    // At most one of answer_ and stored_answer_ holds a message, because only one answer is
    // written at a time.
    std::optional<bhttp::response<bhttp::string_body>> answer_;
    std::optional<bhttp::response<bhttp::span_body<const char>>> stored_answer_;
    Request request_;
    std::string remote_;
    std::string cors_origin_;
    bool keep_alive_ = false;
    bool unread_input_ = false;
    bool idle_ = true;
    // Scratch space for bytes read and thrown away while draining.
    std::array<char, 4096> discard_{};
    std::chrono::steady_clock::time_point started_{};
};

}  // namespace

struct Server::Impl {
    Shared shared;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    std::optional<ssl::context> tls;
    asio::signal_set signals;
    asio::steady_timer deadline;
    asio::steady_timer accept_pause;  // on the acceptor's strand
    bool accept_paused = false;

    Impl(const Settings& settings, Handler handler, AtOnce at_once)
        : shared(settings, std::move(handler), std::move(at_once)),
          ioc(static_cast<int>(settings.io_threads)),
          acceptor(asio::make_strand(ioc)),
          signals(ioc, SIGINT, SIGTERM),
          deadline(ioc),
          accept_pause(acceptor.get_executor()) {
        const char* log_setting = std::getenv("VHMS_ACCESS_LOG");
        // The access log is on unless VHMS_ACCESS_LOG is exactly "0".
        shared.access_log = !(log_setting && std::string_view(log_setting) == "0");
        if (!settings.tls_cert_file.empty()) {
            tls.emplace(ssl::context::tls_server);
            // SSLv2, SSLv3, TLS 1.0 and TLS 1.1 are all switched off.
            tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(settings.tls_cert_file);
            // A missing or unreadable certificate or key makes this constructor throw.
            tls->use_private_key_file(settings.tls_key_file, ssl::context::pem);
        }
        const tcp::endpoint endpoint(asio::ip::make_address(settings.bind_address), settings.port);
        acceptor.open(endpoint.protocol());
        // Lets a restarted server bind the port while sockets from a previous run linger.
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
    }

    void accept() {
        // Each accepted socket is given a new strand.
        acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec,
                                                             StrandSocket socket) {
            if (ec) {
                // An error after stopping comes from the closed acceptor, so accepting is not
                // started again.
                if (shared.stopping) return;
                if (ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system)
                    return pause_accepting(ec);
                return accept();
            }
            // A successful accept ends the pause, so the next pause logs its warning again.
            accept_paused = false;
            beast::error_code peer_error;
            const auto peer = socket.remote_endpoint(peer_error);
            // A peer whose address cannot be read is recorded as "".
            std::string address = peer_error ? std::string() : peer.address().to_string();
            // A refused connection gets the fixed 503 from refuse(), without any session or
            // worker.
            if (!shared.admit(address)) {
                refuse(std::move(socket));
                return accept();
            }
            auto admission = std::make_unique<Admission>(shared, std::move(address));
            // A failure to set no_delay is ignored; peer_error is reused only to receive it.
            socket.set_option(tcp::no_delay(true), peer_error);
            TcpStream stream(std::move(socket));
            if (tls) {
                start(std::make_shared<Session<beast::ssl_stream<TcpStream>>>(
                    shared, beast::ssl_stream<TcpStream>(std::move(stream), *tls), std::move(admission)));
            } else {
                start(std::make_shared<Session<TcpStream>>(shared, std::move(stream), std::move(admission)));
            }
            accept();
        });
    }

    void pause_accepting(beast::error_code ec) {
        // The warning is logged once per run of consecutive pauses.
        if (!accept_paused) log::warn("http.accept_paused", {{"error", ec.message()}});
        accept_paused = true;
        accept_pause.expires_after(kAcceptPause);
        accept_pause.async_wait([this](beast::error_code e) {
            // Accepting resumes unless the timer was cancelled by stopping.
            if (!e && !shared.stopping) accept();
        });
    }

    // Over the caps: say so in one short answer and close, without a session or a worker. What
    // the client still sends is read and dropped for a moment, so the close does not reset the
    // connection before the answer is read.
    static void refuse(StrandSocket socket) {
        // The handlers own the stream through this shared_ptr until the connection closes.
        auto stream = std::make_shared<TcpStream>(std::move(socket));
        // The 2 s limit bounds both the write and the discarding that follows.
        stream->expires_after(std::chrono::seconds(2));
        asio::async_write(*stream, asio::buffer(too_many_connections_answer()),
                          [stream](beast::error_code ec, std::size_t) {
                              beast::error_code ignored;
                              if (ec) return stream->socket().close(ignored);
                              stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
                              discard_then_close(stream);
                          });
    }

    static void discard_then_close(const std::shared_ptr<TcpStream>& stream) {
        // A new buffer for each read; its contents are ignored.
        auto sink = std::make_shared<std::array<char, 1024>>();
        stream->async_read_some(asio::buffer(*sink), [stream, sink](beast::error_code ec, std::size_t) {
            if (!ec) return discard_then_close(stream);
            beast::error_code ignored;
            stream->socket().close(ignored);
        });
    }

    template <class S>
    void start(std::shared_ptr<S> session) {
        {
            std::lock_guard lock(shared.sessions_mutex);
            // Expired entries are pruned before each insert, so the list stays close to the number
            // of live sessions.
            shared.sessions.remove_if([](const auto& w) { return w.expired(); });
            shared.sessions.push_back(session);
        }
        // The session is registered before it starts, so a stop that begins now can find it.
        session->start();
    }

    void begin_stop() {
        // exchange makes stopping happen once; a second signal or stop() returns here.
        if (shared.stopping.exchange(true)) return;
        log::info("http.stopping");
        // The acceptor is closed on its own strand, and the pause timer is cancelled so accepting
        // cannot resume.
        asio::post(acceptor.get_executor(), [this] {
            beast::error_code ec;
            acceptor.close(ec);
            accept_pause.cancel();
        });
        // Once the signals and the acceptor are gone, the only work left on the io_context is the
        // sessions and the deadline timer.
        signals.cancel();
        {
            std::lock_guard lock(shared.sessions_mutex);
            // Busy sessions are not closed here; they see stopping when their answer is written,
            // send Connection: close, and then close.
            for (auto& weak : shared.sessions)
                if (auto s = weak.lock()) s->stop_if_idle();
        }
        watch_stop(std::chrono::steady_clock::now() + kStopDeadline);
    }

    // The io_context ends by itself once the last connection closes; this only gives up on
    // requests that are still running at the deadline.
    void watch_stop(std::chrono::steady_clock::time_point give_up) {
        {
            std::lock_guard lock(shared.sessions_mutex);
            shared.sessions.remove_if([](const auto& w) { return w.expired(); });
            if (shared.sessions.empty()) return;
        }
        // At the deadline, ioc.stop() makes run() return even while sessions are still open.
        if (std::chrono::steady_clock::now() >= give_up) return ioc.stop();
        // Checks again every 100 ms.
        deadline.expires_after(std::chrono::milliseconds(100));
        deadline.async_wait([this, give_up](beast::error_code ec) {
            if (!ec) watch_stop(give_up);
        });
    }
};

Server::Server(const Settings& settings, Handler handler, AtOnce at_once)
    : impl_(std::make_unique<Impl>(settings, std::move(handler), std::move(at_once))) {}

Server::~Server() = default;

// Reads the port from the bound acceptor, so a port chosen by the system is the one reported.
unsigned short Server::port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::run() {
    // A SIGINT or SIGTERM begins the stop.
    impl_->signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->begin_stop();
    });
    impl_->accept();
    std::vector<std::thread> threads;
    // io_threads - 1 extra threads join the calling thread in running the io_context.
    for (std::size_t i = 1; i < impl_->shared.settings.io_threads; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (auto& t : threads) t.join();
    // The worker pool is shut down only after the io_context has returned.
    impl_->shared.workers.shutdown();
    log::info("http.stopped");
}

void Server::stop() {
    // May be called from any thread; begin_stop itself runs on the io_context.
    asio::post(impl_->ioc, [this] { impl_->begin_stop(); });
}

}  // namespace vhms::http
