#include "browser/query_slots.h"

#include <charconv>
#include <string>

namespace zembrock {

std::optional<std::uint16_t> PortNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::uint16_t port = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, port);
    if (text.empty() || error != std::errc{} || stop != end || port == 0) {
        return std::nullopt;
    }
    return port;
}

QuerySlots::QuerySlots(UdpSlotFactory& factory, Clock& clock, ReplyHandler onReply)
    : m_factory(factory), m_clock(clock), m_onReply(std::move(onReply)) {
    m_slots.reserve(kQuerySlotCount);
    CreateSlot();
}

void QuerySlots::CreateSlot() {
    const auto number = static_cast<std::uint16_t>(m_slots.size());
    Slot slot;
    slot.endpoint = m_factory.CreateUdpSlot(
        [this, number](std::string_view datagram) { HandleStatusReply(number, datagram); });
    m_slots.push_back(std::move(slot));
}

void QuerySlots::EnsureQuerySlots() {
    while (m_slots.size() < kQuerySlotCount) {
        CreateSlot();
    }
}

void QuerySlots::SendStatusQuery(std::uint16_t slot, std::string_view host, std::string_view port,
                                 QueryTarget target) {
    if (slot >= m_slots.size()) {
        return;
    }
    Slot& entry = m_slots[slot];
    entry.endpoint->Close();
    entry.outstanding = false;
    entry.target = target;
    m_sendTimes[slot] = m_clock.NowMs();
    const std::optional<std::uint16_t> portNumber = PortNumber(port);
    if (!portNumber || host.empty() || !entry.endpoint->Open(std::string(host), *portNumber)) {
        return;
    }
    entry.host = host;
    entry.port = *portNumber;
    // The time is taken again after the send: opening may have looked up a host name.
    entry.outstanding = entry.endpoint->Send(kStatusQueryDatagram);
    m_sendTimes[slot] = m_clock.NowMs();
}

void QuerySlots::HandleStatusReply(std::uint16_t slot, std::string_view datagram) {
    if (slot >= m_slots.size() || !m_slots[slot].outstanding) {
        return;
    }
    Slot& entry = m_slots[slot];
    const auto ping = static_cast<std::int32_t>(m_clock.NowMs() - m_sendTimes[slot]);
    const QueryTarget target = entry.target;
    entry.outstanding = false;
    entry.endpoint->Close();
    std::optional<ServerStatus> status = ParseStatusReply(datagram, ping);
    if (status && m_onReply) {
        // The endpoint hears only the server it asked, but a server may claim any address in
        // its reply; the row, the favourites and the double-click use the one that answered.
        status->address = entry.host;
        status->port = entry.port;
        m_onReply(target, *status);
    }
}

void QuerySlots::CancelQueries(QueryTarget target) {
    for (Slot& slot : m_slots) {
        if (slot.outstanding && slot.target == target) {
            slot.outstanding = false;
            slot.endpoint->Close();
        }
    }
}

bool QuerySlots::BatchQuiet(std::uint16_t lastSlot) const {
    const std::uint32_t now = m_clock.NowMs();
    for (std::size_t slot = 0; slot <= lastSlot && slot < m_sendTimes.size(); ++slot) {
        if (now - m_sendTimes[slot] < kBatchQuietMs) {
            return false;
        }
    }
    return true;
}

std::uint32_t QuerySlots::SendTime(std::uint16_t slot) const {
    return slot < m_sendTimes.size() ? m_sendTimes[slot] : 0;
}

QueryTarget QuerySlots::OutstandingTarget(std::uint16_t slot) const {
    return slot < m_slots.size() && m_slots[slot].outstanding ? m_slots[slot].target : QueryTarget::None;
}

}  // namespace zembrock
