/*
 * Keeps a dedicated connection LISTENing on the given channels from a background thread. run loops
 * connect, listen, wait, and after any failure or drop it retries after a pause. The destructor
 * ends it by setting stopping_ and writing to an eventfd that every wait also polls.
 */
#include "core/db/listener.hpp"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "core/log.hpp"

namespace vhms::db {
namespace {
// Pause between connection attempts, cut short when the listener is stopping.
constexpr int kRetryMilliseconds = 1000;

using ConnPtr = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// conninfo may be a URL or key=value text; either way the connection attempt gives up in time.
ConnPtr connect(const std::string& conninfo) {
    // The whole conninfo goes in as dbname with expansion on (the 1 below), so libpq reads it as a
    // URL or key=value text; the keys listed after it take precedence over the same keys inside
    // it.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {conninfo.c_str(), "5", "vhms-listener", nullptr};
    return ConnPtr(PQconnectdbParams(keys, values, 1), &PQfinish);
}
}  // namespace

Listener::Listener(std::string conninfo, std::vector<std::string> channels, Notice on_notice,
                   std::function<void(bool)> on_live)
    : conninfo_(std::move(conninfo)),
      channels_(std::move(channels)),
      on_notice_(std::move(on_notice)),
      on_live_(std::move(on_live)),
      wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // Fails before the thread exists, so nothing is left to join.
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    // Started last so every member is set before run reads them.
    thread_ = std::thread([this] { run(); });
}

Listener::~Listener() {
    // Set before the write so the woken thread sees it. The eventfd is never read, so it stays
    // readable and every later poll returns at once.
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
    thread_.join();
    close(wake_fd_);
}

bool Listener::pause(int milliseconds) {
    pollfd wake{wake_fd_, POLLIN, 0};
    poll(&wake, 1, milliseconds);
    return !stopping_;
}

void Listener::run() {
    while (!stopping_) {
        // on_live(false) follows only a connection that had been live, so repeated failed attempts
        // send nothing.
        if (listen_until_lost()) on_live_(false);
        if (!pause(kRetryMilliseconds)) return;
    }
}

// True when it had been live.
bool Listener::listen_until_lost() {
    ConnPtr conn = connect(conninfo_);
    if (PQstatus(conn.get()) != CONNECTION_OK) return false;
    for (const auto& channel : channels_) {
        std::unique_ptr<char, decltype(&PQfreemem)> name(
            PQescapeIdentifier(conn.get(), channel.c_str(), channel.size()), &PQfreemem);
        // LISTEN takes no parameters, so the channel name is quoted with PQescapeIdentifier before
        // being spliced in.
        if (!name) return false;
        std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ("LISTEN " + std::string(name.get())).c_str()),
                                                          &PQclear);
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) return false;
    }
    // Reported live only after every LISTEN succeeded.
    on_live_(true);
    log::info("db.listening", {{"channels", std::to_string(channels_.size())}});
    while (!stopping_) {
        pollfd fds[2] = {{PQsocket(conn.get()), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        // An interrupted poll just loops; the revents fields start at 0, so the next checks fall
        // through to another poll.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
        // The wake fd is checked first; returning true makes run send on_live(false), and pause
        // then returns false.
        if (fds[1].revents) return true;
        if (!fds[0].revents) continue;
        // Failing to read input means the connection is gone; the loop ends and the loss is
        // logged.
        if (!PQconsumeInput(conn.get())) break;
        // Drains every queued notification; each is freed after its callback.
        while (PGnotify* n = PQnotifies(conn.get())) {
            std::unique_ptr<PGnotify, decltype(&PQfreemem)> notice(n, &PQfreemem);
            on_notice_(notice->relname, notice->extra);
        }
    }
    log::warn("db.listener_lost", {{"error", PQerrorMessage(conn.get())}});
    return true;
}

}  // namespace vhms::db
