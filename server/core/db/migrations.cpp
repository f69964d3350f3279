/*
 * Applies migrations in the given order under a session advisory lock. Each one is recorded by
 * name with an md5 of its text in schema_migrations, so a recorded migration is skipped and one
 * whose text changed stops the run.
 */
#include "core/db/migrations.hpp"

#include "core/log.hpp"

namespace vhms::db {

int apply_migrations(Connection& owner, const std::vector<Migration>& migrations) {
    owner.exec_script(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " name text PRIMARY KEY, checksum text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())");
    // Two services starting together must not both apply the same migration.
    owner.exec("SELECT pg_advisory_lock(7242001)");
    int applied = 0;
    try {
        for (const auto& m : migrations) {
            const std::string name(m.name);
            const std::string sql(m.sql);
            // The checksum comparison runs in SQL: no row means not yet applied, and false means
            // the text differs from what was recorded.
            Result existing = owner.exec(
                "SELECT checksum = md5($2) FROM schema_migrations WHERE name = $1", Params(name, sql));
            if (!existing.empty()) {
                if (!existing[0].boolean(0))
                    throw DbError("Migration " + name + " was changed after it was applied; add a new migration instead", "");
                continue;
            }
            // The migration and its record commit together; exec_script runs migration text that
            // holds several statements.
            owner.exec_script("BEGIN");
            try {
                owner.exec_script(sql);
                owner.exec("INSERT INTO schema_migrations (name, checksum) VALUES ($1, md5($2))", Params(name, sql));
                owner.exec_script("COMMIT");
            } catch (const DbError& e) {
                // Rolled back before rethrowing, so the session leaves the transaction; the
                // original SQLSTATE is kept.
                owner.exec_script("ROLLBACK");
                throw DbError("Migration " + name + " failed: " + e.what(), e.sqlstate());
            }
            log::info("db.migration_applied", {{"name", name}});
            ++applied;
        }
    } catch (...) {
        // Any exception releases the session-wide lock before propagating.
        owner.exec("SELECT pg_advisory_unlock(7242001)");
        throw;
    }
    owner.exec("SELECT pg_advisory_unlock(7242001)");
    return applied;
}

}  // namespace vhms::db
