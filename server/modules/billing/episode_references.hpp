#pragma once
#include <string_view>

#include "core/db/transaction.hpp"
#include "modules/billing/invoice_writer.hpp"

namespace vhms::billing {

// An invoice whose lines carry references settles those unbilled lines of one of the patient's
// OPEN episodes: the patient's open episodes are locked (so a settlement racing this invoice
// bills each reference once), each reference must be a current unbilled line of one of them,
// and the lines take that line's price, quantity and category, the invoice that episode's id.
// A draft that names its episode, or carries no reference, is returned as it is. Throws
// ActionError with the text to show.
InvoiceDraft bind_episode_references(db::Transaction& tx, std::string_view org_id, const InvoiceDraft& draft);

}  // namespace vhms::billing
