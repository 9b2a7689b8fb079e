#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/query_target.h"
#include "browser/server_status.h"
#include "platform/clock.h"
#include "platform/udp_slot.h"

namespace zembrock {

inline constexpr std::uint16_t kQuerySlotCount = 400;
// A batch of queries counts as answered this long after its last query.
inline constexpr std::uint32_t kBatchQuietMs = 1000;

// The browser's status-query slots: up to 400 UDP endpoints, each with at most one query
// outstanding, the clock reading of each slot's last query and the view that query's reply is
// meant for. Slot 0 exists from the start; the list refreshes create the rest. A reply is
// handed on with the target of the query it answers, so a query sent meanwhile on another slot
// never moves it; the reply ends the slot's exchange, and anything arriving on a slot without an
// outstanding query is dropped. A reply belongs to the server the slot asked: whatever address
// and port the reply claims for itself, the status handed on names the server that was queried.
class QuerySlots {
public:
    using ReplyHandler = std::function<void(QueryTarget target, const ServerStatus& status)>;

    QuerySlots(UdpSlotFactory& factory, Clock& clock, ReplyHandler onReply);
    // The endpoints call back into this object, so it stays where it was made.
    QuerySlots(const QuerySlots&) = delete;
    QuerySlots& operator=(const QuerySlots&) = delete;
    QuerySlots(QuerySlots&&) = delete;
    QuerySlots& operator=(QuerySlots&&) = delete;
    ~QuerySlots() = default;

    // How many slots exist (1 until EnsureQuerySlots).
    std::size_t Count() const { return m_slots.size(); }
    // Creates the slots up to number 399.
    void EnsureQuerySlots();

    // Sends the status query from `slot` to host and port (decimal text) and remembers the time
    // and the target. Whatever the slot had outstanding is given up. A port that is not a number
    // from 1 to 65535 or a host the endpoint cannot reach sends nothing; a slot that does not
    // exist does nothing.
    void SendStatusQuery(std::uint16_t slot, std::string_view host, std::string_view port,
                         QueryTarget target);

    // A datagram that arrived at `slot`: when it answers the slot's outstanding query, the slot is
    // closed and a reply of a readable size goes to the reply handler with its ping and target,
    // its address and port those of the server queried.
    void HandleStatusReply(std::uint16_t slot, std::string_view datagram);

    // Gives up every outstanding query meant for `target`: their replies are dropped.
    void CancelQueries(QueryTarget target);

    // True when every slot from 0 to lastSlot sent its last query at least kBatchQuietMs ago
    // (a slot that never sent counts as having sent at clock 0).
    bool BatchQuiet(std::uint16_t lastSlot) const;

    // The clock reading of the slot's last query; 0 for a slot that never sent, and for 400.
    std::uint32_t SendTime(std::uint16_t slot) const;
    // The target of the slot's outstanding query, or None when it has none.
    QueryTarget OutstandingTarget(std::uint16_t slot) const;

private:
    struct Slot {
        std::unique_ptr<UdpSlot> endpoint;
        QueryTarget target = QueryTarget::None;
        bool outstanding = false;
        std::string host;  // the server of the outstanding query
        std::uint16_t port = 0;
    };

    void CreateSlot();

    UdpSlotFactory& m_factory;
    Clock& m_clock;
    ReplyHandler m_onReply;
    std::vector<Slot> m_slots;
    // One more entry than slots: the batch wait may read number 400, which stays 0.
    std::array<std::uint32_t, kQuerySlotCount + 1> m_sendTimes{};
};

// A port number written in decimal (1 to 65535, blanks around allowed), or nullopt.
std::optional<std::uint16_t> PortNumber(std::string_view text);

}  // namespace zembrock
