#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tcp_client.h"
#include "platform/udp_slot.h"

namespace zembrock {

// A query slot's endpoint on a QUdpSocket bound to an ephemeral local port, made at its first
// opening (the program starts with slot 0 and no socket); opening it aims it at a remote, whose datagrams
// alone are handed on (Qt delivers them on the user-interface thread). Closed while its query is still
// unanswered, it moves to a new port, so a late reply is dropped as the closed endpoint's.
class QtUdpSlot final : public UdpSlot {
public:
    explicit QtUdpSlot(DatagramHandler onDatagram);

    void Close() override;
    // A name is looked up at once (the port answers synchronously); dotted addresses need none.
    bool Open(const std::string& host, std::uint16_t port) override;
    bool Send(std::string_view datagram) override;

private:
    QUdpSocket& Socket();
    void ReadDatagrams();

    DatagramHandler m_onDatagram;
    std::unique_ptr<QUdpSocket> m_socket;
    QHostAddress m_remote;
    std::uint16_t m_remotePort = 0;
    bool m_open = false;
    bool m_awaitingReply = false;  // a datagram went out and nothing came back from its remote yet
};

class QtUdpSlotFactory final : public UdpSlotFactory {
public:
    std::unique_ptr<UdpSlot> CreateUdpSlot(DatagramHandler onDatagram) override;
};

// The connection to the master server on a QTcpSocket, made at the first connection (the
// program starts without it): the bytes that arrive and the peer's close go to the handlers
// given at construction, on the user-interface thread.
class QtTcpClient final : public TcpClient {
public:
    QtTcpClient(std::function<void(std::string_view bytes)> onData, std::function<void()> onClosed);

    void Close() override;
    void Connect(const std::string& host, std::uint16_t port) override;
    TcpState State() override;
    bool Send(std::string_view bytes) override;

private:
    QTcpSocket& Socket();

    std::function<void(std::string_view)> m_onData;
    std::function<void()> m_onClosed;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_failed = false;  // the last connection was refused, reset or could not be made
};

class QtTcpClientFactory final : public TcpClientFactory {
public:
    std::unique_ptr<TcpClient> CreateTcpClient(std::function<void(std::string_view bytes)> onData,
                                               std::function<void()> onClosed) override;
};

}  // namespace zembrock
