#include "app/status_endpoint.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

#include "app/ansi_text.h"
#include "core/text.h"
#include "server/status_http.h"

namespace zembrock {
namespace {

constexpr const char* kNotServed = "Metrics and status not served: ";

std::optional<QHostAddress> AddressOf(std::string_view text) {
    if (EqualsNoCase(text, "localhost")) {
        return QHostAddress(QHostAddress::LocalHost);
    }
    QHostAddress address;
    if (!address.setAddress(FromAnsi(std::string(text)))) {
        return std::nullopt;
    }
    return address;
}

std::string Where(const std::string& address, quint16 port) {
    return (address.find(':') == std::string::npos ? address : "[" + address + "]") + ":" +
           std::to_string(port);
}

}  // namespace

// What one connection has received so far, and whether it was answered.
struct StatusEndpoint::Connection {
    std::string received;
    bool answered = false;
};

StatusEndpoint::StatusEndpoint(EventLog& log, SnapshotSource snapshot, UdpSlotFactory& udpSlots,
                               QObject* parent)
    : QObject(parent), m_log(log), m_snapshot(std::move(snapshot)), m_udpSlots(udpSlots) {
    connect(&m_server, &QTcpServer::newConnection, this, &StatusEndpoint::Accept);
    m_queryLimit.setSingleShot(true);
    connect(&m_queryLimit, &QTimer::timeout, this, [this] {
        m_query->Close();
        AnswerPending(std::nullopt);
    });
}

StatusEndpoint::~StatusEndpoint() {
    // The sockets go with the server: their ends must no longer reach this endpoint.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        socket->disconnect(this);
    }
}

void StatusEndpoint::Apply(const SupervisionOptions& options) {
    const Binding binding{std::string(TrimBlanks(options.statusAddress)),
                          std::string(TrimBlanks(options.statusPort)), options.statusToken};
    m_edited.reset();
    if (m_applied == binding) {
        return;
    }
    m_applied = binding;
    Open(binding);
}

void StatusEndpoint::Follow(const SupervisionOptions& options) {
    const Binding binding{std::string(TrimBlanks(options.statusAddress)),
                          std::string(TrimBlanks(options.statusPort)), options.statusToken};
    if (m_applied == binding) {
        m_edited.reset();
    } else if (m_edited == binding) {
        Apply(options);
    } else {
        m_edited = binding;
    }
}

quint16 StatusEndpoint::ServingPort() const {
    return m_server.isListening() ? m_server.serverPort() : 0;
}

void StatusEndpoint::Open(const Binding& binding) {
    m_server.close();
    if (binding.port.empty()) {
        return;
    }
    const std::optional<int> port = ParseDigits(binding.port);
    if (!port || *port > 0xFFFF) {
        m_log.LogSystemMessage(std::string(kNotServed) + "\"" + binding.port + "\" is not a port number.",
                               kLogFailure);
        return;
    }
    const std::optional<QHostAddress> address = AddressOf(binding.address);
    if (!address) {
        m_log.LogSystemMessage(std::string(kNotServed) + "\"" + binding.address + "\" is not an IP address.",
                               kLogFailure);
        return;
    }
    const std::string where = Where(ToAnsi(address->toString()), static_cast<quint16>(*port));
    if (!address->isLoopback() && binding.token.empty()) {
        m_log.LogSystemMessage(std::string(kNotServed) + where +
                                   " is reachable from other computers: set a bearer token to serve there.",
                               kLogFailure);
        return;
    }
    if (!m_server.listen(*address, static_cast<quint16>(*port))) {
        m_log.LogSystemMessage(std::string(kNotServed) + "cannot listen on " + where + " (" +
                                   ToAnsi(m_server.errorString()) + ").",
                               kLogFailure);
        return;
    }
    m_log.LogSystemMessage("Metrics and status served at http://" +
                               Where(ToAnsi(address->toString()), ServingPort()) + "/metrics and /status.",
                           kLogInformation);
}

void StatusEndpoint::Accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_connections >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        socket->setReadBufferSize(static_cast<qint64>(kStatusRequestLimit));
        auto connection = std::make_shared<Connection>();
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, connection] { Read(socket, *connection); });
        QTimer::singleShot(kConnectionLimitMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes may have come with the connection already.
        Read(socket, *connection);
    }
}

