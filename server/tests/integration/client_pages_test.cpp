#include <gtest/gtest.h>

#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// The pages the service itself answers to browsers, beside what the catalogue resolves alone.
TEST(ClientPages, APatientAddressOpensPatient360) {
    if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
    TestService svc;
    const auto body = [&](const std::string& target) { return http_request(svc.port(), "GET", target).body; };
    const std::string preview = body("/app/patients/preview");
    const std::string directory = body("/app/patients");
    const std::string home = body("/");
    ASSERT_NE(preview, directory);
    const struct {
        const char* target;
        const std::string& expected;
    } cases[] = {
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87", preview},
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87/", preview},
        {"/app/patients/6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87?tab=visits", preview},
        {"/app/patients/preview?id=6f1c2a54-7d0e-4f6a-9b1e-3c2d1e0f9a87", preview},
        {"/app/patients/", directory},
        {"/app/patients/a/b", home},  // deeper addresses are nobody's
    };
    for (const auto& c : cases) EXPECT_EQ(body(c.target), c.expected) << c.target;
}

}  // namespace
}  // namespace vhms::test
