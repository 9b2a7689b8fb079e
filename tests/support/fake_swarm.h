#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_network.h"

namespace zembrock::test {

// Game servers on the fake network: a host that was told to answer replies to every status
// query after its own delay, with an ordinary reply that names it. A test's pump calls Pass on
// every pass: the queries sent since are taken in and the replies that are due are delivered,
// unless their slot has sent another query since (it no longer hears the old server then).
class FakeSwarm {
public:
    FakeSwarm(FakeClock& clock, FakeUdpSlotFactory& udp) : m_clock(clock), m_udp(udp) {}

    // Server `host` answers every query after delayMs, with `clients` clients of 18.
    void Answers(const std::string& host, std::uint32_t delayMs, std::uint8_t clients = 1);
    void Pass();

    // The answering hosts and their delays.
    const std::map<std::string, std::uint32_t>& Delays() const { return m_delays; }
    // No reply is waiting to be delivered.
    bool Idle() const { return m_pending.empty(); }
    // Every query's destination, "host:port", in the order they were sent.
    std::vector<std::string> QueriedHosts() const;

private:
    struct Pending {
        std::size_t slot;
        std::size_t sendsOfSlot;
        std::uint32_t dueMs;
        std::string datagram;
    };

    FakeClock& m_clock;
    FakeUdpSlotFactory& m_udp;
    std::map<std::string, std::uint32_t> m_delays;
    std::map<std::string, std::uint8_t> m_clients;
    std::vector<Pending> m_pending;
    std::size_t m_seenSends = 0;
};

}  // namespace zembrock::test