void StatusEndpoint::Read(QTcpSocket* socket, Connection& connection) {
    const QByteArray bytes = socket->readAll();
    if (connection.answered) {
        return;
    }
    connection.received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const RequestProgress progress = ReadProgress(connection.received);
    if (progress == RequestProgress::Incomplete) {
        return;
    }
    connection.answered = true;
    const std::string client = ToAnsi(socket->peerAddress().toString());
    std::string response;
    std::optional<StatusDecision> decision;
    if (progress == RequestProgress::TooLarge) {
        response = ResponseText(431, "text/plain; charset=utf-8", "Request too large.\n");
    } else if (const std::optional<StatusRequest> request = ParseRequestHead(connection.received)) {
        decision = DecideRequest(*request, m_applied ? m_applied->token : std::string());
        if (decision->page) {
            const SupervisionSnapshot snapshot = m_snapshot();
            if (const std::optional<std::uint16_t> port = StatusQueryPort(snapshot);
                port && AskServer(*port)) {
                m_pending.push_back(PendingPage{socket, *decision->page, decision->bodyless});
            } else {
                AnswerPage(*socket, *decision->page, decision->bodyless, snapshot);
            }
            return;
        }
        response =
            ResponseText(decision->status, "text/plain; charset=utf-8",
                         decision->status == 404 ? "Serving /metrics and /status only.\n" : "Refused.\n",
                         decision->bodyless);
    } else {
        response = ResponseText(400, "text/plain; charset=utf-8", "Bad request.\n");
    }
    socket->write(response.data(), static_cast<qint64>(response.size()));
    socket->disconnectFromHost();
    // Logged once the answer is on its way, as logging lets events run.
    if (decision && (decision->status == 401 || decision->status == 403) &&
        m_refusedClients.insert(client).second) {
        m_log.LogSystemMessage("Metrics and status: a request from " + client + " was refused (" +
                                   (decision->status == 401 ? "no bearer token" : "wrong bearer token") +
                                   "); further refusals of this address are not logged.",
                               kLogFailure);
    }
}

bool StatusEndpoint::AskServer(std::uint16_t port) {
    if (m_queryLimit.isActive()) {
        return true;
    }
    if (!m_query) {
        m_query = m_udpSlots.CreateUdpSlot([this](std::string_view datagram) { ServerAnswered(datagram); });
    }
    if (!m_query->Open(std::string(kOwnServerHost), port) || !m_query->Send(kStatusQueryDatagram)) {
        m_query->Close();
        return false;
    }
    m_queryLimit.start(kServerQueryLimitMs);
    return true;
}

void StatusEndpoint::ServerAnswered(std::string_view datagram) {
    std::optional<ServerStatus> answer = ParseStatusReply(datagram, 0);
    if (!m_queryLimit.isActive() || !answer) {
        return;
    }
    m_queryLimit.stop();
    m_query->Close();
    AnswerPending(answer);
}

void StatusEndpoint::AnswerPending(const std::optional<ServerStatus>& answer) {
    // The supervision as it is now, when the pages go out, with the server's newer view.
    SupervisionSnapshot snapshot = m_snapshot();
    if (answer && snapshot.state == SupervisionState::Running) {
        TakeQueryAnswer(snapshot, *answer);
    }
    for (const PendingPage& pending : std::exchange(m_pending, {})) {
        // A connection closed or timed out meanwhile is gone.
        if (!pending.socket.isNull()) {
            AnswerPage(*pending.socket, pending.page, pending.bodyless, snapshot);
        }
    }
}

void StatusEndpoint::AnswerPage(QTcpSocket& socket, StatusPage page, bool bodyless,
                                const SupervisionSnapshot& snapshot) {
    const std::string response =
        page == StatusPage::Metrics
            ? ResponseText(200, "text/plain; version=0.0.4; charset=utf-8", RenderMetrics(snapshot), bodyless)
            : ResponseText(200, "application/json; charset=utf-8", RenderStatusJson(snapshot), bodyless);
    socket.write(response.data(), static_cast<qint64>(response.size()));
    socket.disconnectFromHost();
}

}  // namespace zembrock
