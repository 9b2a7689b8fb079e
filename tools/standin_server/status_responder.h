#pragma once

#include <cstdint>
#include <string>

#include "standin_server/standin_console.h"
#include "standin_server/standin_options.h"
#include "status_reply/status_reply_bytes.h"

namespace zembrock::standin {

// How many datagrams one pass reads at most, so that a flood of them never holds up the console.
inline constexpr int kDatagramsPerPass = 64;

// Where the server answers status queries: net_masterServerPort, the profile's "Master Port", on
// the address net_ip, or on every interface without one. Without a port there (missing, 0 or no
// number) the stand-in takes one the system hands out, where the real server would take the
// game's 27017: a stand-in started by hand or by a test never holds the game's port. The replies report
// net_ip's address, or the public address when the server listens on every interface, and the game port
// net_port as the second port.
struct QueryEndpoint {
    std::string bindIp;  // empty: every interface
    ReplyHeader reported;
};
QueryEndpoint QueryEndpointFor(const Options& options);

// The reply to a status query: the server's map, host name, settings and clients as the
// console knows them at this moment.
std::string StatusReplyFor(const StandinConsole& console, const ReplyHeader& reported);

// The server's UDP socket for status queries. It never waits: the server's loop waits on
// WaitHandle() with its console window and calls AnswerWaiting when it is signalled.
class StatusResponder {
public:
    StatusResponder(const StandinConsole& console, QueryEndpoint endpoint);
    ~StatusResponder();
    StatusResponder(const StatusResponder&) = delete;
    StatusResponder& operator=(const StatusResponder&) = delete;
    StatusResponder(StatusResponder&&) = delete;
    StatusResponder& operator=(StatusResponder&&) = delete;

    // Binds the socket; false, with one line on stderr naming the address and port, when it
    // cannot. The server runs on without answering status queries then.
    bool Open();
    // Answers each status query waiting on the socket with one reply to its sender and drops
    // every other datagram, at most kDatagramsPerPass of them; true when more may be waiting.
    bool AnswerWaiting();

#ifdef _WIN32
    // The event (a HANDLE) signalled when a datagram arrives; nullptr while the socket is not
    // open.
    void* WaitHandle() const {
        return m_event;
    }
#else
    // Readable when a datagram arrives; -1 while the socket is not open.
    int WaitHandle() const {
        return m_socket;
    }
#endif

private:
    void Close();
    // Says on stderr why the socket could not be bound and closes it; false.
    bool Unbound(const std::string& why);

    const StandinConsole& m_console;
    QueryEndpoint m_endpoint;
#ifdef _WIN32
    bool m_started = false;                        // WSAStartup succeeded
    std::uintptr_t m_socket = ~std::uintptr_t{0};  // a SOCKET; INVALID_SOCKET while closed
    void* m_event = nullptr;
#else
    int m_socket = -1;
#endif
};

}  // namespace zembrock::standin
