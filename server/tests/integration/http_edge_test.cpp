// What the network edge does with hostile or careless clients: bodies nested to overflow the
// stack, more connections than the service can hold, pages framed by other sites, origins not
// on the allow-list.
#include <gtest/gtest.h>

#include "support/test_env.hpp"

namespace vhms::test {
namespace {

class HttpEdge : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        svc = std::make_unique<TestService>();
    }

    bool healthy() const { return http_request(svc->port(), "GET", "/healthz").status == 200; }

    std::unique_ptr<TestService> svc;
};

TEST_F(HttpEdge, DeeplyNestedBodiesAreRefusedEverywhereAndTheServiceLives) {
    const std::string admin = svc->staff_token("hospital_administrator");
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
        EXPECT_EQ(r.status, 400) << c.target;
        EXPECT_NO_THROW((void)r.json()) << c.target;
        ASSERT_TRUE(healthy()) << c.target;
    }
    EXPECT_EQ(svc->database().owner().exec("SELECT count(*) FROM doctors")[0].i64(0), 0);
}

}  // namespace
}  // namespace vhms::test
