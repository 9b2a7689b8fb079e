// The stand-in master server and swarm of game servers on Linux: one thread waits on every
// socket at once through epoll, so that thousands of game servers on loopback cost little, and
// a timer file descriptor fires the delayed replies and the master's later pieces on time.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "standin_browser/browser_options.h"
#include "standin_browser/swarm.h"

namespace zembrock::standin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the clock of the timer descriptor

// Bases the swarm tries when the ports after the one the system handed out are taken.
constexpr int kBaseAttempts = 50;

// Owns one file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    void Reset() {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

// What an epoll event belongs to: the kind in the high half, a server's position or a
// connection's number in the low half.
enum class Source : std::uint32_t { Server, Listener, Connection, Timer, Signal, Control };

std::uint64_t Tag(Source source, std::uint64_t index) {
    return (static_cast<std::uint64_t>(source) << 32U) | (index & 0xFFFFFFFFU);
}

sockaddr_in SocketAddress(const std::array<std::uint8_t, 4>& address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr =
        htonl((std::uint32_t{address[0]} << 24U) | (std::uint32_t{address[1]} << 16U) |
              (std::uint32_t{address[2]} << 8U) | address[3]);
    return socketAddress;
}

// The sockets API takes every kind of address as sockaddr.
sockaddr* AsSockaddr(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

std::string ErrorText(int error = errno) {
    return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): one thread
}

void PrintLine(std::FILE* stream, const std::string& line) {
    (void)std::fputs((line + "\n").c_str(), stream);
    (void)std::fflush(stream);
}

// Writes a file through a temporary file beside it renamed over it, so a reader never sees half.
bool WriteWhole(const fs::path& file, const std::string& bytes) {
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    return !error;
}

// Something to do at a given time: send a delayed reply, send a piece of the master's list, or end.
struct Due {
    enum class Kind : std::uint8_t { Reply, Piece, Exit };
    Clock::time_point when;
    std::uint64_t order = 0;  // keeps things due at the same time in the order they were planned
    Kind kind = Kind::Exit;
    std::size_t server = 0;
    sockaddr_in peer{};
    std::uint64_t connection = 0;
    std::string piece;

    static Due Exit(Clock::time_point when) {
        Due due;
        due.when = when;
        return due;
    }
    static Due Reply(Clock::time_point when, std::size_t server, sockaddr_in peer) {
        Due due;
        due.when = when;
        due.kind = Kind::Reply;
        due.server = server;
        due.peer = peer;
        return due;
    }
    static Due Piece(Clock::time_point when, std::uint64_t connection, std::string piece) {
        Due due;
        due.when = when;
        due.kind = Kind::Piece;
        due.connection = connection;
        due.piece = std::move(piece);
        return due;
    }

    bool operator>(const Due& other) const {
        return when != other.when ? when > other.when : order > other.order;
    }
};

// One client of the master: what it sent so far and what waits to be written to it.
struct Connection {
    Descriptor socket;
    std::string received;
    std::string outgoing;
    bool writeWatched = false;
};

class Standin {
public:
    explicit Standin(BrowserOptions options) : m_options(std::move(options)) {}

    int Run() {
        if (!Prepare()) {
            return 1;
        }
        while (!m_stop) {
            std::array<epoll_event, 256> events{};
            const int ready = epoll_wait(m_epoll.Get(), events.data(), static_cast<int>(events.size()), -1);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                PrintLine(stderr, "epoll_wait failed: " + ErrorText());
                return 1;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(ready); ++i) {
                Handle(events.at(i));
            }
            RunDue();
        }
        return 0;
    }

