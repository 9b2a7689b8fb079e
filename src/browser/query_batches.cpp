#include "browser/query_batches.h"

#include <algorithm>
#include <string>

namespace zembrock {

std::size_t QueryInBatches(QuerySlots& slots, Clock& clock, EventPump& pump,
                           const std::vector<ServerEndpoint>& servers, const BatchWalk& walk) {
    auto abandoned = [&walk] { return walk.abandoned && walk.abandoned(); };
    auto cancelled = [&walk, &abandoned] { return (walk.cancelled && walk.cancelled()) || abandoned(); };
    auto progress = [&walk](std::size_t sent) {
        if (walk.progress) {
            walk.progress(sent);
        }
    };
    const std::size_t slotCount = std::min<std::size_t>(slots.Count(), kQuerySlotCount);
    if (slotCount == 0) {
        return 0;
    }
    std::size_t sent = 0;
    while (sent < servers.size()) {
        const std::size_t batchSize = std::min(slotCount, servers.size() - sent);
        std::size_t slot = 0;
        bool stop = false;
        while (slot < batchSize) {
            const ServerEndpoint& server = servers[sent];
            slots.SendStatusQuery(static_cast<std::uint16_t>(slot), DottedAddress(server),
                                  std::to_string(server.port), walk.target);
            ++sent;
            ++slot;
            progress(sent);
            pump.PumpOnce();
            // The query goes out before the check, so a cancel still lets the current one leave.
            if (walk.cancelAfterEachQuery ? cancelled() : abandoned()) {
                stop = true;
                break;
            }
        }
        const auto lastSlot = static_cast<std::uint16_t>(slot - 1);
        while (!slots.BatchQuiet(lastSlot)) {
            pump.PumpOnce();
            progress(sent);
            if (cancelled()) {
                stop = true;
                break;
            }
            // A short sleep between turns keeps the wait from spinning a core; replies wait at most
            // this long to be taken in, which bounds the error of their ping.
            clock.SleepMs(1);
        }
        progress(sent);
        if (stop || cancelled()) {
            break;
        }
    }
    return sent;
}

}  // namespace zembrock
