// The outpatient road when things break: the service killed mid-storm, the database restarted
// under load, clients hanging up mid-request. Loopback only; every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "auth/accounts.hpp"
#include "core/hospital_profile.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

using namespace std::chrono_literals;

// Binds port 0 so the kernel picks a free loopback port, then reads it back. The socket is closed
// again, so the port is only likely to be free when the server binds it.
unsigned short free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool healthy(unsigned short port) {
    try {
        // Any exception, such as a refused connection while the server is starting, counts as not
        // healthy.
        return http_request(port, "GET", "/healthz").status == 200;
    } catch (const std::exception&) {
        return false;
    }
}

// vhms-server as its own process, as a hospital runs it.
class ServerProcess {
public:
    // The constructor blocks until the server answers /healthz. The destructor sends SIGTERM and
    // reaps the process.
    ServerProcess(const TestDatabase& db, unsigned short port) : db_(db), port_(port) { start(); }
    ~ServerProcess() { stop(SIGTERM); }

    void start() {
        // The child sets its environment and execs the server binary. _exit(127) runs only if exec
        // fails, and it exits without running the test's own destructors.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("VHMS_DATABASE_URL", db_.url("vhms_app").c_str(), 1);
            ::setenv("VHMS_DATABASE_OWNER_URL", db_.url("vhms_owner").c_str(), 1);
            ::setenv("VHMS_PORT", std::to_string(port_).c_str(), 1);
            ::setenv("VHMS_STATE_DIR", "/tmp", 1);
            ::setenv("VHMS_SECRET_KEY", "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0", 1);
            ::setenv("VHMS_ACCESS_LOG", "0", 1);
            ::execl(VHMS_SERVER_BINARY, "vhms-server", "serve", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls /healthz every 50 ms for at most 20 s.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!healthy(port_)) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("vhms-server did not start");
            std::this_thread::sleep_for(50ms);
        }
    }

    void stop(int signal) {
        // pid_ is -1 after a stop, so the destructor does nothing for a server that was already
        // stopped and not restarted.
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    const TestDatabase& db_;
    unsigned short port_;
    pid_t pid_ = -1;
};

struct OutpatientFixture {
    std::string doctor_id;
    std::vector<std::string> patient_ids;
};

// Seeds one doctor, `patients` patients coded F-1 to F-N, and a receptionist account whose
// must_change_password flag is cleared.
OutpatientFixture seed(const TestDatabase& db, int patients) {
    auto owner = db.owner();
    const std::string org = hospital_organization_id();
    auth::ensure_organization(owner, org, "Velmora Hospital and Diagnostic Center");
    OutpatientFixture f;
    f.doctor_id = owner.exec("INSERT INTO doctors (organization_id, full_name, specialization, bmdc_reg_number, room_number) "
                             "VALUES ($1, 'Dr. Storm', 'Medicine', 'A-7', '101') RETURNING id",
                             db::Params(org))[0].str(0);
    auto rows = owner.exec("INSERT INTO patients (organization_id, patient_code, full_name) "
                           "SELECT $1, 'F-' || g, 'Patient ' || g FROM generate_series(1, $2::int) g RETURNING id",
                           db::Params(org, patients));
    for (int i = 0; i < rows.size(); ++i) f.patient_ids.push_back(rows[i].str(0));
    const std::string user = auth::create_account(owner, {"desk@fault.example", "receptionist", org, "Desk", TestService::kPassword});
    owner.exec("UPDATE profiles SET must_change_password = false WHERE id = $1", db::Params(user));
    return f;
}

std::string sign_in(unsigned short port) {
    const Json body = {{"email", "desk@fault.example"}, {"password", TestService::kPassword}};
    // Returns the access token from a password sign-in. `at` throws if the answer has none.
    return http_request(port, "POST", "/auth/v1/token?grant_type=password", body.dump(),
                        {{"Content-Type", "application/json"}})
        .json()
        .at("access_token");
}

Json book(unsigned short port, const std::string& token, const OutpatientFixture& f, std::size_t i) {
    // Patients are taken round-robin: with 50 patients, i = 57 books patient index 7.
    const Json args = {{"patientId", f.patient_ids[i % f.patient_ids.size()]}, {"doctorId", f.doctor_id}};
    return http_request(port, "POST", "/api/v1/actions/bookAppointmentAction", args.dump(),
                        {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}})
        .json();
}

// Every appointment has its queue entry and its audit record, and no token was issued twice.
void expect_consistent(const TestDatabase& db) {
    auto owner = db.owner();
    // Reads the first column of the first row.
    const auto one = [&](const char* sql) { return owner.exec(sql)[0].i64(0); };
    EXPECT_EQ(one("SELECT count(*) FROM appointments a WHERE NOT EXISTS "
                  "(SELECT 1 FROM waiting_queue w WHERE w.appointment_id = a.id)"), 0);
    EXPECT_EQ(one("SELECT count(*) FROM appointments a WHERE NOT EXISTS (SELECT 1 FROM audit_logs l "
                  "WHERE l.entity_type = 'appointment' AND l.entity_id = a.id::text)"), 0);
    // Total rows minus distinct (doctor, date, token) triples is the number of repeated tokens,
    // which must be 0.
    EXPECT_EQ(one("SELECT count(*) - count(DISTINCT (doctor_id, appointment_date, token_number)) FROM appointments"), 0);
    EXPECT_EQ(one("SELECT count(*) FROM waiting_queue w JOIN appointments a ON a.id = w.appointment_id "
                  "WHERE w.token_number <> a.token_number"), 0);
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test skips when the shared test database is not available.
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
    }
};