private:
    bool Prepare() {
        RaiseDescriptorLimit();
        signal(SIGPIPE, SIG_IGN);  // NOLINT(cert-err33-c): the previous handler is of no use
        m_epoll = Descriptor(epoll_create1(EPOLL_CLOEXEC));
        m_timer = Descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
        sigset_t signals;
        sigemptyset(&signals);
        for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&signals, number);
        }
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        m_signals = Descriptor(signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC));
        if (!m_epoll.Valid() || !m_timer.Valid() || !m_signals.Valid()) {
            PrintLine(stderr, "cannot set up the event loop: " + ErrorText());
            return false;
        }
        Watch(m_timer.Get(), EPOLLIN, Tag(Source::Timer, 0));
        Watch(m_signals.Get(), EPOLLIN, Tag(Source::Signal, 0));
        if (m_options.control) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl() is the POSIX call
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
            Watch(STDIN_FILENO, EPOLLIN, Tag(Source::Control, 0));
        }

        if (m_options.swarm) {
            m_servers = BuildSwarm(m_options.layout);
            if (m_servers.size() != m_options.layout.servers) {
                PrintLine(stderr, "the swarm does not fit in 127.0.0.0/8 and ports up to 65535");
                return false;
            }
            if (!OpenServers()) {
                return false;
            }
        } else if (m_options.layout.first.port == 0) {
            // Nothing listens: the master's list needs a port all the same.
            m_options.layout.first.port = kDefaultMasterPort;
        }
        const std::vector<Endpoint> layout = SwarmEndpoints(m_options.layout);
        if (!WriteFiles(layout) || !OpenMaster(layout)) {
            return false;
        }
        if (m_options.exitAfterMs > 0) {
            Plan(Due::Exit(Clock::now() + std::chrono::milliseconds(m_options.exitAfterMs)));
            ArmTimer();
        }
        std::size_t silent = 0;
        std::size_t hostile = 0;
        for (const SwarmServer& server : m_servers) {
            silent += server.behaviour == Behaviour::Silent ? 1 : 0;
            hostile += server.behaviour == Behaviour::Hostile ? 1 : 0;
        }
        PrintLine(stdout, "ready master=" + m_masterText + " listed=" + std::to_string(m_listed) + " swarm=" +
                              (m_servers.empty() ? "none" : EndpointText(m_servers.front().endpoint)) +
                              " servers=" + std::to_string(m_servers.size()) +
                              " answering=" + std::to_string(m_servers.size() - silent) +
                              " silent=" + std::to_string(silent) + " hostile=" + std::to_string(hostile));
        return true;
    }

    static void RaiseDescriptorLimit() {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
    }

    void Watch(int fd, std::uint32_t events, std::uint64_t tag) const {
        epoll_event event{};
        event.events = events;
        event.data.u64 = tag;
        epoll_ctl(m_epoll.Get(), EPOLL_CTL_ADD, fd, &event);
    }

    bool WriteFiles(const std::vector<Endpoint>& layout) const {
        if (!m_options.manifestFile.empty()) {
            std::string manifest;
            for (const SwarmServer& server : m_servers) {
                manifest += ManifestLine(server) + "\n";
            }
            if (!WriteWhole(m_options.manifestFile, manifest)) {
                PrintLine(stderr, "cannot write " + m_options.manifestFile);
                return false;
            }
        }
        if (m_options.gameFolder.empty()) {
            return true;
        }
        // Servers spread over the swarm: the history a little off the favourites' places.
        const auto spread = [&layout](std::size_t count, std::size_t offset) {
            std::vector<Endpoint> chosen;
            count = std::min(count, layout.size());
            for (std::size_t i = 0; i < count; ++i) {
                chosen.push_back(layout[(i * layout.size() / count + offset) % layout.size()]);
            }
            return chosen;
        };
        const fs::path folder = fs::path(m_options.gameFolder) / "dw";
        std::error_code error;
        fs::create_directories(folder, error);
        const std::size_t historyOffset =
            layout.empty() ? 0 : 1 + layout.size() / (2 * std::max<std::size_t>(m_options.history, 1));
        if (!WriteWhole(folder / "Favorities.slist", SavedListFile(spread(m_options.favourites, 0))) ||
            !WriteWhole(folder / "History.slist", SavedListFile(spread(m_options.history, historyOffset)))) {
            PrintLine(stderr, "cannot write the server lists in " + folder.string());
            return false;
        }
        return true;
    }

    // Where and why one server's socket could not be bound.
    struct BindFailure {
        Endpoint endpoint;
        int error = 0;
    };

    // Binds the swarm at its base port, or, for the base port 0 or one left out and taken, at a
    // base the system hands out: the port it gives the first server, the others after it, tried
    // afresh while one of them is taken. The servers are built again for the base they get, since
    // their replies tell their own ports.
    bool OpenServers() {
        SwarmLayout& layout = m_options.layout;
        std::optional<BindFailure> failure;
        if (layout.first.port != 0) {
            failure = BindServers();
            if (!failure) {
                return true;
            }
            if (m_options.basePortGiven || failure->error != EADDRINUSE) {
                PrintLine(stderr, "cannot listen on UDP " + EndpointText(failure->endpoint) + ": " +
                                      ErrorText(failure->error));
                return false;
            }
            PrintLine(stderr, "UDP " + EndpointText(failure->endpoint) +
                                  " is taken; the swarm takes ports the system hands out");
        }
        const std::size_t portsUsed = std::min(layout.portsPerAddress, layout.servers);
        for (int attempt = 0; attempt < kBaseAttempts; ++attempt) {
            const std::optional<std::uint16_t> port = HandedOutPort(layout.first.address);
            if (!port) {
                PrintLine(stderr, "cannot get a UDP port on " + EndpointText({layout.first.address, 0}) +
                                      ": " + ErrorText());
                return false;
            }
            if (*port + portsUsed - 1 > 0xFFFF) {
                continue;
            }
            layout.first.port = *port;
            m_servers = BuildSwarm(layout);
            failure = BindServers();
            if (!failure) {
                return true;
            }
            if (failure->error != EADDRINUSE) {
                break;
            }
        }
        PrintLine(stderr,
                  failure ? "cannot listen on UDP " + EndpointText(failure->endpoint) + ": " +
                                ErrorText(failure->error)
                          : "no free ports for the swarm after " + std::to_string(kBaseAttempts) + " tries");
        return false;
    }

    // Every server's socket, all or none; the first that fails says why.
    std::optional<BindFailure> BindServers() {
        std::vector<Descriptor> sockets;
        sockets.reserve(m_servers.size());
        for (const SwarmServer& server : m_servers) {
            Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            sockaddr_in address = SocketAddress(server.endpoint.address, server.endpoint.port);
            if (!socket.Valid() || bind(socket.Get(), AsSockaddr(address), sizeof(address)) != 0) {
                return BindFailure{server.endpoint, errno};
            }
            sockets.push_back(std::move(socket));
        }
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            Watch(sockets[i].Get(), EPOLLIN, Tag(Source::Server, i));
        }
        m_serverSockets = std::move(sockets);
        return std::nullopt;
    }

    // A UDP port on the address that the system hands out and that is free this moment.
    static std::optional<std::uint16_t> HandedOutPort(const std::array<std::uint8_t, 4>& address) {
        const Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in any = SocketAddress(address, 0);
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        if (!socket.Valid() || bind(socket.Get(), AsSockaddr(any), sizeof(any)) != 0 ||
            getsockname(socket.Get(), AsSockaddr(bound), &length) != 0) {
            return std::nullopt;
        }
        return ntohs(bound.sin_port);
    }

    bool OpenMaster(const std::vector<Endpoint>& layout) {
        if (!m_options.master) {
            m_masterText = "none";
            return true;
        }
        std::vector<Endpoint> listed = layout;
        if (!m_options.masterListFile.empty()) {
            std::ifstream in(m_options.masterListFile, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ParsedList list = ParseServerList(text);
            if (!in.good() && !in.eof()) {
                list.error = "cannot read it";
            }
            if (!list.error.empty()) {
                PrintLine(stderr, m_options.masterListFile + ": " + list.error);
                return false;
            }
            listed = std::move(list.servers);
        }
        m_listed = listed.size();
        m_listReply = ListReply(listed, m_options.listFaults);

        std::uint16_t port = m_options.masterPort;
        m_listener = Listen(port);
        if (!m_listener.Valid() && !m_options.masterPortGiven && errno == EADDRINUSE) {
            PrintLine(stderr, "port " + std::to_string(port) + " is taken; the master takes any free port");
            port = 0;
            m_listener = Listen(port);
        }
        if (!m_listener.Valid()) {
            PrintLine(stderr, "cannot listen on TCP port " + std::to_string(port) + ": " + ErrorText());
            return false;
        }
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        getsockname(m_listener.Get(), AsSockaddr(bound), &length);
        m_masterText = EndpointText({m_options.masterAddress, ntohs(bound.sin_port)});
        Watch(m_listener.Get(), EPOLLIN, Tag(Source::Listener, 0));
        return true;
    }

    Descriptor Listen(std::uint16_t port) const {
        Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const int yes = 1;
        sockaddr_in address = SocketAddress(m_options.masterAddress, port);
        if (!socket.Valid() || setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) != 0 ||
            bind(socket.Get(), AsSockaddr(address), sizeof(address)) != 0 ||
            listen(socket.Get(), SOMAXCONN) != 0) {
            return {};
        }
        return socket;
    }

    void Handle(const epoll_event& event) {
        const auto source = static_cast<Source>(event.data.u64 >> 32U);
        const std::uint64_t index = event.data.u64 & 0xFFFFFFFFU;
        switch (source) {
            case Source::Server:
                TakeQueries(index);
                break;
            case Source::Listener:
                Accept();
                break;
            case Source::Connection:
                if ((event.events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0U) {
                    ReadRequest(index);
                }
                if ((event.events & EPOLLOUT) != 0U) {
                    Flush(index);
                }
                break;
            case Source::Timer: {
                std::uint64_t expirations = 0;
                [[maybe_unused]] const ssize_t got = read(m_timer.Get(), &expirations, sizeof(expirations));
                break;
            }
            case Source::Signal:
                m_stop = true;
                break;
            case Source::Control:
                ReadControl();
                break;
        }
    }

    // The control lines that arrived on standard input, each answered on standard output; at
    // its end the input is no longer watched.
    void ReadControl() {
        std::array<char, 4096> buffer{};
        while (true) {
            const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            if (got <= 0) {
                epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
                break;
            }
            m_control.append(buffer.data(), static_cast<std::size_t>(got));
        }
        for (std::size_t end = m_control.find('\n'); end != std::string::npos; end = m_control.find('\n')) {
            const std::string line = m_control.substr(0, end);
            m_control.erase(0, end + 1);
            PrintLine(stdout, ApplyControlLine(m_servers, line));
        }
    }

    // Every waiting datagram of one server; only the exact status query is answered.
    void TakeQueries(std::size_t position) {
        const SwarmServer& server = m_servers.at(position);
        std::array<char, 64> buffer{};
        while (true) {
            sockaddr_in peer{};
            socklen_t length = sizeof(peer);
            const ssize_t size = recvfrom(m_serverSockets[position].Get(), buffer.data(), buffer.size(),
                                          MSG_TRUNC, AsSockaddr(peer), &length);
            if (size < 0) {
                return;
            }
            if (static_cast<std::size_t>(size) != kStatusQuery.size() ||
                std::string_view(buffer.data(), kStatusQuery.size()) != kStatusQuery ||
                server.behaviour == Behaviour::Silent) {
                continue;
            }
            if (server.delayMs == 0) {
                SendReply(position, peer);
            } else {
                Plan(Due::Reply(Clock::now() + std::chrono::milliseconds(server.delayMs), position, peer));
            }
        }
    }

    void SendReply(std::size_t position, sockaddr_in peer) {
        const std::string& reply = m_servers[position].reply;
        // A full send buffer loses the reply, as a busy server's network would.
        sendto(m_serverSockets[position].Get(), reply.data(), reply.size(), 0, AsSockaddr(peer),
               sizeof(peer));
    }

    void Accept() {
        while (true) {
            const int fd = accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            const int yes = 1;
            // Every piece leaves as its own segment.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
            const std::uint64_t number = ++m_lastConnection;
            m_connections[number].socket = Descriptor(fd);
            Watch(fd, EPOLLIN, Tag(Source::Connection, number));
        }
    }

    void ReadRequest(std::uint64_t number) {
        const auto found = m_connections.find(number);
        if (found == m_connections.end()) {
            return;
        }
        Connection& connection = found->second;
        std::array<char, 512> buffer{};
        while (true) {
            const ssize_t size = recv(connection.socket.Get(), buffer.data(), buffer.size(), 0);
            if (size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                m_connections.erase(found);
                return;
            }
            if (size < 0) {
                break;
            }
            connection.received.append(buffer.data(), static_cast<std::size_t>(size));
        }
        // Each whole request is answered; anything else ends the connection.
        while (connection.received.size() >= kListRequest.size()) {
            if (std::string_view(connection.received).substr(0, kListRequest.size()) != kListRequest ||
                m_options.masterCloseWithoutAnswer) {
                m_connections.erase(found);
                return;
            }
            connection.received.erase(0, kListRequest.size());
            const std::vector<std::string> pieces = SplitPieces(m_listReply, m_options.masterPieces);
            const Clock::time_point now = Clock::now();
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                Plan(Due::Piece(now + std::chrono::milliseconds(std::uint64_t{m_options.masterPauseMs} * i),
                                number, pieces[i]));
            }
        }
    }

    void Flush(std::uint64_t number) {
        const auto found = m_connections.find(number);
        if (found == m_connections.end()) {
            return;
        }
        Connection& connection = found->second;
        while (!connection.outgoing.empty()) {
            const ssize_t sent = send(connection.socket.Get(), connection.outgoing.data(),
                                      connection.outgoing.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    break;
                }
                m_connections.erase(found);
                return;
            }
            connection.outgoing.erase(0, static_cast<std::size_t>(sent));
        }
        const bool watchWrite = !connection.outgoing.empty();
        if (watchWrite != connection.writeWatched) {
            epoll_event event{};
            event.events = EPOLLIN | (watchWrite ? static_cast<std::uint32_t>(EPOLLOUT) : 0U);
            event.data.u64 = Tag(Source::Connection, number);
            epoll_ctl(m_epoll.Get(), EPOLL_CTL_MOD, connection.socket.Get(), &event);
            connection.writeWatched = watchWrite;
        }
    }

    void Plan(Due due) {
        due.order = ++m_lastOrder;
        m_due.push(std::move(due));
    }

    void RunDue() {
        while (!m_due.empty() && m_due.top().when <= Clock::now()) {
            const Due due = m_due.top();
            m_due.pop();
            switch (due.kind) {
                case Due::Kind::Reply:
                    SendReply(due.server, due.peer);
                    break;
                case Due::Kind::Piece:
                    if (const auto found = m_connections.find(due.connection); found != m_connections.end()) {
                        found->second.outgoing += due.piece;
                        Flush(due.connection);
                    }
                    break;
                case Due::Kind::Exit:
                    m_stop = true;
                    break;
            }
        }
        ArmTimer();
    }

    void ArmTimer() {
        itimerspec spec{};
        if (!m_due.empty()) {
            const auto since =
                std::chrono::duration_cast<std::chrono::nanoseconds>(m_due.top().when.time_since_epoch());
            spec.it_value.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
            spec.it_value.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
            if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) {
                spec.it_value.tv_nsec = 1;  // zero would disarm it
            }
        }
        timerfd_settime(m_timer.Get(), TFD_TIMER_ABSTIME, &spec, nullptr);
    }

    BrowserOptions m_options;
    Descriptor m_epoll;
    Descriptor m_timer;
    Descriptor m_signals;
    Descriptor m_listener;
    std::string m_masterText;
    std::string m_listReply;
    std::size_t m_listed = 0;
    std::vector<SwarmServer> m_servers;
    std::string m_control;  // control input short of its line end
    std::vector<Descriptor> m_serverSockets;
    std::map<std::uint64_t, Connection> m_connections;
    std::uint64_t m_lastConnection = 0;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_due;
    std::uint64_t m_lastOrder = 0;
    bool m_stop = false;
};

}  // namespace
}  // namespace zembrock::standin

int main(int argc, char** argv) {
    using namespace zembrock::standin;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): argv is the C entry point's array
    const std::vector<std::string> arguments(argv, argv + argc);
    const ParsedOptions parsed = ParseBrowserOptions(arguments);
    if (!parsed.options) {
        (void)std::fputs(("standin_browser: " + parsed.error + "\n\n" + BrowserUsage()).c_str(), stderr);
        return 2;
    }
    if (parsed.options->help) {
        (void)std::fputs(BrowserUsage().c_str(), stdout);
        return 0;
    }
    Standin standin(*parsed.options);
    return standin.Run();
}
