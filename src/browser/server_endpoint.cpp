#include "browser/server_endpoint.h"

#include <cstddef>

namespace zembrock {
namespace {

// The whole text as a decimal number no greater than limit; nullopt for anything else.
std::optional<std::uint32_t> DecimalUpTo(std::string_view text, std::uint32_t limit) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace

std::string EncodeEndpoint(const ServerEndpoint& endpoint) {
    std::string bytes(kEndpointRecordSize, '\0');
    for (std::size_t i = 0; i < endpoint.octets.size(); ++i) {
        bytes[i] = static_cast<char>(endpoint.octets[endpoint.octets.size() - 1 - i]);
    }
    bytes[4] = static_cast<char>(endpoint.port & 0xFFU);
    bytes[5] = static_cast<char>(endpoint.port >> 8U);
    return bytes;
}

std::optional<ServerEndpoint> DecodeEndpoint(std::string_view bytes) {
    if (bytes.size() < kEndpointRecordSize) {
        return std::nullopt;
    }
    const auto byte = [bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    ServerEndpoint endpoint;
    endpoint.octets = {byte(3), byte(2), byte(1), byte(0)};
    endpoint.port = static_cast<std::uint16_t>(byte(4) | (byte(5) << 8U));
    return endpoint;
}

bool CanBeGameServer(const ServerEndpoint& endpoint) {
    constexpr std::uint8_t kFirstMulticastOctet = 224;
    const std::uint8_t first = endpoint.octets[0];
    return endpoint.port != 0 && first != 0 && first < kFirstMulticastOctet;
}

std::string DottedAddress(const ServerEndpoint& endpoint) {
    std::string text;
    for (const std::uint8_t octet : endpoint.octets) {
        if (!text.empty()) {
            text += '.';
        }
        text += std::to_string(octet);
    }
    return text;
}

std::optional<ServerEndpoint> ParseEndpoint(std::string_view address, std::string_view port) {
    ServerEndpoint endpoint;
    std::size_t start = 0;
    for (std::size_t i = 0; i < endpoint.octets.size(); ++i) {
        const bool last = i + 1 == endpoint.octets.size();
        const std::size_t dot = last ? address.size() : address.find('.', start);
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view part = address.substr(start, dot - start);
        const std::optional<std::uint32_t> octet = DecimalUpTo(part, 255);
        // Three digits at most, as an address is written; "0001" is no octet.
        if (!octet || part.size() > 3) {
            return std::nullopt;
        }
        endpoint.octets[i] = static_cast<std::uint8_t>(*octet);
        start = dot + 1;
    }
    const std::optional<std::uint32_t> portNumber = DecimalUpTo(port, 0xFFFF);
    if (!portNumber) {
        return std::nullopt;
    }
    endpoint.port = static_cast<std::uint16_t>(*portNumber);
    return endpoint;
}

std::string HexByte(std::uint8_t v) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {kDigits[v >> 4U], kDigits[v & 0x0FU]};
}

std::string SwapHexPairs(std::string_view text) {
    std::string swapped;
    swapped.reserve(text.size());
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = end >= 2 ? end - 2 : 0;
        swapped += text.substr(start, end - start);
        end = start;
    }
    return swapped;
}

std::string EndpointKey(const ServerEndpoint& endpoint) {
    const auto& o = endpoint.octets;
    const std::string port = HexByte(static_cast<std::uint8_t>(endpoint.port >> 8U)) +
                             HexByte(static_cast<std::uint8_t>(endpoint.port & 0xFFU));
    return HexByte(o[3]) + HexByte(o[2]) + HexByte(o[1]) + HexByte(o[0]) + SwapHexPairs(port);
}

std::optional<std::string> EndpointKey(std::string_view address, std::string_view port) {
    const std::optional<ServerEndpoint> endpoint = ParseEndpoint(address, port);
    if (!endpoint) {
        return std::nullopt;
    }
    return EndpointKey(*endpoint);
}

}  // namespace zembrock
