/*
 * Wraps work in a named savepoint and releases it on success. On an exception it rolls back to the
 * savepoint, releases it, logs the error and returns false.
 */
#include "modules/patients/savepoint.hpp"

#include "core/log.hpp"

namespace vhms::patients {

bool tolerate_failure(db::Transaction& tx, std::string_view what, const std::function<void()>& work) {
    tx.exec("SAVEPOINT tolerated_read");
    try {
        work();
        tx.exec("RELEASE SAVEPOINT tolerated_read");
        return true;
    } catch (const std::exception& e) {
        tx.exec("ROLLBACK TO SAVEPOINT tolerated_read");
        tx.exec("RELEASE SAVEPOINT tolerated_read");
        log::warn(what, {{"error", e.what()}});
        return false;
    }
}

}  // namespace vhms::patients
