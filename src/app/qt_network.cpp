#include "app/qt_network.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>

#include "app/ansi_text.h"

namespace zembrock {
namespace {

QByteArray ToBytes(std::string_view bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// The host's first IPv4 address: dotted text as it stands, a name through the resolver.
QHostAddress ResolveIPv4(const std::string& host) {
    const QString text = FromAnsi(host);
    QHostAddress address;
    if (address.setAddress(text)) {
        return address.protocol() == QAbstractSocket::IPv4Protocol ? address : QHostAddress();
    }
    if (text.isEmpty()) {
        return {};
    }
    for (const QHostAddress& found : QHostInfo::fromName(text).addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) {
            return found;
        }
    }
    return {};
}

}  // namespace

QtUdpSlot::QtUdpSlot(DatagramHandler onDatagram) : m_onDatagram(std::move(onDatagram)) {}

QUdpSocket& QtUdpSlot::Socket() {
    if (m_socket != nullptr) {
        return *m_socket;
    }
    m_socket = std::make_unique<QUdpSocket>();
    // Status queries go straight to the game servers; asking for the system's proxy would hold the
    // user-interface thread at every one of the 400 binds.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->bind(QHostAddress::AnyIPv4, 0);
    QObject::connect(m_socket.get(), &QUdpSocket::readyRead, m_socket.get(), [this] { ReadDatagrams(); });
    return *m_socket;
}

void QtUdpSlot::Close() {
    m_open = false;
    if (m_awaitingReply) {
        // The reply to the query given up may still come; on a new port it can never pass for
        // the answer to the slot's next query to the same server.
        m_awaitingReply = false;
        m_socket->close();
        m_socket->bind(QHostAddress::AnyIPv4, 0);
    }
}

bool QtUdpSlot::Open(const std::string& host, std::uint16_t port) {
    m_open = false;
    m_remote = ResolveIPv4(host);
    m_remotePort = port;
    m_open = !m_remote.isNull() && Socket().state() == QAbstractSocket::BoundState;
    return m_open;
}

bool QtUdpSlot::Send(std::string_view datagram) {
    const bool sent = m_open && m_socket->writeDatagram(ToBytes(datagram), m_remote, m_remotePort) ==
                                    static_cast<qint64>(datagram.size());
    m_awaitingReply = m_awaitingReply || sent;
    return sent;
}

void QtUdpSlot::ReadDatagrams() {
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        // Only the remote the slot is aimed at is heard; anyone else's bytes are dropped.
        if (!m_open || !datagram.isValid() || datagram.senderPort() != m_remotePort ||
            !datagram.senderAddress().isEqual(m_remote, QHostAddress::ConvertV4MappedToIPv4)) {
            continue;
        }
        m_awaitingReply = false;
        const QByteArray data = datagram.data();
        m_onDatagram(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    }
}

std::unique_ptr<UdpSlot> QtUdpSlotFactory::CreateUdpSlot(DatagramHandler onDatagram) {
    return std::make_unique<QtUdpSlot>(std::move(onDatagram));
}

QtTcpClient::QtTcpClient(std::function<void(std::string_view bytes)> onData, std::function<void()> onClosed)
    : m_onData(std::move(onData)), m_onClosed(std::move(onClosed)) {}

QTcpSocket& QtTcpClient::Socket() {
    if (m_socket != nullptr) {
        return *m_socket;
    }
    m_socket = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = m_socket.get();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray bytes = socket->readAll();
        m_onData(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError error) {
        // The peer closing an established connection is its end, not a failure.
        if (error != QAbstractSocket::RemoteHostClosedError) {
            m_failed = true;
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { m_onClosed(); });
    return *socket;
}

void QtTcpClient::Close() {
    if (m_socket != nullptr) {
        m_socket->abort();
    }
    m_failed = false;
}

void QtTcpClient::Connect(const std::string& host, std::uint16_t port) {
    QTcpSocket& socket = Socket();
    socket.abort();
    m_failed = false;
    socket.connectToHost(FromAnsi(host), port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

TcpState QtTcpClient::State() {
    switch (m_socket != nullptr ? m_socket->state() : QAbstractSocket::UnconnectedState) {
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            return TcpState::Connecting;
        case QAbstractSocket::ConnectedState:
            return TcpState::Connected;
        default:
            return m_failed ? TcpState::Failed : TcpState::Closed;
    }
}

bool QtTcpClient::Send(std::string_view bytes) {
    return m_socket != nullptr && m_socket->state() == QAbstractSocket::ConnectedState &&
           m_socket->write(ToBytes(bytes)) == static_cast<qint64>(bytes.size());
}

std::unique_ptr<TcpClient> QtTcpClientFactory::CreateTcpClient(std::function<void(std::string_view)> onData,
                                                               std::function<void()> onClosed) {
    return std::make_unique<QtTcpClient>(std::move(onData), std::move(onClosed));
}

}  // namespace zembrock
