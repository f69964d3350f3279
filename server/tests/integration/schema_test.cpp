// Rules every migration must keep, read from the catalogue, so a future migration is held to them
// the day it is added.
#include <gtest/gtest.h>

#include "core/db/migrations.hpp"
#include "support/test_env.hpp"

namespace vhms::test {
namespace {

// Each test gets a freshly created TestDatabase. When no test database is configured, the test is
// skipped instead of failing, so suites without one still pass.
class Schema : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "needs the test database of ./vhms test";
        db = std::make_unique<TestDatabase>();
    }
    // Runs the query on an owner connection and collects only column 0 of every row as text. Each
    // offender query must therefore put the name it reports first, and an empty vector means
    // nothing broke the rule.
    std::vector<std::string> names(const std::string& sql) {
        auto owner = db->owner();
        const auto r = owner.exec(sql);
        std::vector<std::string> out;
        for (int i = 0; i < r.size(); ++i) out.push_back(r[i].str(0));
        return out;
    }
    std::unique_ptr<TestDatabase> db;
};

TEST_F(Schema, KeepsOrganisationsApartAndGivesTheRuntimeRoleNothingOfItsOwn) {
    // Each rule's query returns rows only for objects that break it. In the search-path rule,
    // proconfig is NULL for a function with no settings, so coalesce turns the NULL from ANY into
    // false and reports it. Only the exact text 'search_path=public, pg_temp' counts as fixed.
    struct Rule {
        const char* label;
        const char* offenders;  // a query naming what breaks the rule
    } rules[] = {
        {"tables with organization_id but without row-level security and a policy",
         "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
         "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'organization_id' AND NOT a.attisdropped "
         "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') "
         " AND (NOT c.relrowsecurity OR NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid)) ORDER BY 1"},
        {"objects the runtime role owns",
         "SELECT relname::text FROM pg_class WHERE relowner = 'vhms_app'::regrole "
         "UNION ALL SELECT proname::text FROM pg_proc WHERE proowner = 'vhms_app'::regrole "
         "UNION ALL SELECT typname::text FROM pg_type WHERE typowner = 'vhms_app'::regrole "
         "UNION ALL SELECT nspname::text FROM pg_namespace WHERE nspowner = 'vhms_app'::regrole ORDER BY 1"},
        {"functions running as their owner without a fixed search path",
         "SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
         "WHERE n.nspname = 'public' AND p.prosecdef "
         " AND NOT coalesce('search_path=public, pg_temp' = ANY (p.proconfig), false) ORDER BY 1"},
    };
    // EXPECT_TRUE rather than ASSERT keeps the loop going, so one run reports every broken rule
    // with the names that broke it.
    for (const auto& rule : rules) {
        const auto found = names(rule.offenders);
        std::string list;
        for (const auto& n : found) list += n + " ";
        EXPECT_TRUE(found.empty()) << rule.label << ": " << list;
    }
}

// Two migration lists are built from the shipped ones. In the first, the earliest migration is
// edited. In the second, a new migration fails part way. Each list ends with a later migration
// whose table must never appear.
TEST_F(Schema, AChangedOrFailingMigrationStopsTheStartAndAppliesNothingAfterIt) {
    const auto& shipped = db::embedded_migrations();
    ASSERT_FALSE(shipped.empty());
    // Only an SQL comment is appended, so the migration does the same thing, yet its text differs.
    // The start must still be refused.
    const std::string changed_text = std::string(shipped.front().sql) + "\n-- edited after it was applied\n";
    std::vector<db::Migration> changed(shipped.begin(), shipped.end());
    changed.front().sql = changed_text;
    changed.push_back({"9998_after.sql", "CREATE TABLE never_created (id int);"});

    std::vector<db::Migration> failing(shipped.begin(), shipped.end());
    // The CREATE TABLE runs before the division by zero. If half_done existed afterwards, the
    // first statement would have been kept without the rest.
    failing.push_back({"9998_failing.sql", "CREATE TABLE half_done (id int); SELECT 1 / 0;"});
    failing.push_back({"9999_after.sql", "CREATE TABLE never_created (id int);"});

    struct Case {
        const char* label;
        // A reference into the local vectors, which outlive the cases array built from them.
        const std::vector<db::Migration>& list;
        const char* says;
    } cases[] = {
        {"an applied migration edited", changed, "was changed after it was applied"},
        {"a new migration failing", failing, "Migration 9998_failing.sql failed"},
    };
    for (const auto& c : cases) {
        auto owner = db->owner();
        try {
            db::apply_migrations(owner, c.list);
            ADD_FAILURE() << c.label << ": the start went on";
        } catch (const db::DbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.label << ": " << e.what();
        }
        // After each case, neither probe table may exist, and schema_migrations must hold no name
        // starting with 999. That prefix covers both 9998 and 9999, so neither the refused
        // migration nor any later one is recorded.
        EXPECT_TRUE(names("SELECT relname::text FROM pg_class WHERE relname IN ('never_created', 'half_done')").empty())
            << c.label;
        EXPECT_TRUE(names("SELECT name FROM schema_migrations WHERE name LIKE '999%'").empty()) << c.label;
    }
}

}  // namespace
}  // namespace vhms::test
