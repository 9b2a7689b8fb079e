#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// The longest request head the status endpoint reads; a longer one is refused and closed.
inline constexpr std::size_t kStatusRequestLimit = std::size_t{8} * 1024;

// How far the bytes received on a connection go.
enum class RequestProgress {
    Incomplete,  // the head's blank line has not come yet
    Complete,    // the head is all there
    TooLarge,    // more than kStatusRequestLimit bytes without the head's end
};
RequestProgress ReadProgress(std::string_view received);

// The parts of a request head the endpoint reads.
struct StatusRequest {
    std::string method;
    std::string path;  // without the query
    std::optional<std::string> authorization;
};
// The request line and headers; nullopt when the request line is not "METHOD TARGET HTTP/1.x".
std::optional<StatusRequest> ParseRequestHead(std::string_view head);

enum class StatusPage { Metrics, Status };

// The answer to a request.
struct StatusDecision {
    int status = 200;
    std::optional<StatusPage> page;  // set for 200
    bool bodyless = false;           // HEAD: the headers alone
};
// Decides on a request: a token (when one is set) is checked first, so that nothing about the
// endpoint is told without it (missing or not Bearer: 401, wrong: 403), then the method (GET
// and HEAD only, else 405) and the path ("/metrics", "/status", else 404).
StatusDecision DecideRequest(const StatusRequest& request, std::string_view token);

// True when the two texts are equal; the time taken depends on the expected text's length only.
bool SameToken(std::string_view expected, std::string_view given);

// A whole response that closes the connection; without a body for HEAD, with its length.
std::string ResponseText(int status, std::string_view contentType, std::string_view body,
                         bool bodyless = false);

}  // namespace zembrock
