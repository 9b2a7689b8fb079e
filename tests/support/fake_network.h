#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/tcp_client.h"
#include "platform/udp_slot.h"

namespace zembrock::test {

// What one fake UDP endpoint was asked to do, kept by its factory so that a test can look at it
// after the logic dropped the endpoint.
struct FakeUdpRecord {
    bool open = false;
    std::string host;
    std::uint16_t port = 0;
    std::vector<std::string> sent;  // every datagram it sent
    int closes = 0;
    DatagramHandler handler;
};

// Creates endpoints that record their use; datagrams are delivered by the test.
class FakeUdpSlotFactory final : public UdpSlotFactory {
public:
    std::unique_ptr<UdpSlot> CreateUdpSlot(DatagramHandler onDatagram) override;

    // A datagram arriving at endpoint `index` (in creation order): dropped when it is closed,
    // as a real endpoint drops it.
    void Deliver(std::size_t index, std::string_view datagram);
    // The same, reaching the handler whether the endpoint is open or not (an event that was
    // already queued when the endpoint closed).
    void DeliverAnyway(std::size_t index, std::string_view datagram);

    // Every datagram sent by any endpoint, in order, with the endpoint and where it went.
    struct Send {
        std::size_t slot;
        std::string host;
        std::uint16_t port;
        std::string bytes;
    };
    std::vector<Send> sends;
    std::vector<std::shared_ptr<FakeUdpRecord>> records;
    std::set<std::string> unknownHosts;  // hosts that Open refuses
};

// A master connection whose states a test scripts: each State() call takes the next scripted
// state, repeating the last one.
class FakeTcpClient final : public TcpClient {
public:
    void Close() override { ++closes; }
    void Connect(const std::string& host, std::uint16_t port) override {
        connects.emplace_back(host, port);
        stateCalls = 0;
    }
    TcpState State() override {
        ++stateCalls;
        if (states.empty()) {
            return TcpState::Closed;
        }
        const TcpState state = states.front();
        if (states.size() > 1) {
            states.pop_front();
        }
        return state;
    }
    bool Send(std::string_view bytes) override {
        sent.emplace_back(bytes);
        return true;
    }

    std::deque<TcpState> states;
    std::vector<std::pair<std::string, std::uint16_t>> connects;
    std::vector<std::string> sent;
    int closes = 0;
    int stateCalls = 0;
};

// Creates fake master connections and keeps them, with their handlers, for the test to drive.
class FakeTcpClientFactory final : public TcpClientFactory {
public:
    std::unique_ptr<TcpClient> CreateTcpClient(std::function<void(std::string_view bytes)> onData,
                                               std::function<void()> onClosed) override {
        auto client = std::make_unique<FakeTcpClient>();
        clients.push_back(client.get());
        dataHandler = std::move(onData);
        closedHandler = std::move(onClosed);
        return client;
    }

    std::vector<FakeTcpClient*> clients;
    std::function<void(std::string_view bytes)> dataHandler;
    std::function<void()> closedHandler;
};

}  // namespace zembrock::test
