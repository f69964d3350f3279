#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/db/transaction.hpp"
#include "core/json.hpp"
#include "core/money.hpp"

namespace vhms::billing {

// The day's cash register and the drawer closeouts the cashiers confirm against it.

struct CashRegisterSummary {
    Money invoiced;  // today's invoices not voided
    std::int64_t active_invoices = 0;
    Money cash;  // today's payments in physical cash, voided invoices included
    Money digital;
    Money collected() const { return cash + digital; }
};

// Everything from 00:00 Asia/Dhaka of the day of `now` on, with no upper end.
CashRegisterSummary cash_register_summary(db::Transaction& tx, std::string_view org_id,
                                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

struct DrawerCount {
    Money opening_float;
    Money counted;
    std::string cashier_id;
    std::optional<std::string> request_id;  // the same submission twice gives the first closeout
};

struct StoredCloseout {
    Json row;
    bool replayed = false;  // an earlier submission with the same request id
};

// Stores the closeout with the expected cash and variance worked out here from today's cash
// collected.
StoredCloseout record_cash_drawer_closeout(db::Transaction& tx, std::string_view org_id, const DrawerCount& count);

// Today's closeouts of the organisation, latest first, with the cashier's name.
Json todays_cash_drawer_closeouts(db::Transaction& tx, std::string_view org_id);

}  // namespace vhms::billing
