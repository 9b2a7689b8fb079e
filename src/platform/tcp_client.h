#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zembrock {

// How a TCP connection stands: Failed covers a refused, reset or unreachable connection.
enum class TcpState { Closed, Connecting, Connected, Failed };

// The server browser's connection to the master server. Connecting returns at once; the state
// then tells how it goes. Arriving bytes and the peer's close are delivered as events on the
// user-interface thread to whoever the program wires them to.
class TcpClient {
public:
    virtual ~TcpClient() = default;
    // Harmless when not connected.
    virtual void Close() = 0;
    // Starts connecting from an ephemeral local port to host (dotted IPv4 or a name) and port.
    virtual void Connect(const std::string& host, std::uint16_t port) = 0;
    virtual TcpState State() = 0;
    // Queues bytes on the stream of a connected client; false when they cannot go.
    virtual bool Send(std::string_view bytes) = 0;
};

// Creates the master connection, closed, with the handlers of its arriving bytes and of the
// peer's close.
class TcpClientFactory {
public:
    virtual ~TcpClientFactory() = default;
    virtual std::unique_ptr<TcpClient> CreateTcpClient(std::function<void(std::string_view bytes)> onData,
                                                       std::function<void()> onClosed) = 0;
};

}  // namespace zembrock
