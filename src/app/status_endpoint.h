#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/server_status.h"
#include "core/event_log.h"
#include "platform/udp_slot.h"
#include "profiles/profile_fields.h"
#include "server/status_http.h"
#include "server/supervision_metrics.h"

class QTcpSocket;

namespace zembrock {

// The opt-in HTTP endpoint of the supervision: "/metrics" for Prometheus and "/status" as JSON,
// at the address and port of the current profile's "Supervision" page, behind its bearer token
// when one is set (an address other than the loopback is served only with a token). It follows
// the profile: a profile's load applies its options at once, an edit of the page once it has
// stayed the same for a second. Each connection is answered once and closed; at most
// kMaxConnections are served at a time (more are closed at once) and none longer than
// kConnectionLimitMs. While the server runs and answers the watchdog's probes, a page is answered
// once the server has answered a status query of the endpoint's own (its map, game type and
// players, as current as the request), or after kServerQueryLimitMs without one. Nothing waits:
// the sockets are served from the event loop.
class StatusEndpoint : public QObject {
    Q_OBJECT

public:
    using SnapshotSource = std::function<SupervisionSnapshot()>;

    static constexpr int kMaxConnections = 8;
    static constexpr int kConnectionLimitMs = 5000;
    static constexpr int kServerQueryLimitMs = 1000;

    StatusEndpoint(EventLog& log, SnapshotSource snapshot, UdpSlotFactory& udpSlots,
                   QObject* parent = nullptr);
    ~StatusEndpoint() override;
    StatusEndpoint(const StatusEndpoint&) = delete;
    StatusEndpoint& operator=(const StatusEndpoint&) = delete;
    StatusEndpoint(StatusEndpoint&&) = delete;
    StatusEndpoint& operator=(StatusEndpoint&&) = delete;

    // The options of a profile just loaded: the endpoint is opened, moved or closed now.
    void Apply(const SupervisionOptions& options);
    // Once a second with the options as they are being edited: a change is applied once it is
    // seen twice in a row, so a port being typed is not opened digit by digit.
    void Follow(const SupervisionOptions& options);
    // The port listened on (the system's pick for port 0); 0 while nothing is served.
    quint16 ServingPort() const;

private:
    // What the endpoint is opened with.
    struct Binding {
        std::string address;
        std::string port;
        std::string token;

        bool operator==(const Binding&) const = default;
    };
    struct Connection;
    // A page to answer once the server has answered its status query, or has not in time.
    struct PendingPage {
        QPointer<QTcpSocket> socket;
        StatusPage page = StatusPage::Metrics;
        bool bodyless = false;
    };

    void Open(const Binding& binding);
    void Accept();
    void Read(QTcpSocket* socket, Connection& connection);
    // Asks the server at the port for its status, unless a query is under way; false when the
    // query could not be sent.
    bool AskServer(std::uint16_t port);
    void ServerAnswered(std::string_view datagram);
    // The pages waiting for the server's answer, with it or (nullopt) without.
    void AnswerPending(const std::optional<ServerStatus>& answer);
    void AnswerPage(QTcpSocket& socket, StatusPage page, bool bodyless, const SupervisionSnapshot& snapshot);

    EventLog& m_log;
    SnapshotSource m_snapshot;
    UdpSlotFactory& m_udpSlots;
    std::unique_ptr<UdpSlot> m_query;  // made at the first query
    QTimer m_queryLimit;               // runs while a query awaits its answer
    std::vector<PendingPage> m_pending;
    QTcpServer m_server;
    std::optional<Binding> m_applied;
    std::optional<Binding> m_edited;  // a change seen once, applied when seen again
    int m_connections = 0;
    std::set<std::string> m_refusedClients;  // the addresses whose refusal was logged
};

}  // namespace zembrock
