// What the network edge does with hostile or careless clients: bodies nested to overflow the
// stack, more connections than the service can hold, pages framed by other sites, origins not
// on the allow-list.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "integration/probe_actions.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// Each test gets its own TestService and is skipped when the test database is unavailable.
class HttpEdge : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
    }

    // Any exception, such as a refused or reset connection, counts as unhealthy. A check made
    // after the service dies then fails instead of aborting the test.
    bool healthy() const {
        try {
            return http_request(svc->port(), "GET", "/healthz").status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }

    std::unique_ptr<TestService> svc;
};

TEST_F(HttpEdge, DeeplyNestedBodiesAreRefusedEverywhereAndTheServiceLives) {
    const std::string admin = svc->staff_token("hospital_administrator");
    // 100,000 opening brackets followed by 100,000 closing brackets nest that many arrays as the
    // value of full_name. Parsing such a body by plain recursion would go deep enough to risk the
    // stack.
    const std::string deep = "{\"full_name\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    struct Case {
        std::string method, target;
    } cases[] = {
        {"POST", "/api/v1/actions/createDoctorAction"},
        {"POST", "/api/v1/public/getPublicDoctorsAction"},
        {"POST", "/auth/v1/token?grant_type=password"},
        {"PUT", "/auth/v1/user"},
        {"POST", "/auth/v1/factors"},
    };
    for (const auto& c : cases) {
        const HttpResult r = http_request(svc->port(), c.method, c.target, deep,
                                          {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + admin}});
        // Each endpoint must answer 400 with a body that parses as JSON, even though the request
        // body itself could not be parsed.
        EXPECT_EQ(r.status, 400) << c.target;
        EXPECT_NO_THROW((void)r.json()) << c.target;
        // ASSERT stops at the first endpoint that takes the service down and names it in the
        // failure.
        ASSERT_TRUE(healthy()) << c.target;
    }
    // The admin token could create doctors, so a count of zero shows that no refused body reached
    // the action.
    EXPECT_EQ(svc->database().owner().exec("SELECT count(*) FROM doctors")[0].i64(0), 0);
}

// Idle connections held open by another process (its own descriptors), from several addresses
// of the loopback network, as a flood from the hospital network would come.
class ConnectionFlood {
public:
    // The constructor forks a child that opens the connections, and they stay open until end()
    // kills the child. The pipe makes the constructor wait until the child has issued every
    // connect.
    ConnectionFlood(unsigned short port, int connections, int addresses) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            // The child raises its own descriptor limit to 8192, so 2000 sockets fit within it.
            rlimit lots{8192, 8192};
            ::setrlimit(RLIMIT_NOFILE, &lots);
            for (int i = 0; i < connections; ++i) {
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<unsigned>(i % addresses));
                ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(port);
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            // After the last connect the child signals the parent and then pauses, holding its
            // sockets open. _exit skips the exit handlers the child inherited from the test
            // process.
            const char done = 1;
            (void)::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        // The parent blocks on this read until the child's byte arrives. If the child dies first,
        // the read returns 0 and the constructor returns anyway.
        char done = 0;
        (void)::read(ready[0], &done, 1);
        ::close(ready[0]);
    }
    ~ConnectionFlood() { end(); }
    // end() kills the child and reaps it. Setting child_ to -1 makes the destructor a no-op after
    // an explicit end().
    void end() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
};

// This is user plus system CPU time of the current process over the span. The flood child is a
// separate process, so its time is not counted. For example, 0.2 s user and 0.05 s system over one
// second gives 0.25.
double cpu_seconds_over(std::chrono::milliseconds span) {
    const auto used = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double before = used();
    std::this_thread::sleep_for(span);
    return used() - before;
}

class ConnectionLimits : public HttpEdge {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        // The service allows 300 connections in total and 100 from any one address.
        svc = std::make_unique<TestService>([](Settings& s) {
            s.max_connections = 300;
            s.max_connections_per_address = 100;
        });
    }
};

TEST_F(ConnectionLimits, TwoThousandIdleConnectionsLeaveTheHealthCheckAnsweringAndTheCpuIdle) {
    // 20 addresses each send 100 connections, which fills each address's cap exactly, and 2000
    // connections is far over the total cap.
    ConnectionFlood flood(svc->port(), 2000, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // After a short settle, less than 0.3 s of CPU over one second shows the idle connections are
    // not being busy-polled.
    EXPECT_LT(cpu_seconds_over(std::chrono::seconds(1)), 0.3);
    EXPECT_TRUE(healthy());
    const std::string token = svc->staff_token("receptionist");
    EXPECT_EQ(svc->action("getCurrentUserSessionAction", Json::object(), token)["success"], true);
    // The caps hold: another address of the network is told, clearly, to come back later.
    const HttpResult refused = http_request(svc->port(), "GET", "/healthz", "", {}, "127.0.0.200");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json()["error"], "Too many connections; please try again in a moment.");
    flood.end();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Once the flood's sockets close, the same address is served again.
    EXPECT_EQ(http_request(svc->port(), "GET", "/healthz", "", {}, "127.0.0.200").status, 200);
}

