#include "server/status_http.h"

#include "core/text.h"

namespace zembrock {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kBearer = "bearer ";

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

}  // namespace

RequestProgress ReadProgress(std::string_view received) {
    const std::size_t end = received.find(kHeadEnd);
    if (end != std::string_view::npos && end + kHeadEnd.size() <= kStatusRequestLimit) {
        return RequestProgress::Complete;
    }
    return received.size() >= kStatusRequestLimit ? RequestProgress::TooLarge : RequestProgress::Incomplete;
}

std::optional<StatusRequest> ParseRequestHead(std::string_view head) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t firstBlank = requestLine.find(' ');
    const std::size_t secondBlank =
        firstBlank == std::string_view::npos ? firstBlank : requestLine.find(' ', firstBlank + 1);
    if (firstBlank == 0 || secondBlank == std::string_view::npos || secondBlank == firstBlank + 1 ||
        !requestLine.substr(secondBlank + 1).starts_with("HTTP/1.")) {
        return std::nullopt;
    }
    StatusRequest request;
    request.method = std::string(requestLine.substr(0, firstBlank));
    const std::string_view target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    request.path = std::string(target.substr(0, target.find('?')));
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), "Authorization")) {
            request.authorization = std::string(TrimBlanks(line.substr(colon + 1)));
        }
    }
    return request;
}

bool SameToken(std::string_view expected, std::string_view given) {
    unsigned difference = expected.size() == given.size() ? 0U : 1U;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const char other = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned>(static_cast<unsigned char>(expected[i]) ^
                                            static_cast<unsigned char>(other));
    }
    return difference == 0;
}

StatusDecision DecideRequest(const StatusRequest& request, std::string_view token) {
    if (!token.empty()) {
        if (!request.authorization || !StartsWithNoCase(*request.authorization, kBearer)) {
            return {401, std::nullopt, false};
        }
        if (!SameToken(token, TrimBlanks(std::string_view(*request.authorization).substr(kBearer.size())))) {
            return {403, std::nullopt, false};
        }
    }
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        return {405, std::nullopt, false};
    }
    if (request.path == "/metrics") {
        return {200, StatusPage::Metrics, head};
    }
    if (request.path == "/status") {
        return {200, StatusPage::Status, head};
    }
    return {404, std::nullopt, head};
}

std::string ResponseText(int status, std::string_view contentType, std::string_view body, bool bodyless) {
    std::string text =
        "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status)) + "\r\n";
    if (status == 401) {
        text += "WWW-Authenticate: Bearer\r\n";
    } else if (status == 405) {
        text += "Allow: GET, HEAD\r\n";
    }
    text += "Content-Type: " + std::string(contentType) + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (!bodyless) {
        text += body;
    }
    return text;
}

}  // namespace zembrock
