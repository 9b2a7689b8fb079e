#include "support/fake_swarm.h"

#include "support/status_reply_builder.h"

namespace zembrock::test {

void FakeSwarm::Answers(const std::string& host, std::uint32_t delayMs, std::uint8_t clients) {
    m_delays[host] = delayMs;
    m_clients[host] = clients;
}

void FakeSwarm::Pass() {
    for (; m_seenSends < m_udp.sends.size(); ++m_seenSends) {
        const FakeUdpSlotFactory::Send& send = m_udp.sends[m_seenSends];
        const auto delay = m_delays.find(send.host);
        if (delay == m_delays.end()) {
            continue;
        }
        m_pending.push_back({send.slot, m_udp.records[send.slot]->sent.size(),
                             m_clock.NowMs() + delay->second,
                             StatusReplyBytes({m_clients[send.host], 18, {1, 2, 3, 4}, 27017, 27016},
                                              ReplyStrings("mp_dome", send.host, "\\mod\\1\n"))});
    }
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (static_cast<std::int32_t>(m_clock.NowMs() - it->dueMs) < 0) {
            ++it;
            continue;
        }
        if (m_udp.records[it->slot]->sent.size() == it->sendsOfSlot) {
            m_udp.Deliver(it->slot, it->datagram);
        }
        it = m_pending.erase(it);
    }
}

std::vector<std::string> FakeSwarm::QueriedHosts() const {
    std::vector<std::string> hosts;
    hosts.reserve(m_udp.sends.size());
    for (const FakeUdpSlotFactory::Send& send : m_udp.sends) {
        hosts.push_back(send.host + ':' + std::to_string(send.port));
    }
    return hosts;
}

}  // namespace zembrock::test
