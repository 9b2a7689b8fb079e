#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "browser/query_slots.h"
#include "browser/query_target.h"
#include "browser/server_endpoint.h"
#include "platform/clock.h"
#include "platform/event_pump.h"

namespace zembrock {

// How one walk over a list of servers behaves.
struct BatchWalk {
    QueryTarget target = QueryTarget::None;
    // The internet list also looks for a cancel after every single query; the saved lists only
    // while a batch waits.
    bool cancelAfterEachQuery = false;
    // True once the walk is to stop (the refresh button was pressed).
    std::function<bool()> cancelled;
    // True once another walk has taken over the list: looked at after every query and in the
    // waits, so no query of the old walk goes out to land in the new one's list.
    std::function<bool()> abandoned;
    // Called with the number of queries sent after each query and on each turn of a wait.
    std::function<void(std::size_t queriesSent)> progress;
};

// Asks every server for its status in batches of up to 400, one query slot per server of a
// batch, pumping events after each query so that replies and clicks are served meanwhile. Each
// batch waits until one second after its last query before the next one reuses the slots.
// Returns the number of queries sent. The slots must exist (EnsureQuerySlots).
std::size_t QueryInBatches(QuerySlots& slots, Clock& clock, EventPump& pump,
                           const std::vector<ServerEndpoint>& servers, const BatchWalk& walk);

}  // namespace zembrock