TEST_F(ConnectionLimits, RunningOutOfDescriptorsPausesAcceptingInsteadOfSpinning) {
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const auto open_now = static_cast<rlim_t>(TestService::open_descriptors());
    // The limit leaves only 16 descriptors spare, so a flood of 500 connections from one address
    // runs the service out of them.
    rlimit tight{open_now + 16, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    {
        ConnectionFlood flood(svc->port(), 500, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // With accepts failing for lack of descriptors, CPU use must stay low. The limit is
        // restored inside the block, before the flood ends, so the service can accept again.
        EXPECT_LT(cpu_seconds_over(std::chrono::seconds(1)), 0.3);
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    // Recovery may take a moment, so health is polled for up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!healthy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(healthy());
}

class QueuedRequests : public HttpEdge {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>([](Settings& s) {
            // There is one worker, and the queue is limited to 1<<20 bytes (1,048,576).
            s.workers = 1;
            s.queue_bytes_limit = 1 << 20;
        });
        register_probe_actions(svc->service(), probes);
    }
    Probes probes;
};

TEST_F(QueuedRequests, LargeBodiesWaitingForAWorkerAreBoundedByTheirSize) {
    const std::string token = svc->staff_token("receptionist");
    // The serialised body is just over 700,000 bytes. One such body fits in the queue, but two
    // exceed 1,048,576.
    const std::string large = Json({{"pad", std::string(700'000, 'x')}}).dump();
    const std::vector<std::pair<std::string, std::string>> auth = {{"Authorization", "Bearer " + token}};
    // probeSleep holds the only worker for two seconds. The pause that follows lets it start
    // before anything else queues.
    std::thread busy([&] { EXPECT_EQ(svc->action("probeSleep", {{"seconds", 2}}, token)["success"], true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    HttpResult waiting;
    std::thread queued([&] { waiting = http_request(svc->port(), "POST", "/api/v1/actions/probeRead", large, auth); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // With one large body already waiting, a second one would push the queue over its byte limit,
    // so it is refused at once.
    const HttpResult refused = http_request(svc->port(), "POST", "/api/v1/actions/probeRead", large, auth);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json()["error"], "The server is busy; please try again in a moment.");
    busy.join();
    queued.join();
    // The body that queued first still gets a normal answer once the worker is free.
    EXPECT_EQ(waiting.status, 200);
    EXPECT_EQ(waiting.json()["success"], true);
}

TEST_F(HttpEdge, CorsAnswersOnlyTheAllowListedOrigins) {
    struct Case {
        const char* origin;
        bool allowed;
    } cases[] = {{"vhms://app", true}, {"https://evil.example", false}, {"null", false}, {"vhms://app.evil", false}};
    for (const auto& c : cases) {
        const HttpResult preflight = http_request(svc->port(), "OPTIONS", "/api/v1/actions/probeRead", "",
                                                  {{"Origin", c.origin}, {"Access-Control-Request-Method", "POST"}});
        // Every preflight gets a 204. Only an allowed origin has its origin echoed back and gets
        // the allowed methods.
        EXPECT_EQ(preflight.status, 204) << c.origin;
        EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
        EXPECT_EQ(preflight.header("Access-Control-Allow-Methods").empty(), !c.allowed) << c.origin;
        // Ordinary responses also echo the Origin only when it is allowed.
        const HttpResult answer = http_request(svc->port(), "GET", "/healthz", "", {{"Origin", c.origin}});
        EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
    }
}

TEST_F(HttpEdge, PagesRefuseToBeShownInsideAnotherSite) {
    for (const char* page : {"/login", "/", "/appointment"}) {
        const HttpResult r = http_request(svc->port(), "GET", page);
        ASSERT_EQ(r.status, 200) << page;
        // Framing is refused in two ways: the Content-Security-Policy frame-ancestors directive
        // and X-Frame-Options.
        EXPECT_NE(r.header("Content-Security-Policy").find("frame-ancestors 'none';"), std::string::npos) << page;
        EXPECT_EQ(r.header("X-Frame-Options"), "DENY") << page;
    }
}

}  // namespace
}  // namespace vhms::test
