#pragma once
#include <atomic>
#include <string>

#include "service.hpp"

namespace vhms::test {

// Actions registered only in tests, to watch the registry's sequence from the inside.
struct Probes {
    std::atomic<int> handler_runs{0};
};

// probeRead (no permission), probeGuarded ("billing.manage"), probeHasPermission (answers
// has_permission for args.key), probeWriteAudited (inserts a probe row, then audits it),
// probeWriteThenRefuse (inserts and audits, then answers a refusal instead of throwing),
// probeSleep (pg_sleep for args.seconds), probeColumns (how many columns SELECT * of probe_items
// has), probeCountAllAudit (counts BILLING audit rows with no organisation filter).
void register_probe_actions(Service& service, Probes& probes);

}  // namespace vhms::test
