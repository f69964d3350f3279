// The connection and pool under what a running hospital does to them: a migration adding a
// column under live statements, a runaway query, a row held by a stuck desk, a connection
// handed back in the middle of a transaction.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <functional>

#include "core/db/pool.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

using namespace std::chrono_literals;

class DbConnection : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        db = std::make_unique<TestDatabase>();
        db->owner().exec_script("CREATE TABLE probe_rows (a int); INSERT INTO probe_rows VALUES (1);"
                                "GRANT SELECT, UPDATE ON probe_rows TO vhms_app;");
    }

    static std::string sqlstate_of(const std::function<void()>& run) {
        try {
            run();
        } catch (const db::DbError& e) {
            return e.sqlstate();
        }
        return "none";
    }

    std::unique_ptr<TestDatabase> db;
};

TEST_F(DbConnection, StatementsPreparedBeforeASchemaChangeDoNotPoisonTheConnection) {
    db::Connection app(db->url("vhms_app"));
    ASSERT_EQ(PQnfields(app.exec("SELECT * FROM probe_rows").raw()), 1);
    app.exec("SELECT 1");
    db->owner().exec_script("ALTER TABLE probe_rows ADD COLUMN b int");

    EXPECT_EQ(sqlstate_of([&] { app.exec("SELECT * FROM probe_rows"); }), "0A000");
    EXPECT_TRUE(app.reusable());
    // A new statement gets a name of its own, not the one the dropped statement still holds.
    EXPECT_EQ(app.exec("SELECT 2")[0].i64(0), 2);
    EXPECT_EQ(PQnfields(app.exec("SELECT * FROM probe_rows").raw()), 2);
}

TEST_F(DbConnection, PoolConnectionsStopRunawayStatementsAndStuckLocks) {
    db::Pool pool(db->url("vhms_app"), 2, "SET statement_timeout = 300; SET lock_timeout = 200");
    auto holder = db->owner();
    holder.exec("BEGIN");
    holder.exec("LOCK TABLE probe_rows IN ACCESS EXCLUSIVE MODE");
    struct Case {
        const char* sql;
        const char* sqlstate;
    } cases[] = {{"SELECT pg_sleep(5)", "57014"}, {"UPDATE probe_rows SET a = 2", "55P03"}};
    for (const auto& c : cases) {
        auto lease = pool.acquire();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(sqlstate_of([&] { lease->exec(c.sql); }), c.sqlstate) << c.sql;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << c.sql;
        EXPECT_TRUE(lease->reusable()) << c.sql;
    }
    holder.exec("ROLLBACK");
}

TEST_F(DbConnection, APoolConnectionHandedBackInsideATransactionIsClosed) {
    db::Pool pool(db->url("vhms_app"), 1);
    std::int64_t first_backend = 0;
    {
        auto lease = pool.acquire();
        first_backend = lease->exec("SELECT pg_backend_pid()")[0].i64(0);
        lease->exec("BEGIN");
        lease->exec("UPDATE probe_rows SET a = 3");
    }
    auto lease = pool.acquire();
    EXPECT_NE(lease->exec("SELECT pg_backend_pid()")[0].i64(0), first_backend);
    EXPECT_EQ(lease->exec("SELECT a FROM probe_rows")[0].i64(0), 1);
}

}  // namespace
}  // namespace vhms::test