TEST_F(Faults, ServiceKilledDuringABookingStormLosesNothingAndRepeatsNoToken) {
    TestDatabase db;
    const OutpatientFixture f = seed(db, 50);
    const unsigned short port = free_port();
    ServerProcess server(db, port);
    const std::string token = sign_in(port);

    std::atomic<bool> stop{false};
    std::atomic<int> confirmed{0};
    std::vector<std::thread> desks;
    for (int d = 0; d < 8; ++d) {
        desks.emplace_back([&, d] {
            // Desk d books indexes d, d+8, d+16 and so on, so the 8 desks never book the same
            // index.
            for (std::size_t i = static_cast<std::size_t>(d); !stop; i += 8) {
                try {
                    // Counts only answers with success true. Exceptions while the server is down
                    // are retried.
                    if (book(port, token, f, i).value("success", false)) ++confirmed;
                } catch (const std::exception&) {
                    std::this_thread::sleep_for(5ms);  // the service is down: keep trying, as desks do
                }
            }
        });
    }
    // Waits for 20 confirmed bookings or 10 s, whichever comes first. Then the server is killed
    // with no chance to shut down, restarted, and the desks run 300 ms more.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (confirmed < 20 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    server.stop(SIGKILL);
    server.start();
    std::this_thread::sleep_for(300ms);
    stop = true;
    for (auto& t : desks) t.join();

    EXPECT_GE(confirmed, 20);
    expect_consistent(db);
    auto owner = db.owner();
    const auto issued = owner.exec("SELECT count(*), max(token_number) FROM appointments");
    // Every confirmed booking must be stored. More rows than confirmations is allowed, because a
    // booking can commit after its answer is lost in the kill.
    EXPECT_GE(issued[0].i64(0), confirmed.load());
    // The counter went down with the transactions it served: the next token follows on.
    const Json next = book(port, sign_in(port), f, 0);
    ASSERT_EQ(next["success"], true) << next;
    // All desks have stopped, so the only booking now is this one, and its token must be exactly
    // one past the highest stored token.
    EXPECT_EQ(next["data"]["tokenNumber"].get<long>(), issued[0].i64(1) + 1);
}

TEST_F(Faults, ClientsHangingUpMidRequestLeaveNoHalfDoneBooking) {
    TestDatabase db;
    const OutpatientFixture f = seed(db, 10);
    const unsigned short port = free_port();
    ServerProcess server(db, port);
    const std::string token = sign_in(port);

    // Sends raw bytes over a fresh socket and closes without reading any answer.
    const auto send_and_hang_up = [&](const std::string& raw) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // MSG_NOSIGNAL makes a peer that has gone away return an error instead of raising SIGPIPE.
        ASSERT_EQ(::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), static_cast<ssize_t>(raw.size()));
        ::close(fd);
    };
    // 20 requests over 10 patients. Odd i sends a whole request and even i cuts the body in half.
    for (std::size_t i = 0; i < 20; ++i) {
        const std::string body = Json({{"patientId", f.patient_ids[i % 10]}, {"doctorId", f.doctor_id}}).dump();
        const std::string head = "POST /api/v1/actions/bookAppointmentAction HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Type: application/json\r\nAuthorization: Bearer " + token + "\r\n"
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        // Whole requests abandoned before the answer, and requests cut off inside the body.
        send_and_hang_up(i % 2 ? head + body : head + body.substr(0, body.size() / 2));
    }
    // Gives workers time to finish requests that were abandoned but completely received.
    std::this_thread::sleep_for(1s);  // let abandoned work finish on the workers
    ASSERT_TRUE(healthy(port));
    expect_consistent(db);
    auto owner = db.owner();
    // Only the 10 whole requests could have booked, so at most 10 appointments exist.
    EXPECT_LE(owner.exec("SELECT count(*) FROM appointments")[0].i64(0), 10);
    EXPECT_EQ(book(port, token, f, 0)["success"], true);
}

// Restarts the shared test database: ./vhms test runs this test on its own (RUN_SERIAL).
TEST_F(Faults, DatabaseRestartUnderLoadGivesClearFailuresThenRecovers) {
    // The restart command comes from the environment and runs through std::system. The test skips
    // when it is unset or empty.
    const char* restart = std::getenv("VHMS_TEST_PG_RESTART");
    if (!restart || !*restart) GTEST_SKIP() << "VHMS_TEST_PG_RESTART is not set";
    TestDatabase db;
    const OutpatientFixture f = seed(db, 10);
    const unsigned short port = free_port();
    ServerProcess server(db, port);
    const std::string token = sign_in(port);

    std::atomic<bool> stop{false};
    // ok is a success, refused is a failure with an error message, and broken is a failure without
    // one or no answer at all.
    std::atomic<int> ok{0}, refused{0}, broken{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        clients.emplace_back([&] {
            while (!stop) {
                try {
                    const HttpResult r = http_request(port, "POST", "/api/v1/actions/getDoctorsAction", "{}",
                                                      {{"Authorization", "Bearer " + token}});
                    const Json body = r.json();
                    if (body.value("success", false)) {
                        ++ok;
                    } else if (body.value("error", "").empty()) {
                        ++broken;
                    } else {
                        ++refused;
                    }
                } catch (const std::exception&) {
                    ++broken;  // the service itself must keep answering
                }
            }
        });
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(std::system(restart), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Counts successes from the moment the restart command returns. It needs 50 more within 20 s.
    const int before = ok;
    while (ok < before + 50 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    stop = true;
    for (auto& t : clients) t.join();

    // Every request during the restart must get either a success or an answer with an error
    // message.
    EXPECT_EQ(broken, 0) << "requests without a clear answer";
    EXPECT_GE(ok, before + 50) << "the service did not recover by itself";
    EXPECT_TRUE(healthy(port));
    EXPECT_EQ(book(port, token, f, 0)["success"], true);
}

}  // namespace
}  // namespace vhms::test
