/*
 * Tests db::Transaction on a real connection in a database created per test, recording writes in a
 * one-column probe table. write_setting shows which organisation a statement ran under, and rows
 * counts what was committed. The tests check that the first statement runs inside the transaction
 * under its settings, and that leaving without commit rolls back. They also check that a failing
 * first statement, guard, or deferred statement raises DbError and still leaves the connection
 * usable. A statement prepared before a schema change must be prepared again under a new name.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "core/db/transaction.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

constexpr const char* kOrg = "a0000000-0000-0000-0000-000000000001";

// BEGIN and the organisation's settings ride in the first statement's round trip.
class TransactionStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        db_ = std::make_unique<TestDatabase>();
        // Connects as vhms_owner to the new database, so the probe table it creates belongs to the
        // owner.
        conn_ = std::make_unique<db::Connection>(db_->url("vhms_owner"));
        conn_->exec_script("CREATE TABLE pipeline_probe (org text)");
    }

    long rows() { return conn_->exec("SELECT count(*) FROM pipeline_probe")[0].i64(0); }

    // The organisation the statement saw, written as it is read; with values, as actions pass them.
    std::string write_setting(db::Transaction& tx) {
        // The $1 bound to nullopt is NULL, so coalesce falls back to vhms.org_id. RETURNING hands
        // back exactly what the row stores.
        return tx.exec("INSERT INTO pipeline_probe SELECT coalesce($1, current_setting('vhms.org_id')) RETURNING org",
                       std::nullopt)[0]
            .str(0);
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(TransactionStart, TheFirstStatementRunsInsideTheTransactionUnderItsSettings) {
    {
        db::Transaction tx(*conn_, kOrg, "");
        EXPECT_EQ(write_setting(tx), kOrg);
    }
    // The transaction left scope without commit, so its insert is gone.
    EXPECT_EQ(rows(), 0) << "not committed, so rolled back";
    for (int i = 0; i < 2; ++i) {  // prepared the first time, reused the second
        db::Transaction tx(*conn_, kOrg, "");
        EXPECT_EQ(write_setting(tx), kOrg);
        write_setting(tx);
        tx.commit();
    }
    // Two committed transactions of two inserts each make four rows.
    EXPECT_EQ(rows(), 4);
    // Reading the setting on the bare connection gives an empty string, so the organisation did
    // not outlast the transaction.
    EXPECT_EQ(conn_->exec("SELECT current_setting('vhms.org_id', true)")[0].str(0), "") << "settings end with it";
}

// A syntax error fails at prepare with 42601. A division by a count of zero fails only at
// execution with 22012. Each is tried twice so the second attempt meets whatever the first left
// behind.
TEST_F(TransactionStart, AFailingFirstStatementIsReportedAndLeavesTheConnectionClean) {
    const struct {
        const char* sql;
        const char* sqlstate;
    } cases[] = {
        {"SELEC 1", "42601"},  // refused when prepared
        {"SELECT 1 / (SELECT count(*) FROM pipeline_probe WHERE org = 'none')::int", "22012"},  // fails when run
    };
    for (const auto& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                db::Transaction tx(*conn_, kOrg, "");
                tx.exec(c.sql);
                ADD_FAILURE() << c.sql << " ran";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.sqlstate(), c.sqlstate) << c.sql << " attempt " << attempt;
            }
            ASSERT_TRUE(conn_->ok());
            // An empty organisation must read back as empty. A non-empty value would mean the
            // failed transaction's setting leaked into the next one.
            db::Transaction tx(*conn_, "", "");
            EXPECT_EQ(write_setting(tx), "") << c.sql;
            tx.commit();
        }
    }
    // Each of the two cases commits one row per attempt, four in all.
    EXPECT_EQ(rows(), 4);
}

// The guard is prepared once and reused: a later failure of it still stops the transaction.
TEST_F(TransactionStart, AGuardThatFailsStopsTheTransactionBeforeItsFirstStatement) {
    // Alternating 1 and 0 runs the same prepared guard successfully, then failing, twice over.
    // Each divisor of 0 stops the write with 22012, which begin_failure reports. The two successes
    // leave two rows.
    for (const int divisor : {1, 0, 1, 0}) {
        {
            db::Transaction tx(*conn_, kOrg, "");
            tx.guard("SELECT 1 / $1::int", db::Params(divisor));
            try {
                write_setting(tx);
                tx.commit();
                EXPECT_NE(divisor, 0) << "the statement ran past a failed guard";
            } catch (const db::DbError& e) {
                EXPECT_EQ(divisor, 0) << e.what();
                EXPECT_EQ(tx.begin_failure(), "22012");
            }
        }
        ASSERT_TRUE(conn_->reusable());
    }
    EXPECT_EQ(rows(), 2);
}

// A deferred statement runs before the next one, or with COMMIT; its failure is its own.
TEST_F(TransactionStart, ADeferredStatementTravelsWithTheNextStatementOrTheCommit) {
    int failures = 0;
    // Counts every failure handed to a deferred statement's callback. Each one must be the
    // division by zero.
    const auto count_failure = [&](const db::DbError& e) {
        ++failures;
        EXPECT_EQ(e.sqlstate(), "22012");
    };
    {
        db::Transaction tx(*conn_, kOrg, "");
        tx.defer("INSERT INTO pipeline_probe VALUES ($1)", db::Params("before"), count_failure);
        // A count of 1 shows the deferred insert ran before this SELECT, within the same
        // transaction.
        EXPECT_EQ(tx.exec("SELECT count(*) FROM pipeline_probe")[0].i64(0), 1) << "sent first";
        tx.defer("INSERT INTO pipeline_probe VALUES ($1)", db::Params("with commit"), count_failure);
        tx.commit();
    }
    {
        db::Transaction tx(*conn_, kOrg, "");
        tx.defer("INSERT INTO pipeline_probe VALUES ($1)", db::Params("alone"), count_failure);
        tx.commit();
    }
    // The three committed rows are "before", "with commit" and "alone".
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(failures, 0);

    // The deferred division fails whether the next statement or the commit sends it. Its callback
    // runs and DbError reaches the caller. The earlier insert in the same transaction is rolled
    // back too.
    for (const bool with_statement : {true, false}) {
        {
            db::Transaction tx(*conn_, kOrg, "");
            write_setting(tx);
            tx.defer("INSERT INTO pipeline_probe SELECT (1 / $1::int)::text", db::Params(0), count_failure);
            EXPECT_THROW(with_statement ? (void)write_setting(tx) : tx.commit(), db::DbError);
        }
        ASSERT_TRUE(conn_->reusable());
    }
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(rows(), 3) << "nothing of the failed units committed";
}

TEST_F(TransactionStart, AFirstStatementThatMetASchemaChangeIsPreparedAgainUnderANameOfItsOwn) {
    const auto columns = [&](const char* sql) {
        db::Transaction tx(*conn_, kOrg, "");
        const int n = PQnfields(tx.exec(sql).raw());
        tx.commit();
        return n;
    };
    ASSERT_EQ(columns("SELECT * FROM pipeline_probe"), 1);
    columns("SELECT 1");
    // Adding a column changes what SELECT * returns. The plan prepared earlier can no longer run,
    // and the server refuses it with 0A000.
    conn_->exec_script("ALTER TABLE pipeline_probe ADD COLUMN b int");
    try {
        columns("SELECT * FROM pipeline_probe");
        ADD_FAILURE() << "the old plan ran";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.sqlstate(), "0A000");
    }
    EXPECT_TRUE(conn_->reusable());
    // New to the connection: it must not take the name the dropped statement still holds.
    EXPECT_EQ(columns("SELECT 2"), 1);
    // Prepared again under its own name, the same text now sees both columns.
    EXPECT_EQ(columns("SELECT * FROM pipeline_probe"), 2);
}

}  // namespace
}  // namespace vhms::test
