// The server browser's status reply: any datagram a game server (or anyone on the network)
// sends. A short one is dropped; any other gives a record whose texts hold no NUL byte and whose
// counts agree with the status text; the players' names never hold a double quote; and a reply
// built as a game server builds it gives back what was put in.

#include <algorithm>
#include <string>

#include "browser/server_status.h"
#include "fuzz_check.h"
#include "status_reply/status_reply_bytes.h"

namespace {

bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

void CheckRecord(std::string_view datagram, const zembrock::ServerStatus& status) {
    FUZZ_CHECK(!HasNul(status.mapName) && !HasNul(status.hostName) && !HasNul(status.statusText));
    // The strings lie between the header and the last byte.
    FUZZ_CHECK(status.mapName.size() + status.hostName.size() + status.statusText.size() <=
               datagram.size() - 83);
    const auto lineFeeds = std::count(status.statusText.begin(), status.statusText.end(), '\n');
    FUZZ_CHECK(status.playerLines == std::max<std::ptrdiff_t>(lineFeeds - 1, 0));
    FUZZ_CHECK(status.clients >= 0 && status.clients <= 255 && status.maxClients >= 0 &&
               status.maxClients <= 255);
    FUZZ_CHECK(std::count(status.address.begin(), status.address.end(), '.') == 3);

    const std::vector<zembrock::StatusPlayer> players = zembrock::StatusPlayers(status.statusText);
    FUZZ_CHECK(players.size() <= static_cast<std::size_t>(status.playerLines));
    for (const zembrock::StatusPlayer& player : players) {
        FUZZ_CHECK(player.name.find('"') == std::string::npos);
        FUZZ_CHECK(player.score.find_first_of(" \n") == std::string::npos);
        FUZZ_CHECK(player.ping.find_first_of(" \n") == std::string::npos);
        FUZZ_CHECK(player.name.find('\n') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view datagram = zembrock::fuzz::AsText(data, size);
    const std::optional<zembrock::ServerStatus> status = zembrock::ParseStatusReply(datagram, 42);
    FUZZ_CHECK(status.has_value() == (datagram.size() >= zembrock::kStatusReplyMinSize));
    if (status) {
        FUZZ_CHECK(status->ping == 42);
        CheckRecord(datagram, *status);
    }

    // A reply as a game server builds it: header fields and strings come back as they were.
    FuzzedDataProvider input(data, size);
    zembrock::ReplyHeader header;
    header.clients = input.ConsumeIntegral<std::uint8_t>();
    header.maxClients = input.ConsumeIntegral<std::uint8_t>();
    for (std::uint8_t& octet : header.address) {
        octet = input.ConsumeIntegral<std::uint8_t>();
    }
    header.port = input.ConsumeIntegral<std::uint16_t>();
    header.secondPort = input.ConsumeIntegral<std::uint16_t>();
    auto text = [&input](std::size_t maxLength) {
        std::string piece = input.ConsumeRandomLengthString(maxLength);
        std::erase(piece, '\0');
        return piece;
    };
    const std::string mapName = text(32);
    const std::string hostName = text(64);
    const std::string statusText = text(1024);
    const std::string reply = zembrock::StatusReplyBytes(header, {mapName, hostName, "unused", statusText});
    const std::optional<zembrock::ServerStatus> built = zembrock::ParseStatusReply(reply, 7);
    FUZZ_CHECK(built.has_value());
    FUZZ_CHECK(built->clients == header.clients && built->maxClients == header.maxClients);
    FUZZ_CHECK(built->address == std::to_string(header.address[0]) + "." + std::to_string(header.address[1]) +
                                     "." + std::to_string(header.address[2]) + "." +
                                     std::to_string(header.address[3]));
    FUZZ_CHECK(built->port == header.port && built->secondPort == header.secondPort);
    FUZZ_CHECK(built->mapName == mapName && built->hostName == hostName && built->statusText == statusText);
    CheckRecord(reply, *built);
    return 0;
}
